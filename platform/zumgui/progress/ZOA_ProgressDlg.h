// The plain progress window of a worker (connecting a network drive, opening a stored report):
// the worker's text and bar, no time line. It ends as accepted only when the worker completed;
// a failed worker, or the user's Cancel, ends it as rejected (the worker may still run then).
#pragma once

#include "zumgui/progress/ZOA_ProgressDlgEx.h"

#include <QLabel>

class ZOA_ProgressDlg : public ZOA_ProgressDlgEx {
public:
    // percent and cancel as for ZOA_ProgressDlgEx.
    ZOA_ProgressDlg(QWidget* parent, ZOA_ProgressObj* progress, int percent, int cancel)
        : ZOA_ProgressDlgEx(parent, progress, percent, cancel) {
        m_acceptOnlyCompleted = 1;
        m_time->hide();
        setFixedSize(sizeHint());
    }
};
