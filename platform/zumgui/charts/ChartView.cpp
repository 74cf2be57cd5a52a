/*
 * Keeps a copy of one chart model and draws it through ChartPainter, on the widget or into an
 * image of the requested size.
 */
#include "zumgui/charts/ChartView.h"

#include "zumgui/charts/ChartPainter.h"

#include <QPainter>

namespace norv {

ChartView::ChartView(QWidget* parent) : QWidget(parent) {
    // Paint covers the whole widget with white, so Qt need not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ChartView::SetModel(const ChartModel& model) {
    m_model = model;
    setToolTip(QString::fromStdString(model.title));
    update();
}

QImage ChartView::Render(const QSize& size) const {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font());
    ChartPainter::Paint(&painter, QRect(QPoint(0, 0), size), m_model);
    return image;
}

void ChartView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    ChartPainter::Paint(&painter, rect(), m_model);
}

} // namespace norv
