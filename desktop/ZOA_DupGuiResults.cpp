// The main window's set tree and its commands: selection, actions, the set dialog, exclusions,
// and the category tree of the finished report.
#include "desktop/ZOA_DupGui.h"

#include "desktop/ZOA_DupMainView.h"
#include "dialogs/sets/ZOA_DupSetDlg.h"
#include "dialogs/shared/CategoryRows.h"
#include "dialogs/shared/DialogStyle.h"
#include "dialogs/shared/DupSetRows.h"
#include "dialogs/shared/GuiFlows.h"
#include "dialogs/sidebar/ZOA_DupSideBar.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/files/ZOA_PathUtil.h"
#include "zumgui/text/GuiMessage.h"
#include "zumgui/widgets/ZOA_StatusLabel.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QTreeWidget>

#include <cstring>

// Serves the set tree: fills it from the display queue, applies commands to the chosen sets and
// removes sets from the report. Most commands pass CommandReady first, change the sets, then call
// RefreshSets, which recounts the selection and has the feeder rebuild the rows. Exclusions
// collect set ids, ask the user and hand the ids to RemoveSets, which stops the readers of the
// sets before it deletes them. The tree, m_displayQueue and m_setsAdded belong together: whoever
// clears the rows also sets the count to zero.
int ZOA_DupGui::CreateDupView() {
    m_setTree = new ZOA_DupMainView(m_splitter, this);
    static const int widths[7] = {22, 274, 22, 80, 79, 80, 100};
    norv::SetupSetTree(m_setTree, widths, norv::kTreeViewSelectionStyle);
    connect(m_setTree, &QTreeWidget::itemDoubleClicked, this, &ZOA_DupGui::SetClicked);
    return 1;
}

// The count of added rows goes in by address because timerEvent compares m_setsAdded with the
// feeder's submitted sets to learn when the display is complete.
int ZOA_DupGui::UpdateDupView(uint32_t maximum) {
    norv::DrainSetQueue(m_setTree, m_displayQueue, m_report, maximum, norv::kMainBar, &m_setsAdded);
    return 1;
}

// The idle check comes before the report is read, so a running search ends the command before the
// duplicate count is looked at. On false the caller must return without touching the sets; the
// user has then already seen emptyText if the report was empty.
bool ZOA_DupGui::CommandReady(const char* emptyText) {
    if (!CheckSearchIdle()) return false;
    if (m_report->GetDupFiles() == 0) {
        norv::ShowInfo(this, emptyText);
        return false;
    }
    return true;
}

// Counters are recomputed first because the "Selected" label reads them. RestartDisplay empties
// the tree, so row pointers and the user's row selection do not survive this call. The last step
// looks redundant, but RestartDisplay returns before its own UpdateTotals when the feeder cannot
// start.
void ZOA_DupGui::RefreshSets() {
    m_report->UpdateSelectedCounters();
    RestartDisplay();
    UpdateTotals();
}

void ZOA_DupGui::SelectNewestDuplicates() {
    if (!CommandReady("No duplicate files to process.")) return;
    norv::ApplySetSelection(norv::ChosenSets(m_setTree), norv::SetSelection::Newest);
    RefreshSets();
}

void ZOA_DupGui::SelectOldestDuplicates() {
    if (!CommandReady("No duplicate files to process.")) return;
    norv::ApplySetSelection(norv::ChosenSets(m_setTree), norv::SetSelection::Oldest);
    RefreshSets();
}

void ZOA_DupGui::UnselectAllDuplicates() {
    if (!CommandReady("No duplicate files to process.")) return;
    norv::ApplySetSelection(norv::ChosenSets(m_setTree), norv::SetSelection::None);
    RefreshSets();
}

// Does no checking of its own, so callers go through CommandReady first. The value is the target
// directory for the two move actions and an empty string for the others.
int ZOA_DupGui::SetAction(uint32_t type, const char* value) {
    for (ZOA_DupSet* set : norv::ChosenSets(m_setTree))
        norv::ApplySetAction(set, type, value);
    // Must follow the loop: the sets are found through the tree's rows, which this call clears.
    RefreshSets();
    return 1;
}

void ZOA_DupGui::ReplaceWithShortcuts() {
    if (CommandReady("No duplicate files to process.")) SetAction(norv::DupActionShortcut, "");
}

void ZOA_DupGui::ReplaceWithHardLinks() {
    if (CommandReady("No duplicate files to process.")) SetAction(norv::DupActionHardLink, "");
}

