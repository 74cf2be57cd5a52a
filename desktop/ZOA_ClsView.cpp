/*
 * Draws the category tree with a totals line pinned beneath its rows, outside the scrolled area.
 * SetTotal changes the text and calls updateGeometries, which reserves a bottom margin for the
 * line before PlaceTotal moves the label into it. Keys, context menus and column fitting go
 * through the owning window.
 */
#include "desktop/ZOA_ClsView.h"

#include "desktop/ZOA_DupGui.h"
#include "zumgui/text/GuiText.h"

#include <QKeyEvent>
#include <QLabel>

ZOA_ClsView::ZOA_ClsView(QWidget* parent, ZOA_DupGui* owner)
    : QTreeWidget(parent), m_owner(owner), m_total(new QLabel(this)) {
    m_total->setObjectName("CategoryTotal");
    m_total->setIndent(6);
    m_total->setAutoFillBackground(true);
    m_total->hide();
}

void ZOA_ClsView::SetTotal(uint64_t files, uint64_t space) {
    const QString text =
        files > 0 ? norv::FilesCounterText("All Files of the Sets", files, space) : QString();
    // isHidden is the label's own flag; isVisible would also be false while the window is not yet
    // shown.
    if (text == m_total->text() && m_total->isHidden() == text.isEmpty()) return;
    m_total->setText(text);
    m_total->setVisible(!text.isEmpty());
    updateGeometries();
}

void ZOA_ClsView::updateGeometries() {
    QTreeWidget::updateGeometries();
    const int bottom = m_total->isHidden() ? 0 : fontMetrics().height() + 6;
    const QMargins margins = viewportMargins();
    if (margins.bottom() != bottom)
        setViewportMargins(margins.left(), margins.top(), margins.right(), bottom);
    PlaceTotal();
}

void ZOA_ClsView::PlaceTotal() {
    if (m_total->isHidden()) return;
    const QRect rows = viewport()->geometry();
    // QRect::bottom is the last row inside: a viewport of top 20 and height 100 ends at 119, so
    // the label starts at 120.
    m_total->setGeometry(rows.left(), rows.bottom() + 1, rows.width(), viewportMargins().bottom());
    m_total->raise();
}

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
