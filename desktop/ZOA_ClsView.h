// The main window's category tree: a key goes to the user's key commands first; otherwise Escape
// only clears the selection (an active category filter stays) and the other keys move as in any
// tree. The context menu is the window's.
#pragma once

#include <QTreeWidget>

class ZOA_DupGui;

class ZOA_ClsView : public QTreeWidget {
public:
    ZOA_ClsView(QWidget* parent, ZOA_DupGui* owner) : QTreeWidget(parent), m_owner(owner) {}

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // The path column follows the tree's width, whatever changed it (window, splitter, layout).
    void resizeEvent(QResizeEvent* event) override;

private:
    ZOA_DupGui* m_owner;
};
