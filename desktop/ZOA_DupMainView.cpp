/*
 * Passes keys, context menus and size changes on to the owning window, which has to outlive the
 * tree's event handling.
 */
#include "desktop/ZOA_DupMainView.h"

#include "desktop/ZOA_DupGui.h"

#include <QKeyEvent>

void ZOA_DupMainView::keyPressEvent(QKeyEvent* event) {
    if (m_owner->HandleShortcut(event)) return;
    if (event->key() == Qt::Key_Escape) {
        clearSelection();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void ZOA_DupMainView::contextMenuEvent(QContextMenuEvent* event) {
    m_owner->ContextMenuEvent(event);
}

void ZOA_DupMainView::resizeEvent(QResizeEvent* event) {
    // The base class takes in the new size before the owner fits the columns to it.
    QTreeWidget::resizeEvent(event);
    m_owner->ResizeColumns();
}
