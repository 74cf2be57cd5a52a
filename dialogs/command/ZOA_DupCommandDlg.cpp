/*
 * Puts the settings pages in a stack and switches between them from a tree. AddTab enters each
 * page in the stack, in m_tabs and as a tree row, and the page's name links the last two: a click
 * leads from the row text through GetTab to the page. Filling, writing back and checking all walk
 * m_tabs in the order the pages were added. The constructor needs the command only for its search
 * rules and takes null; the pages show no settings until FillDialog runs.
 */
#include "dialogs/command/ZOA_DupCommandDlg.h"

#include "dialogs/command/ZOA_DupCommandTabA.h"
#include "dialogs/command/ZOA_DupCommandTabE.h"
#include "dialogs/command/ZOA_DupCommandTabO.h"
#include "dialogs/command/ZOA_DupCommandTabP.h"
#include "dialogs/command/ZOA_DupCommandTabR.h"
#include "model/ZOA_DupCommand.h"
#include "model/ZOA_DupConfigUser.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <cstring>

ZOA_DupCommandDlg::ZOA_DupCommandDlg(QWidget* parent, ZUM_Config* config, ZOA_DupConfigUser* user,
                                     ZOA_ConfigObj* params, ZOA_DupCommand* command)
    : QDialog(parent), m_layout(this), m_tree(new QTreeWidget), m_pages(new QStackedWidget), m_user(user) {
    setModal(true);
    setWindowTitle("Duplicate Files Search Options");
    auto* row = new QHBoxLayout;
    m_layout.addLayout(row, 1);
    row->addWidget(m_tree);
    row->addSpacing(10);
    m_pages->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_pages, 1);

    m_tree->setFixedWidth(120);
    m_tree->setStyleSheet(
        "QTreeWidget { selection-color: black; selection-background-color: "
        "qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0.0 #b0c8d8, stop: 0.05 #dae8f4, "
        "stop: 0.92 #dae8f4, stop: 1.0 #b0c8d8); }");
    m_tree->setRootIsDecorated(false);
    m_tree->setUniformRowHeights(true);
    // Rows must stay in the order of the AddTab calls, so that the first row belongs to the page
    // the stack shows first.
    m_tree->setSortingEnabled(false);
    m_tree->setItemsExpandable(false);
    m_tree->setAllColumnsShowFocus(true);
    m_tree->setIconSize(QSize(32, 32));
    m_tree->setColumnCount(2);
    m_tree->setHeaderLabels({"", "Tab Name"});
    m_tree->header()->resizeSection(0, 36);
    m_tree->header()->resizeSection(1, 60);
    m_tree->header()->setSectionsMovable(false);
    m_tree->setHeaderHidden(true);
    connect(m_tree, &QTreeWidget::itemClicked, this, &ZOA_DupCommandDlg::TabSelected);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, &ZOA_DupCommandDlg::TabSelected);

    // The pages take the base type. This conversion needs the full definition of
    // ZOA_DupConfigUser, not just a forward declaration.
    ZUM_ConfigUser* base = user;
    AddTab(new ZOA_DupCommandTabO(m_pages, config, base), ":/images/options_32px.png", "General");
    AddTab(new ZOA_DupCommandTabP(m_pages, config, base), ":/images/advanced_options_32px.png", "Advanced");
    AddTab(
        new ZOA_DupCommandTabR(m_pages, config, base, params, command ? command->GetSearchRules() : nullptr),
        ":/images/select_32px.png", "Rules");
    AddTab(new ZOA_DupCommandTabE(m_pages), ":/images/exclude_32px.png", "Exclude");
    AddTab(new ZOA_DupCommandTabA(m_pages, config, base, params), ":/images/action_32px.png", "Actions");

    auto* line = new QFrame(this);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    line->setFixedHeight(10);
    m_layout.addWidget(line);
    auto* buttons = new QHBoxLayout;
    m_ok = new QToolButton(this);
    m_ok->setText("Ok");
    m_ok->setMinimumWidth(60);
    m_ok->setFixedHeight(24);
    m_cancel = new QToolButton(this);
    m_cancel->setText("Cancel");
    m_cancel->setMinimumWidth(60);
    m_cancel->setFixedHeight(24);
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    m_layout.addLayout(buttons);
    connect(m_ok, &QToolButton::clicked, this, &ZOA_DupCommandDlg::Accept);
    connect(m_cancel, &QToolButton::clicked, this, &QDialog::reject);
    setFixedSize(560, 260);
    m_tree->setFocus();
}

// The list holds plain pointers. The pages belong to m_pages, which took them over in addWidget,
// and are destroyed with the child widgets after this body has run.
ZOA_DupCommandDlg::~ZOA_DupCommandDlg() {
    m_tabs.Clear();
}

int ZOA_DupCommandDlg::FillDialog(ZOA_DupCommand* command) {
    for (ZOA_ListItem<ZOA_DupCommandTab*>& item : m_tabs)
        item.GetData()->FillTab(command);
    return 1;
}

int ZOA_DupCommandDlg::UpdateCommand(ZOA_DupCommand* command) {
    for (ZOA_ListItem<ZOA_DupCommandTab*>& item : m_tabs)
        item.GetData()->UpdateTab(command);
    return 1;
}

// The name is both the visible row text and the key for GetTab, so it must be unique and the row
// text must not be changed on its own.
int ZOA_DupCommandDlg::AddTab(ZOA_DupCommandTab* page, const char* icon, const char* name) {
    m_pages->addWidget(page);
    m_tabs.AddItemToTail(page, name);
    auto* row = new QTreeWidgetItem(m_tree);
    row->setIcon(0, QIcon(QString::fromUtf8(icon)));
    row->setText(1, QString::fromUtf8(name));
    // A QStackedWidget shows its first page by itself, so only the tree has to be brought in line
    // with it.
    if (m_tree->topLevelItemCount() == 1) {
        row->setSelected(true);
        m_tree->setCurrentItem(row);
    }
    return 1;
}

ZOA_DupCommandTab* ZOA_DupCommandDlg::GetTab(const char* name) const {
    ZOA_DupCommandTab* page = nullptr;
    return m_tabs.GetItem(name, &page) ? page : nullptr;
}

// Works from the current row, not the clicked one. A Ctrl+click can deselect a row that stays
// current; the page shown is then kept.
void ZOA_DupCommandDlg::TabSelected(QTreeWidgetItem*, int) {
    QTreeWidgetItem* current = m_tree->currentItem();
    if (!current || !current->isSelected()) return;
    // Kept in a local because constData points into this array during the lookup.
    const QByteArray name = current->text(1).toUtf8();
    if (ZOA_DupCommandTab* page = GetTab(name.constData())) m_pages->setCurrentWidget(page);
}

// Stops at the first page that refuses, brings it to the front and leaves the dialog open; later
// pages are not asked. Nothing is written to the command here.
void ZOA_DupCommandDlg::Accept() {
    for (ZOA_ListItem<ZOA_DupCommandTab*>& item : m_tabs) {
        if (!item.GetData()->ValidateTab()) {
            m_pages->setCurrentWidget(item.GetData());
            return;
        }
    }
    accept();
}
