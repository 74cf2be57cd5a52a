// Search control: starting, pausing, continuing, stopping and finishing a search, and carrying
// out the removal actions afterwards.
#include "desktop/ZOA_DupGui.h"

#include "desktop/ZOA_DupMainView.h"
#include "dialogs/command/ZOA_DupDlg.h"
#include "dialogs/sets/ZOA_DupPreviewDlg.h"
#include "dialogs/shared/DupSetRows.h"
#include "dialogs/shared/GuiFlows.h"
#include "dialogs/shared/ReportSaving.h"
#include "dialogs/sidebar/ZOA_DupSideBar.h"
#include "engine/ZOA_DupActionManager.h"
#include "engine/ZOA_DupActionProc.h"
#include "reports/ZOA_DupReportWorker.h"
#include "zoa/core/ZOA_Report.h"
#include "zum/records/ZOA_SoundList.h"
#include "zumgui/progress/ZOA_ProcessLogDlg.h"
#include "zumgui/text/GuiMessage.h"
#include "zumgui/widgets/ZOA_FileNavigatorDlg.h"
#include "zumgui/widgets/ZOA_StatusIcon.h"
#include "zumgui/widgets/ZOA_StatusLabelEx.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <memory>

namespace {

// A report with more duplicate files is stored under a progress window the user may stop.
constexpr uint32_t kStoredAtOnceFiles = 100000;

// One way a search can end, with the word and the icon code that FinishSearch shows for it.
struct StatusLook {
    uint32_t status;
    const char* text;
    uint32_t iconCode;
};
// A status that is not listed here is shown as "Idle" with icon code 3, the values FinishSearch
// starts from. The word is also what an automatic run prints as its status.
const StatusLook kStatusLooks[] = {
    {ZOA_STATUS_COMPLETED, "Ready", 1},   {ZOA_STATUS_RUNNING, "Running", 4},
    {ZOA_STATUS_CANCELED, "Canceled", 4}, {ZOA_STATUS_COMPLETED_ERRORS, "Completed With Errors", 4},
    {ZOA_STATUS_ABORTED, "Aborted", 5},
};

} // namespace

// Looks the profile up by its name, so the result is null when no profile is called that; callers
// have to test it.
ZOA_DupCommand* ZOA_DupGui::DefaultProfile() {
    ZOA_DupCommand* profile = nullptr;
    return m_userConfig.GetCommand("Default Profile", &profile) ? profile : nullptr;
}

// A negative id means that no profile has been chosen yet. An id whose profile no longer exists
// falls back to the default too, so the result is null only when that is missing as well.
ZOA_DupCommand* ZOA_DupGui::CurrentOrDefaultProfile() {
    ZOA_DupCommand* profile = nullptr;
    if (m_currentProfileId >= 0 && m_userConfig.GetCommand(uint32_t(m_currentProfileId), &profile) && profile)
        return profile;
    return DefaultProfile();
}

// Find stays enabled while paused, since FindDuplicates then continues the search. Stop works in
// both the running and the paused state. The category mode can be changed only when idle, because
// StartSearch reads it once for the whole run.
void ZOA_DupGui::ShowSearchState(SearchState state) {
    const bool running = state == SearchState::Running;
    const bool idle = state == SearchState::Idle;
    m_findAction->setEnabled(!running);
    m_duplicatesButton->setEnabled(!running);
    m_pauseAction->setEnabled(running);
    m_pauseButton->setEnabled(running);
    m_stopAction->setEnabled(!idle);
    m_stopButton->setEnabled(!idle);
    m_clsModeCombo->setEnabled(idle);
}

// One command for two cases: it continues a paused search, or prepares a new one with the current
// profile. During a search that is not paused it does nothing.
void ZOA_DupGui::FindDuplicates() {
    if (m_searchRunning) {
        if (m_paused) ContinueProcess();
        return;
    }
    // These flags may be left from another kind of start; cleared, they make StartSearch open the
    // profile editor.
    m_startedWithoutEditor = 0;
    m_commandLineRun = 0;
    ZOA_DupCommand* profile = CurrentOrDefaultProfile();
    if (!profile) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot access the default profile");
        return;
    }
    m_profileToRun = int(profile->GetId());
    m_currentProfileId = m_profileToRun;
    QTimer::singleShot(0, this, &ZOA_DupGui::DoProcess);
}

