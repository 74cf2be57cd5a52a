// The disk activity pane's reading; its context menu narrows the pane to one disk.
#pragma once

#include "zumgui/widgets/ZOA_DataLabel.h"

class ZOA_MultiViewActivity;

class ZOA_DiskActivityLabel : public ZOA_DataLabel {
public:
    ZOA_DiskActivityLabel(QWidget* parent, ZOA_MultiViewActivity* tool, const char* title)
        : ZOA_DataLabel(parent, title, 2, 1, 0xFFFFFFFFu), m_tool(tool) {}

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    ZOA_MultiViewActivity* m_tool;
};
