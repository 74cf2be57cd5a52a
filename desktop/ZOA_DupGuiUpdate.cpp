// The live feed of a running search and the 100 ms GUI timer.
#include "desktop/ZOA_DupGui.h"

#include "desktop/ZOA_DupMainView.h"
#include "dialogs/shared/DupSetRows.h"
#include "dialogs/sidebar/ZOA_DupSideBar.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/core/ZOA_System.h"
#include "zum/tasks/ZOA_FileScanTask.h"
#include "zumgui/text/GuiText.h"
#include "zumgui/widgets/ZOA_StatusLabel.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimerEvent>
#include <QTreeWidget>

#include <chrono>
#include <cinttypes>
#include <cstring>

// Brings the events of a running search to the window and drives the window's periodic work. The
// engine's callbacks touch no widget themselves: they queue scan events, feed the runtime display
// and classify new duplicates. The timer tick then drains the events, redraws the live views,
// moves finished sets from the feeder's queue into the tree and follows the classifier.
// RestartDisplay and StopDisplay switch the feeder, and m_displayRunning tells the tick whether to
// serve it.
int ZOA_DupGui::ScanTaskCallback(ZOA_FileScanTask* task, uint32_t status, void* context) {
    return static_cast<ZOA_DupGui*>(context)->OnScanTask(task, status);
}

// The context must be the window pointer given at registration; the cast checks nothing.
int ZOA_DupGui::UpdateCallback(tagZOA_DUP_SIGNATURE* signature, tagZOA_DUP_FILE* file, void* context) {
    return static_cast<ZOA_DupGui*>(context)->OnNewDuplicate(signature, file);
}

// Tasks with a parent are skipped, so only the top-level inputs report their state. Skipping
// counts as success (1); 0 means that an event was lost.
int ZOA_DupGui::OnScanTask(ZOA_FileScanTask* task, uint32_t status) {
    if (!task || !task->GetPath() || !task->GetPath()[0] || task->GetParentTask()) return 1;
    auto* record = new (std::nothrow) tagZOA_SCAN_TASK_EVENT{};
    if (!record) return 0;
    // The path is copied so that the record does not depend on the task when a later tick reads
    // it. The record starts zeroed and the last byte is never written, so a long path is cut but
    // still terminated.
    std::strncpy(record->path, task->GetPath(), sizeof record->path - 1);
    record->taskResult = task->GetResultCode();
    record->taskError = task->GetErrorCode();
    record->scannerStatus = status;
    // A pushed record belongs to the queue until ProcessScanTaskEvents frees it; a refused one is
    // still owned here.
    if (!m_scanEvents.Push(record)) {
        delete record;
        return 0;
    }
    return 1;
}

int ZOA_DupGui::OnNewDuplicate(tagZOA_DUP_SIGNATURE* signature, tagZOA_DUP_FILE* file) {
    m_runtimeDisplay.UpdateDisplayList(&m_engine, signature);
    // A first file is no duplicate until a second one matches it, so that moment classifies both.
    // With three equal files, the second call classifies two and the third call one, so each is
    // counted once.
    if (signature->fileCount == 2)
        if (tagZOA_DUP_FILE* other = norv::DupOtherFile(signature, file))
            m_classifier.ClassifyFile(m_report, m_engine.GetPathHash(), signature, other, m_clsMode);
    m_classifier.ClassifyFile(m_report, m_engine.GetPathHash(), signature, file, m_clsMode);
    return 1;
}

int ZOA_DupGui::ProcessScanTaskEvents() {
    tagZOA_SCAN_TASK_EVENT* record = nullptr;
    while (m_scanEvents.Pop(&record, 0) == 1) {
        // The directories pane shows each input's scan state by its icon.
        const char* icon = nullptr;
        // Status 0 shows the active icon. Status 1 chooses by outcome: result 1 gives the plain
        // folder, otherwise error 100123 gives the canceled icon and other errors the error icon.
        // Further status values change nothing.
        if (record->scannerStatus == 0)
            icon = ":/images/folder_active_16px.png";
        else if (record->scannerStatus == 1)
            icon = record->taskResult == 1       ? ":/images/folder_16px.png"
                   : record->taskError == 100123 ? ":/images/folder_canceled_16px.png"
                                                 : ":/images/folder_error_16px.png";
        if (icon && m_sideBar) m_sideBar->SetDirIcon(record->path, icon);
        delete record;
    }
    return 1;
}