void ZOA_DupGui::MoveDuplicatesTo() {
    if (!CommandReady("No duplicate files to process.")) return;
    char dir[ZOA_MAX_PATH] = {};
    // Reached only with a chosen directory; a cancelled dialog leaves the actions of the sets as
    // they were.
    if (norv::AskDirectory(this, "Move Duplicates To Directory", dir, sizeof dir))
        SetAction(norv::DupActionMove, dir);
}

void ZOA_DupGui::CompressDuplicates() {
    if (CommandReady("No duplicate files to process.")) SetAction(norv::DupActionCompress, "");
}

void ZOA_DupGui::CompressAndMoveTo() {
    if (!CommandReady("No duplicate files to process.")) return;
    char dir[ZOA_MAX_PATH] = {};
    if (norv::AskDirectory(this, "Move Compressed Duplicates To Directory", dir, sizeof dir))
        SetAction(norv::DupActionCompressMove, dir);
}

void ZOA_DupGui::DeleteDuplicates() {
    if (CommandReady("No duplicate files to process.")) SetAction(norv::DupActionDelete, "");
}

// Takes the same path as setting an action, so it covers the sets ChosenSets returns, not
// necessarily the whole report.
void ZOA_DupGui::ClearAllActions() {
    if (CommandReady("No duplicate files to process.")) SetAction(norv::DupActionNone, "");
}

// One routine for both menu entries: the flag decides whether the directory picks each set's
// original or its duplicates. The report's path hash goes along because files store a directory
// id, not the path text.
void ZOA_DupGui::SelectByLocation(bool originals) {
    if (!CommandReady("No duplicate files to process.")) return;
    char dir[ZOA_MAX_PATH] = {};
    if (!norv::AskDirectory(this, "Select a Directory", dir, sizeof dir)) return;
    for (ZOA_DupSet* set : norv::ChosenSets(m_setTree)) {
        if (originals)
            set->SelectOriginalByLocation(m_report->GetPathHash(), dir);
        else
            set->SelectDuplicatesByLocation(m_report->GetPathHash(), dir);
    }
    RefreshSets();
}

void ZOA_DupGui::SelectOriginalByLocation() {
    SelectByLocation(true);
}

void ZOA_DupGui::SelectDuplicatesByLocation() {
    SelectByLocation(false);
}

// The clicked item is ignored because OpenSet works from the tree's current row, which lets the
// context menu share it.
void ZOA_DupGui::SetClicked(QTreeWidgetItem*, int) {
    OpenSet();
}

void ZOA_DupGui::OpenSet() {
    QTreeWidgetItem* row = m_setTree->currentItem();
    // Qt keeps the current row apart from the selection: a row deselected with Ctrl+click is still
    // current. Such a row must not open.
    if (!row || !row->isSelected()) return;
    if (!CheckSearchIdle()) return;
    ZOA_DupSet* set = norv::SetOfRow(row);
    if (!set) return;
    ZOA_DupSetDlg dialog(this, &m_config, &m_userConfig, &m_params, m_report, set);
    dialog.FillDialog();
    dialog.exec();
    // Runs however the dialog was closed, since the result of exec is not looked at. The row and
    // the counters are refreshed after it so that they show the updated set.
    dialog.UpdateDupSet();
    // Only this row is redrawn; a RestartDisplay here would lose the selection and the scroll
    // position.
    norv::RefreshSetRow(row, m_report, set);
    m_report->UpdateSelectedCounters();
    UpdateTotals();
}

// Takes ids, not set pointers, and expects the caller to have checked that the search is idle and
// to have asked the user.
void ZOA_DupGui::RemoveSets(const std::vector<uint32_t>& ids) {
    // Nothing may read a set while sets are freed: the classifier, the feeder and the rows go
    // first.
    ResetCls();
    m_display.StopProcess(0);
    m_setTree->clear();
    m_setsAdded = 0;
    for (uint32_t id : ids)
        m_report->DeleteSet(id);
    // The deleted sets may have held selected files, so the recount precedes the restarted display
    // and the labels.
    m_report->UpdateSelectedCounters();
    RestartDisplay();
    ClassifyDupSets();
    UpdateTotals();
    FollowReportInPanes();
}

void ZOA_DupGui::FollowReportInPanes() {
    if (!m_sideBar) return;
    // A loaded report shows its stored results, a search the engine's rows.
    if (m_report->IsLoaded()) {
        // The stored results are brought up to date before the side bar reads them; otherwise it
        // would be handed the figures from before the change.
        m_report->UpdateResults();
        m_sideBar->UpdateStatus(m_report->GetResults());
    } else if (m_engine.TakeReportCounters()) {
        // The cast selects the UpdateStatus overload for a process manager, the same one the live
        // search uses. If the engine does not take the counters, the pane keeps its rows.
        m_sideBar->UpdateStatus(static_cast<ZUM_ProcManager*>(&m_engine));
    }
}

