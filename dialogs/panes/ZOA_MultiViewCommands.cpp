/*
 * Shows the user configuration's profiles as rows that carry the profile id, and turns clicks and
 * menu choices into operations on the command list. An operation on a chosen row gets its id from
 * SelectedId, and where it needs the profile object itself it passes that id to Lookup. The window
 * is asked to stop a running search before the list or the current profile changes. Results leave
 * as signals: CommandsChanged after the list changed, CommandSelected to name a profile,
 * CommandChanged when a click switched the current one. The slots do not rebuild the rows
 * themselves; UpdateView does that.
 */
#include "dialogs/panes/ZOA_MultiViewCommands.h"

#include "dialogs/command/ZOA_DupDlg.h"
#include "dialogs/panes/SideBarHost.h"
#include "dialogs/panes/ZOA_MultiView.h"
#include "dialogs/panes/ZOA_MultiViewCommandsView.h"
#include "dialogs/shared/DialogStyle.h"
#include "model/ZOA_DupConfigUser.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/files/ZOA_PathUtil.h"
#include "zoa/files/ZOA_SysDir.h"
#include "zum/config/ZUM_Config.h"
#include "zumgui/text/GuiMessage.h"
#include "zumgui/widgets/ZOA_EntryDlg.h"

#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QMenu>
#include <QVBoxLayout>

#include <memory>

namespace {

// Shared by AddCommand and AskNewName for a name that ZOA_ValidateFileName rejects. ExportCommand
// uses the profile name as a file name, so a path separator in it would change the target path.
constexpr const char* kSpecialCharacters =
    "The specified profile name contains one\nor more special characters: '\\/.:*?<>\"'.\n";
// Each value is a single bit, so buttons can be joined with | into one set and the answer compared
// with one of them.
constexpr int kOk = 0x00000400;
constexpr int kCancel = 0x00400000;

constexpr int kYes = 0x00004000;
constexpr int kNo = 0x00010000;

// What an export wrote: the full success text only when every chosen profile was written.
QString ExportOutcome(int written, int kept) {
    // The kept count alone decides on the full success text.
    if (kept == 0) return "Export Successfully Completed";
    const QString existing = QString("%1 Existing File%2 Kept").arg(kept).arg(kept == 1 ? "" : "s");
    // Two written and one kept give "2 Profiles Exported, 1 Existing File Kept"; none written and
    // one kept give "Nothing Exported: 1 Existing File Kept".
    if (written == 0) return "Nothing Exported: " + existing;
    return QString("%1 Profile%2 Exported, ").arg(written).arg(written == 1 ? "" : "s") + existing;
}

} // namespace

// The base class is initialised first, so m_window can be used for the other members. A null host
// gives a null window, and then the three configuration pointers are null too. They are borrowed
// from the window and not deleted here.
ZOA_MultiViewCommands::ZOA_MultiViewCommands(ZOA_MultiView* host)
    : ZOA_MultiViewTool(host, host, host ? host->GetWindow() : nullptr),
      m_config(m_window ? m_window->HostConfig() : nullptr),
      m_userConfig(m_window ? m_window->HostUserConfig() : nullptr),
      m_params(m_window ? m_window->HostParams() : nullptr) {
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_view = new ZOA_MultiViewCommandsView(this);
    // The view only reports the request; the menu is built here, where the slots behind its
    // actions live.
    connect(m_view, &ZOA_MultiViewCommandsView::ContextMenuAsked, this,
            &ZOA_MultiViewCommands::ShowContextMenu);
    m_view->setStyleSheet(norv::kTreeViewSelectionStyle);
    m_view->header()->hide();
    m_view->setUniformRowHeights(true);
    m_view->setSortingEnabled(false);
    m_view->setRootIsDecorated(false);
    m_view->setItemsExpandable(false);
    m_view->setAllColumnsShowFocus(true);
    m_view->setAcceptDrops(true);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // SelectedId relies on one row at most being selected, because it looks at the current item
    // alone.
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setColumnCount(2);
    // Column 0 is just wide enough for the 16 pixel icon and also holds the id; column 1 shows the
    // name.
    m_view->header()->resizeSection(0, 20);
    m_view->header()->resizeSection(1, 100);
    // Qt reports the first click of a double click through itemClicked, so ItemSelected has
    // already handled the row when ItemClicked starts it.
    connect(m_view, &QTreeWidget::itemClicked, this, &ZOA_MultiViewCommands::ItemSelected);
    connect(m_view, &QTreeWidget::itemDoubleClicked, this, &ZOA_MultiViewCommands::ItemClicked);
    m_layout->addWidget(m_view, 1);
}

