/*
 * Paints a small fixed-size status light: a still picture for the status code, or a turning ring
 * while activity is on. SetStatus and SetActive store their argument and ask for a repaint, and
 * paintEvent draws from the stored fields. The timer moves the angle between SetActive(1) and
 * SetActive(0).
 */
#include "zumgui/widgets/ZOA_StatusIcon.h"

#include <QIcon>
#include <QPainter>
#include <QTimer>

// A size of 4 or less becomes 16, and a margin that would leave 4 pixels or fewer for the picture
// becomes 0: at size 16 a margin of 5 stays, 6 does not. m_size must stay declared before
// m_margin, whose check reads it.
ZOA_StatusIcon::ZOA_StatusIcon(QWidget* parent, int size, int margin)
    : QWidget(parent), m_timer(new QTimer(this)), m_size(size > 4 ? size : 16),
      m_margin(margin >= 0 && 2 * margin < m_size - 4 ? margin : 0) {
    setFixedSize(m_size, m_size);
    m_timer->setInterval(90);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 30) % 360;
        update();
    });
}

const char* ZOA_StatusIcon::IconOf(uint32_t status) {
    switch (status) {
    case 1:
        return ":/images/ok_16px.png";
    case 4:
        return ":/images/warning_16px.png";
    case 5:
        return ":/images/errors_16px.png";
    default:
        return ":/images/idle_16px.png";
    }
}

int ZOA_StatusIcon::SetActive(int active) {
    m_active = active ? 1 : 0;
    if (m_active)
        m_timer->start();
    else
        m_timer->stop();
    update();
    return 1;
}

int ZOA_StatusIcon::SetStatus(uint32_t status) {
    m_status = status;
    setToolTip(status == 1 ? "Ready" : status == 4 ? "Stopped" : status == 5 ? "Failed" : "Idle");
    update();
    return 1;
}

void ZOA_StatusIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect inner(m_margin, m_margin, m_size - 2 * m_margin, m_size - 2 * m_margin);
    if (!m_active) {
        QIcon(IconOf(m_status)).paint(&painter, inner);
        return;
    }
    // Busy: a small dot in the middle and a ring whose bright arc turns.
    const QRectF ring = QRectF(inner).adjusted(1.5, 1.5, -1.5, -1.5);
    painter.setPen(QPen(QColor("#c8d6e5"), 2.5));
    painter.drawEllipse(ring);
    painter.setPen(QPen(QColor("#2f6db5"), 2.5, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise, so the negated angle
    // turns the arc clockwise: 30 degrees gives -480.
    painter.drawArc(ring, -m_angle * 16, 100 * 16);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor("#2f6db5"));
    painter.drawEllipse(ring.center(), 1.5, 1.5);
}
