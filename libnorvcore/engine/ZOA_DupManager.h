// The duplicate search engine: walks a search command's inputs and groups the files it finds by
// size, then by a partial CRC, then by a content signature; a signature group of two or more
// files is a duplicate set. At the end of a run the sets go into the engine's report.
//
// A run is a pipeline around a fixed pool of 256 file tasks and three task queues:
//   - the file scanner takes free tasks, fills each with a file it found and queues it for the
//     engine (output queue);
//   - the engine's search thread (ThreadFunc/DoProcess) takes every task from the output queue,
//     sorts the file into its size group, and either re-submits the task for a CRC or a signature
//     (process queue) or releases it (free queue, or at once to a first file waiting in the
//     pending-task queue);
//   - the file processor's workers compute CRCs and signatures (ProcessTask) and queue the tasks
//     back to the engine.
// The first file of a size (or CRC) group costs nothing until a second one turns up; it is then
// re-read through a pending task. A CRC met by one file only has no record: the file waits in the
// lookup index, which keeps the memory per file low on trees of many small files.
//
// Sound forms kept over the plain design:
//   - a file reached twice (hard links, overlapping inputs, bind mounts) is never its own
//     duplicate: every file that joins a signature group is compared by device and inode, as the
//     scan saw them, with the files already in the group; the group keeps the path that sorts
//     first (PathSortsBefore), so a set is the same whichever path the scan's threads met first;
//     the names of a local file with several links that the scan shows in one size group are read
//     once: the later names only offer their path to the first one's record;
//   - lookups of sizes, CRC records and signature records stay O(1) for groups of any size (an
//     index beside the lists, whose order is the order the sets are built in);
//   - the tasks are owned by the engine alone (the queues carry pointers) and freed once;
//   - status and counters that other threads poll are atomics.
//
// Threads: the caller's thread runs construction, Init, StartProcess, Pause, Continue,
// StopProcess and the accessors; the search thread owns the group tree, the path table, the pool
// and the report while a run is on, and builds the report's sets before the status leaves
// "running" (so StopProcess after the end only joins it); workers only touch their task and the
// process log.
#pragma once

#include "engine/DupGroupIndex.h"
#include "engine/DupSearchProgress.h"
#include "engine/DupStage.h"
#include "engine/ZOA_DupPendingTask.h"
#include "model/ZOA_DupCommand.h"
#include "model/ZOA_DupGroups.h"
#include "model/ZOA_DupReport.h"
#include "zoa/core/ZOA_MemPool1.h"
#include "zoa/core/ZOA_PerfCounter.h"
#include "zoa/core/ZOA_Queue.h"
#include "zoa/files/SmbClient.h"
#include "zoa/threads/ZOA_Event.h"
#include "zoa/threads/ZOA_FastDataQueue.h"
#include "zoa/threads/ZOA_ThreadObj.h"
#include "zum/logs/ZOA_ProcessLog.h"
#include "zum/scan/SignatureCalc.h"
#include "zum/scan/ZOA_FileProcessor.h"
#include "zum/scan/ZOA_FileScanner.h"
#include "zum/tables/ZUM_PathHash.h"
#include "zum/tasks/ZUM_ProcManager.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

class ZUM_Config;
class ZUM_ConfigUser;

// Called on the search thread each time a file joins a signature group of two or more files.
typedef int (*ZOA_DupUpdateCallback)(tagZOA_DUP_SIGNATURE* signature, tagZOA_DUP_FILE* file, void* userData);
// On the search thread, once a run's sets are built and before its status leaves "running": the
// report and the command are still the search thread's alone, and nobody else changes them.
typedef void (*ZOA_DupRunEndCallback)(ZOA_DupReport* report, ZOA_DupCommand* command, void* userData);

