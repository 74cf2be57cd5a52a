// The disk space pane's reading; its context menu narrows the pane to one disk.
#pragma once

#include "zumgui/widgets/ZOA_DataLabel.h"

class ZOA_MultiViewSpace;

class ZOA_DiskSpaceLabel : public ZOA_DataLabel {
public:
    ZOA_DiskSpaceLabel(QWidget* parent, ZOA_MultiViewSpace* tool, const char* title)
        : ZOA_DataLabel(parent, title, 2, 1, 0xFFFFFFFFu), m_tool(tool) {}

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    ZOA_MultiViewSpace* m_tool;
};
