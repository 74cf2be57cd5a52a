// A tree list that leaves its context menu to whoever owns it, so that the list never needs to
// know its owner.
#pragma once

#include <QContextMenuEvent>
#include <QTreeWidget>

namespace norv {

class MenuTree : public QTreeWidget {
    Q_OBJECT

public:
    explicit MenuTree(QWidget* parent) : QTreeWidget(parent) {}

signals:
    // The user asked for the context menu; the owner shows it before the event returns.
    void ContextMenuAsked(QContextMenuEvent* event);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
};

} // namespace norv
