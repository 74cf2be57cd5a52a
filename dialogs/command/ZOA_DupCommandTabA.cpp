/*
 * Shows a command's removal actions and runs the dialog that edits one of them. FillTab stores the
 * command in m_command, and the other methods work on its action list. Rows keep raw pointers to
 * the actions, so after a change the view is rebuilt from the list instead of being patched.
 * Rebuilding loses the selection, which MoveAction alone restores. Before FillTab there is no
 * command, and the view stays empty.
 */
#include "dialogs/command/ZOA_DupCommandTabA.h"

#include "dialogs/command/ZOA_DupActionDlg.h"
#include "dialogs/command/ZOA_DupActionsView.h"
#include "model/ZOA_DupAction.h"
#include "model/ZOA_DupCommand.h"
#include "zumgui/text/GuiMessage.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace {

QToolButton* RowButton(QWidget* parent, const char* text) {
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setMinimumWidth(60);
    button->setFixedHeight(24);
    return button;
}

} // namespace

// The ids are those ZOA_DupActionDlg stores with its combo items, and the icons match the ones
// shown there; keep both in step. The default also covers 0, which that dialog writes when no type
// is selected.
const char* ZOA_DupCommandTabA::GetActionIcon(uint32_t type) {
    switch (type) {
    case 1:
        return ":/images/link_16px.png";
    case 2:
        return ":/images/file_delete_16px.png";
    case 3:
        return ":/images/file_move_16px.png";
    case 4:
        return ":/images/gzip_file_16px.png";
    case 5:
        return ":/images/gzip_move_16px.png";
    case 6:
        return ":/images/hard_link_16px.png";
    default:
        return ":/images/action_16px.png";
    }
}

ZOA_DupCommandTabA::ZOA_DupCommandTabA(QWidget* parent, ZUM_Config* config, ZUM_ConfigUser* user,
                                       ZOA_ConfigObj* params)
    : ZOA_DupCommandTab(parent), m_layout(this), m_view(new ZOA_DupActionsView(this)), m_config(config),
      m_user(user), m_params(params) {
    m_layout.setContentsMargins(0, 0, 0, 0);
    connect(m_view, &ZOA_DupActionsView::ContextMenuAsked, this, &ZOA_DupCommandTabA::ContextMenuEvent);
    m_view->setRootIsDecorated(false);
    m_view->setUniformRowHeights(true);
    // The row order is the order of the command's list, which moving an action changes, so the
    // view must not sort.
    m_view->setSortingEnabled(false);
    m_view->setItemsExpandable(false);
    m_view->setAllColumnsShowFocus(true);
    m_view->setFocus();
    m_view->setColumnCount(2);
    m_view->setHeaderLabels({"", "Duplicate Files Removal Actions"});
    m_view->header()->resizeSection(0, 22);
    m_view->header()->resizeSection(1, 120);
    m_layout.addWidget(m_view, 1);
    connect(m_view, &QTreeWidget::itemDoubleClicked, this, &ZOA_DupCommandTabA::ActionClicked);

    auto* row = new QHBoxLayout;
    m_add = RowButton(this, "Add");
    m_add->setIcon(QIcon(":/images/add_blue_16px.png"));
    m_add->setIconSize(QSize(16, 16));
    m_add->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_edit = RowButton(this, "Edit");
    m_delete = RowButton(this, "Delete");
    m_modeLabel = new QLabel("Mode:", this);
    m_modeLabel->setFixedHeight(24);
    m_modeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_mode = new QComboBox(this);
    m_mode->setFixedSize(116, 24);
    m_mode->addItem("Select Actions");
    m_mode->addItem("Execute Actions");
    row->addWidget(m_add);
    row->addWidget(m_edit);
    row->addWidget(m_delete);
    row->addStretch(1);
    row->addWidget(m_modeLabel);
    row->addWidget(m_mode);
    m_layout.addLayout(row);
    connect(m_add, &QToolButton::clicked, this, &ZOA_DupCommandTabA::AddAction);
    connect(m_edit, &QToolButton::clicked, this, &ZOA_DupCommandTabA::EditAction);
    connect(m_delete, &QToolButton::clicked, this, &ZOA_DupCommandTabA::DeleteAction);
}

int ZOA_DupCommandTabA::FillTab(ZOA_DupCommand* command) {
    m_command = command;
    // Modes 0 and 1 equal their combo rows. Any other value leaves the combo empty, and UpdateTab
    // then stores 0 through the max.
    m_mode->setCurrentIndex(command->GetActionsMode() < 2 ? int(command->GetActionsMode()) : -1);
    return UpdateActionsView();
}

int ZOA_DupCommandTabA::UpdateTab(ZOA_DupCommand* command) {
    command->SetActionsMode(uint32_t(std::max(0, m_mode->currentIndex())));
    return 1;
}

