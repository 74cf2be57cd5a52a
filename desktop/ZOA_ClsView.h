// The main window's category tree: a key goes to the user's key commands first; otherwise Escape
// only clears the selection (an active category filter stays) and the other keys move as in any
// tree. The context menu is the window's. A line under the rows says what they count: every file
// of the sets, the originals too, where the status bar counts only the copies beyond them.
#pragma once

#include <QTreeWidget>

#include <cstdint>

class QLabel;
class ZOA_DupGui;

class ZOA_ClsView : public QTreeWidget {
public:
    ZOA_ClsView(QWidget* parent, ZOA_DupGui* owner);

    // "All Files of the Sets: N Files, X" under the rows; nothing while no file is classified.
    void SetTotal(uint64_t files, uint64_t space);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // The path column follows the tree's width, whatever changed it (window, splitter, layout).
    void resizeEvent(QResizeEvent* event) override;
    // The tree sets its margins for the header each time: the total's line is kept below.
    void updateGeometries() override;

private:
    void PlaceTotal();

    ZOA_DupGui* m_owner;
    QLabel* m_total;
};
