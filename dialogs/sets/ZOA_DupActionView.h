// The list of planned actions; the dialog that owns it shows its context menu.
#pragma once

#include "zumgui/widgets/MenuTree.h"

class ZOA_DupActionView : public norv::MenuTree {
public:
    explicit ZOA_DupActionView(QWidget* parent) : norv::MenuTree(parent) {}
};
