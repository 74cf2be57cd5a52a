/*
 * Edits the list of excluded directories entirely in the view. The text in column 1 is the only
 * copy of a path while the page is open: FillTab makes rows from the command's fields, the add,
 * edit and delete slots change only rows, and UpdateTab replaces the command's fields with what is
 * left. No pointer to the command is kept, so a cancelled dialog leaves its directories as they
 * were.
 */
#include "dialogs/command/ZOA_DupCommandTabE.h"

#include "dialogs/command/ZOA_DupExcludeView.h"
#include "dialogs/shared/DialogStyle.h"
#include "model/ZOA_DupCommand.h"
#include "zumgui/text/GuiMessage.h"
#include "zumgui/widgets/ZOA_InputDlg.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QIcon>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstring>

namespace {

QToolButton* DirButton(QWidget* parent, const char* text, const char* icon) {
    auto* button = new QToolButton(parent);
    button->setFixedSize(40, 58);
    button->setAutoRaise(true);
    button->setIcon(QIcon(icon));
    button->setIconSize(QSize(32, 32));
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    return button;
}

const char* kExistsMessage = "The specified exclude directory already exists.";

} // namespace

ZOA_DupCommandTabE::ZOA_DupCommandTabE(QWidget* parent)
    : ZOA_DupCommandTab(parent), m_layout(this), m_view(new ZOA_DupExcludeView(this)) {
    m_layout.setContentsMargins(0, 0, 0, 0);
    connect(m_view, &ZOA_DupExcludeView::ContextMenuAsked, this, &ZOA_DupCommandTabE::ContextMenuEvent);
    m_view->setStyleSheet(norv::kTreeSelectionStyle);
    m_view->setRootIsDecorated(false);
    m_view->setUniformRowHeights(true);
    m_view->setSortingEnabled(false);
    m_view->setItemsExpandable(false);
    m_view->setAllColumnsShowFocus(true);
    m_view->setColumnCount(2);
    m_view->setHeaderLabels({"", "Exclude Directories"});
    m_view->header()->resizeSection(0, 22);
    m_view->header()->resizeSection(1, 120);
    m_view->setFocus();
    m_layout.addWidget(m_view, 1);
    auto* column = new QVBoxLayout;
    m_add = DirButton(this, "Add", ":/images/add_ydir_32px.png");
    m_delete = DirButton(this, "Del", ":/images/del_ydir_32px.png");
    column->addWidget(m_add);
    column->addStretch(1);
    column->addWidget(m_delete);
    m_layout.addLayout(column, 0);
    connect(m_view, &QTreeWidget::itemDoubleClicked, this, &ZOA_DupCommandTabE::ExcludeDirClicked);
    connect(m_add, &QToolButton::clicked, this, &ZOA_DupCommandTabE::AddExcludeDir);
    connect(m_delete, &QToolButton::clicked, this, &ZOA_DupCommandTabE::DeleteExcludeDir);
}

// Appends a row and returns 0 for a null or empty path. Duplicates are not checked here;
// AddExcludeDir does that before the call, while FillTab takes the command's entries as they are.
// A path starting with '$' gets a different icon.
int ZOA_DupCommandTabE::AddExcludeItem(const char* path) {
    if (!path || !*path) return 0;
    auto* row = new QTreeWidgetItem(m_view);
    row->setIcon(0, QIcon(path[0] == '$' ? ":/images/folder_action_16px.png" : ":/images/folder_16px.png"));
    row->setText(1, QString::fromUtf8(path));
    m_view->scrollToItem(row);
    return 1;
}

// Compares the UTF-8 bytes exactly, so "/tmp" and "/tmp/" count as two directories, as do names
// that differ only in case.
int ZOA_DupCommandTabE::IsExcludeDirListed(const char* path) {
    if (!path) return 0;
    for (int i = 0; i < m_view->topLevelItemCount(); ++i)
        if (m_view->topLevelItem(i)->text(1).toUtf8() == path) return 1;
    return 0;
}

