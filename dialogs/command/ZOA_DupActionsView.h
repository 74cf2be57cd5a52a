// The list of removal actions; the tab that owns it shows its context menu.
#pragma once

#include "zumgui/widgets/MenuTree.h"

class ZOA_DupActionsView : public norv::MenuTree {
public:
    explicit ZOA_DupActionsView(QWidget* parent) : norv::MenuTree(parent) {}
};
