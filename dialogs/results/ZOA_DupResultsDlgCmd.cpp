// The results window's selection and action commands, the set dialog and the execution.
#include "dialogs/results/ZOA_DupResultsDlg.h"
#include "dialogs/results/ZOA_DupView.h"
#include "dialogs/sets/ZOA_DupPreviewDlg.h"
#include "dialogs/sets/ZOA_DupSetDlg.h"
#include "dialogs/shared/DupSetRows.h"
#include "dialogs/shared/GuiFlows.h"
#include "engine/ZOA_DupActionProc.h"
#include "model/ZOA_DupConfigUser.h"
#include "model/ZOA_DupReport.h"
#include "zoa/core/ZOA_Types.h"
#include "zumgui/text/GuiMessage.h"
#include "zumgui/widgets/ZOA_FilePropDlg.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>
#include <QToolButton>

#include <memory>

// Applies the user's choices to the duplicate sets and carries the chosen actions out. The
// selection and action commands change the sets ChosenSets returns, then come through Refresh,
// which recounts the report before the display and the status bar are redrawn from it.
// PreviewActions is the one path to execution: it checks, previews, runs the process and then
// removes the sets that were dealt with. The set dialog edits a single set and updates just its
// row.
void ZOA_DupResultsDlg::Refresh() {
    m_report->UpdateSelectedCounters();
    ResetDisplay();
    UpdateStatusBar();
}

// Newest refers to the files marked as duplicates, as the menu text has it, not to the file that
// is kept.
void ZOA_DupResultsDlg::SelectNewestDuplicates() {
    norv::ApplySetSelection(norv::ChosenSets(m_dupView), norv::SetSelection::Newest);
    Refresh();
}

void ZOA_DupResultsDlg::SelectOldestDuplicates() {
    norv::ApplySetSelection(norv::ChosenSets(m_dupView), norv::SetSelection::Oldest);
    Refresh();
}

void ZOA_DupResultsDlg::UnselectAllDuplicates() {
    norv::ApplySetSelection(norv::ChosenSets(m_dupView), norv::SetSelection::None);
    Refresh();
}

// Only assigns the action to the chosen sets; the files themselves wait for PreviewActions. The
// value is the target directory for the two move actions and an empty string for the others.
int ZOA_DupResultsDlg::SetAction(uint32_t type, const char* value) {
    for (ZOA_DupSet* set : norv::ChosenSets(m_dupView))
        norv::ApplySetAction(set, type, value);
    Refresh();
    return 1;
}

void ZOA_DupResultsDlg::ReplaceWithShortcuts() {
    SetAction(norv::DupActionShortcut, "");
}

void ZOA_DupResultsDlg::ReplaceWithHardLinks() {
    SetAction(norv::DupActionHardLink, "");
}

void ZOA_DupResultsDlg::MoveDuplicatesTo() {
    char dir[ZOA_MAX_PATH] = {};
    // When no directory is chosen, SetAction is not called and the sets keep the actions they had.
    if (norv::AskDirectory(this, "Move Duplicates To Directory", dir, sizeof dir))
        SetAction(norv::DupActionMove, dir);
}

void ZOA_DupResultsDlg::CompressDuplicates() {
    SetAction(norv::DupActionCompress, "");
}

void ZOA_DupResultsDlg::CompressAndMoveTo() {
    char dir[ZOA_MAX_PATH] = {};
    if (norv::AskDirectory(this, "Move Compressed Duplicates To Directory", dir, sizeof dir))
        SetAction(norv::DupActionCompressMove, dir);
}

void ZOA_DupResultsDlg::DeleteDuplicates() {
    SetAction(norv::DupActionDelete, "");
}

// Clearing is an action like the others, so it takes the same path and ends in the same refresh.
void ZOA_DupResultsDlg::ClearAllActions() {
    SetAction(norv::DupActionNone, "");
}

void ZOA_DupResultsDlg::SetClicked(QTreeWidgetItem*, int) {
    OpenSet();
}

