// The file scanner: walks a command's inputs on its scanner threads and hands every file it finds
// to the engine in a file task.
//
// The engine owns the tasks: the scanner takes a free task from its input queue, fills it (name,
// directory, extension, full path, size, times, attributes, link flag, hard-link count, identity,
// owner id, and the owner's name when asked) from the one statx it made of the entry, and pushes it
// into its output queue; tasks move in batches, through one feeder at a time (ScanFeeder.h).
// Regular files and symbolic links become tasks; directories are walked (see ScanWalk.h for the
// rules); pipes, sockets and devices are passed over.
//
// Status: ZOA_STATUS_IDLE, ZOA_STATUS_RUNNING, ZOA_STATUS_COMPLETED when every input was walked
// (per-directory errors are in the process log), ZOA_STATUS_ERROR with an abort code when an input
// could not be walked at all, ZOA_STATUS_CANCELED when StopAll ended a running scan. The
// directory-status callback runs on the scanner's threads: status 0 when a directory's listing
// starts, 1 when it and everything below it are done.
#pragma once

#include "zoa/core/ZOA_List.h"
#include "zoa/files/SmbClient.h"
#include "zoa/threads/ZOA_Event.h"
#include "zoa/threads/ZOA_FastDataQueue.h"
#include "zum/scan/ScanFeeder.h"
#include "zum/scan/ScanWalk.h"
#include "zum/scan/ZOA_ExcludeDirs.h"
#include "zum/tasks/ZOA_FileScanTask.h"
#include "zum/tasks/ZOA_FileTask.h"

#include <atomic>
#include <string>
#include <vector>

class ZOA_ConfigObj;
class ZOA_FileScannerW;
class ZOA_ProcessLog;
class ZUM_Command;
class ZUM_ConfigUser;

typedef int (*ZOA_ScanTaskCallback)(ZOA_FileScanTask* task, uint32_t status, void* userData);

// Directory scan modes.
inline constexpr uint32_t ZOA_SCAN_MODE_TOLERANT =
    0; // a directory that fails for a passing reason is tried again
inline constexpr uint32_t ZOA_SCAN_MODE_PERFORMANCE =
    1; // no retries; at least one thread per processor (up to 16)
// Most scanner threads a scan runs.
inline constexpr uint32_t ZOA_MAX_SCAN_THREADS = 64;

class ZOA_FileScanner : public ZOA_Object {
public:
    ZOA_FileScanner(ZUM_ConfigUser* userConfig, ZOA_ProcessLog* processLog);
    ~ZOA_FileScanner() override;

    // Inputs: type 0 directory, 1 file (either is walked as what it turns out to be).
    int AddInput(uint32_t type, const char* path);
    // Every item of an input list (value = type, name = path).
    int AddInputs(ZOA_List<uint32_t>* inputs);
    uint32_t GetInputCount() const { return static_cast<uint32_t>(m_inputs.size()); }

    // Starts the scanner threads, in the share run of the calling thread; 0 when running already,
    // without queues, or when no thread starts.
    int StartProcess();
    // Stops and joins the threads; directories not walked yet are reported canceled. 1.
    int StopAll();
    // StopAll, then no inputs, zero counters, ZOA_STATUS_IDLE, the exclude list back to the system
    // directories.
    int ClearAll();

    uint32_t GetProcessStatus() const { return m_status.load(); }
    void SetProcessStatus(uint32_t status) { m_status.store(status); }
    int IsAborted() const { return m_abortCode.load() != 0 ? 1 : 0; }
    uint32_t GetAbortStatusCode() const { return m_abortCode.load(); }
    // Percent of the directories found so far that are done; 100 once the scan completed.
    uint32_t GetProgress() const;

    ZOA_List<ZOA_FileScannerW*>* GetScannerList() { return &m_workers; }
    const norv::SmbClient::Run& GetShareRun() const { return m_shareRun; }
    ZOA_ExcludeDirs* GetExcludeDirs() { return &m_excludeDirs; }
    uint32_t GetExcludedDirs() const { return m_walk.Counters().excludedDirs.load(); }
    void AddExcludedDir() { m_walk.Counters().excludedDirs.fetch_add(1); }

    uint32_t GetTotalSubTasks() const { return m_walk.Counters().totalTasks.load(); }
    void SetTotalSubTasks(uint32_t n) { m_walk.Counters().totalTasks.store(n); }
    uint32_t GetPendingSubTasks() const { return m_walk.Counters().pendingTasks.load(); }
    void SetPendingSubTasks(uint32_t n) { m_walk.Counters().pendingTasks.store(n); }
    // The most directories that waited for a thread at one time.
    uint32_t GetMaxPendingSubTasks() const { return m_walk.Counters().maxPending.load(); }
    void SetMaxPendingSubTasks(uint32_t n) { m_walk.Counters().maxPending.store(n); }

    uint32_t GetTotalDirs() const { return m_walk.Counters().totalDirs.load(); }
    void SetTotalDirs(uint32_t n) { m_walk.Counters().totalDirs.store(n); }
    void AddTotalDir() { m_walk.Counters().totalDirs.fetch_add(1); }
    uint32_t GetProcessedDirs() const { return m_walk.Counters().processedDirs.load(); }
    void SetProcessedDirs(uint32_t n) { m_walk.Counters().processedDirs.store(n); }
    void AddProcessedDir() { m_walk.Counters().processedDirs.fetch_add(1); }
    void AddDirs(uint32_t total, uint32_t processed) {
        m_walk.Counters().totalDirs.fetch_add(total);
        m_walk.Counters().processedDirs.fetch_add(processed);
    }
    // Files and links handed over so far.
    uint32_t GetScanTasks() const { return m_walk.Counters().files.load(); }
    // Directories and entries that could not be read.
    uint32_t GetScanErrors() const { return m_walk.Counters().errors.load(); }
    void AddScanError() { m_walk.Counters().errors.fetch_add(1); }

