// Carries out the planned actions of a report: builds the action records of the marked duplicates,
// hands them one at a time to worker threads (ZOA_DupActionProcW) and reports progress, status rows
// and final results through the process-manager interface that progress dialogs and the console
// poll.
//
//   ZOA_DupActionProc proc(config, user);
//   if (proc.Init(report, params, workers) && proc.StartProcess()) {
//       while (proc.GetProcessStatus() == ZOA_STATUS_RUNNING) { /* poll every 100 ms */ }
//   }
//   proc.StopProcess(canceled);   // always the last step: final status and the "Results"
//
// One token circulates between the processor and its workers, so at most one action is carried
// out at any time, whatever the worker count. The counters that workers change are changed under
// the counter mutex and read as atomics.
#pragma once

#include "model/ZOA_DupActionRecord.h"
#include "model/ZOA_DupCommand.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_List.h"
#include "zoa/core/ZOA_MemPool1.h"
#include "zoa/files/ZOA_FileInfo.h"
#include "zoa/threads/ZOA_Event.h"
#include "zoa/threads/ZOA_FastDataQueue.h"
#include "zoa/threads/ZOA_Mutex.h"
#include "zoa/threads/ZOA_ThreadObj.h"
#include "zum/logs/ZOA_ProcessLog.h"
#include "zum/tables/ZUM_PathHash.h"
#include "zum/tasks/ZUM_ProcManager.h"

#include <atomic>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class ZOA_DupActionProcW;
class ZOA_DupReport;
class ZUM_Config;
class ZUM_ConfigUser;

inline constexpr uint32_t ZOA_DUP_ACTION_QUEUE = 64;

class ZOA_DupActionProc : public ZUM_ProcManager, public ZOA_ThreadObj {
public:
    // Wakes as soon as the run's thread ends, instead of sleeping the whole poll interval.
    uint32_t WaitForEnd(uint32_t timeout) override { return WaitOrSleep(timeout); }
    // Also ends the dispatcher's wait for a token, so that it sees the stop at once.
    int Unlock(const char* caller) override;
    ZOA_DupActionProc(ZUM_Config* config, ZUM_ConfigUser* user);
    ~ZOA_DupActionProc() override;

    // ---- Process manager ----
    int StartProcess() override;
    int Pause() override;
    int Continue() override;
    int StopProcess(int cancel) override;
    int IsProgressReported() override { return 1; }
    uint32_t GetProgress() override { return m_progress.load(); }
    uint32_t GetProcessStatus() override { return m_processStatus.load(); }
    const char* GetStatusString() override { return m_statusString; }
    // "Total Files: %ld, Processed: %ld, Perf: %.0f Files/sec".
    int UpdateStatusString() override;
    ZOA_ProcessLog* GetProcessLog() override { return &m_log; }
    ZUM_Command* GetCommand() override { return &m_command; }
    ZOA_ConfigObj* GetResults() override { return &m_results; }
    uint32_t GetTotalFiles() override { return m_totalFiles.load(); }
    // Stays 0: the space of a run is the selected space.
    uint64_t GetTotalSpace() override { return m_totalSpace; }
    // "Total Files", "Freed Space", "Process Time", "Performance", "Errors".
    uint32_t GetStatusCount() override { return 5; }
    int GetStatusInfo(uint32_t row, char* label, char* value) override;
    int GetStatusValue(uint32_t row, char* value) override;
    const char* GetStatusIcon(uint32_t row) override;
    void Destroy() override { delete this; }

    // Takes the report's marked duplicates as planned actions (its path table is copied). 0 when
    // the table or the list cannot be built, or nothing is to be done ("No duplicate files
    // actions selected."). Sets that cannot safely be acted on, and records that would act on the
    // original of another set or twice on one file, are logged in the process log and left out.
    int Init(ZOA_DupReport* report, ZOA_ConfigObj* parameters, uint32_t workers);
    // Back to idle with empty counters, list, log and queues. 1.
    int ResetAll();
    // Prints the "Results" fields to standard output. 1.
    int ShowResults();
    // "Freed: %ld File%s, " and the freed space. 1.
    int BuildProgressString(char* buffer, uint32_t size);

    // ---- For the workers ----
    // A finished action: its token goes back to the dispatch and completed + 1. 1.
    int ReleaseAction(tagZOA_DUP_ACTION* action);
    void AddCompletedTask();
    void AddFreedSpace(uint64_t bytes);
    // Takes back bytes counted for a copy or archive that did not complete.
    void RemoveFreedSpace(uint64_t bytes);
    void AddDoneFile();
    void AddErrorFile();
    // The code of the failure that aborts the run (the first one kept).
    void SetErrorCode(uint32_t code);
    uint32_t GetErrorCode() const { return m_errorCode.load(); }
    // Records that the action keeps the original and removes or replaces the duplicate. 0 when the
    // duplicate is a file that an earlier action of this run kept as an original: then it stays.
    int KeepOriginal(const norv::FileStat& original, const norv::FileStat& duplicate);
    // The directory that a walk to path starts from: the longest input directory of the report
    // that holds it (the parent of an input file), or "/" when none does.
    const char* GetAnchor(const char* path) const;
    // An action of this run changed the file's inode (a link added or removed): its new change
    // time is this run's own, not a change made by someone else.
    void NoteOwnChange(const norv::FileStat& now);
    // The change time the run's own actions last gave the file, 0 when none.
    uint64_t GetOwnChange(uint64_t device, uint64_t inode);

