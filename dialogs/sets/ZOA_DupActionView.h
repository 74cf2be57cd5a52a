// The list of planned actions; the dialog that owns it shows its context menu.
#pragma once

#include <QContextMenuEvent>
#include <QTreeWidget>

class ZOA_DupActionView : public QTreeWidget {
    Q_OBJECT

public:
    explicit ZOA_DupActionView(QWidget* parent) : QTreeWidget(parent) {}

signals:
    // The user asked for the context menu; the owner shows it before the event returns.
    void ContextMenuAsked(QContextMenuEvent* event);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
};
