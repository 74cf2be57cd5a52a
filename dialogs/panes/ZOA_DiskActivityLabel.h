// The disk activity pane's reading; the pane shows its context menu, which narrows it to one disk.
#pragma once

#include "zumgui/widgets/ZOA_DataLabel.h"

#include <QContextMenuEvent>

class ZOA_DiskActivityLabel : public ZOA_DataLabel {
    Q_OBJECT

public:
    ZOA_DiskActivityLabel(QWidget* parent, const char* title)
        : ZOA_DataLabel(parent, title, 2, 1, 0xFFFFFFFFu) {}

signals:
    // The user asked for the context menu; the pane shows it before the event returns.
    void ContextMenuAsked(QContextMenuEvent* event);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
};
