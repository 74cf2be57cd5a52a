// The main window's duplicate-set tree: the results window's tree, whose keys first go to the
// user's key commands (Escape clears the selection) and whose context menu is the window's.
#pragma once

#include <QTreeWidget>

class ZOA_DupGui;

class ZOA_DupMainView : public QTreeWidget {
public:
    ZOA_DupMainView(QWidget* parent, ZOA_DupGui* owner) : QTreeWidget(parent), m_owner(owner) {}

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // The path column follows the tree's width, whatever changed it (window, splitter, layout).
    void resizeEvent(QResizeEvent* event) override;

private:
    ZOA_DupGui* m_owner;
};