// Searches what the user picks in a navigator window. A running search has to be ended first, and
// if the user refuses that, the navigator does not open.
void ZOA_DupGui::OpenFileNavigator() {
    if (!StopSearchIfRunning()) return;
    ZOA_FileNavigatorDlg navigator(this, &m_config, &m_userConfig, &m_params,
                                   "Select Disks or Directories to Search In", "Search ",
                                   ":/images/norvwin_16px.png");
    navigator.FillDialog();
    ZOA_List<uint32_t> inputs(0);
    if (navigator.exec() != QDialog::Accepted || !navigator.GetSelectedInputs(&inputs)) return;
    m_startedWithoutEditor = 0;
    m_commandLineRun = 0;
    ZOA_DupCommand* profile = CurrentOrDefaultProfile();
    if (!profile) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupGui::OpenFileNavigator: Cannot access the default profile");
        return;
    }
    // The old inputs go only now, after the choice was confirmed and a profile was found, so a
    // cancel leaves them alone.
    profile->GetInputs()->Clear();
    // The name of an item is the path; its data is the number AddInput takes along with it.
    for (ZOA_ListItem<uint32_t>* i = inputs.GetHead(); i; i = i->GetNext()) {
        if (!profile->AddInput(i->GetData(), i->GetName())) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupGui::OpenFileNavigator: cannot add input - %s", i->GetName());
            return;
        }
    }
    m_profileToRun = int(profile->GetId());
    m_currentProfileId = m_profileToRun;
    QTimer::singleShot(0, this, &ZOA_DupGui::DoProcess);
}

// The 1 means that the search was queued, not that it started. The id is not checked here:
// DoProcess reports one that has no profile.
int ZOA_DupGui::RunProfile(int id) {
    m_profileToRun = id;
    m_startedWithoutEditor = 0;
    m_commandLineRun = 0;
    QTimer::singleShot(0, this, &ZOA_DupGui::DoProcess);
    return 1;
}

// The common end of the starts, which set m_profileToRun and queue this call; -1 means that there
// is nothing to run.
void ZOA_DupGui::DoProcess() {
    if (m_profileToRun == -1) return;
    ZOA_DupCommand* profile = nullptr;
    if (m_userConfig.GetCommand(uint32_t(m_profileToRun), &profile) && profile) {
        // An automatic run whose search did not start will never reach a finished search, so its
        // outcome is printed and the window closed from here.
        if (!StartSearch(profile) && m_autoCloseAfterSearch) PrintOutcomeAndClose();
    } else {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot access profile - %d", m_profileToRun);
    }
    // Both flags hold for one run only; the next search asks through the editor again.
    m_startedWithoutEditor = 0;
    m_commandLineRun = 0;
}

// Returns 1 only when the engine is running. The checks come first: cancelling the editor or
// having no inputs returns before anything is cleared, so the previous results stay on screen.
int ZOA_DupGui::StartSearch(ZOA_DupCommand* command) {
    if (m_searchRunning) return 0;
    if (!m_startedWithoutEditor) {
        ZOA_DupDlg editor(this, &m_config, &m_userConfig, &m_params, command, 0);
        editor.FillDialog(command);
        if (editor.exec() != QDialog::Accepted) return 0;
        editor.UpdateCommand(command);
    }
    if (command->GetInputs()->Count() == 0) {
        norv::ShowMessage(this, norv::MessageKind::Warning, "Error",
                          "No input disks or directories specified.");
        return 0;
    }
    // Nothing may read the sets the engine is about to free: the feeder, the classifier and the
    // rows go first.
    StopDisplay();
    m_runtimeDisplay.Clear();
    m_runtimeFilters.Clear();
    m_tickCount = 0;
    m_setTree->clear();
    m_setsAdded = 0;
    ResetCls();
    // Read once per run; the combo box is disabled until the search is over.
    m_clsMode = m_clsModeCombo->currentData().toUInt();
    m_engine.ClearAll();
    m_engine.ResetAll();
    if (m_sideBar) {
        m_sideBar->ClearStatus();
        m_sideBar->FillStatus(&m_engine);
    }
    UpdateTotals();
    m_processErrors->hide();
    // Sends ViewProcessErrors back to the engine's log, in place of the log of an earlier removal.
    m_showActionLog = 0;
    // Marks the last message before the attempt, so that a failure shows only what this attempt
    // reported.
    const uint64_t reportedBefore = m_messages.GetLastNumber();
    // At this point the old results are gone already. m_searchRunning is still 0, so after a
    // failure the window simply stays idle.
    if (!m_engine.Init(command) || !m_engine.StartProcess()) {
        ShowSearchNotStarted(reportedBefore);
        return 0;
    }
    PlayNotificationSound(ZOA_SOUND_STARTED);
    m_searchRunning = 1;
    m_paused = 0;
    ShowSearchState(SearchState::Running);
    m_statusIcon->SetActive(1);
    m_statusIcon->SetStatus(4);
    m_statusText->setText("Searching ...");
    m_clsStatus->SetStatusString(4, "Search in Progress ...");
    m_progress->setStyleSheet(norv::kProgressRunningStyle);
    m_progress->setRange(0, 0); // busy until the walk is over
    m_currentProfileId = int(command->GetId());
    if (m_sideBar) {
        m_sideBar->SelectCommand(command->GetId(), 1);
        m_sideBar->SetDirIcons(":/images/folder_idle_16px.png");
    }
    return 1;
}

