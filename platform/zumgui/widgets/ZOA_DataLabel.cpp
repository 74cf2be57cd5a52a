/*
 * Stacks a title, a large value and an optional statistics line in a frame. Each call of
 * SetValueString formats the text and rebuilds the value's style sheet from a table of looks,
 * after the style mask has decided whether the style may colour it.
 */
#include "zumgui/widgets/ZOA_DataLabel.h"

#include "zumgui/widgets/ZOA_DataLabelStats.h"

#include <QLabel>
#include <QVBoxLayout>

#include <cstdarg>
#include <cstdio>

namespace {

// Text colour, then the two ends of the value's background gradient.
struct ValueLook {
    const char* text;
    const char* top;
    const char* bottom;
};

// Style 0 and everything above 8 take the default look. The pointers refer to string literals, so
// the returned struct can be copied freely.
ValueLook DataValueLook(uint32_t style) {
    switch (style) {
    case 1:
        return {"#1e6b25", "#f3fbf1", "#dcefd6"};
    case 2:
        return {"#1f4f8a", "#f1f6fc", "#d8e6f5"};
    case 3:
        return {"#2b7a3a", "#f0faf2", "#d5eedb"};
    case 4:
        return {"#8a5a00", "#fdf7e8", "#f5e2b3"};
    case 5:
        return {"#a11c12", "#fdf0ee", "#f4cfca"};
    case 6:
        return {"#1d3a57", "#f3f8fc", "#d9e7f3"};
    case 7:
        return {"#8a8f96", "#f7f7f7", "#e8e8e8"};
    case 8:
        return {"#b3401a", "#fdf3ee", "#f5d8ca"};
    default:
        return {"#202020", "#fbfbfb", "#ececec"};
    }
}

} // namespace

ZOA_DataLabel::ZOA_DataLabel(QWidget* parent, const char* title, uint32_t valueScale, uint32_t showStats,
                             uint32_t styleMask)
    : QFrame(parent), m_title(new QLabel(this)), m_value(new QLabel(this)),
      m_stats(new ZOA_DataLabelStats(this)), m_styleMask(styleMask) {
    setObjectName("ZOA_DataLabel");
    setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 4, 6, 4);
    column->setSpacing(2);
    m_title->setAlignment(Qt::AlignCenter);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_title->setText(QString::fromUtf8(title ? title : ""));
    m_value->setAlignment(Qt::AlignCenter);
    QFont big = m_value->font();
    big.setBold(true);
    // A scale of 0 or 1 leaves the font at its normal size.
    big.setPointSizeF(big.pointSizeF() * (valueScale > 1 ? valueScale : 1));
    m_value->setFont(big);
    m_value->setMinimumHeight(m_value->fontMetrics().height() + 6);
    m_stats->setVisible(showStats != 0);
    column->addWidget(m_title);
    column->addWidget(m_value, 1);
    column->addWidget(m_stats);
    // Until the first reading arrives the label shows dashes in style 7, which appear in that
    // style's colours only if the mask has bit 7 set.
    SetValueString(7, "---");
}

// Text beyond 1023 bytes is cut. The requested style is stored even when the mask makes it draw
// plain, so GetValueStyle returns what the caller passed.
int ZOA_DataLabel::SetValueString(uint32_t style, const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    const int used = format ? std::vsnprintf(text, sizeof text, format, args) : 0;
    va_end(args);
    if (used < 0) text[0] = '\0';
    m_style = style;
    // The range test comes first because shifting a 32-bit value by 32 or more is undefined. With
    // mask 0x30, style 4 gives 0x30 >> 4 = 3, whose low bit is set, so it is coloured; style 1
    // gives 0x18 and draws plain.
    const bool colored = style < 32 && (m_styleMask >> style & 1u);
    const ValueLook look = DataValueLook(colored ? style : 0);
    m_value->setStyleSheet(QString("QLabel { color: %1; border: 1px solid #c8ccd0; border-radius: 3px; "
                                   "background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 %2, "
                                   "stop: 1 %3); }")
                               .arg(look.text, look.top, look.bottom));
    m_value->setText(QString::fromUtf8(text));
    return 1;
}
