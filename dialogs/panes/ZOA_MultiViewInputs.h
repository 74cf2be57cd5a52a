// The list of the inputs pane: its only own behaviour is to open the pane's context menu.
#pragma once

#include <QContextMenuEvent>
#include <QTreeWidget>

#include <functional>

class ZOA_MultiViewInputs : public QTreeWidget {
public:
    ZOA_MultiViewInputs(QWidget* parent, std::function<void(const QPoint&)> menu)
        : QTreeWidget(parent), m_menu(std::move(menu)) {}

protected:
    void contextMenuEvent(QContextMenuEvent* event) override {
        if (m_menu) m_menu(event->globalPos());
    }

private:
    std::function<void(const QPoint&)> m_menu;
};
