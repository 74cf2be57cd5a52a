// The list of removal actions; its context menu is the owner's.
#pragma once

#include <QTreeWidget>

class ZOA_DupCommandTabA;

class ZOA_DupActionsView : public QTreeWidget {
public:
    ZOA_DupActionsView(QWidget* parent, ZOA_DupCommandTabA* owner) : QTreeWidget(parent), m_owner(owner) {}

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    ZOA_DupCommandTabA* m_owner;
};
