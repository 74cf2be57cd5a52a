/*
 * Shows an icon and a word-wrapped text in a coloured frame. SetStatusString looks up the icon and
 * colours of a kind and applies them through style sheets, one on the frame and one on the text
 * label; the constructor calls it once so that the label starts in the plain look.
 */
#include "zumgui/widgets/ZOA_StatusLabel.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>

namespace {

struct StatusLook {
    const char* icon;
    // Spliced in behind "background-color: ", so it must begin with the bare background value and
    // end with the text colour, without a closing semicolon.
    const char* colors; // background, border, text
};

StatusLook LookOf(uint32_t kind) {
    switch (kind) {
    case 1:
        return {":/images/ok_32px.png", "#eef7ec; border: 1px solid #9cc991; color: #1e4d16"};
    case 2:
    case 4: // busy
        return {":/images/time_32px.png", "#fbf6e2; border: 1px solid #d9c27a; color: #4d3d10"};
    case 3:
        return {":/images/info_32px.png", "#eef4fa; border: 1px solid #a8c2da; color: #1d3a57"};
    case 5:
        return {":/images/errors_32px.png", "#fbeceb; border: 1px solid #dd9991; color: #5a1710"};
    default:
        return {":/images/norvwin_32px.png", "#f4f4f4; border: 1px solid #c8c8c8; color: #303030"};
    }
}

} // namespace

ZOA_StatusLabel::ZOA_StatusLabel(QWidget* parent)
    : QFrame(parent), m_icon(new QLabel(this)), m_text(new QLabel(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(10);
    m_icon->setFixedSize(32, 32);
    m_text->setWordWrap(true);
    QFont font = m_text->font();
    font.setBold(true);
    m_text->setFont(font);
    row->addWidget(m_icon);
    row->addWidget(m_text, 1);
    setObjectName("ZOA_StatusLabel");
    SetStatusString(0, "");
}

int ZOA_StatusLabel::SetStatusString(uint32_t kind, const char* text) {
    m_kind = kind;
    const StatusLook look = LookOf(kind);
    // The object name in the selector keeps the background and border on this frame; the inner
    // labels are frames too and would otherwise match.
    setStyleSheet(QString("QFrame#ZOA_StatusLabel { background-color: %1; border-radius: 3px; } "
                          "QFrame#ZOA_StatusLabel QLabel { border: none; background: transparent; }")
                      .arg(QString::fromLatin1(look.colors)));
    // The text colour sits after the border in the look string.
    const QString colors = QString::fromLatin1(look.colors);
    // The last "color: " is the text's. For kind 1, skipping its 7 characters leaves "#1e4d16".
    const int at = colors.lastIndexOf("color: ");
    if (at >= 0) m_text->setStyleSheet("color: " + colors.mid(at + 7));
    m_icon->setPixmap(QIcon(QString::fromLatin1(look.icon)).pixmap(32, 32));
    m_text->setText(QString::fromUtf8(text ? text : ""));
    return 1;
}

QString ZOA_StatusLabel::GetStatusText() const {
    return m_text->text();
}

void ZOA_StatusLabel::SetBoldFont(int bold) {
    QFont font = m_text->font();
    font.setBold(bold != 0);
    m_text->setFont(font);
}