int ZOA_DupGui::UpdateRuntimeViews() {
    // While the walk runs nobody knows how much is left: the bar is busy, not a made-up figure.
    const norv::DupSearchProgress& progress = m_engine.GetSearchProgress();
    if (progress.IsBusy()) {
        // An empty range is Qt's way to show a busy bar; the normal range must be set again before
        // a percentage can show.
        m_progress->setRange(0, 0);
    } else {
        m_progress->setRange(0, 100);
        m_progress->setValue(int(progress.GetPercent()));
    }
    m_runtimeDisplay.UpdateView(m_setTree);
    m_runtimeFilters.UpdateView(m_clsTree, &m_classifier, m_classifier.GetTotalSpace(), m_clsMode);
    m_totalLabel->setText(
        norv::FilesCounterText("Total", m_engine.GetTotalFiles(), m_engine.GetTotalSpace()));
    // The report's own counters belong to the search thread while it runs: its mirrors are read.
    m_duplicatesLabel->setText(
        norv::FilesCounterText("Duplicates", m_engine.GetDupFiles(), m_engine.GetDiskSpace()));
    if (m_sideBar) m_sideBar->UpdateStatus(static_cast<ZUM_ProcManager*>(&m_engine));
    return 1;
}

int ZOA_DupGui::UpdateTotals() {
    // Tolerates calls made before the labels exist; the first label stands for all three.
    if (!m_totalLabel) return 1;
    m_totalLabel->setText(
        norv::FilesCounterText("Total", m_report->GetTotalFiles(), m_report->GetTotalSpace()));
    m_duplicatesLabel->setText(
        norv::FilesCounterText("Duplicates", m_report->GetDupFiles(), m_report->GetDiskSpace()));
    m_selectedLabel->setText(
        norv::FilesCounterText("Selected", m_report->GetSelectedFiles(), m_report->GetSelectedSpace()));
    return 1;
}

// Only starts the feeder: the tree is empty on return, and later ticks add the rows from the
// queue. The old feeder is stopped before the rows and the count are reset, so both start again
// from zero.
int ZOA_DupGui::RestartDisplay() {
    const uint32_t mode = m_clsModeCombo->currentData().toUInt();
    m_display.StopProcess(0);
    m_runtimeDisplay.Clear();
    m_setTree->clear();
    m_setsAdded = 0;
    if (!m_display.StartProcess(m_report, m_filtersActive, mode, m_report->GetMaxDisplaySet())) return 0;
    m_displayRunning = 1;
    UpdateTotals();
    return 1;
}

int ZOA_DupGui::StopDisplay() {
    m_display.StopProcess(1);
    // With the flag down, timerEvent takes no more sets from the queue. The rows stay until the
    // caller clears them.
    m_displayRunning = 0;
    return 1;
}