// File tasks in flight: enough that the workers seldom wait for the search thread's hand-over.
inline constexpr uint32_t ZOA_DUP_TASK_COUNT = 256;
// Files larger than this get a partial CRC before their signature (parameter "mtq2_min_length").
inline constexpr uint32_t ZOA_DUP_CRC_MIN_SIZE = 1024;
// Status rows of the engine.
inline constexpr uint32_t ZOA_DUP_STATUS_ROWS = 9;

class ZOA_DupManager : public ZUM_ProcManager, public ZOA_ThreadObj {
public:
    // Wakes as soon as the run's thread ends, instead of sleeping the whole poll interval.
    uint32_t WaitForEnd(uint32_t timeout) override { return WaitOrSleep(timeout); }
    ZOA_DupManager(ZUM_Config* config, ZUM_ConfigUser* userConfig, ZOA_ConfigObj* params);
    ~ZOA_DupManager() override;

    // ---- Process manager ----
    int StartProcess() override;
    int Pause() override;
    int Continue() override;
    int StopProcess(int cancel) override;
    // Asks a run to stop and returns at once: the search thread builds the sets of what it found
    // and ends; StopProcess(1) then only joins it. A paused run is let go to see the stop.
    int RequestStop();
    int IsProgressReported() override { return 0; }
    uint32_t GetProgress() override { return 0; }
    uint32_t GetProcessStatus() override { return m_status.load(); }
    // A copy of the status text, good until this thread asks again.
    const char* GetStatusString() override;
    int UpdateStatusString() override;
    ZOA_ProcessLog* GetProcessLog() override { return &m_processLog; }
    ZUM_Command* GetCommand() override { return &m_command; }
    ZOA_ConfigObj* GetResults() override { return m_report.GetResults(); }
    uint32_t GetTotalFiles() override { return m_counters.totalFiles.load(); }
    uint64_t GetTotalSpace() override { return m_counters.totalSpace.load(); }
    uint32_t GetStatusCount() override { return ZOA_DUP_STATUS_ROWS; }
    int GetStatusInfo(uint32_t row, char* label, char* value) override;
    int GetStatusValue(uint32_t row, char* value) override;
    const char* GetStatusIcon(uint32_t row) override;
    void Destroy() override { delete this; }

    // ---- Thread ----
    uint32_t ThreadFunc() override;
    int DoProcess();

    // ---- A run ----
    // Prepares a run of the command (copied); 1 on success.
    int Init(ZOA_DupCommand* command);
    // The CRC and signature work of one task, on a processor worker thread.
    int ProcessTask(uint32_t workerId, ZOA_FileTask* task, ZOA_VirtualEvent* stop);
    // The reads of the partial CRCs of a worker's next tasks, made ahead in one batch (none: they
    // are done with).
    void ReadAhead(ZOA_FileTask** tasks, uint32_t count) const;
    void SetUpdateCallback(ZOA_DupUpdateCallback callback, void* userData) {
        m_updateCallback = callback;
        m_updateCallbackData = userData;
    }
    void SetRunEndCallback(ZOA_DupRunEndCallback callback, void* userData) {
        m_runEndCallback = callback;
        m_runEndCallbackData = userData;
    }
    int ResetAll();
    int ClearWorkingData();
    int ClearAll();

    // ---- Signature types ----
    int SetSignatureType(uint32_t type);
    int SetSignatureTypeName(const char* name);
    uint32_t GetSignatureType() const { return m_signatureType; }
    uint32_t GetSigType() const { return m_signatureType; }
    uint32_t GetSigLength() const { return m_signatureLength; }

    // ---- Group tree (search thread, or after the run) ----
    int GetCrc(tagZOA_DUP_SIZE* size, uint32_t crc, tagZOA_DUP_CRC** out);
    int GetSignature(tagZOA_DUP_CRC* crc, const uint8_t* signature, tagZOA_DUP_SIGNATURE** out);
    int CalcDuplicates(tagZOA_DUP_SIZE* size, uint32_t* count, uint32_t* files);
    // The full path of an engine file record into buffer[capacity]; 0 (reported) when its
    // directory id is unknown or the path does not fit.
    int BuildFullName(const tagZOA_DUP_FILE* file, char* buffer, uint32_t capacity);
    // The order that picks one path of a file reached by several: fewer directory levels, then
    // the directory's bytes, then the name's.
    bool PathSortsBefore(const tagZOA_DUP_FILE* a, const tagZOA_DUP_FILE* b) const;
    // Two names of one file: held, the one the group keeps, takes the other's path when it sorts first.
    void KeepFirstName(tagZOA_DUP_FILE* held, const tagZOA_DUP_FILE* other) const;