void ZOA_DupGui::ExcludeSelectedSets() {
    if (!CommandReady("No duplicate files to exclude.")) return;
    // Ids are collected while the rows still exist, because RemoveSets clears the tree before it
    // deletes anything.
    std::vector<uint32_t> ids;
    for (ZOA_DupSet* set : norv::SelectedSets(m_setTree))
        ids.push_back(set->GetSetId());
    if (ids.empty()) {
        norv::ShowInfo(this, "Select one or more duplicate file sets to exclude.");
        return;
    }
    // One id gives "1 selected set", three give "3 selected sets".
    const QString question = QString("Are you sure you want to exclude %1 selected set%2")
                                 .arg(ids.size())
                                 .arg(ids.size() == 1 ? "" : "s");
    if (!norv::AskYesNo(this, question)) return;
    RemoveSets(ids);
}

// The kind is 0 for a directory, 1 for an extension and 2 for a file name. It also indexes the
// message table below, so no other value may be passed.
void ZOA_DupGui::ExcludeMatching(int kind) {
    if (!CommandReady("No duplicate files to exclude.")) return;
    // The default text comes from the current row's original file.
    std::string proposal;
    QTreeWidgetItem* row = m_setTree->currentItem();
    ZOA_DupSet* current = row && row->isSelected() ? norv::SetOfRow(row) : nullptr;
    // Without a selected current row, or without an original file in its set, the proposal stays
    // empty and the user starts from a blank field.
    if (ZOA_DupFile* original = current ? current->GetOriginalFile() : nullptr) {
        if (kind == 0) {
            const char* dir = m_report->GetPathHash()->GetPath(original->GetDirId());
            proposal = dir ? dir : "";
        } else if (kind == 1) {
            // The last dot counts: "a.tar.gz" proposes "GZ". A name without a dot, or one ending
            // in a dot such as "readme.", proposes nothing.
            const char* dot = std::strrchr(original->GetName(), '.');
            if (dot && dot[1]) {
                proposal = dot + 1;
                // Only the ASCII letters a to z are raised; other bytes, such as those of a
                // multibyte character, stay as they are.
                for (char& c : proposal)
                    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
            }
        } else {
            proposal = original->GetName();
        }
    }
    char text[ZOA_MAX_PATH] = {};
    if (kind == 0) {
        if (!norv::AskDirectory(this, "Select a Directory", text, sizeof text, proposal.c_str())) return;
    } else if (!AskText(kind == 1 ? "Enter the Extension to Exclude" : "Enter the File Name to Exclude",
                        kind == 1 ? "Extension:" : "File Name:", proposal.c_str(), text, 260, 130)) {
        return;
    }
    // Walks the report's own list, not the rows, so sets hidden by a filter or beyond the display
    // limit are matched and excluded too.
    std::vector<uint32_t> ids;
    for (ZOA_ListItem<ZOA_DupSet*>* i = m_report->GetSetList()->GetHead(); i; i = i->GetNext()) {
        ZOA_DupSet* set = i->GetData();
        const int match = kind == 0   ? set->FindDuplicatesByLocation(m_report->GetPathHash(), text, 0)
                          : kind == 1 ? set->FindDuplicatesByExtension(text)
                                      : set->FindDuplicatesByFileName(text);
        if (match) ids.push_back(set->GetSetId());
    }
    // The order of these texts follows the kind values.
    static const char* const kNone[] = {"No duplicate files are located in the specified directory.",
                                        "No duplicate files have the specified extension.",
                                        "No duplicate files have the specified file name."};
    if (ids.empty()) {
        norv::ShowInfo(this, kNone[kind]);
        return;
    }
    const QString question = QString("Are you sure you want to exclude %1 duplicate file set%2")
                                 .arg(ids.size())
                                 .arg(ids.size() == 1 ? "" : "s");
    if (!norv::AskYesNo(this, question)) return;
    RemoveSets(ids);
}

void ZOA_DupGui::ExcludeDuplicatesByLocation() {
    ExcludeMatching(0);
}

void ZOA_DupGui::ExcludeDuplicatesByExtension() {
    ExcludeMatching(1);
}

void ZOA_DupGui::ExcludeDuplicatesByFileName() {
    ExcludeMatching(2);
}

// Tears down the readers of the sets in the same order as RemoveSets, but returns with the tree
// empty and the feeder not restarted.
int ZOA_DupGui::RemoveSelectedItems(const tagZOA_DUP_ACTION_LIST& acted) {
    // Sets with an action the workers did not report done stay, beside their process-log entries.
    ResetCls();
    m_display.StopProcess(0);
    m_setTree->clear();
    m_setsAdded = 0;
    norv::RemoveActedSets(m_report, acted);
    UpdateTotals();
    return 1;
}