ZOA_MultiViewCommands::~ZOA_MultiViewCommands() = default;

// Without a window the result is -1. Callers cast the unsigned profile id to int before they
// compare, so both sides have the same type.
int ZOA_MultiViewCommands::CurrentId() const {
    return m_window ? m_window->HostCurrentProfileId() : -1;
}

int ZOA_MultiViewCommands::UpdateView() {
    // Clearing deletes the row items, so no row pointer may be kept across a call. Without a user
    // configuration the list stays empty and the result is still 1.
    m_view->clear();
    if (!m_userConfig) return 1;
    const QIcon icon(":/images/plugin_16px.png");
    for (ZOA_ListItem<ZOA_DupCommand*>& item : *m_userConfig->GetCommandList()) {
        // The constructor appends the row to the view, which then owns it, so the rows keep the
        // order of the command list.
        auto* row = new QTreeWidgetItem(m_view);
        row->setIcon(0, icon);
        row->setText(1, QString::fromUtf8(item.GetData()->GetName()));
        // The id in the user role is the only link from a row back to its profile; SelectCommand,
        // SelectedId and ExportCommand read it.
        row->setData(0, Qt::UserRole, item.GetData()->GetId());
        // The row was added just above, so SelectCommand can already find it while the loop is
        // still running.
        if (static_cast<int>(item.GetData()->GetId()) == CurrentId()) SelectCommand(item.GetData()->GetId());
    }
    return 1;
}

// Selecting from code does not emit itemClicked, so this does not lead back into ItemSelected. An
// unknown id returns 0 and leaves no row selected.
int ZOA_MultiViewCommands::SelectCommand(uint32_t commandId) {
    m_view->clearSelection();
    m_view->clearFocus();
    for (int i = 0; i < m_view->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = m_view->topLevelItem(i);
        if (row->data(0, Qt::UserRole).toUInt() != commandId) continue;
        row->setSelected(true);
        // SelectedId needs the row to be both selected and current, so both are set.
        m_view->setCurrentItem(row);
        m_view->scrollToItem(row);
        return 1;
    }
    return 0;
}

bool ZOA_MultiViewCommands::SelectedId(uint32_t* id) const {
    QTreeWidgetItem* current = m_view->currentItem();
    // A row can stay current after its selection was cleared, as at the end of ExportCommand, so
    // being current is not enough. On false, *id is left untouched.
    if (!current || current->treeWidget() != m_view || !current->isSelected()) return false;
    *id = current->data(0, Qt::UserRole).toUInt();
    return true;
}

// Null covers both a missing user configuration and an unknown id. The result is the list's own
// object, which EditCommand changes in place.
ZOA_DupCommand* ZOA_MultiViewCommands::Lookup(uint32_t id) const {
    ZOA_DupCommand* command = nullptr;
    return m_userConfig && m_userConfig->GetCommandList()->GetCommand(id, &command) ? command : nullptr;
}

// The system disk is the fallback when the user directory cannot be had.
void ZOA_MultiViewCommands::StartDirectory(char* buffer, uint32_t capacity) const {
    if (!ZOA_GetUserDir(buffer, capacity)) ZOA_GetSystemDisk(buffer, capacity);
}