    // ---- Finishing ----
    int BuildSetList(ZOA_Event* event);
    int BuildSetList(tagZOA_DUP_SIZE* size, ZOA_List<tagZOA_DUP_SIGNATURE*>* list);
    int BuildSetList(tagZOA_DUP_CRC* crc, ZOA_List<tagZOA_DUP_SIGNATURE*>* list);
    int SortDupSetList(ZOA_List<tagZOA_DUP_SIGNATURE*>* list);
    // The saving and e-mailing the command asks for at the end of a run that was neither canceled
    // nor aborted (norv::DupSearchFinish does the work; see DupSearchFinish.h). Their results never
    // change the run's status. 1 when everything asked for was done.
    int FinishSearch();
    // The single steps on the run's report and command.
    int SaveReport();
    int SaveReport(uint32_t format, uint32_t mode, const char* fileName);
    int SaveToDatabase();
    int SendReport();
    int SendReportInline(const char* subject, const char* address);
    int SendReportAttachment(const char* subject, const char* address);

    // ---- Accessors ----
    ZOA_DupReport* GetDupReport() { return &m_report; }
    ZOA_DupCommand* GetDupCommand() { return &m_command; }
    ZUM_PathHash* GetPathHash() { return &m_paths; }
    ZOA_FileScanner* GetFileScanner() { return &m_scanner; }
    ZOA_FileProcessor* GetFileProcessor() { return &m_processor; }
    uint32_t GetDupFiles() const { return m_counters.dupFiles.load(); }
    uint32_t GetDupSets() const { return m_counters.dupSets.load(); }
    uint64_t GetDiskSpace() const { return m_counters.diskSpace.load(); }
    // Once the run is over its sets may leave the report (acted on, excluded): the duplicate
    // counters and status rows then follow the report. 0 while a run is on.
    int TakeReportCounters();
    uint32_t GetTotalDirs() const { return m_counters.totalDirs.load(); }
    double GetFilesPerSec() const { return m_counters.filesPerSec.load(); }
    // Milliseconds of search time.
    uint64_t GetProcessTime() const { return m_counters.processTimeMs.load(); }
    uint32_t GetMaxDupSet() const { return m_maxDupSet; }
    void SetMaxDupSet(uint32_t count) { m_maxDupSet = count; }
    int IsCanceled() const { return m_canceled.load(); }
    void SetCanceled(int canceled) { m_canceled.store(canceled); }
    int IsAborted() const { return m_aborted.load(); }
    uint32_t GetAbortCode() const { return m_abortCode.load(); }
    uint32_t GetSkippedFiles() const { return m_skippedFiles.load(); }
    void SetSkippedFiles(uint32_t count) { m_skippedFiles.store(count); }
    void AddSkippedFile() { m_skippedFiles.fetch_add(1); }
    uint32_t GetDebugLevel() const { return m_debugLevel; }
    void SetDebugLevel(uint32_t level) { m_debugLevel = level; }
    uint32_t GetReadLength() const { return m_readLength; }
    uint32_t GetCrcThreshold() const { return m_crcThreshold; }
    uint32_t GetSessionId() const { return m_sessionId; }
    // What went through each stage of the current or last run (size, partial CRC, signature).
    const norv::DupStage& GetSizeStage() const { return m_sizeStage; }
    const norv::DupStage& GetCrcStage() const { return m_crcStage; }
    const norv::DupStage& GetSignatureStage() const { return m_sigStage; }
    // How far the current or last run has got: busy while the walk runs, then the share of the
    // reading work done (DupSearchProgress.h). Any thread.
    const norv::DupSearchProgress& GetSearchProgress() const { return m_progress; }
    // "Duplicates: N File(s), <wasted space>".
    int BuildProgressString(char* buffer, uint32_t size);

private:
    // The counters progress pollers read while the search thread writes them.
    struct RunCounters {
        std::atomic<uint32_t> totalDirs{0};
        std::atomic<uint32_t> totalFiles{0};
        std::atomic<uint64_t> totalSpace{0};
        std::atomic<uint32_t> dupSets{0};
        std::atomic<uint32_t> dupFiles{0};
        std::atomic<uint64_t> diskSpace{0};
        std::atomic<uint64_t> processTimeMs{0};
        std::atomic<double> filesPerSec{0};
        void Clear();
    };