// Works on the current row only, even when several are selected. The row must be selected and must
// lead to a set.
void ZOA_DupResultsDlg::OpenSet() {
    QTreeWidgetItem* row = m_dupView->currentItem();
    if (!row || !row->isSelected()) return;
    ZOA_DupSet* set = norv::SetOfRow(row);
    if (!set) return;
    ZOA_DupSetDlg dialog(this, m_config, m_user, m_params, m_report, set);
    dialog.FillDialog();
    dialog.exec();
    // Runs however the dialog was closed, since the result of exec is not looked at. Refreshing
    // this one row avoids refilling the whole tree.
    dialog.UpdateDupSet();
    norv::RefreshSetRow(row, m_report, set);
    m_report->UpdateSelectedCounters();
    UpdateStatusBar();
}

// Returns 1 when the operation may go on. A local and current report passes at once, as does any
// report after Yes to All; otherwise the user has to answer.
int ZOA_DupResultsDlg::CheckReportValid() {
    if (m_localAndCurrent || !m_confirmForeign) return 1;
    QString question;
    const char* tail = "currenttly displayed files and directories may be not available.\n"
                       "Are you sure you want to perform the selected operation?";
    if (!m_report->IsLocal())
        question = QString("The report was created on a different host computer (%1) and\nthe ")
                       .arg(QString::fromUtf8(m_report->GetHostName())) +
                   tail;
    if (!m_report->IsCurrent())
        question = QString("The report was created on a different date (%1) and\nthe ")
                       .arg(QString::fromUtf8(m_report->GetDate())) +
                   tail;
    const int answer = norv::ShowMessage(this, norv::MessageKind::Warning, "Warning", question,
                                         QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No);
    // Yes to All lowers the flag that the first line tests, so later calls pass without asking. A
    // plain Yes holds for this call only.
    if (answer == QMessageBox::YesToAll) m_confirmForeign = 0;
    return answer == QMessageBox::Yes || answer == QMessageBox::YesToAll ? 1 : 0;
}

int ZOA_DupResultsDlg::FileProperties(const char* path) {
    if (!CheckReportValid()) return 0;
    ZOA_FilePropDlg dialog(this, m_config, m_user, m_params);
    if (!dialog.Init(path, 0)) return 0;
    dialog.exec();
    return 1;
}

// The caller must already have stopped the feeder and the classifier and cleared the tree, because
// sets are freed here.
int ZOA_DupResultsDlg::RemoveSelectedItems(const tagZOA_DUP_ACTION_LIST& acted) {
    norv::RemoveActedSets(m_report, acted);
    UpdateStatusBar();
    return 1;
}

// The checks run from cheap to costly: a selection must exist, then the user confirms a foreign or
// old report, then protected locations. Each one can end the command before a process is created.
void ZOA_DupResultsDlg::PreviewActions() {
    if (m_report->GetSelectedFiles() == 0) {
        norv::ShowInfo(this, "No duplicate files selected.");
        return;
    }
    if (!CheckReportValid()) return;
    if (!norv::ConfirmProtectedLocations(this, m_report)) return;
    auto* proc = new ZOA_DupActionProc(m_config, m_user);
    // The process is released through Destroy rather than delete, and the holder does this on
    // every early return below.
    std::unique_ptr<ZOA_DupActionProc, void (*)(ZOA_DupActionProc*)> owner(
        proc, [](ZOA_DupActionProc* p) { p->Destroy(); });
    if (!proc->Init(m_report, m_params, 1)) return;
    ZOA_DupPreviewDlg preview(this, m_config, m_user, m_params, proc->GetPathHash(), proc->GetActionList());
    preview.UpdateDialog();
    // Any result but 1 abandons the run before StartProcess, so no action has been carried out.
    if (preview.exec() != 1) return;
    // The totals are taken from the preview, and must be set before the process starts.
    proc->SetSelectedFiles(preview.GetSelectedFiles());
    proc->SetSelectedSpace(preview.GetSelectedSpace());
    if (!proc->StartProcess()) return;
    norv::RunProcessWindow(this, m_mainWindow, m_config, m_user, m_params, proc, "Remove Duplicate Files");
    // The window can return while the process is still running; the status is read first, and 1 is
    // passed in that case, 0 otherwise.
    proc->StopProcess(proc->GetProcessStatus() == ZOA_STATUS_RUNNING ? 1 : 0);
    // Nothing may read a set while sets are freed: the feeder, the classifier and the rows go
    // first.
    m_display.StopProcess(0);
    m_classifier.StopProcess();
    m_dupView->clear();
    // The shown-row count has to match the tree that was just emptied.
    m_rowsShown = 0;
    // The action list belongs to the process, so the process must outlive this call; it is
    // released further down.
    RemoveSelectedItems(*proc->GetActionList());
    ResetDisplay();
    // With the last set gone there is nothing left to act on, so the tools are switched off.
    if (m_report->GetDupSetCount() == 0) {
        SetToolsEnabled(false);
        UpdateStatusBar();
    }
    owner.reset();
    // The old category figures still count the removed sets, so the panel is emptied and the
    // remaining sets are classified again.
    ResetCls();
    ClassifyDupSets();
}