    ZOA_FastDataQueue<ZOA_FileTask*>* GetInputQueue() const { return m_inputQueue; }
    void SetInputQueue(ZOA_FastDataQueue<ZOA_FileTask*>* queue) { m_inputQueue = queue; }
    ZOA_FastDataQueue<ZOA_FileTask*>* GetOutputQueue() const { return m_outputQueue; }
    void SetOutputQueue(ZOA_FastDataQueue<ZOA_FileTask*>* queue) { m_outputQueue = queue; }

    ZUM_ConfigUser* GetUserConfig() const { return m_userConfig; }
    ZOA_ConfigObj* GetParams() const { return m_params; }
    void SetParams(ZOA_ConfigObj* params) { m_params = params; }
    ZUM_Command* GetCommand() const { return m_command; }
    void SetCommand(ZUM_Command* command) { m_command = command; }
    ZOA_ProcessLog* GetProcessLog() const { return m_processLog; }
    void SetProcessLog(ZOA_ProcessLog* log) { m_processLog = log; }

    // 0 threads: one per processor.
    uint32_t GetDirScanThreads() const { return m_dirScanThreads; }
    void SetDirScanThreads(uint32_t threads) { m_dirScanThreads = threads; }
    uint32_t GetDirScanMode() const { return m_dirScanMode; }
    void SetDirScanMode(uint32_t mode) { m_dirScanMode = mode; }
    // Kept for the caller; the walk reads none of them.
    uint32_t GetParseDirFlags() const { return m_parseDirFlags; }
    void SetParseDirFlags(uint32_t flags) { m_parseDirFlags = flags; }

    // Also hand every directory over, as a task of type 6 (when it is entered, or with
    // SubmitDirsComp when its listing is complete).
    int GetSubmitDirs() const { return m_submitDirs; }
    void SetSubmitDirs(int on) { m_submitDirs = on; }
    int GetSubmitDirsComp() const { return m_submitDirsComp; }
    void SetSubmitDirsComp(int on) { m_submitDirsComp = on; }
    // Fill the size on disk (allocated bytes).
    int GetUpdateSizeOnDisk() const { return m_updateSizeOnDisk; }
    void SetUpdateSizeOnDisk(int on) { m_updateSizeOnDisk = on; }
    // Fill the owner's user name of each file / of its directory.
    int GetUpdateUserNames() const { return m_updateUserNames; }
    void SetUpdateUserNames(int on) { m_updateUserNames = on; }
    int GetUpdateDirUserNames() const { return m_updateDirUserNames; }
    void SetUpdateDirUserNames(int on) { m_updateDirUserNames = on; }

    const char* GetScanDescription() const { return m_scanDescription; }
    void SetScanDescription(const char* text);

    void SetTaskCallback(ZOA_ScanTaskCallback callback, void* userData) {
        m_taskCallback = callback;
        m_taskCallbackData = userData;
    }
    // The command's pause per file in milliseconds; 0 without a command.
    uint32_t GetFileDelay() const;
    // File tasks the scanner threads hold at this moment.
    uint32_t GetTaskCount();

    // For the scanner threads.
    norv::ScanWalk& GetWalk() { return m_walk; }
    norv::ScanFeeder& GetFeeder() { return m_feeder; }
    const norv::ScanFeeder& GetFeeder() const { return m_feeder; }
    ZOA_Event& GetStopEvent() { return m_stopEvent; }

private:
    static int DirectoryEvent(ZOA_FileScanTask* task, uint32_t status, void* self);
    static void WalkEnded(void* self);
    void DeleteWorkers();
    uint32_t ThreadCount() const;

    ZUM_ConfigUser* m_userConfig;
    ZOA_ProcessLog* m_processLog;
    ZOA_ConfigObj* m_params = nullptr;
    ZUM_Command* m_command = nullptr;
    ZOA_FastDataQueue<ZOA_FileTask*>* m_inputQueue = nullptr;
    ZOA_FastDataQueue<ZOA_FileTask*>* m_outputQueue = nullptr;
    ZOA_List<ZOA_FileScannerW*> m_workers;
    norv::SmbClient::Run m_shareRun; // set before the workers start
    ZOA_ExcludeDirs m_excludeDirs;
    std::vector<norv::ScanInput> m_inputs;
    norv::ScanWalk m_walk;
    norv::ScanFeeder m_feeder{this};
    ZOA_Event m_stopEvent{1, 0};
    std::atomic<uint32_t> m_status{ZOA_STATUS_IDLE};
    std::atomic<uint32_t> m_abortCode{0};
    uint32_t m_dirScanThreads = 2;
    uint32_t m_dirScanMode = ZOA_SCAN_MODE_TOLERANT;
    uint32_t m_parseDirFlags = 0;
    int m_submitDirs = 0;
    int m_submitDirsComp = 0;
    int m_updateSizeOnDisk = 0;
    int m_updateUserNames = 0;
    int m_updateDirUserNames = 0;
    char m_scanDescription[ZOA_MAX_NAME] = {};
    ZOA_ScanTaskCallback m_taskCallback = nullptr;
    void* m_taskCallbackData = nullptr;
};