    // Set-up.
    int InitParamsInput();
    int InitExcludeDirs();
    int AllocTasks();
    // Starts the workers, then the scanner; 0 when either does not start.
    int StartPipeline();
    void ReleaseTasks();
    void ClearQueues();
    // One process-log line per share host lost in the run: the host, its inputs, the reason and
    // how many files and directories could not be reached. The number of such hosts.
    uint32_t ReportLostHosts();
    // Whether an input on a share can be searched; if not, logs why (logon refused, no account,
    // share not found, host not reachable) and returns 0.
    int CheckShareInput(const char* path);
    void ClearStages();
    // One diagnostic line per stage at the end of a run, so that a slow stage shows.
    void ReportStages() const;
    void SetStatusText(const char* text);
    // Stops the scanner and the workers and turns the group tree into the report's sets.
    void EndRun();
    void CountKeptDuplicates();

    // The loop (search thread).
    int HandleTask(ZOA_FileTask* task);
    int HandleScanTask(ZOA_FileTask* task, tagZOA_DUP_SIZE* size);
    int HandleCrcTask(ZOA_FileTask* task, tagZOA_DUP_SIZE* size);
    int HandleSigTask(ZOA_FileTask* task, tagZOA_DUP_SIZE* size);
    int HandleCrcSigTask(ZOA_FileTask* task, tagZOA_DUP_SIZE* size);
    tagZOA_DUP_SIZE* GetSize(uint64_t size);
    // Null when the record cannot be made; *dropped tells a file that was logged and left out.
    tagZOA_DUP_FILE* CreateDupFile(ZOA_FileTask* task, bool* dropped);
    // The CRC record the file joins, made when it is the second file with that CRC. Null when it is
    // the first (*lone: it waits in the index, no record yet) or when memory ran out (reported).
    tagZOA_DUP_CRC* JoinCrc(tagZOA_DUP_SIZE* size, uint32_t crc, tagZOA_DUP_FILE* file, bool* lone);
    int AddSignature(tagZOA_DUP_CRC* crc, tagZOA_DUP_SIZE* size, const uint8_t* signature,
                     tagZOA_DUP_FILE* file);
    void CountOwner(tagZOA_DUP_FILE* file, uint64_t size);
    int SubmitTask(ZOA_FileTask* task, tagZOA_DUP_FILE* file, tagZOA_DUP_SIZE* group, uint32_t type);
    int AddPendingTask(tagZOA_DUP_FILE* file, uint32_t type, uint32_t crc, tagZOA_DUP_SIZE* group);
    int ReleaseTask(ZOA_FileTask* task);
    void FlushProcessQueue();
    bool IsRunOver();
    void UpdateTime(bool final);
    void LogPathFailure(const tagZOA_DUP_FILE* file);
    // Units of a file's first read (partial CRC, or the whole of a small file) and of a whole read.
    uint64_t FirstReadUnits(uint64_t size) const;
    // The walk has ended and every file it handed over is in its size group.
    bool IsWalkOver() const;
    template <class T> T* PoolAlloc();
    tagZOA_DUP_NODE* AppendNode(tagZOA_DUP_NODE** head, tagZOA_DUP_NODE** tail, void* value);