void ZOA_DupGui::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_timerId) return;
    const auto start = std::chrono::steady_clock::now();
    // Remembered before FinishSearch can run, so that a changed counter further down means that
    // this very tick finished a search.
    const uint32_t finished = m_searchesFinished;
    if (m_searchRunning && m_engine.GetProcessStatus() != ZOA_STATUS_RUNNING && !m_finishing)
        FinishSearch(m_stopAsked, 0);
    ProcessScanTaskEvents();
    if (m_searchRunning && !m_paused) {
        // At 100 ms a tick, the views refresh about every half second and memory is checked about
        // every two seconds. The count stands still during a pause.
        if (m_tickCount % 5 == 0) UpdateRuntimeViews();
        if (m_userConfig.GetCheckFreeMemory() && m_tickCount % 20 == 0) {
            uint64_t total = 0, free = 0;
            uint32_t error = 0;
            // Megabytes to bytes: 512 becomes 536870912. The widening comes before the
            // multiplication, since 4096 MB would already overflow 32 bits.
            const uint64_t minimum = uint64_t(m_userConfig.GetMinFreeMemory()) * 1048576ull;
            // Once a stop was asked for, the check is skipped, so the messages are not repeated. A
            // failed memory query does not stop the search.
            if (!m_stopAsked && ZOA_GetMemoryStatus(&total, &free, &error) && free < minimum) {
                ZOA_REPORT(ZOA_LEVEL_ERROR, "Not enough system memory (less than %" PRIu32 " MB)",
                           m_userConfig.GetMinFreeMemory());
                ZOA_REPORT(ZOA_LEVEL_ERROR, "Canceling all running tasks...");
                // The run ends on its own thread; a later tick finishes it.
                AskSearchToStop();
            }
        }
        ++m_tickCount;
    }
    ShowConsoleOnNewErrors();
    if (m_userConfig.GetFirstStart()) {
        // Cleared before the dialog is scheduled, or the following ticks would schedule it again.
        m_userConfig.SetFirstStart(0);
        QTimer::singleShot(100, this, &ZOA_DupGui::ShowFirstStartDialog);
    }
    if (m_displayRunning) {
        // The tick that finished a search has stored the report: the rows wait for the next one.
        if (m_displayQueue->Count() > 0 && finished == m_searchesFinished) UpdateDupView(500);
        // The display is complete only when the feeder has ended, each submitted set has its row
        // and the queue is empty. With 1200 sets and at most 500 per tick, the rows need at least
        // three ticks.
        const bool running = m_display.GetProcessStatus() == ZOA_STATUS_RUNNING ||
                             m_display.GetSubmittedSets() != m_setsAdded || m_displayQueue->Count() > 0;
        if (running) {
            const uint32_t sets = m_report->GetDupSetCount();
            // The display limit applies only without filters. For 5000 sets, a limit of 1000 and
            // 250 ready sets, the bar shows 25 percent unfiltered and 5 percent filtered.
            const uint32_t total = m_filtersActive ? sets : std::min(sets, m_report->GetMaxDisplaySet());
            if (total) {
                m_progress->setStyleSheet(norv::kProgressRunningStyle);
                m_progress->setValue(
                    std::min(100, int(double(m_display.GetReadySetCount()) / double(total) * 100.0)));
            }
        } else {
            m_progress->setStyleSheet(norv::kProgressIdleStyle);
            m_progress->setValue(100);
            m_displayRunning = 0;
        }
    }
    if (!m_searchRunning) {
        const uint32_t cls = m_classifier.GetProcessStatus();
        if (cls == ZOA_STATUS_RUNNING)
            ClsUpdateProgress();
        else if (cls == ZOA_STATUS_COMPLETED || cls == ZOA_STATUS_ERROR) {
            ClsUpdateCompleted();
            if (m_autoClosePrintCategories) PrintCategoriesAndClose();
        }
    }
    // Comes after the display and classifier steps, so it sees the flags as this tick left them
    // and waits until the rows are complete.
    if (m_autoCloseAfterSearch && m_searchesFinished && !m_searchRunning && !m_displayRunning)
        PrintOutcomeAndClose();
    const uint64_t us = uint64_t(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start)
            .count());
    // A tick that finished a search is timed apart, so its longer work does not hide the longest
    // ordinary tick. It is not counted as slow either, whereas an ordinary tick of 60000
    // microseconds is.
    uint64_t& longest = finished != m_searchesFinished ? m_longestFinishTickUs : m_longestTickUs;
    longest = std::max(longest, us);
    if (finished == m_searchesFinished && us > 50000) ++m_slowTicks;
    ++m_ticks;
}