void ZOA_DupGui::ShowSearchNotStarted(uint64_t reportedBefore) {
    // The engine reported why (a rule that cannot work, an input that is gone): the user hears it
    // here, in place of an emptied window and a console behind it.
    QString why;
    for (const norv::ConsoleMessage& line : m_messages.Since(reportedBefore))
        if (line.level >= ZOA_LEVEL_ERROR) why += "\n" + QString::fromStdString(line.text);
    // The errors just collected count as seen, so the console does not come up for them as well.
    m_consoleErrors = m_messages.GetErrorCount();
    norv::ShowMessage(this, norv::MessageKind::Warning, "Error",
                      "Cannot start the duplicate files search." + why);
}

// Does nothing once a stop was asked for: a pause would hold up a run that is meant to end.
void ZOA_DupGui::PauseProcess() {
    if (!m_searchRunning || m_paused || m_stopAsked) return;
    m_engine.Pause();
    m_paused = 1;
    m_clsStatus->SetStatusString(4, "Search Paused");
    m_statusIcon->SetActive(0);
    m_statusText->setText("Paused");
    ShowSearchState(SearchState::Paused);
}

// Without a pause this does nothing, so other methods call it without checking the state first.
void ZOA_DupGui::ContinueProcess() {
    if (!m_searchRunning || !m_paused) return;
    m_engine.Continue();
    m_paused = 0;
    m_clsStatus->SetStatusString(4, "Search in Progress ...");
    m_statusIcon->SetActive(1);
    m_statusIcon->SetStatus(4);
    m_statusText->setText("Searching ...");
    ShowSearchState(SearchState::Running);
}

void ZOA_DupGui::StopProcess() {
    // m_finishing is also set while the question is open, so a second click does not ask twice.
    if (!m_searchRunning || m_finishing || m_stopAsked) return;
    // The click does not wait for the run to end and its sets to be built.
    if (ConfirmStop()) AskSearchToStop();
}

// Pauses the search while the question is open and lets it continue after either answer; acting on
// a yes is left to the caller. With m_finishing set, FinishSearch returns at once and cannot end
// the run underneath the dialog.
bool ZOA_DupGui::ConfirmStop() {
    m_finishing = 1; // the timer leaves the run alone while the user answers
    PauseProcess();
    const bool stop = norv::AskYesNo(this, "Duplicate files search is in progress, do you want to stop?");
    m_finishing = 0;
    ContinueProcess();
    return stop;
}

// Only asks: the run ends later, and FinishSearch then completes it without another question
// because m_stopAsked is set. The order matters: ContinueProcess enables the buttons and writes
// "Searching ...", so disabling them and writing "Stopping ..." come after it.
void ZOA_DupGui::AskSearchToStop() {
    ContinueProcess(); // the GUI's own pause state; the engine lets a paused run see the stop
    m_stopAsked = 1;
    m_engine.RequestStop();
    // Pause and Stop have nothing left to do until the run has ended.
    for (QAction* action : {m_pauseAction, m_pauseButton, m_stopAction, m_stopButton})
        action->setEnabled(false);
    m_statusText->setText("Stopping ...");
}

