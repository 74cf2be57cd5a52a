// The directory scout: a plain walk of some inputs on a thread of its own, calling the caller back
// for the entries it finds and counting directories, files and their space. The programs use it to
// look at inputs before a search (the self-test builds its expected answer with it).
//
// It walks by the scanner's rules (ScanWalk.h) with the system directories excluded, and counts
// files as the engine does: every regular file and symbolic link is a file, the space is that of
// the regular files. Flags choose the callbacks: ZOA_SCOUT_DIRECTORIES calls back with a nonzero
// first argument for each directory entered, ZOA_SCOUT_FILES with 0 for each regular file (links
// are counted but never called back: they are never duplicates). A callback that returns 0 stops
// the walk, which then ends with ZOA_STATUS_ERROR.
//
// Status: ZOA_STATUS_IDLE, ZOA_STATUS_RUNNING, ZOA_STATUS_COMPLETED when done, ZOA_STATUS_ERROR when
// failed (a callback refused, or an input could not be walked), ZOA_STATUS_CANCELED when stopped.
// The ready event is set when a walk ends.
#pragma once

#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_List.h"
#include "zoa/threads/ZOA_Event.h"
#include "zoa/threads/ZOA_ThreadObj.h"
#include "zum/scan/ScanWalk.h"
#include "zum/scan/ZOA_ExcludeDirs.h"

#include <atomic>
#include <string>

class ZOA_ProcessLog;
class ZUM_ConfigUser;

typedef int (*ZOA_DirScoutCallback)(uint32_t isDirectory, const char* path, void* userData);

inline constexpr uint32_t ZOA_SCOUT_DIRECTORIES = 0x08;
inline constexpr uint32_t ZOA_SCOUT_FILES = 0x10;

class ZOA_DirScout : public ZOA_ThreadObj, public norv::ScanVisitor {
public:
    ZOA_DirScout();
    ~ZOA_DirScout() override;

    // Copies the inputs (value = type, name = path) and starts the walk. 0 when a walk is running
    // or the thread cannot start.
    int Explore(ZOA_List<uint32_t>* inputs, ZUM_ConfigUser* userConfig, uint32_t flags);
    // Stops a running walk and waits for its thread; 1.
    int StopProcess();

    uint32_t GetProcessStatus() const { return m_status.load(); }
    ZOA_Event* GetReadyEvent() { return &m_readyEvent; }
    ZOA_List<uint32_t>* GetInputDirs() { return &m_inputDirs; }
    ZOA_ExcludeDirs* GetExcludeDirs() { return &m_excludeDirs; }
    // Per-directory errors go here when a log is given.
    void SetProcessLog(ZOA_ProcessLog* log) { m_processLog = log; }
    ZUM_ConfigUser* GetUserConfig() const { return m_userConfig; }

    uint32_t GetTotalDirectories() const { return m_totalDirs.load(); }
    void SetTotalDirectories(uint32_t n) { m_totalDirs.store(n); }
    uint32_t GetTotalFiles() const { return m_totalFiles.load(); }
    void SetTotalFiles(uint32_t n) { m_totalFiles.store(n); }
    uint64_t GetTotalSpace() const { return m_totalSpace.load(); }
    void SetTotalSpace(uint64_t n) { m_totalSpace.store(n); }
    // After a walk: "TotalDirectories", "TotalFiles", "TotalSpace", "Status", "ErrorCode".
    ZOA_ConfigObj* GetResults() { return &m_results; }

    void SetProcessCallback(ZOA_DirScoutCallback callback, void* userData) {
        m_callback = callback;
        m_callbackData = userData;
    }

    uint32_t ThreadFunc() override;
    bool OnFile(ZOA_FileScanTask* dir, std::string_view dirPath, std::string_view name,
                const norv::FileStat& st) override;
    bool OnDirectoryStart(ZOA_FileScanTask* dir) override;

private:
    norv::ScanWalk m_walk;
    ZOA_ExcludeDirs m_excludeDirs;
    ZOA_List<uint32_t> m_inputDirs;
    ZOA_ConfigObj m_results{"Results"};
    ZOA_Event m_readyEvent{1, 0};
    ZOA_ProcessLog* m_processLog = nullptr;
    ZUM_ConfigUser* m_userConfig = nullptr;
    uint32_t m_flags = 0;
    ZOA_DirScoutCallback m_callback = nullptr;
    void* m_callbackData = nullptr;
    std::atomic<uint32_t> m_status{ZOA_STATUS_IDLE};
    std::atomic<uint32_t> m_totalDirs{0};
    std::atomic<uint32_t> m_totalFiles{0};
    std::atomic<uint64_t> m_totalSpace{0};
    bool m_refused = false;
    std::string m_path; // the path handed to the callback, reused
};
