/*
 * Shows the current profile's inputs as rows and edits that profile in place. A row keeps its path
 * in column 1 and its kind, 0 for a directory or 1 for a file, in the user data of column 0; icon
 * changes and edits rely on both. An edit gets the profile from ProfileToEdit, changes its input
 * list and calls Changed, which emits InputsChanged on the pane. The edits leave the tree itself
 * alone: UpdateView rebuilds it from the profile.
 */
#include "dialogs/panes/ZOA_MultiViewCommand.h"

#include "dialogs/panes/SideBarHost.h"
#include "dialogs/panes/ZOA_MultiView.h"
#include "dialogs/panes/ZOA_MultiViewInputs.h"
#include "dialogs/shared/DialogStyle.h"
#include "model/ZOA_DupCommand.h"
#include "model/ZOA_DupConfigUser.h"
#include "zoa/files/ZOA_DiskVolumes.h"
#include "zoa/files/ZOA_FileUtil.h"
#include "zoa/files/ZOA_PathUtil.h"
#include "zum/commands/ZUM_Command.h"
#include "zumgui/text/GuiMessage.h"
#include "zumgui/widgets/ZOA_FileNavigatorDlg.h"
#include "zumgui/widgets/ZOA_InputDlg.h"

#include <QHeaderView>
#include <QIcon>
#include <QMenu>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>
#include <string>

ZOA_MultiViewCommand::ZOA_MultiViewCommand(ZOA_MultiView* host)
    : ZOA_MultiViewTool(host, host, host ? host->GetWindow() : nullptr) {
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_view = new ZOA_MultiViewInputs(this, [this](const QPoint& at) { ShowContextMenu(at); });
    m_view->setStyleSheet(norv::kTreeViewSelectionStyle);
    m_view->header()->hide();
    m_view->setUniformRowHeights(true);
    m_view->setRootIsDecorated(false);
    m_view->setItemsExpandable(false);
    m_view->setAllColumnsShowFocus(true);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setColumnCount(2);
    m_view->header()->resizeSection(0, 20);
    m_view->header()->resizeSection(1, 100);
    m_view->setAcceptDrops(true);
    m_layout->addWidget(m_view, 1);
    QObject::connect(m_view, &QTreeWidget::itemDoubleClicked, this,
                     [this](QTreeWidgetItem* item, int column) { ItemClicked(item, column); });
}

// Defined here because the conversion to QTreeWidget needs the full type of m_view, which the
// header only declares.
QTreeWidget* ZOA_MultiViewCommand::GetView() const {
    return m_view;
}

int ZOA_MultiViewCommand::UpdateView() {
    // Clearing comes first so that the list is empty when no profile is current. It deletes the
    // items, so row pointers taken earlier are invalid afterwards.
    m_view->clear();
    ZOA_DupCommand* command = nullptr;
    if (!m_pane || !m_pane->GetCurrentCommand(&command)) return 1;
    const QIcon folder(":/images/folder_16px.png");
    const QIcon file(":/images/file_attr_16px.png");
    for (ZOA_ListItem<uint32_t>& input : *command->GetInputs()) {
        auto* row = new QTreeWidgetItem(m_view);
        row->setIcon(0, input.GetData() == 1 ? file : folder);
        row->setText(1, QString::fromUtf8(input.GetName() ? input.GetName() : ""));
        // The kind is stored with the row because the icon may change later and then no longer
        // tells directories from files.
        row->setData(0, Qt::UserRole, input.GetData());
        row->setToolTip(1, row->text(1));
    }
    return 1;
}

// Gives the directory rows the same icon, while file rows keep theirs.
int ZOA_MultiViewCommand::SetDirIcons(const char* image) {
    const QIcon icon(QString::fromUtf8(image ? image : ""));
    for (int i = 0; i < m_view->topLevelItemCount(); ++i)
        if (m_view->topLevelItem(i)->data(0, Qt::UserRole).toUInt() == 0)
            m_view->topLevelItem(i)->setIcon(0, icon);
    return 1;
}

// Sets the icon of the first directory row whose path matches regardless of case, so "d:\data"
// finds "D:\Data". Returns 0 when no row matches; a null path counts as done.
int ZOA_MultiViewCommand::SetDirIcon(const char* path, const char* image) {
    if (!path) return 1;
    const QString wanted = QString::fromUtf8(path);
    for (int i = 0; i < m_view->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = m_view->topLevelItem(i);
        if (row->data(0, Qt::UserRole).toUInt() == 0 &&
            row->text(1).compare(wanted, Qt::CaseInsensitive) == 0) {
            row->setIcon(0, QIcon(QString::fromUtf8(image ? image : "")));
            return 1;
        }
    }
    return 0;
}

