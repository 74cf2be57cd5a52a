// The profile list of the profiles pane; its context menu is the pane's.
#pragma once

#include <QTreeWidget>

class ZOA_MultiViewCommands;

class ZOA_MultiViewCommandsView : public QTreeWidget {
public:
    ZOA_MultiViewCommandsView(QWidget* parent, ZOA_MultiViewCommands* pane)
        : QTreeWidget(parent), m_pane(pane) {}

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    ZOA_MultiViewCommands* m_pane;
};
