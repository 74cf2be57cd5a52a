// The profile list of the profiles pane; the pane shows its context menu.
#pragma once

#include "zumgui/widgets/MenuTree.h"

class ZOA_MultiViewCommandsView : public norv::MenuTree {
public:
    explicit ZOA_MultiViewCommandsView(QWidget* parent) : norv::MenuTree(parent) {}
};
