/*
 * Builds the bar with icon, title and menu button, and maps view mode numbers to what they show.
 * One table feeds both the bar and the menu. A menu choice only emits ViewModeChosen; the bar
 * itself changes when SetViewMode is called.
 */
#include "dialogs/panes/ZOA_MultiViewHeader.h"

#include <QAction>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include <iterator>

namespace {

constexpr const char* kViewButtonStyle =
    "QToolButton { border: 1px solid #88A4B8; border-radius: 2px; background-color: qlineargradient(x1: 0, "
    "y1: 0, "
    "x2: 0, y2: 1, stop: 0.0 #f8fdff, stop: 0.3 #d8dddf, stop: 0.7 #d8dddf, stop: 1.0 #f8fdff); } "
    "QToolButton:hover { background-color: #f4f8fd; } QToolButton::menu-indicator { background: none; }";

struct ViewKind {
    const char* title;
    const char* icon;
};
// The index is the view mode, so the order must match the ZOA_VIEW constants, and a new mode needs
// an entry here.
constexpr ViewKind kViewKinds[] = {
    {"Profiles", ":/images/plugin_16px.png"},
    {"Directories", ":/images/folder_16px.png"},
    {"Process Status", ":/images/options_16px.png"},
    {"Disk Space Monitor", ":/images/chart_16px.png"},
    {"Disk Activity Monitor", ":/images/history_16px.png"},
    {"System Status Monitor", ":/images/performance_16px.png"},
};
constexpr ViewKind kInvalidView = {"INV View Mode", ":/images/minus_16px.png"};

// With six entries, mode 5 gives the last one and mode 6 gives kInvalidView, so no value reads
// past the table.
const ViewKind& Kind(uint32_t mode) {
    return mode < std::size(kViewKinds) ? kViewKinds[mode] : kInvalidView;
}

} // namespace

ZOA_MultiViewHeader::ZOA_MultiViewHeader(QWidget* pane) : QFrame(pane) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setFixedHeight(26);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    auto* inner = new QFrame(this);
    inner->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 3, 0);
    row->setSpacing(1);
    m_icon = new QLabel(inner);
    m_icon->setFixedWidth(20);
    m_icon->setAlignment(Qt::AlignCenter);
    m_title = new QLabel(inner);
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_button = new QToolButton(inner);
    m_button->setFixedSize(20, 15);
    m_button->setStyleSheet(kViewButtonStyle);
    m_button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_button->setIcon(QIcon(":/images/menu_down_12px.png"));
    m_button->setIconSize(QSize(16, 12));
    m_button->setToolTip("Select View Type");
    m_button->setPopupMode(QToolButton::InstantPopup);
    // QToolButton::setMenu does not take ownership, so the button is made the parent that deletes
    // the menu.
    auto* menu = new QMenu(m_button);
    // Each action carries its mode as data, which ViewSelected reads back. The bounds must cover
    // the whole table for every mode to be offered.
    for (uint32_t mode = ZOA_VIEW_PROFILES; mode <= ZOA_VIEW_SYSTEM; ++mode)
        menu->addAction(QIcon(GetViewIcon(mode)), GetViewTitle(mode))->setData(mode);
    connect(menu, &QMenu::triggered, this, &ZOA_MultiViewHeader::ViewSelected);
    m_button->setMenu(menu);
    row->addWidget(m_icon, 0);
    // The title takes the room between icon and button.
    row->addWidget(m_title, 1);
    row->addWidget(m_button, 0);
    m_layout->addWidget(inner, 0);
}

// An unknown mode is shown with the invalid icon and title, and the result is still 1.
int ZOA_MultiViewHeader::SetViewMode(uint32_t viewMode) {
    m_icon->setPixmap(QIcon(GetViewIcon(viewMode)).pixmap(16, 16));
    m_title->setText(GetViewTitle(viewMode));
    return 1;
}

void ZOA_MultiViewHeader::ViewSelected(QAction* action) {
    // A null action is ignored.
    if (action) emit ViewModeChosen(action->data().toUInt());
}

const char* ZOA_MultiViewHeader::GetViewTitle(uint32_t viewMode) {
    return Kind(viewMode).title;
}

const char* ZOA_MultiViewHeader::GetViewIcon(uint32_t viewMode) {
    return Kind(viewMode).icon;
}
