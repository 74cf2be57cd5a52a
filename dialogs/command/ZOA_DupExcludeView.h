// The list of exclude directories; the tab that owns it shows its context menu.
#pragma once

#include "zumgui/widgets/MenuTree.h"

class ZOA_DupExcludeView : public norv::MenuTree {
public:
    explicit ZOA_DupExcludeView(QWidget* parent) : norv::MenuTree(parent) {}
};
