// The disk activity pane's reading; the pane shows its context menu, which narrows it to one disk.
#pragma once

#include "dialogs/panes/DiskReadingLabel.h"

class ZOA_DiskActivityLabel : public norv::DiskReadingLabel {
public:
    ZOA_DiskActivityLabel(QWidget* parent, const char* title) : norv::DiskReadingLabel(parent, title) {}
};