// The entries are offered whatever the state of the profile or the selection; the handlers check
// for themselves when they run.
QMenu* ZOA_MultiViewCommand::CreateContextMenu() {
    auto* menu = new QMenu(m_pane);
    menu->addAction(QIcon(":/images/add_blue_16px.png"), "Add Input Directory ...", this,
                    [this] { AddInputDirectory(); });
    menu->addAction(QIcon(":/images/folder_16px.png"), "Add Multiple Directories ...", this,
                    [this] { AddMultipleDirectories(); });
    menu->addAction(QIcon(":/images/hard_disk_16px.png"), "Add All Computer Hard Drives", this,
                    [this] { AddAllHardDrives(); });
    menu->addSeparator();
    menu->addAction(QIcon(":/images/network_drive_16px.png"), "Add Network Shares ...", this,
                    [this] { AddNetworkShares(); });
    menu->addAction(QIcon(":/images/connect_16px.png"), "Add Servers or NAS Devices ...", this,
                    [this] { AddServers(); });
    menu->addAction(QIcon(":/images/web_16px.png"), "Add All Servers on the Network", this,
                    [this] { AddNetwork(); });
    menu->addSeparator();
    menu->addAction(QIcon(":/images/options_16px.png"), "Edit ...", this, [this] { EditDir(); });
    menu->addSeparator();
    menu->addAction(QIcon(":/images/close_16px.png"), "Delete", this, [this] { DeleteDir(); });
    menu->addAction("Delete All", this, [this] { DeleteAllDirs(); });
    return menu;
}

void ZOA_MultiViewCommand::ShowContextMenu(const QPoint& position) {
    // The menu has the pane as parent and would otherwise stay until the pane goes; here it is
    // deleted as soon as exec returns.
    std::unique_ptr<QMenu> menu(CreateContextMenu());
    menu->exec(position);
}

ZOA_DupCommand* ZOA_MultiViewCommand::ProfileToEdit() {
    ZOA_DupCommand* command = nullptr;
    // The profile is looked up before the search is stopped, so that a search is not interrupted
    // when there is nothing to edit.
    if (!m_pane || !m_pane->GetCurrentCommand(&command) || !command) {
        norv::ShowInfo(m_pane, "Select a file classification profile.");
        return nullptr;
    }
    // Returns null without a message here when the search still runs. Callers change the input
    // list with no lock of their own and count on the search being over.
    if (!m_window || !m_window->HostStopSearchIfRunning()) return nullptr;
    return command;
}

void ZOA_MultiViewCommand::Changed() {
    // Comes last in an edit: a receiver may rebuild the tree during the emit, which deletes the
    // row items the caller was using.
    emit m_pane->InputsChanged();
}

void ZOA_MultiViewCommand::ItemClicked(QTreeWidgetItem*, int) {
    EditDir();
}

void ZOA_MultiViewCommand::AddInputDirectory() {
    ZOA_DupCommand* command = ProfileToEdit();
    if (!command) return;
    ZOA_InputDlg dialog(m_pane, "Add Input Directory", 1, 1);
    char value[4096] = {};
    if (dialog.exec() != QDialog::Accepted || !dialog.GetInputValue(value, sizeof value, 1) || !value[0])
        return;
    char path[4096] = {};
    // From here on the normalised path is used for both checks and for the stored input, not the
    // text as typed. A value that cannot be normalised ends the edit without a message.
    if (!ZOA_NormalizePath(value, path, sizeof path, 1) || !path[0]) return;
    if (!ZOA_IsPathExists(path)) {
        norv::ShowMessage(m_pane, norv::MessageKind::Warning, "Warning",
                          "The specified directory does not exist.");
    } else if (ZUM_Command::IsInputExists(command->GetInputs(), 0, path)) {
        norv::ShowInfo(m_pane, "The specified input directory already exists.");
    } else {
        command->AddInput(0, path);
        Changed();
    }
}