void ZOA_MultiViewCommands::ShowContextMenu(QContextMenuEvent* event) {
    // The menu can live on the stack because exec blocks until it closes, and the chosen slot has
    // been called by then.
    QMenu menu(m_pane);
    menu.addAction(QIcon(":/images/add_blue_16px.png"), "Add Profile ...", this,
                   &ZOA_MultiViewCommands::AddCommand);
    menu.addSeparator();
    menu.addAction(QIcon(":/images/options_16px.png"), "Edit Profile ...", this,
                   &ZOA_MultiViewCommands::EditCommand);
    menu.addAction("Copy Profile ...", this, &ZOA_MultiViewCommands::CopyCommand);
    menu.addAction("Rename Profile ...", this, &ZOA_MultiViewCommands::RenameCommand);
    menu.addSeparator();
    menu.addAction(QIcon(":/images/save_16px.png"), "Export Profile ...", this,
                   &ZOA_MultiViewCommands::ExportCommand);
    menu.addAction("Import Profile ...", this, &ZOA_MultiViewCommands::ImportCommand);
    menu.addSeparator();
    menu.addAction(QIcon(":/images/move_up_16px.png"), "Move Profile Up ...", this,
                   &ZOA_MultiViewCommands::MoveCommandUp);
    menu.addAction(QIcon(":/images/move_down_16px.png"), "Move Profile Down ...", this,
                   &ZOA_MultiViewCommands::MoveCommandDown);
    menu.addSeparator();
    menu.addAction(QIcon(":/images/close_16px.png"), "Delete Profile", this,
                   &ZOA_MultiViewCommands::DeleteCommand);
    // A null event opens the menu at the mouse pointer.
    menu.exec(event ? event->globalPos() : QCursor::pos());
}

// The arguments are ignored: the row is taken from the view's selection, as in the other slots.
void ZOA_MultiViewCommands::ItemSelected(QTreeWidgetItem*, int) {
    uint32_t id = 0;
    if (!SelectedId(&id) || !m_window) return;
    // A click on the profile that is being searched changes nothing, so it must not stop the
    // search.
    if (m_window->HostSearchRunning() && static_cast<int>(id) == CurrentId()) return;
    // The click has already moved the selection. If the search goes on, the selection is put back
    // on the current profile so that the list and the window agree.
    if (!m_window->HostStopSearchIfRunning()) {
        SelectCommand(static_cast<uint32_t>(CurrentId()));
        return;
    }
    // The lookup comes before any change, so an unknown id leaves the title and the current
    // profile as they were.
    ZOA_DupCommand* command = Lookup(id);
    if (!command) return;
    if (QWidget* window = m_window->HostWindow()) {
        // The two-argument arg() fills both markers in one pass, so text such as '%2' inside the
        // product name is not taken for a marker.
        const char* product = m_config ? ZUM_GetProductName(m_config->GetProductType()) : "";
        window->setWindowTitle(
            QString("%1 - %2").arg(QString::fromUtf8(product), QString::fromUtf8(command->GetName())));
    }
    // The id is stored before the signal goes out, so a receiver that asks the window for the
    // current profile gets the new one.
    m_window->HostSetCurrentProfileId(static_cast<int>(id));
    emit m_pane->CommandChanged(m_pane, id);
}

void ZOA_MultiViewCommands::ItemClicked(QTreeWidgetItem*, int) {
    ExecuteCommand();
}

void ZOA_MultiViewCommands::ExecuteCommand() {
    uint32_t id = 0;
    if (!SelectedId(&id)) {
        norv::ShowInfo(this, "Select a file classification profile.");
        return;
    }
    // Starting the running profile again is refused with a message; another profile may start once
    // the search has been stopped.
    if (m_window->HostSearchRunning() && static_cast<int>(id) == CurrentId()) {
        norv::ShowInfo(this, "This file classification operation is already running.");
        return;
    }
    if (!m_window->HostStopSearchIfRunning()) return;
    // The profile becomes current before it runs, so the running search and the current id belong
    // together.
    m_window->HostSetCurrentProfileId(static_cast<int>(id));
    m_window->HostRunProfile(id);
}