// Rebuilds the rows from the command's list. Column 0 carries the action's pointer under UserRole,
// where SelectedAction and MoveAction read it back as the same pointer type. Call this after each
// change to the list, so that no row keeps a pointer to a removed action.
int ZOA_DupCommandTabA::UpdateActionsView() {
    m_view->clear();
    if (!m_command) return 1;
    for (ZOA_ListItem<ZOA_DupAction*>& item : *m_command->GetActionList()) {
        ZOA_DupAction* action = item.GetData();
        char text[ZOA_MAX_NAME];
        action->BuildDescription(text, sizeof text);
        auto* row = new QTreeWidgetItem(m_view);
        row->setIcon(0, QIcon(GetActionIcon(action->GetActionType())));
        row->setText(1, QString::fromUtf8(text));
        row->setData(0, Qt::UserRole, QVariant::fromValue(action));
    }
    return 1;
}

// FillDialog must come before exec, and UpdateAction while the dialog still exists, since it reads
// the widgets. On cancel UpdateAction is skipped and 0 is returned, which AddAction takes as the
// sign to drop its new action.
int ZOA_DupCommandTabA::RunActionDialog(ZOA_DupAction* action) {
    ZOA_DupActionDlg dialog(this, m_config, m_user, m_params, action);
    dialog.FillDialog();
    if (dialog.exec() != QDialog::Accepted) return 0;
    dialog.UpdateAction();
    return 1;
}

// Returns null when the current row is not selected, so an action is not edited or deleted unless
// its row is highlighted.
ZOA_DupAction* ZOA_DupCommandTabA::SelectedAction() const {
    QTreeWidgetItem* row = m_view->currentItem();
    if (!row || !row->isSelected()) return nullptr;
    return row->data(0, Qt::UserRole).value<ZOA_DupAction*>();
}

// The dialog edits an existing action, so one is created in the command first. If the user
// cancels, it is deleted again by its id. The view needs no rebuild in that case, because the new
// action never got a row.
void ZOA_DupCommandTabA::AddAction() {
    ZOA_DupAction* action = nullptr;
    if (!m_command || !m_command->AddAction(&action) || !action) return;
    if (RunActionDialog(action))
        UpdateActionsView();
    else
        m_command->DeleteAction(action->GetActionId());
}

void ZOA_DupCommandTabA::EditAction() {
    ZOA_DupAction* action = SelectedAction();
    if (action && RunActionDialog(action)) UpdateActionsView();
}

void ZOA_DupCommandTabA::ActionClicked(QTreeWidgetItem*, int) {
    EditAction();
}

void ZOA_DupCommandTabA::DeleteAction() {
    ZOA_DupAction* action = SelectedAction();
    if (!action || !m_command) return;
    if (!norv::AskYesNo(this, "Are you sure you want to delete the selected action?")) return;
    if (m_command->DeleteAction(action->GetActionId())) UpdateActionsView();
}

// Moves the selected action by one place and selects it again, so that the user can repeat the
// move. The id is saved first because the rebuild deletes the rows; the loop then finds the new
// row by that id. The result of the list's move is not checked: the view is rebuilt and the row
// selected either way.
void ZOA_DupCommandTabA::MoveAction(bool up) {
    ZOA_DupAction* action = SelectedAction();
    if (!action || !m_command) {
        norv::ShowInfo(this, "Select an action to move");
        return;
    }
    const uint32_t id = action->GetActionId();
    if (up)
        m_command->GetActionList()->MoveItemUp(id);
    else
        m_command->GetActionList()->MoveItemDown(id);
    UpdateActionsView();
    m_view->clearSelection();
    m_view->clearFocus();
    for (int i = 0; i < m_view->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = m_view->topLevelItem(i);
        if (row->data(0, Qt::UserRole).value<ZOA_DupAction*>()->GetActionId() != id) continue;
        row->setSelected(true);
        m_view->setCurrentItem(row);
        m_view->scrollToItem(row);
        m_view->setFocus();
        break;
    }
}

// These two wrappers give the menu slots without a parameter. Connected directly, MoveAction would
// receive the checked flag of QAction::triggered as its direction.
void ZOA_DupCommandTabA::MoveActionUp() {
    MoveAction(true);
}

void ZOA_DupCommandTabA::MoveActionDown() {
    MoveAction(false);
}

// exec blocks until the menu closes, so the menu can live on the stack. The entries are always
// enabled; without a selection, editing and deleting do nothing and moving shows a message.
int ZOA_DupCommandTabA::ContextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.addAction(QIcon(":/images/options_16px.png"), "Edit Action ...", this,
                   &ZOA_DupCommandTabA::EditAction);
    menu.addSeparator();
    menu.addAction(QIcon(":/images/move_up_16px.png"), "Move Action Up", this,
                   &ZOA_DupCommandTabA::MoveActionUp);
    menu.addAction(QIcon(":/images/move_down_16px.png"), "Move Action Down", this,
                   &ZOA_DupCommandTabA::MoveActionDown);
    menu.addSeparator();
    menu.addAction(QIcon(":/images/close_16px.png"), "Delete Action", this,
                   &ZOA_DupCommandTabA::DeleteAction);
    menu.exec(event->globalPos());
    return 1;
}