    // Counters: the report's fields and their atomic mirrors, written together.
    void AddTotalFile(uint64_t space);
    void AddDupSet();
    void AddDupFile(uint64_t size);

    ZUM_Config* m_config;
    ZUM_ConfigUser* m_userConfig;
    ZOA_ConfigObj* m_params;
    std::atomic<uint32_t> m_status{ZOA_STATUS_IDLE};
    std::atomic<int> m_stopping{0};
    norv::SmbClient::Run m_shareRun; // from SmbClient::BeginRun, until its EndRun
    // The search thread built the sets before it ended; StopProcess takes it back to 0.
    std::atomic<int> m_setsBuilt{0};
    uint32_t m_readLength = norv::SignatureCalc::kDefaultPartialLength;
    uint32_t m_crcThreshold = ZOA_DUP_CRC_MIN_SIZE;
    uint32_t m_sessionId = 0;
    ZOA_Event m_runGate{1, 1};
    int m_showUsers = 0;
    ZOA_DupCommand m_command;
    std::atomic<int> m_canceled{0};
    std::atomic<int> m_aborted{0};
    std::atomic<uint32_t> m_abortCode{ZOA_NO_ID};
    uint32_t m_signatureType = 0;
    uint32_t m_signatureLength = 32;
    uint32_t m_maxDupSet = 1000;
    uint32_t m_debugLevel = 0;
    uint32_t m_submittedTasks = 0;
    uint32_t m_completedTasks = 0;
    std::atomic<uint32_t> m_skippedFiles{0};
    ZOA_Queue<ZOA_DupPendingTask*> m_pendingTasks;
    ZOA_FastDataQueue<ZOA_FileTask*> m_freeQueue{ZOA_DUP_TASK_COUNT};
    ZOA_FastDataQueue<ZOA_FileTask*> m_processQueue{ZOA_DUP_TASK_COUNT};
    ZOA_FastDataQueue<ZOA_FileTask*> m_outputQueue{ZOA_DUP_TASK_COUNT};
    // The size groups that came to hold a second file, in the order they did: only they can hold
    // sets. The groups themselves live in the pool and are found through the index.
    std::vector<tagZOA_DUP_SIZE*> m_sharedSizes;
    ZOA_ProcessLog m_processLog;
    ZOA_FileScanner m_scanner;
    ZOA_FileProcessor m_processor;
    ZUM_PathHash m_paths;
    std::unique_ptr<ZOA_MemPool1> m_pool;
    ZOA_SearchRuleList* m_rules = nullptr;
    ZOA_DupReport m_report;
    ZOA_DupUpdateCallback m_updateCallback = nullptr;
    void* m_updateCallbackData = nullptr;
    ZOA_DupRunEndCallback m_runEndCallback = nullptr;
    void* m_runEndCallbackData = nullptr;

    mutable std::mutex m_statusLock;
    std::string m_statusText{"Idle"};
    RunCounters m_counters;
    norv::DupStage m_sizeStage;
    norv::DupStage m_crcStage;
    norv::DupStage m_sigStage;
    norv::DupSearchProgress m_progress;

    // The tasks, owned here; the queues only carry them.
    std::vector<std::unique_ptr<ZOA_FileTask>> m_tasks;
    // Tasks re-submitted during one pass, handed to the workers together.
    std::vector<ZOA_FileTask*> m_toProcess;
    std::vector<ZOA_FileTask*> m_toFree;
    norv::DupGroupIndex m_index;
    ZOA_PerfCounter m_stopwatch;
    uint32_t m_lastDirId = ZOA_NO_ID;
    std::string m_lastDir;
    // Owner names by user id (show-users runs).
    std::unordered_map<uint32_t, std::string> m_ownerNames;
    uint32_t m_blockDelay = 0;
};