// Ends the run, has its report stored and brings the window back to idle with the results. It
// returns 0 when no search is running, when another call is already finishing it, or when the
// user, asked because of ask, wants to go on; cancel is passed to the engine.
int ZOA_DupGui::FinishSearch(int cancel, int ask) {
    if (!m_searchRunning || m_finishing) return 0;
    // Message boxes and progress windows run an event loop of their own, in which the timer keeps
    // firing; this flag turns a nested call away.
    m_finishing = 1;
    if (ask && !m_stopAsked) {
        PauseProcess();
        if (!norv::AskYesNo(this, "Duplicate files search is in progress, do you want to stop?")) {
            m_finishing = 0;
            ContinueProcess();
            return 0;
        }
    }
    if (m_paused) m_engine.Continue(); // a paused run must be able to see its stop
    using Clock = std::chrono::steady_clock;
    // Microseconds since a starting point. Three spans are measured: the wait for the engine, the
    // storing and the rest, which includes the time the message boxes below are open.
    auto since = [](Clock::time_point start) {
        return uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count());
    };
    const Clock::time_point start = Clock::now();
    m_engine.StopProcess(cancel);
    m_finishTimes.engineUs = since(start);
    const Clock::time_point stored = Clock::now();
    // The search thread stored the report already; a large one (under its progress window) and
    // the sets of a run that ended without its thread are stored here.
    const int store = m_store.exchange(kNotStored);
    // Two cases arrive here with kNotStored: a report above the limit, say 150000 files, which
    // StoreFinishedReport left alone, and a run that ended without its thread. A store that failed
    // is not repeated, only reported below.
    if (store == kNotStored && m_report->GetDupFiles() > 0) DoSaveReport(m_engine.GetDupCommand(), m_report);
    m_finishTimes.storeUs = since(stored);
    const Clock::time_point rest = Clock::now();
    const uint32_t status = m_engine.GetProcessStatus();
    PlayNotificationSound(ZUM_GetProcStatusSoundType(status));
    ShowSearchState(SearchState::Idle);
    m_clsStatus->SetStatusString(0, "File Categories");
    m_progress->setStyleSheet(norv::kProgressIdleStyle);
    m_progress->setRange(0, 100);
    m_progress->setValue(m_engine.GetSearchProgress().GetPercent());
    // What is shown for a status missing from kStatusLooks.
    const char* word = "Idle";
    uint32_t code = 3;
    for (const StatusLook& look : kStatusLooks)
        if (look.status == status) {
            word = look.text;
            code = look.iconCode;
        }
    m_statusIcon->SetActive(0);
    m_statusIcon->SetStatus(code);
    m_statusText->setText(word);
    m_runtimeDisplay.Clear();
    m_runtimeFilters.Clear();
    // From here on the window counts as idle. This has to precede the message boxes below, since a
    // call that arrives while one is open must not find a run to finish.
    m_finishing = 0;
    m_stopAsked = 0;
    m_searchRunning = 0;
    m_paused = 0;
    ++m_searchesFinished;
    if (m_engine.GetProcessLog()->GetErrorCount() > 0) m_processErrors->show();
    if (store == kStoreFailed) {
        // What the store reported says why; the console need not come up for it as well.
        QString why;
        // Only messages since the store began are looked at, so errors from the search itself are
        // not given as the reason.
        for (const norv::ConsoleMessage& line : m_messages.Since(m_storeReportedBefore.load()))
            if (line.level >= ZOA_LEVEL_ERROR) why += "\n" + QString::fromStdString(line.text);
        m_consoleErrors = m_messages.GetErrorCount();
        norv::ShowError(this, "Cannot store the report of this search in the report database." + why);
    }
    if (status == ZOA_STATUS_ABORTED) {
        norv::ShowError(this, QString::fromUtf8(m_engine.GetStatusString()));
    } else if (m_report->GetDupFiles() == 0) {
        // One input gives "directory", any other number "directories".
        norv::ShowInfo(this, QString("No duplicate files detected in the specified director%1")
                                 .arg(m_engine.GetDupCommand()->GetInputs()->Count() == 1 ? "y" : "ies"));
    }
    ZOA_DupCommand* command = m_engine.GetDupCommand();
    // The profile's rules select files in the report, and the counters follow. Both happen before
    // the views are filled, so the rows show the selection and the test of GetSelectedFiles below
    // sees it.
    if (command->GetActionList()->Count() > 0) {
        ZOA_DupActionManager rules(&m_config, &m_userConfig, &m_params);
        rules.AnalyzeDuplicates(command, m_report);
        m_report->UpdateSelectedCounters();
    }
    m_setTree->clear();
    RestartDisplay();
    ClsUpdateCompleted();
    ClassifyDupSets();
    UpdateTotals();
    if (m_sideBar) m_sideBar->UpdateStatus(static_cast<ZUM_ProcManager*>(&m_engine));
    // Mode 1 goes on to the removal by itself, but only with rules and selected files;
    // ExecuteActions still shows its preview first.
    if (command->GetActionsMode() == 1 && command->GetActionList()->Count() > 0 &&
        m_report->GetSelectedFiles() > 0)
        ExecuteActions();
    m_finishTimes.restUs = since(rest);
    // The user wanted to close the window while the search ran. The close is queued so that this
    // call returns first.
    if (m_closeWhenStopped) {
        m_closeWhenStopped = 0;
        QTimer::singleShot(0, this, &ZOA_DupGui::close);
    }
    return 1;
}