void ZOA_MultiViewCommands::AddCommand() {
    ZOA_DupCommand command(m_userConfig);
    // The search is stopped before the name is asked for, so a refusal costs the user no typing.
    if (!m_window->HostStopSearchIfRunning()) return;
    ZOA_EntryDlg dialog(this, "Add File Classification Profile");
    dialog.AddEntry("Profile Name:", "", 130);
    // A rejected name shows the dialog again. The loop ends when the user cancels or when a name
    // passes all three checks.
    while (dialog.exec() == QDialog::Accepted) {
        char name[ZOA_MAX_NAME];
        if (!dialog.GetEntryValue(0, name, sizeof name) || !name[0]) {
            norv::ShowMessage(this, norv::MessageKind::Warning, "Message", "The profile name is empty.");
            continue;
        }
        if (m_userConfig->GetCommandList()->IsCommandExists(name)) {
            norv::ShowMessage(this, norv::MessageKind::Warning, "Message",
                              "The specified profile name is already in use.");
            continue;
        }
        if (!ZOA_ValidateFileName(name)) {
            norv::ShowInfo(this, kSpecialCharacters);
            continue;
        }
        // The name is set before FillDialog, so the editor is filled from a profile that already
        // carries it.
        command.SetName(name);
        ZOA_DupDlg editor(this, m_config, m_userConfig, m_params, &command, 1);
        editor.FillDialog(&command);
        uint32_t id = 0;
        // The conditions run in order: the profile reaches the list only after the editor was
        // accepted and its values were taken over. Otherwise the local command is simply dropped.
        if (editor.exec() == QDialog::Accepted && editor.UpdateCommand(&command) &&
            m_userConfig->GetCommandList()->AddCommand(&command, &id)) {
            // CommandsChanged goes first: SelectCommand can only find a new profile once the rows
            // have been rebuilt.
            emit m_pane->CommandsChanged();
            emit m_pane->CommandSelected(id);
        }
        // The editor opens once. Cancelling it ends the whole operation and does not return to the
        // name dialog.
        return;
    }
}

void ZOA_MultiViewCommands::EditCommand() {
    uint32_t id = 0;
    if (!SelectedId(&id)) {
        norv::ShowInfo(this, "Select a profile to edit.");
        return;
    }
    if (!m_window->HostStopSearchIfRunning()) return;
    ZOA_DupCommand* command = Lookup(id);
    if (!command) return;
    // The editor works on a clone, so a cancelled edit leaves the profile in the list unchanged.
    std::unique_ptr<ZOA_DupCommand> clone(command->Clone());
    if (!clone) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_MultiViewCommands::EditCommand: Cannot copy command object");
        return;
    }
    ZOA_DupDlg editor(this, m_config, m_userConfig, m_params, clone.get(), 1);
    editor.FillDialog(clone.get());
    if (editor.exec() != QDialog::Accepted) return;
    editor.UpdateCommand(clone.get());
    // The content goes into the existing object, so the list keeps the same profile and the id
    // read at the start is used for the signal.
    command->SetContent(clone.get());
    emit m_pane->CommandSelected(id);
}

// On true, name holds the accepted text; on false it may hold a rejected entry or nothing usable,
// so callers must leave it alone.
bool ZOA_MultiViewCommands::AskNewName(ZOA_EntryDlg* dialog, const char* oldName, char* name,
                                       uint32_t capacity) {
    while (dialog->exec() == QDialog::Accepted) {
        if (!dialog->GetEntryValue(0, name, capacity) || !name[0]) {
            norv::ShowInfo(this, "Profile name is missing");
        } else if (std::strcmp(name, oldName) == 0) {
            norv::ShowInfo(
                this, "The new profile name is identical to the old one.\nEnter a different profile name.");
        } else if (m_userConfig->GetCommandList()->IsCommandExists(name)) {
            norv::ShowInfo(this, "The specified profile name already exists.\nEnter a unique profile name.");
        } else if (!ZOA_ValidateFileName(name)) {
            norv::ShowInfo(this, kSpecialCharacters);
        } else {
            return true;
        }
    }
    return false;
}

void ZOA_MultiViewCommands::CopyCommand() {
    ZOA_EntryDlg dialog(this, "Copy Profile");
    uint32_t id = 0;
    if (!SelectedId(&id)) {
        norv::ShowInfo(this, "Select a profile to copy");
        return;
    }
    if (!m_window->HostStopSearchIfRunning()) return;
    ZOA_DupCommand* command = Lookup(id);
    if (!command) return;
    const std::string oldName = command->GetName();
    // The old name is offered as the starting text; accepting it unchanged is answered by the
    // identical-name message in AskNewName.
    dialog.AddEntry("New Profile Name:", oldName.c_str(), 130);
    char name[ZOA_MAX_NAME];
    if (!AskNewName(&dialog, oldName.c_str(), name, sizeof name)) return;
    // The list copies by name, not by id. No CommandSelected follows, so the copy is not put
    // forward as the current profile.
    if (m_userConfig->GetCommandList()->CopyCommand(oldName.c_str(), name)) emit m_pane->CommandsChanged();
}

