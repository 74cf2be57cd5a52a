// The list of exclude directories; its context menu is the owner's.
#pragma once

#include <QTreeWidget>

class ZOA_DupCommandTabE;

class ZOA_DupExcludeView : public QTreeWidget {
public:
    ZOA_DupExcludeView(QWidget* parent, ZOA_DupCommandTabE* owner) : QTreeWidget(parent), m_owner(owner) {}

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    ZOA_DupCommandTabE* m_owner;
};
