// The system status pane's reading; right-clicking it shows no menu.
#pragma once

#include "zumgui/widgets/ZOA_DataLabel.h"

class ZOA_MultiViewSystem;

class ZOA_SystemStatusLabel : public ZOA_DataLabel {
public:
    ZOA_SystemStatusLabel(QWidget* parent, ZOA_MultiViewSystem* tool, const char* title)
        : ZOA_DataLabel(parent, title, 2, 1, 0xFFFFFFFFu), m_tool(tool) {}

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    ZOA_MultiViewSystem* m_tool;
};