    uint64_t GetFreedSpace() const { return m_freedSpace.load(); }
    uint32_t GetDoneFiles() const { return m_doneFiles.load(); }
    uint32_t GetErrorFiles() const { return m_errorFiles.load(); }
    uint64_t GetSelectedSpace() const { return m_selectedSpace; }
    void SetSelectedSpace(uint64_t bytes) { m_selectedSpace = bytes; }
    uint32_t GetSelectedFiles() const { return m_selectedFiles; }
    void SetSelectedFiles(uint32_t count) { m_selectedFiles = count; }
    uint64_t GetProcessTime() const { return m_processTime.load(); }
    double GetFilesPerSec() const { return m_filesPerSec.load(); }
    // The most actions ever in the hands of workers at once (1 with the single token).
    uint32_t GetMaxInFlight() const { return m_maxInFlight.load(); }
    int IsCanceled() const { return m_canceled; }
    int IsAborted() const { return m_aborted.load(); }
    uint32_t GetWorkerCount() const { return m_workerCount; }
    uint32_t GetDebugLevel() const { return m_debugLevel; }
    void SetDebugLevel(uint32_t level) { m_debugLevel = level; }
    ZOA_Event* GetPauseEvent() { return &m_pauseEvent; }
    ZOA_Event* GetAbortEvent() { return &m_abortEvent; }
    ZUM_PathHash* GetPathHash() { return &m_paths; }
    tagZOA_DUP_ACTION_LIST* GetActionList() { return &m_actionList; }
    ZOA_DupCommand* GetDupCommand() { return &m_command; }

    uint32_t ThreadFunc() override;

protected:
    // The dispatch: 1 when the list was walked to its end (or stopped), 0 when it failed or was
    // aborted.
    int ProcessActionList();
    // Puts count free tokens (records of type 0) into the token queue.
    int FillOutputQueue(uint32_t count);
    int StartWorkers();
    int StopWorkers();

private:
    // Leaves out records that would act on a file that is kept as an original, or twice on a file.
    void DropUnsafeRecords();
    // The report's input directories (of input files, their directories) as walk anchors.
    void TakeAnchors(ZOA_DupReport* report);
    // Every 200 ms: process time, files per second and progress.
    void UpdateFigures(double elapsedMs);
    void FinishFigures(double elapsedMs);
    bool WaitPauseGate();
    void SetStatusText(const char* text);

    std::atomic<uint32_t> m_processStatus{ZOA_STATUS_IDLE};
    char m_statusString[ZOA_MAX_NAME] = {};
    ZOA_ConfigObj m_results;
    int m_stopping = 0;
    int m_canceled = 0;
    std::atomic<int> m_aborted{0};
    std::atomic<uint32_t> m_errorCode{ZOA_NO_ID};
    std::atomic<uint32_t> m_progress{0};
    ZOA_Mutex m_counterMutex;
    uint64_t m_totalSpace = 0;
    std::atomic<uint32_t> m_totalFiles{0};
    uint64_t m_selectedSpace = 0;
    uint32_t m_selectedFiles = 0;
    std::atomic<uint32_t> m_errorFiles{0};
    std::atomic<uint32_t> m_dispatched{0};
    std::atomic<uint32_t> m_completed{0};
    std::atomic<uint64_t> m_freedSpace{0};
    std::atomic<uint32_t> m_doneFiles{0};
    std::atomic<uint64_t> m_processTime{0};
    std::atomic<double> m_filesPerSec{0.0};
    std::atomic<uint32_t> m_maxInFlight{0};
    ZOA_ProcessLog m_log;
    uint32_t m_debugLevel = 0;
    ZOA_Event m_pauseEvent;
    ZOA_Event m_abortEvent;
    ZUM_PathHash m_paths;
    ZOA_MemPool1 m_pool;
    tagZOA_DUP_ACTION_LIST m_actionList{};
    ZOA_FastDataQueue<tagZOA_DUP_ACTION*> m_workQueue;
    ZOA_FastDataQueue<tagZOA_DUP_ACTION*> m_tokenQueue;
    ZOA_List<ZOA_DupActionProcW*> m_workers;
    uint32_t m_workerCount = 1;
    ZOA_DupCommand m_command;
    ZUM_Config* m_config;
    ZUM_ConfigUser* m_user;
    // Files kept as originals during this run (device, inode); guarded by the counter mutex.
    std::set<std::pair<uint64_t, uint64_t>> m_keptFiles;
    // Inode change times given by this run's own actions, by (device, inode); counter mutex.
    std::map<std::pair<uint64_t, uint64_t>, uint64_t> m_ownChanges;
    // The report's input directories, for the walks of the workers; set by Init.
    std::vector<std::string> m_anchors;
};
