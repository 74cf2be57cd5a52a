// The disk space pane's reading; the pane shows its context menu, which narrows it to one disk.
#pragma once

#include "dialogs/panes/DiskReadingLabel.h"

class ZOA_DiskSpaceLabel : public norv::DiskReadingLabel {
public:
    ZOA_DiskSpaceLabel(QWidget* parent, const char* title) : norv::DiskReadingLabel(parent, title) {}
};