void ZOA_MultiViewCommands::RenameCommand() {
    ZOA_EntryDlg dialog(this, "Rename Profile");
    uint32_t id = 0;
    if (!SelectedId(&id)) {
        norv::ShowInfo(this, "Select a profile to rename");
        return;
    }
    if (!m_window->HostStopSearchIfRunning()) return;
    ZOA_DupCommand* command = Lookup(id);
    if (!command) return;
    // The local string keeps the old name independent of the profile object while RenameCommand
    // changes that object's name.
    const std::string oldName = command->GetName();
    // DeleteCommand finds its fallback by this exact name, so a rename would leave it with nothing
    // to select. The comparison is case-sensitive.
    if (oldName == ZOA_DEFAULT_PROFILE) {
        norv::ShowInfo(this, "Cannot rename the default classification profile.");
        return;
    }
    dialog.AddEntry("New Profile Name:", oldName.c_str(), 260);
    char name[ZOA_MAX_NAME];
    if (!AskNewName(&dialog, oldName.c_str(), name, sizeof name)) return;
    if (m_userConfig->GetCommandList()->RenameCommand(oldName.c_str(), name)) {
        emit m_pane->CommandsChanged();
        // The id from before the rename is used again, since the profile is tracked by id and not
        // by name.
        emit m_pane->CommandSelected(id);
    }
}

void ZOA_MultiViewCommands::ExportCommand() {
    uint32_t id = 0;
    if (!SelectedId(&id)) {
        norv::ShowInfo(this, "Select one or more profiles to export.");
        return;
    }
    char start[ZOA_MAX_PATH];
    StartDirectory(start, sizeof start);
    const QString dir = QFileDialog::getExistingDirectory(
        m_pane, "Select Destination Directory", QString::fromUtf8(start), QFileDialog::ShowDirsOnly);
    // The dialog returns an empty string when the user cancels.
    if (dir.isEmpty()) return;
    int written = 0, kept = 0;
    // Every selected row is taken; with the view's SingleSelection mode that is one at most.
    for (int i = 0; i < m_view->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = m_view->topLevelItem(i);
        if (!row->isSelected()) continue;
        ZOA_DupCommand* command = Lookup(row->data(0, Qt::UserRole).toUInt());
        // A failed lookup, path or write ends the export at once, without the outcome message.
        // Files already written stay.
        if (!command) return;
        // Directory "/tmp/out" and profile "Photos" give "/tmp/out/Photos.xml".
        const QByteArray target = (dir + "/" + QString::fromUtf8(command->GetName()) + ".xml").toUtf8();
        char path[ZOA_MAX_PATH];
        if (!ZOA_NormalizePath(target.constData(), path, sizeof path, ZOA_NORMALIZE_ABSOLUTE)) return;
        // An existing file is replaced only when the user says so.
        if (QFileInfo::exists(QString::fromUtf8(path)) &&
            norv::ShowMessage(this, norv::MessageKind::Question, "Warning",
                              QString("The file '%1' already exists.\nDo you want to replace it?")
                                  .arg(QString::fromUtf8(path)),
                              kYes | kNo) != kYes) {
            // A declined replacement is no failure: it is counted for the outcome text and the
            // loop goes on.
            ++kept;
            continue;
        }
        if (!command->ExportXml(m_config, path)) return;
        ++written;
    }
    norv::ShowInfo(this, ExportOutcome(written, kept));
    // With the selection gone, SelectedId returns false until a row is chosen again.
    m_view->clearSelection();
}