// 1 means that no search is running any more and the caller may go on; 0 means that the user kept
// it and the caller has to give up.
int ZOA_DupGui::StopSearchIfRunning() {
    if (!m_searchRunning) return 1;
    return FinishSearch(1, 1);
}

// Unlike StopSearchIfRunning, this leaves the search alone: it tells the user to wait and returns
// 0.
int ZOA_DupGui::CheckSearchIdle() {
    if (!m_searchRunning) return 1;
    norv::ShowMessage(
        this, norv::MessageKind::Warning, "Message",
        "Duplicate files search is in progress.\nWait for the operation to complete and try again.");
    return 0;
}

// The engine's callback carries no object, so the context must be the window itself.
void ZOA_DupGui::RunEndCallback(ZOA_DupReport* report, ZOA_DupCommand* command, void* context) {
    static_cast<ZOA_DupGui*>(context)->StoreFinishedReport(report, command);
}

// Runs on the search thread, so it touches no widget. The outcome goes through m_store, which
// FinishSearch reads and resets after the engine has stopped. Empty reports and those above the
// limit leave it at kNotStored.
void ZOA_DupGui::StoreFinishedReport(ZOA_DupReport* report, ZOA_DupCommand* command) {
    // A larger report is stored by FinishSearch under its progress window, as the user may stop it.
    if (report->GetDupFiles() == 0 || report->GetDupFiles() > kStoredAtOnceFiles) return;
    // Written ahead of the outcome, so that FinishSearch, on seeing a failure, also finds where
    // its messages begin.
    m_storeReportedBefore.store(m_messages.GetLastNumber());
    m_store.store(kStoring);
    uint32_t id = 0;
    const int stored = m_reportManager.AddReport(command, report, &id, nullptr);
    m_store.store(stored ? kStored : kStoreFailed);
}

// Up to 100000 duplicate files are stored directly while the window waits; from 100001 on, a
// worker stores them under a progress window.
int ZOA_DupGui::DoSaveReport(ZOA_DupCommand* command, ZOA_DupReport* report) {
    if (report->GetDupFiles() <= kStoredAtOnceFiles) {
        uint32_t id = 0;
        m_reportManager.AddReport(command, report, &id, nullptr);
        return 1;
    }
    ZOA_DupReportWorker worker(&m_config, &m_userConfig, &m_params, &m_reportManager);
    worker.SetStatusString("%s", "Saving File Classification Report ...");
    if (!worker.AddReport(command, report)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupGui::DoSaveReport: Cannot start save operation");
        return 0;
    }
    uint32_t status = 0;
    // Returns when the progress window is done. The worker lives on this stack frame, so it has to
    // be stopped before the method ends; for a cancel, the callback passed here does that.
    const norv::ProgressEnd end = norv::RunUnderProgress(
        this, &worker, [&] { worker.StopAll(); }, 1, 1, &status);
    if (end == norv::ProgressEnd::NotStarted || end == norv::ProgressEnd::Canceled) return 0;
    worker.StopAll();
    if (end == norv::ProgressEnd::Completed) return 1;
    ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupGui::DoSaveReport: Cannot load report - %d (ERR:%" PRIu32 ")", 0,
               status);
    return 0;
}

