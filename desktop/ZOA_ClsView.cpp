#include "desktop/ZOA_ClsView.h"

#include "desktop/ZOA_DupGui.h"

#include <QKeyEvent>

void ZOA_ClsView::keyPressEvent(QKeyEvent* event) {
    if (m_owner->HandleShortcut(event)) return;
    if (event->key() == Qt::Key_Escape) {
        clearSelection();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void ZOA_ClsView::contextMenuEvent(QContextMenuEvent* event) {
    m_owner->ContextMenuEventCls(event);
}

void ZOA_ClsView::resizeEvent(QResizeEvent* event) {
    QTreeWidget::resizeEvent(event);
    m_owner->ResizeColumns();
}
