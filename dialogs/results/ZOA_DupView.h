// The results window's duplicate-set tree: one row per set; its context menu is the window's.
#pragma once

#include <QTreeWidget>

class ZOA_DupResultsDlg;

class ZOA_DupView : public QTreeWidget {
public:
    ZOA_DupView(QWidget* parent, ZOA_DupResultsDlg* owner) : QTreeWidget(parent), m_owner(owner) {}

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    ZOA_DupResultsDlg* m_owner;
};