// Returns 1 to go on and 0 when the user refuses. A local report of the current date asks nothing,
// and a refusal at the host question skips the date question.
int ZOA_DupGui::CheckReportValid() {
    // Host first, then date: a report from another host and another day asks twice.
    const auto ask = [this](const QString& first) {
        // The shared text continues the caller's sentence, so each first part has to end with "the
        // ".
        return norv::AskYesNo(this, first +
                                        "currenttly displayed files and directories may be not available.\n"
                                        "Are you sure you want to perform the selected operation?");
    };
    if (!m_report->IsLocal() &&
        !ask(QString("The report was created on a different host computer (%1) and\nthe ")
                 .arg(QString::fromUtf8(m_report->GetHostName()))))
        return 0;
    if (m_report->IsCurrent()) return 1;
    return ask(QString("The report was created on a different date (%1) and\nthe ")
                   .arg(QString::fromUtf8(m_report->GetDate())));
}

// No entry is greyed out here: the set commands check for a running search and an empty report
// themselves when chosen.
int ZOA_DupGui::ContextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    auto icon = [](const char* name) { return QIcon(QString(":/images/") + name); };
    menu.addAction(icon("dupset_16px.png"), "Open Duplicate Files Set ...", this, &ZOA_DupGui::OpenSet);
    menu.addSeparator();
    menu.addAction(icon("database_16px.png"), "Export Duplicate Files to SQL Database ...", this,
                   &ZOA_DupGui::ExportToDatabase);
    menu.addAction("Copy Duplicate Files to Clipboard", this, &ZOA_DupGui::CopyToClipboard);
    menu.addSeparator();
    menu.addAction(icon("link_16px.png"), "Replace Duplicate Files With Shortcuts", this,
                   &ZOA_DupGui::ReplaceWithShortcuts);
    menu.addAction(icon("hard_link_16px.png"), "Replace Duplicate Files With Hard Links", this,
                   &ZOA_DupGui::ReplaceWithHardLinks);
    menu.addAction(icon("file_move_16px.png"), "Move Duplicate Files to Directory ...", this,
                   &ZOA_DupGui::MoveDuplicatesTo);
    menu.addSeparator();
    menu.addAction(icon("gzip_file_16px.png"), "Compress Duplicate Files", this,
                   &ZOA_DupGui::CompressDuplicates);
    menu.addAction(icon("gzip_move_16px.png"), "Compress and Move to Directory ...", this,
                   &ZOA_DupGui::CompressAndMoveTo);
    menu.addSeparator();
    menu.addAction(icon("file_delete_16px.png"), "Delete All Duplicate Files", this,
                   &ZOA_DupGui::DeleteDuplicates);
    menu.addSeparator();
    // The submenus belong to the menu and go with it when this method returns.
    QMenu* select = menu.addMenu("Select");
    select->addAction(icon("folder_16px.png"), "Select Original Files By Location ...", this,
                      &ZOA_DupGui::SelectOriginalByLocation);
    select->addAction("Select Duplicate Files By Location ...", this,
                      &ZOA_DupGui::SelectDuplicatesByLocation);
    select->addSeparator();
    select->addAction(icon("select_16px.png"), "Select Newest Files as Duplicates", this,
                      &ZOA_DupGui::SelectNewestDuplicates);
    select->addAction("Select Oldest Files as Duplicates", this, &ZOA_DupGui::SelectOldestDuplicates);
    QMenu* exclude = menu.addMenu("Exclude");
    exclude->addAction(icon("exclude_16px.png"), "Exclude Duplicate File Sets By Location ...", this,
                       &ZOA_DupGui::ExcludeDuplicatesByLocation);
    exclude->addAction("Exclude Duplicate File Sets By Extension ...", this,
                       &ZOA_DupGui::ExcludeDuplicatesByExtension);
    exclude->addAction("Exclude Duplicate File Sets By File Name ...", this,
                       &ZOA_DupGui::ExcludeDuplicatesByFileName);
    exclude->addSeparator();
    exclude->addAction(icon("close_16px.png"), "Exclude Selected Duplicate File Sets ...", this,
                       &ZOA_DupGui::ExcludeSelectedSets);
    menu.addSeparator();
    menu.addAction("Unselect All Duplicates", this, &ZOA_DupGui::UnselectAllDuplicates);
    menu.addAction("Clear All Actions", this, &ZOA_DupGui::ClearAllActions);
    // A popup is placed in screen coordinates, hence the global position.
    menu.exec(event->globalPos());
    return 1;
}
