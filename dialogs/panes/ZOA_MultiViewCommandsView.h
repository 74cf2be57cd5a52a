// The profile list of the profiles pane; the pane shows its context menu.
#pragma once

#include <QContextMenuEvent>
#include <QTreeWidget>

class ZOA_MultiViewCommandsView : public QTreeWidget {
    Q_OBJECT

public:
    explicit ZOA_MultiViewCommandsView(QWidget* parent) : QTreeWidget(parent) {}

signals:
    // The user asked for the context menu; the pane shows it before the event returns.
    void ContextMenuAsked(QContextMenuEvent* event);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
};