void ZOA_MultiViewCommands::ImportCommand() {
    // One object takes in each file in turn, so its name is that of the file loaded last.
    ZOA_DupCommand imported(m_userConfig);
    if (!m_window->HostStopSearchIfRunning()) return;
    char start[ZOA_MAX_PATH];
    StartDirectory(start, sizeof start);
    const QStringList files =
        QFileDialog::getOpenFileNames(m_pane, "Import Profiles", QString::fromUtf8(start), "*.xml");
    if (files.isEmpty()) return;
    long count = 0;
    for (const QString& file : files) {
        char path[ZOA_MAX_PATH];
        // ImportXml runs only when the path could be normalised. A file that cannot be loaded ends
        // the import, while a duplicate or unsuitable name only skips that file.
        if (!ZOA_NormalizePath(file.toUtf8().constData(), path, sizeof path, ZOA_NORMALIZE_ABSOLUTE) ||
            !imported.ImportXml(m_config, path)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot load XML profile file - %s", file.toUtf8().constData());
            return;
        }
        // This also catches two chosen files with the same profile name, because the first is in
        // the list by the time the second is checked.
        if (m_userConfig->GetCommandList()->IsCommandExists(imported.GetName())) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "Duplicate profile name - %s", imported.GetName());
            continue;
        }
        if (!ZOA_ValidateFileName(imported.GetName())) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "%s",
                       "The specified profile name contains one\nor more special characters: '\\/.:*?<>\"'.");
            continue;
        }
        uint32_t id = 0;
        if (!m_userConfig->GetCommandList()->AddCommand(&imported, &id)) return;
        ++count;
    }
    // The configuration is saved once, after the loop, not for each file. If every file was
    // skipped, the message reads "0 Classification Profiles Imported".
    if (m_userConfig->SaveConfig()) {
        norv::ShowInfo(this,
                       QString("%1 Classification Profile%2 Imported").arg(count).arg(count == 1 ? "" : "s"));
        emit m_pane->CommandsChanged();
    } else {
        norv::ShowMessage(this, norv::MessageKind::Warning, "Error", "Cannot save configuration file.");
    }
}

void ZOA_MultiViewCommands::MoveCommandUp() {
    uint32_t id = 0;
    if (!SelectedId(&id)) {
        norv::ShowInfo(this, "Select a profile to move");
        return;
    }
    if (!m_window->HostStopSearchIfRunning()) return;
    m_userConfig->GetCommandList()->MoveItemUp(id);
    // The rows have to show the new order before the moved profile is named for selection.
    emit m_pane->CommandsChanged();
    emit m_pane->CommandSelected(id);
}

void ZOA_MultiViewCommands::MoveCommandDown() {
    uint32_t id = 0;
    if (!SelectedId(&id)) {
        norv::ShowInfo(this, "Select a profile to move");
        return;
    }
    if (!m_window->HostStopSearchIfRunning()) return;
    // The move works by id, so the same id still names the profile although its row index may
    // differ afterwards.
    m_userConfig->GetCommandList()->MoveItemDown(id);
    emit m_pane->CommandsChanged();
    emit m_pane->CommandSelected(id);
}

void ZOA_MultiViewCommands::DeleteCommand() {
    uint32_t id = 0;
    if (!SelectedId(&id)) {
        norv::ShowInfo(this, "Select a profile to delete.");
        return;
    }
    if (!m_window->HostStopSearchIfRunning()) return;
    ZOA_DupCommand* command = Lookup(id);
    if (!command) return;
    // The protected profile is turned away before the question is asked.
    if (std::strcmp(command->GetName(), ZOA_DEFAULT_PROFILE) == 0) {
        norv::ShowInfo(this, "Cannot delete the default classification profile.");
        return;
    }
    // The name is copied into the question now, since command must not be used after
    // DeleteCommand.
    const QString question =
        QString("Are you sure you want to delete profile - '%1'?").arg(QString::fromUtf8(command->GetName()));
    // Any answer but kOk keeps the profile.
    if (norv::ShowMessage(this, norv::MessageKind::Warning, "Warning", question, kOk | kCancel) != kOk)
        return;
    m_userConfig->GetCommandList()->DeleteCommand(id);
    emit m_pane->CommandsChanged();
    ZOA_DupCommand* fallback = nullptr;
    // The deleted profile can no longer be current, so the default one is looked up by name and
    // announced in its place.
    if (m_userConfig->GetCommandList()->GetCommand(ZOA_DEFAULT_PROFILE, &fallback))
        emit m_pane->CommandSelected(fallback->GetId());
}
