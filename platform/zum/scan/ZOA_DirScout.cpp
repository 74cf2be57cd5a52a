/*
 * Runs one directory walk on its own thread and turns its visits into counts and callbacks.
 * Explore copies the inputs, resets the counters and starts the thread; ThreadFunc drives the
 * walk, which calls OnDirectoryStart and OnFile back on this object. A callback that returns 0
 * sets m_refused, which ThreadFunc reads afterwards to choose the final status. Callbacks and the
 * log are to be set before Explore, since the thread reads them without a lock.
 */
#include "zum/scan/ZOA_DirScout.h"

#include "zoa/core/ZOA_Report.h"

#include <sys/stat.h>

ZOA_DirScout::ZOA_DirScout() {
    if (!m_readyEvent.IsValid() || !m_excludeDirs.IsValid()) m_valid = 0;
}

// The thread works on the members, so it must have ended before they are destroyed.
ZOA_DirScout::~ZOA_DirScout() {
    StopProcess();
}

int ZOA_DirScout::Explore(ZOA_List<uint32_t>* inputs, ZUM_ConfigUser* userConfig, uint32_t flags) {
    if (m_status.load() == ZOA_STATUS_RUNNING) {
        ZOA_REPORT(ZOA_LEVEL_WARNING, "ZOA_DirScout::Explore: Already running");
        return 0;
    }
    StopProcess(); // joins the thread of the last walk
    m_inputDirs.Clear();
    if (inputs)
        for (ZOA_ListItem<uint32_t>& item : *inputs)
            if (item.GetName()) m_inputDirs.AddItemToTail(item.GetData(), item.GetName());
    m_userConfig = userConfig;
    m_flags = flags;
    m_totalDirs = 0;
    m_totalFiles = 0;
    m_totalSpace = 0;
    m_refused = false;
    m_results.Clear();
    m_readyEvent.Reset();
    // Set before the thread starts; set later, it could overwrite the final status of a very short
    // walk.
    m_status.store(ZOA_STATUS_RUNNING);
    uint32_t error = 0;
    if (!Lock(&error)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DirScout::Explore: cannot start thread (ERR:%" PRIu32 ")", error);
        m_status.store(ZOA_STATUS_ERROR);
        m_readyEvent.Set();
        return 0;
    }
    return 1;
}

int ZOA_DirScout::StopProcess() {
    // The walk is told to stop first, because Unlock waits for the thread to end.
    m_walk.Stop();
    Unlock("ZOA_DirScout::StopProcess");
    return 1;
}

uint32_t ZOA_DirScout::ThreadFunc() {
    std::vector<norv::ScanInput> inputs;
    for (ZOA_ListItem<uint32_t>& item : m_inputDirs)
        inputs.push_back({item.GetData(), item.GetName()});
    m_walk.SetExcludeDirs(&m_excludeDirs);
    m_walk.SetProcessLog(m_processLog);
    m_walk.Begin(inputs, 1);
    m_walk.Run(*this);
    m_walk.Finish();
    m_totalDirs = m_walk.Counters().totalDirs.load();

    uint32_t status = ZOA_STATUS_COMPLETED;
    // A refusal or an abort also leaves the walk unfinished, so it is tested before the canceled
    // case.
    if (m_refused || m_walk.IsAborted())
        status = ZOA_STATUS_ERROR;
    else if (!m_walk.IsComplete())
        status = ZOA_STATUS_CANCELED;
    m_results.Clear();
    m_results.AddField("TotalDirectories", m_totalDirs.load());
    m_results.AddField("TotalFiles", m_totalFiles.load());
    m_results.AddField("TotalSpace", m_totalSpace.load());
    m_results.AddField("Status", status);
    m_results.AddField("ErrorCode", m_walk.GetAbortCode());
    // Status and event come last, so whoever waits on the event finds the results filled in.
    m_status.store(status);
    m_readyEvent.Set();
    return 1;
}

bool ZOA_DirScout::OnDirectoryStart(ZOA_FileScanTask* dir) {
    if (!(m_flags & ZOA_SCOUT_DIRECTORIES) || !m_callback) return true;
    if (m_callback(1, dir->GetPath(), m_callbackData)) return true;
    m_refused = true;
    return false;
}

bool ZOA_DirScout::OnFile(ZOA_FileScanTask*, std::string_view dirPath, std::string_view name,
                          const norv::FileStat& st) {
    // Counted before the type test, so a symbolic link adds to the files but not to the space.
    m_totalFiles.fetch_add(1, std::memory_order_relaxed);
    if (!S_ISREG(st.mode)) return true;
    m_totalSpace.fetch_add(st.size, std::memory_order_relaxed);
    if (!(m_flags & ZOA_SCOUT_FILES) || !m_callback) return true;
    m_path.assign(dirPath);
    // The root already ends in a slash: "/" and "a" give "/a", "/b" and "a" give "/b/a".
    if (m_path.empty() || m_path.back() != '/') m_path += '/';
    m_path.append(name);
    if (m_callback(0, m_path.c_str(), m_callbackData)) return true;
    m_refused = true;
    return false;
}