int ZOA_DupCommandTabE::FillTab(ZOA_DupCommand* command) {
    m_view->clear();
    for (ZOA_Field* field = command->GetExcludeDirs()->GetHead(); field; field = field->GetNext())
        AddExcludeItem(field->GetName());
    return 1;
}

int ZOA_DupCommandTabE::UpdateTab(ZOA_DupCommand* command) {
    ZOA_ConfigObj* dirs = command->GetExcludeDirs();
    // Cleared first, so that deleted and renamed directories do not remain beside the new ones.
    // Each path becomes a field name, which is where FillTab reads it.
    dirs->Clear();
    for (int i = 0; i < m_view->topLevelItemCount(); ++i)
        dirs->AddField(m_view->topLevelItem(i)->text(1).toUtf8().constData(), "", 1);
    return 1;
}

void ZOA_DupCommandTabE::AddExcludeDir() {
    ZOA_InputDlg dialog(this, "Add Exclude Directory", 1, 1);
    char path[ZOA_MAX_PATH];
    // The order matters: the value is read only after the dialog was accepted, and path has no
    // defined content until GetInputValue succeeds.
    if (dialog.exec() != QDialog::Accepted || !dialog.GetInputValue(path, sizeof path, 0)) return;
    if (IsExcludeDirListed(path)) {
        norv::ShowInfo(this, kExistsMessage);
        return;
    }
    AddExcludeItem(path);
}

void ZOA_DupCommandTabE::EditExcludeDir() {
    QTreeWidgetItem* row = m_view->currentItem();
    if (!row || !row->isSelected()) return;
    const QByteArray old = row->text(1).toUtf8();
    ZOA_InputDlg dialog(this, "Edit Exclude Directory", 1, 1);
    dialog.FillDialog(old.constData());
    char path[ZOA_MAX_PATH];
    if (dialog.exec() != QDialog::Accepted || !dialog.GetInputValue(path, sizeof path, 0)) return;
    // An unchanged path ends here. The row being edited is still in the view, so the check below
    // would find it and report the path as a duplicate of itself.
    if (old == path) return;
    if (IsExcludeDirListed(path)) {
        norv::ShowInfo(this, kExistsMessage);
        return;
    }
    row->setText(1, QString::fromUtf8(path));
}

void ZOA_DupCommandTabE::ExcludeDirClicked(QTreeWidgetItem*, int) {
    EditExcludeDir();
}

// Deletes by rebuilding: the paths of unselected rows are saved, the view is cleared, and the
// saved ones are added again in the same order. With rows A, B and C and B selected, A and C
// remain. Several selected rows go at once, without a question, and with none selected all paths
// stay. The texts must be copied before clear, which destroys the items.
void ZOA_DupCommandTabE::DeleteExcludeDir() {
    QList<QByteArray> kept;
    for (int i = 0; i < m_view->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = m_view->topLevelItem(i);
        if (!row->isSelected()) kept.append(row->text(1).toUtf8());
    }
    m_view->clear();
    // The rebuilt rows all carry the plain folder icon.
    for (const QByteArray& path : kept) {
        auto* row = new QTreeWidgetItem(m_view);
        row->setIcon(0, QIcon(":/images/folder_16px.png"));
        row->setText(1, QString::fromUtf8(path));
    }
}

// Offers editing, which has no button on the page; otherwise a double click starts it. Without a
// selected row, Edit returns at once and Delete keeps all paths.
int ZOA_DupCommandTabE::ContextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.addAction(QIcon(":/images/add_blue_16px.png"), "Add Exclude Directory ...", this,
                   &ZOA_DupCommandTabE::AddExcludeDir);
    menu.addSeparator();
    menu.addAction(QIcon(":/images/options_16px.png"), "Edit Exclude Directory ...", this,
                   &ZOA_DupCommandTabE::EditExcludeDir);
    menu.addSeparator();
    menu.addAction(QIcon(":/images/close_16px.png"), "Delete Exclude Directory", this,
                   &ZOA_DupCommandTabE::DeleteExcludeDir);
    menu.exec(event->globalPos());
    return 1;
}
