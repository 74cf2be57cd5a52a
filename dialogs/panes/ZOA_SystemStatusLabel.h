// The system status pane's reading; right-clicking it shows no menu.
#pragma once

#include "zumgui/widgets/ZOA_DataLabel.h"

class ZOA_SystemStatusLabel : public ZOA_DataLabel {
public:
    ZOA_SystemStatusLabel(QWidget* parent, const char* title)
        : ZOA_DataLabel(parent, title, 2, 1, 0xFFFFFFFFu) {}

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
};
