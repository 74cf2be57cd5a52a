// Searches the files of a loaded duplicate report with a plain file-search command and collects
// the hits in a search report, on its own thread, reporting progress so that a progress dialog can
// follow it.
//
// Rules that hold for every search:
//   - every file of every set is evaluated in list order against the command's rules; each hit
//     goes to the search report (ZOA_SearchReport::AddResult) with the file's owner name;
//   - the search report refusing a hit because it is full (ZOA_ERR_SEARCH_MAX_RESULTS,
//     ZOA_ERR_SEARCH_POOL_FULL) ends the search as a completed one; any other refusal fails it;
//   - a stop request ends the walk after the current set; the hits so far stay in the search report;
//   - progress counts the files walked against the report's total files (all files the duplicate
//     search scanned), so it usually stays below 100 until the end;
//   - status, status text, progress and figures are atomics, read by other threads while the
//     search runs; the status texts are constants, so a reader never sees a text being rewritten.
// The duplicate report, the command and the search report belong to the caller, who keeps them
// alive and unchanged until the search has ended; afterwards the caller stores the figures in the
// search report (ZOA_SearchReport::UpdateResults).
#pragma once

#include "zoa/core/ZOA_ProgressObj.h"
#include "zoa/threads/ZOA_ThreadObj.h"

#include <atomic>
#include <memory>

class ZOA_ConfigObj;
class ZOA_DupFile;
class ZOA_DupReport;
class ZOA_FileTask;
class ZOA_SearchCommand;
class ZOA_SearchReport;
class ZOA_UserList;
class ZUM_Config;
class ZUM_ConfigUser;
class ZUM_PathHash;

class ZOA_DupFinder : public ZOA_ProgressObj, public ZOA_ThreadObj {
public:
    // The three pointers are kept, not owned; they go to the command's Init.
    ZOA_DupFinder(ZUM_Config* config, ZUM_ConfigUser* userConfig, ZOA_ConfigObj* params);
    ~ZOA_DupFinder() override;
    ZOA_DupFinder(const ZOA_DupFinder&) = delete;
    ZOA_DupFinder& operator=(const ZOA_DupFinder&) = delete;

    void Destroy() override { delete this; }

    // Starts the search (a running one is stopped first). 0 with status 10 and nothing reported
    // when an argument is null, the owner "Unknown" cannot be added to the search report or the
    // command's rules cannot be prepared; 0 with status 0, the code kept as status code and
    // reported at level 5 when the thread cannot start; else 1.
    int StartSearch(ZOA_DupReport* report, ZOA_SearchCommand* command, ZOA_SearchReport* searchReport);
    // Unless idle: stops and joins the thread; status 10. 1.
    int StopAll();
    // StopAll; status 10, status code, progress, processed files and totals 0, "Idle". 1.
    int ClearAll();
    int Init() { return ClearAll(); }

    uint32_t ThreadFunc() override;

    // ---- Progress ----
    uint32_t GetProgress() override { return m_progress.load(); }
    void SetProgress(uint32_t progress) override { m_progress.store(progress); }
    // 10 idle, 11 running, 1 completed, 0 failed.
    uint32_t GetProcessStatus() override { return m_status.load(); }
    const char* GetStatusString() override { return m_statusString.load(); }
    uint32_t GetTotalFiles() override { return m_totalFiles.load(); }
    uint64_t GetTotalSpace() override { return m_totalSpace.load(); }

    // The code of a failed thread start.
    uint32_t GetStatusCode() const { return m_statusCode.load(); }
    // Files evaluated so far.
    uint32_t GetProcessedFiles() const { return m_processedFiles.load(); }
    // Milliseconds the last search took.
    uint64_t GetProcessTime() const { return m_processTime.load(); }
    // Total files / process time in seconds; 0 when the search took no measurable time.
    double GetFilesPerSec() const { return m_filesPerSec.load(); }

private:
    // Walks the sets; 1, or 0 with the first failure's code.
    int DoSearch(uint32_t* error);
    // Evaluates one file and hands a hit to the search report; 0 with its refusal's code.
    int ProcessFile(ZOA_DupFile* file, uint32_t* error);

    ZUM_Config* m_config;
    ZUM_ConfigUser* m_userConfig;
    ZOA_ConfigObj* m_params;
    std::atomic<const char*> m_statusString;
    std::atomic<uint32_t> m_status{ZOA_STATUS_IDLE};
    std::atomic<uint32_t> m_statusCode{0};
    ZOA_DupReport* m_report = nullptr;
    const ZUM_PathHash* m_pathHash = nullptr;
    const ZOA_UserList* m_userList = nullptr;
    ZOA_SearchCommand* m_command = nullptr;
    ZOA_SearchReport* m_searchReport = nullptr;
    std::atomic<uint32_t> m_progress{0};
    std::atomic<uint32_t> m_processedFiles{0};
    std::atomic<uint32_t> m_totalFiles{0};
    std::atomic<uint64_t> m_totalSpace{0};
    std::atomic<uint64_t> m_processTime{0};
    std::atomic<double> m_filesPerSec{0};
    std::unique_ptr<ZOA_FileTask> m_task; // reused for every file: a task is large
};