// Returns 0 without showing a menu unless the current row is selected. The entries call the same
// slots as the window's other commands, so they follow the same rules.
int ZOA_DupResultsDlg::ContextMenuEvent(QContextMenuEvent* event) {
    QTreeWidgetItem* current = m_dupView->currentItem();
    if (!current || !current->isSelected()) return 0;
    QMenu menu(this);
    menu.addAction(QIcon(":/images/dupset_16px.png"), "Open Duplicate Files Set ...", this,
                   &ZOA_DupResultsDlg::OpenSet);
    menu.addSeparator();
    menu.addAction(QIcon(":/images/database_16px.png"), "Export Duplicate Files to SQL Database ...", this,
                   &ZOA_DupResultsDlg::ExportToDatabase);
    menu.addAction("Copy Duplicate Files to Clipboard", this, &ZOA_DupResultsDlg::CopyToClipboard);
    menu.addSeparator();
    menu.addAction(QIcon(":/images/link_16px.png"), "Replace Duplicate Files With Shortcuts", this,
                   &ZOA_DupResultsDlg::ReplaceWithShortcuts);
    menu.addAction(QIcon(":/images/hard_link_16px.png"), "Replace Duplicate Files With Hard Links", this,
                   &ZOA_DupResultsDlg::ReplaceWithHardLinks);
    menu.addAction(QIcon(":/images/file_move_16px.png"), "Move Duplicate Files to Directory ...", this,
                   &ZOA_DupResultsDlg::MoveDuplicatesTo);
    menu.addSeparator();
    menu.addAction(QIcon(":/images/gzip_file_16px.png"), "Compress Duplicate Files", this,
                   &ZOA_DupResultsDlg::CompressDuplicates);
    menu.addAction(QIcon(":/images/gzip_move_16px.png"), "Compress and Move to Directory ...", this,
                   &ZOA_DupResultsDlg::CompressAndMoveTo);
    menu.addSeparator();
    menu.addAction(QIcon(":/images/file_delete_16px.png"), "Delete All Duplicate Files", this,
                   &ZOA_DupResultsDlg::DeleteDuplicates);
    menu.addSeparator();
    menu.addAction("Select Newest Files as Duplicates", this, &ZOA_DupResultsDlg::SelectNewestDuplicates);
    menu.addAction("Select Oldest Files as Duplicates", this, &ZOA_DupResultsDlg::SelectOldestDuplicates);
    menu.addSeparator();
    menu.addAction("Unselect All Duplicates", this, &ZOA_DupResultsDlg::UnselectAllDuplicates);
    menu.addAction("Clear All Actions", this, &ZOA_DupResultsDlg::ClearAllActions);
    menu.exec(event->globalPos());
    return 1;
}