// Carries out the removal of the selected files: checks, preview, the run under its window, then
// the views without what was removed. Each check that fails, and a preview that is not confirmed,
// returns before a file is touched.
void ZOA_DupGui::ExecuteActions() {
    if (!StopSearchIfRunning()) return;
    if (m_report->GetSelectedFiles() == 0) {
        norv::ShowInfo(this, "No duplicate files selected for removal.");
        return;
    }
    if (!CheckReportValid()) return;
    if (!norv::ConfirmProtectedLocations(this, m_report)) return;
    // The object is released through Destroy, not delete, hence the owner with its own deleter.
    // The preview, declared later, is gone before it.
    auto* proc = new ZOA_DupActionProc(&m_config, &m_userConfig);
    std::unique_ptr<ZOA_DupActionProc, void (*)(ZOA_DupActionProc*)> owner(
        proc, [](ZOA_DupActionProc* p) { p->Destroy(); });
    ZOA_DupPreviewDlg preview(this, &m_config, &m_userConfig, &m_params, proc->GetPathHash(),
                              proc->GetActionList());
    // The preview was given the path hash and action list ahead of this call, so it shows them
    // only once UpdateDialog runs below.
    if (!proc->Init(m_report, &m_params, m_engine.GetDupCommand()->GetStreamCount())) return;
    preview.UpdateDialog();
    if (preview.exec() != 1) return;
    // The totals come from the preview, as the user left them there.
    proc->SetSelectedFiles(preview.GetSelectedFiles());
    proc->SetSelectedSpace(preview.GetSelectedSpace());
    if (!proc->StartProcess()) return;
    norv::RunProcessWindow(this, this, &m_config, &m_userConfig, &m_params, proc,
                           m_engine.GetDupCommand()->GetName());
    // Still running after its window has closed means that the run is to be cancelled; one that
    // has ended is just wound up.
    proc->StopProcess(proc->GetProcessStatus() == ZOA_STATUS_RUNNING ? 1 : 0);
    // The run's log stays viewable beside the sets it kept.
    ZOA_ConfigObj copy("ProcessLog");
    // The process is destroyed when this method ends, so its log is carried over through a
    // configuration object into one the window owns.
    m_actionLog.Clear();
    if (proc->GetProcessLog()->Serialize(&copy)) m_actionLog.Deserialize(&copy);
    m_showActionLog = proc->GetProcessLog()->GetErrorCount() > 0;
    if (m_showActionLog) m_processErrors->show();
    // Has to run while the process still exists, since the action list belongs to it; the views
    // are rebuilt from the report afterwards.
    RemoveSelectedItems(*proc->GetActionList());
    RestartDisplay();
    UpdateTotals();
    FollowReportInPanes();
    ClassifyDupSets();
}

// Shows the log of the last removal if that had errors, otherwise the log of the engine;
// StartSearch switches back to the latter.
void ZOA_DupGui::ViewProcessErrors() {
    ZOA_ProcessLogDlg dialog(this, m_showActionLog ? &m_actionLog : m_engine.GetProcessLog());
    dialog.UpdateLogView();
    dialog.exec();
}

void ZOA_DupGui::PrintOutcomeAndClose() {
    // Cleared first, so the outcome is printed only once.
    m_autoCloseAfterSearch = 0;
    std::printf("[norvwin] status: %s\n", m_statusText->text().toUtf8().constData());
    for (int i = 0; i < m_setTree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = m_setTree->topLevelItem(i);
        const ZOA_DupSet* set = norv::SetOfRow(row);
        // A row without a set prints 0 as its space.
        std::printf("[norvwin] set: %" PRIu64 " %s %s\n", set ? set->GetDiskSpace() : 0,
                    row->text(4).toUtf8().constData(), row->text(1).toUtf8().constData());
    }
    std::fflush(stdout);
    // Then the category panel by file type, chosen as a user would: the shipped plug-in at work.
    const int byType = m_clsModeCombo->findData(QVariant::fromValue(qulonglong(ZOA_CLS_MODE_PLUGIN)));
    // findData gives -1 when the combo box has no such mode. In that case, or without sets to
    // classify, the categories are printed right away as they stand.
    if (byType >= 0 && m_report->GetDupSetCount() > 0) {
        m_clsModeCombo->setCurrentIndex(byType);
        m_autoClosePrintCategories = 1; // printed once the classification is shown
        return;
    }
    PrintCategoriesAndClose();
}

// The last step of an automatic run. The error count is printed last, so it includes what the
// classification reported, and the close is queued to let the caller finish.
void ZOA_DupGui::PrintCategoriesAndClose() {
    m_autoClosePrintCategories = 0;
    for (int i = 0; i < m_clsTree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = m_clsTree->topLevelItem(i);
        std::printf("[norvwin] category: %s %s\n", row->text(1).toUtf8().constData(),
                    row->text(2).toUtf8().constData());
    }
    std::printf("[norvwin] errors: %" PRIu32 "\n", GetReportedErrors());
    std::fflush(stdout);
    QTimer::singleShot(0, this, &ZOA_DupGui::close);
}
