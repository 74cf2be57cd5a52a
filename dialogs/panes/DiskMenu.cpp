/*
 * Builds a disk menu on the stack and runs it modally, so the choice is handled before the menu is
 * destroyed.
 */
#include "dialogs/panes/DiskMenu.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QCursor>
#include <QIcon>
#include <QMenu>

namespace norv {

// entries must hold at least one element, because the first is read unchecked.
void ExecDiskMenu(QWidget* owner, const DiskMenuItems& entries, QContextMenuEvent* event,
                  const std::function<void()>& all, const std::function<void(QAction*)>& one) {
    QMenu menu(owner);
    menu.addAction(QIcon(":/images/server_16px.png"), entries.front().first, owner, all);
    menu.addSeparator();
    // The group gives all disk actions one shared handler; the first entry stays outside it and so
    // never reaches one().
    auto* group = new QActionGroup(&menu);
    for (size_t i = 1; i < entries.size(); ++i) {
        QAction* action = menu.addAction(QIcon(":/images/hard_disk_16px.png"), entries[i].first);
        action->setData(entries[i].second);
        group->addAction(action);
    }
    QObject::connect(group, &QActionGroup::triggered, owner, one);
    menu.exec(event ? event->globalPos() : QCursor::pos());
}

} // namespace norv
