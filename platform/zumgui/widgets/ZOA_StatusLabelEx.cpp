/*
 * Draws a one-line caption by hand: gradient box, picture, an optional turning ring and the text,
 * in the colours of the status kind. SetStatusString stores kind and text and asks for a repaint,
 * and paintEvent looks the colours up again each time. The timer follows the label's visibility,
 * not m_active, which callers set directly.
 */
#include "zumgui/widgets/ZOA_StatusLabelEx.h"

#include <QIcon>
#include <QLinearGradient>
#include <QPainter>
#include <QTimer>

namespace {

struct LabelLook {
    const char* icon;
    const char* top;
    const char* bottom;
    const char* border;
    const char* text;
};

LabelLook LabelExLookOf(uint32_t kind) {
    switch (kind) {
    case 1:
        return {":/images/ok_16px.png", "#f4fbf2", "#dcefd6", "#9cc991", "#1e4d16"};
    case 2:
    case 4: // the windows' busy state ("Search in Progress ...")
        return {":/images/time_16px.png", "#fdf9ea", "#f3e6b5", "#d9c27a", "#4d3d10"};
    case 3:
        return {":/images/info_16px.png", "#f3f8fc", "#d9e7f3", "#a8c2da", "#1d3a57"};
    case 5:
        return {":/images/errors_16px.png", "#fdf1f0", "#f3d3cf", "#dd9991", "#5a1710"};
    default:
        return {":/images/norvwin_16px.png", "#fbfbfb", "#e6e6e6", "#b8b8b8", "#303030"};
    }
}

} // namespace

ZOA_StatusLabelEx::ZOA_StatusLabelEx(QWidget* parent) : QFrame(parent), m_timer(new QTimer(this)) {
    setMinimumHeight(18);
    m_timer->setInterval(90);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // m_active is read at each tick, so a caller that sets it sees the ring within about 90
        // ms. After clearing it no tick repaints, so the caller's own update() is what takes the
        // ring away.
        if (!m_active) return;
        m_angle = (m_angle + 30) % 360;
        update();
    });
}

void ZOA_StatusLabelEx::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    m_timer->start();
}

void ZOA_StatusLabelEx::hideEvent(QHideEvent* event) {
    m_timer->stop();
    QFrame::hideEvent(event);
}

int ZOA_StatusLabelEx::SetStatusString(uint32_t kind, const char* text) {
    m_kind = kind;
    m_text = QString::fromUtf8(text ? text : "");
    // The painted text may be cut with an ellipsis; the tool tip keeps it whole.
    setToolTip(m_text);
    update();
    return 1;
}

void ZOA_StatusLabelEx::paintEvent(QPaintEvent*) {
    const LabelLook look = LabelExLookOf(m_kind);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards puts the one-pixel border on pixel centres and inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient fill(0, 0, 0, height());
    fill.setColorAt(0, QColor(look.top));
    fill.setColorAt(1, QColor(look.bottom));
    painter.setPen(QColor(look.border));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, 3, 3);

    // At the minimum height of 18 the picture is 14 pixels high and starts at 2.
    const int side = qMin(16, height() - 4);
    const QRect picture(m_margin, (height() - side) / 2, side, side);
    QIcon(look.icon).paint(&painter, picture);
    if (m_active) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(look.text), 1.6, Qt::SolidLine, Qt::RoundCap));
        painter.drawArc(QRectF(picture).adjusted(-1.5, -1.5, 1.5, 1.5), -m_angle * 16, 90 * 16);
    }

    QFont font = painter.font();
    font.setBold(m_bold != 0);
    painter.setFont(font);
    painter.setPen(QColor(look.text));
    // QRect::right() is the last pixel inside the picture. With margin 4 and side 14 it is 17, so
    // the text starts at 24 and ends 4 pixels before the label's right edge.
    const QRect textBox(picture.right() + 7, 0, width() - picture.right() - 11, height());
    const QString shown = painter.fontMetrics().elidedText(m_text, Qt::ElideRight, textBox.width());
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter, shown);
}
