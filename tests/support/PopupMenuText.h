// Reads the popup menu a widget opens with exec(): its entries as text, then closes it.
#pragma once

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace norv::test {

// One line per entry: "---" for a separator, "text" for an enabled entry, "(text)" for a disabled
// one; a submenu's entries follow its own line, indented by two spaces.
inline void DescribeMenu(const QMenu* menu, const std::string& indent, std::vector<std::string>* lines) {
    for (const QAction* a : menu->actions()) {
        if (a->isSeparator()) {
            lines->push_back(indent + "---");
            continue;
        }
        const std::string text = a->text().toStdString();
        lines->push_back(indent + (a->isEnabled() ? text : "(" + text + ")"));
        if (a->menu()) DescribeMenu(a->menu(), indent + "  ", lines);
    }
}

// Runs open (which shows a menu with exec) and returns the menu's lines; the menu is closed
// without choosing anything.
inline std::vector<std::string> PopupMenuLines(const std::function<void()>& open) {
    std::vector<std::string> lines;
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, &lines] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        timer->stop();
        timer->deleteLater();
        DescribeMenu(menu, "", &lines);
        menu->close();
    });
    timer->start();
    const QPointer<QTimer> waiting(timer);
    open();
    // No menu came: the timer must not read one a later step opens.
    if (waiting && waiting->isActive()) {
        delete waiting.data();
        ADD_FAILURE() << "no popup menu opened";
    }
    return lines;
}

// The right-click a user gives widget near its top left corner, as Qt delivers it: to the viewport
// of a list, to the widget itself otherwise. The menu it opens is the caller's to read.
inline void RightClick(QWidget* widget) {
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) widget = area->viewport();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), widget->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(widget, &event);
}

} // namespace norv::test
