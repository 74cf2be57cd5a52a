/*
 * Lets the user pick one of the configured search commands from a list. The constructor only
 * builds the widgets; UpdateDialog fills the list, and SelectCommand can then preselect a row. The
 * Select button and a double click both go through TakeCurrent, which copies the row's id and name
 * into members before the dialog closes, so the caller can fetch them with GetData after exec
 * returns.
 */
#include "dialogs/command/ZOA_CommandSelectDlg.h"

#include "dialogs/shared/DialogStyle.h"
#include "model/ZOA_DupConfigUser.h"
#include "zumgui/text/GuiMessage.h"
#include "zumgui/text/GuiText.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// The list is created in the initializer because CreateCommandList configures it before it joins
// the layout.
ZOA_CommandSelectDlg::ZOA_CommandSelectDlg(QWidget* parent, ZOA_DupConfigUser* user)
    : QDialog(parent), m_user(user), m_list(new QTreeWidget(this)) {
    setModal(true);
    setWindowTitle("Duplicate Files Search Commands");
    auto* column = new QVBoxLayout(this);
    CreateCommandList();
    column->addWidget(m_list, 1);
    auto* line = new QFrame(this);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    line->setFixedHeight(10);
    column->addWidget(line);
    auto* row = new QHBoxLayout;
    m_select = new QToolButton(this);
    m_select->setText("Select");
    m_select->setMinimumWidth(60);
    m_select->setFixedHeight(24);
    // Clicking or tabbing never moves the focus to this button, so the list can keep it.
    m_select->setFocusPolicy(Qt::NoFocus);
    m_cancel = new QToolButton(this);
    m_cancel->setText("Cancel");
    m_cancel->setMinimumWidth(60);
    m_cancel->setFixedHeight(24);
    row->addStretch(1);
    row->addWidget(m_select);
    row->addWidget(m_cancel);
    column->addLayout(row);
    connect(m_select, &QToolButton::clicked, this, &ZOA_CommandSelectDlg::Accept);
    connect(m_cancel, &QToolButton::clicked, this, &QDialog::reject);
    m_cancel->setFocus();
    setFixedSize(360, 180);
    m_valid = 1;
}

// Sets up columns and behaviour only and adds no rows. It connects the double click, so a second
// call would connect it twice.
int ZOA_CommandSelectDlg::CreateCommandList() {
    m_list->setStyleSheet(norv::kTreeSelectionStyle);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSortingEnabled(false);
    m_list->setItemsExpandable(false);
    m_list->setAllColumnsShowFocus(true);
    m_list->header()->setSectionsMovable(false);
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({"", "Command Name"});
    m_list->header()->resizeSection(0, 22);
    m_list->header()->resizeSection(1, 200);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &ZOA_CommandSelectDlg::ItemClicked);
    return 1;
}

int ZOA_CommandSelectDlg::UpdateDialog() {
    return UpdateCommandList();
}

// Rebuilds all rows from the user's configuration; without one the list ends up empty.
int ZOA_CommandSelectDlg::UpdateCommandList() {
    m_list->clear();
    if (!m_user) return 1;
    for (ZOA_ListItem<ZOA_DupCommand*>& item : *m_user->GetCommandList()) {
        auto* row = new QTreeWidgetItem(m_list);
        row->setIcon(0, QIcon(":/images/norvwin_16px.png"));
        // The id is stored as unsigned long, the type TakeCurrent asks for when reading it back.
        row->setData(0, Qt::UserRole, QVariant::fromValue<unsigned long>(item.GetId()));
        row->setText(1, QString::fromUtf8(item.GetName()));
    }
    return 1;
}

// Needs a filled list. Each row's name is looked up in the configuration and the id of the command
// found is compared, so a row whose name no longer resolves is skipped. Without a match the
// selection stays as it was, and the result is 1 either way.
int ZOA_CommandSelectDlg::SelectCommand(uint32_t id) {
    if (!m_user) return 1;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = m_list->topLevelItem(i);
        ZOA_DupCommand* command = nullptr;
        if (!m_user->GetCommand(row->text(1).toUtf8().constData(), &command) || !command) continue;
        if (command->GetId() != id) continue;
        m_list->scrollToItem(row);
        m_list->setCurrentItem(row);
        row->setSelected(true);
        m_list->setFocus();
        break;
    }
    return 1;
}

// Qt can have a current row that is not selected, so both are checked. On 0 the members keep their
// earlier values.
int ZOA_CommandSelectDlg::TakeCurrent() {
    QTreeWidgetItem* row = m_list->currentItem();
    if (!row || !row->isSelected()) return 0;
    norv::CopyWidgetText(row->text(1), m_name, sizeof m_name);
    m_id = uint32_t(row->data(0, Qt::UserRole).value<unsigned long>());
    return 1;
}

// With no row selected the dialog stays open and asks for one.
void ZOA_CommandSelectDlg::Accept() {
    if (TakeCurrent())
        accept();
    else
        norv::ShowInfo(this, "Select a command");
}

// Unlike the button, a double click shows no message when there is nothing to take.
void ZOA_CommandSelectDlg::ItemClicked(QTreeWidgetItem*, int) {
    if (TakeCurrent()) accept();
}

// Returns 0 and leaves the outputs untouched while no name or id is held. Either output may be
// null if the caller does not want it.
int ZOA_CommandSelectDlg::GetData(uint32_t* id, char* name, uint32_t capacity) {
    if (m_name[0] == '\0' || m_id == ZOA_NO_ID) return 0;
    if (id) *id = m_id;
    if (name && capacity) norv::CopyText(name, capacity, m_name);
    return 1;
}