void ZOA_MultiViewCommand::AddMultipleDirectories() {
    ZOA_DupCommand* command = ProfileToEdit();
    if (!command) return;
    ZOA_FileNavigatorDlg dialog(m_pane, m_window->HostConfig(), m_window->HostUserConfig(),
                                m_window->HostParams(), "Select Directories or Files To Process", "Select ",
                                ":/images/select_16px.png");
    dialog.FillDialog();
    ZOA_List<uint32_t> chosen;
    if (dialog.exec() != QDialog::Accepted || !dialog.GetSelectedInputs(&chosen) || chosen.Count() == 0)
        return;
    // The item data carries the kind, so directories and files go through the same loop. Inputs
    // the profile already has are skipped silently, and the signal below is sent even when nothing
    // was new.
    for (ZOA_ListItem<uint32_t>& input : chosen)
        if (input.GetName() &&
            !ZUM_Command::IsInputExists(command->GetInputs(), input.GetData(), input.GetName()))
            command->AddInput(input.GetData(), input.GetName());
    Changed();
}

void ZOA_MultiViewCommand::AddAllHardDrives() {
    ZOA_DupCommand* command = ProfileToEdit();
    if (!command) return;
    ZOA_List<tagZOA_DISK_VOLUME*> volumes;
    if (!ZOA_GetDiskVolumeList(&volumes)) {
        // The list holds pointers that need this call to be freed, so it is made on the failure
        // path too, where some entries may already be there.
        ZOA_FreeDiskVolumeList(&volumes);
        return;
    }
    for (ZOA_ListItem<tagZOA_DISK_VOLUME*>& item : volumes) {
        const tagZOA_DISK_VOLUME* volume = item.GetData();
        // Takes fixed volumes alone, so that removable and network drives are not added with them.
        if (volume && volume->type == ZOA_VOLUME_FIXED &&
            !ZUM_Command::IsInputExists(command->GetInputs(), 0, volume->path))
            command->AddInput(0, volume->path);
    }
    ZOA_FreeDiskVolumeList(&volumes);
    Changed();
}

void ZOA_MultiViewCommand::EditDir() {
    ZOA_DupCommand* command = ProfileToEdit();
    if (!command) return;
    QTreeWidgetItem* row = m_view->currentItem();
    // Qt can keep a current item when nothing is selected, so both are checked; otherwise a row
    // that is not highlighted could be edited.
    if (!row || m_view->selectedItems().isEmpty()) {
        norv::ShowInfo(m_pane, "Select an input to edit.");
        return;
    }
    const uint32_t kind = row->data(0, Qt::UserRole).toUInt();
    // Kept apart from the row because the profile's entry is found by its old path when it is
    // renamed.
    const std::string old = row->text(1).toStdString();
    ZOA_InputDlg dialog(m_pane, kind == 0 ? "Edit Input Directory" : "Edit Input File", kind == 0 ? 1 : 0, 1);
    dialog.FillDialog(old.c_str());
    char path[4096] = {};
    if (dialog.exec() != QDialog::Accepted || !dialog.GetInputValue(path, sizeof path, 1) || !path[0]) return;
    // Text left as it was must end here, or the duplicate check below would find the input itself
    // and report it. A change of case alone, "D:\Docs" to "d:\docs", counts as no change as well.
    if (QString::fromUtf8(path).compare(row->text(1), Qt::CaseInsensitive) == 0) return;
    // Stays null when the new path passes. Existence is tested first, then duplicates among inputs
    // of the same kind, so a path that fails both gets the first message.
    const char* problem = nullptr;
    if (kind == 0)
        problem = !ZOA_IsPathExists(path) ? "The specified directory does not exist."
                  : ZUM_Command::IsInputExists(command->GetInputs(), 0, path)
                      ? "The specified input directory already exists."
                      : nullptr;
    else
        problem = !ZOA_IsFileExists(path) ? "The specified file does not exist."
                  : ZUM_Command::IsInputExists(command->GetInputs(), 1, path)
                      ? "The specified input file already exists."
                      : nullptr;
    if (problem) {
        norv::ShowMessage(m_pane, norv::MessageKind::Warning, "Warning", problem);
        return;
    }
    command->GetInputs()->RenameItem(old.c_str(), path);
    Changed();
}

void ZOA_MultiViewCommand::DeleteDir() {
    ZOA_DupCommand* command = ProfileToEdit();
    if (!command) return;
    // selectedItems returns a list of its own and the loop deletes from the profile, not from the
    // tree, so the rows stay valid until Changed is called after the loop.
    for (QTreeWidgetItem* row : m_view->selectedItems())
        command->GetInputs()->DeleteItem(row->text(1).toStdString().c_str());
    Changed();
}

void ZOA_MultiViewCommand::DeleteAllDirs() {
    ZOA_DupCommand* command = ProfileToEdit();
    if (!command) return;
    // Empties the profile's list whatever is selected, directories and files alike.
    command->GetInputs()->Clear();
    Changed();
}
