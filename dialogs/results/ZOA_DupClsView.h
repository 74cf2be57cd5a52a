// The results window's category tree: every key and the context menu go to the window, so the
// tree has no keyboard navigation of its own (Escape clears the filter there).
#pragma once

#include <QTreeWidget>

class ZOA_DupResultsDlg;

class ZOA_DupClsView : public QTreeWidget {
public:
    ZOA_DupClsView(QWidget* parent, ZOA_DupResultsDlg* owner) : QTreeWidget(parent), m_owner(owner) {}

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    ZOA_DupResultsDlg* m_owner;
};
