// The progress window of a loader (report files, chart lists): a ZOA_ProgressDlgEx with a
// percentage bar that the user may close, titled for loading.
#pragma once

#include "zumgui/progress/ZOA_ProgressDlgEx.h"

class ZOA_LoaderProgressDlg : public ZOA_ProgressDlgEx {
public:
    ZOA_LoaderProgressDlg(QWidget* parent, ZOA_ProgressObj* progress)
        : ZOA_ProgressDlgEx(parent, progress, 1, 1) {
        setWindowTitle("Loading");
    }
};
