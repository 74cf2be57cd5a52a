// The reading of a disk pane; the pane shows its context menu, which narrows it to one disk, so the
// reading never needs to know its pane.
#pragma once

#include "zumgui/widgets/ZOA_DataLabel.h"

#include <QContextMenuEvent>

namespace norv {

class DiskReadingLabel : public ZOA_DataLabel {
    Q_OBJECT

public:
    DiskReadingLabel(QWidget* parent, const char* title) : ZOA_DataLabel(parent, title, 2, 1, 0xFFFFFFFFu) {}

signals:
    // The user asked for the context menu; the pane shows it before the event returns.
    void ContextMenuAsked(QContextMenuEvent* event);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
};

} // namespace norv
