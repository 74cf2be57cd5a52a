// A worker thread of the duplicate action processor: takes planned actions from the processor's
// work queue and carries them out on the disk (shortcut, delete, move, compress, compress and
// move, hard link), counting successes, failures and freed bytes in the processor and logging
// per-file problems in its process log. A failure that makes further work pointless (a target
// that cannot be created or written, a ZIP archive that cannot be made) also stores its code in
// the processor and sets the abort event.
//
// Nothing is lost on the way: before any step that removes or replaces the duplicate, the planned
// action is checked against the disk (DupActionCheck.h) and skipped with a process-log entry when
// the files are no longer what the search saw; every step then acts relative to the directories
// the check holds, never through a path again. Links are made under a short temporary name and
// swapped in; moves, copies and archives never overwrite; a copy or archive that did not complete
// is removed, and the duplicate goes only after its copy or archive is complete. A failure that
// concerns one file (an odd or long name, a file too large to write) is logged and the run goes on.
//
// Private to the core library: only the processor creates workers.
#pragma once

#include "engine/DupActionCheck.h"
#include "model/ZOA_DupActionRecord.h"
#include "zoa/threads/ZOA_FastDataQueue.h"
#include "zoa/threads/ZOA_ThreadObj.h"

#include <atomic>

class ZOA_DupActionProc;
class ZOA_Event;
class ZOA_ProcessLog;
class ZUM_PathHash;

// Worker states.
inline constexpr uint32_t ZOA_WORKER_FAILED = 0;
inline constexpr uint32_t ZOA_WORKER_ENDED = 1;
inline constexpr uint32_t ZOA_WORKER_IDLE = 10;
inline constexpr uint32_t ZOA_WORKER_RUNNING = 11;

class ZOA_DupActionProcW : public ZOA_ThreadObj {
public:
    ZOA_DupActionProcW(ZOA_DupActionProc* processor, ZOA_FastDataQueue<tagZOA_DUP_ACTION*>* workQueue,
                       ZOA_Event* pauseEvent, ZOA_Event* abortEvent, ZUM_PathHash* paths,
                       ZOA_ProcessLog* log);
    ~ZOA_DupActionProcW() override;

    // 0 when the thread already runs (warning) or cannot be started (status 0).
    int Start();
    // Stops and joins the thread. 1.
    int Stop();

    uint32_t GetWorkerId() const { return m_workerId; }
    void SetWorkerId(uint32_t id) { m_workerId = id; }
    // 10 idle, 11 running, 1 ended, 0 failed.
    uint32_t GetStatus() const { return m_status.load(); }
    // Actions finished since the last Start.
    uint32_t GetProcessed() const { return m_processed.load(); }

    uint32_t ThreadFunc() override;

private:
    // 1 when the action succeeded; every failure is logged here.
    int DoAction(tagZOA_DUP_ACTION* action);
    // Shortcut (a symbolic link) or hard link in place of the duplicate.
    int DoLink(const tagZOA_DUP_ACTION* action, const char* duplicate, const char* original,
               const norv::DupActionFiles& files);
    int DoDelete(const tagZOA_DUP_ACTION* action, const char* duplicate, const norv::DupActionFiles& files);
    int DoMove(const tagZOA_DUP_ACTION* action, const char* duplicate, const norv::DupActionFiles& files);
    int DoCompress(const tagZOA_DUP_ACTION* action, const char* duplicate, const norv::DupActionFiles& files);
    // The bytes that removing the duplicate's name freed: its size when that was its last name.
    uint64_t FreedByDuplicate(const tagZOA_DUP_ACTION* action, const norv::HeldEntry& duplicate);

    // Logs a per-file failure with the description of code: "message (description)".
    void LogError(const char* object, const char* message, uint32_t code);
    // Logs a failure that ends the run: the processor keeps the code and the abort event is set.
    void LogFatal(const char* object, const char* message, uint32_t code);
    // A failure at the place where results go: fatal (a full disk, a missing target), unless it
    // concerns this file alone (its name, its size, its permissions).
    void LogPlaceError(const char* object, const char* message, uint32_t code);

    uint32_t m_workerId = ZOA_NO_ID;
    std::atomic<uint32_t> m_status{ZOA_WORKER_IDLE};
    std::atomic<uint32_t> m_processed{0};
    ZOA_FastDataQueue<tagZOA_DUP_ACTION*>* m_workQueue;
    ZOA_DupActionProc* m_processor;
    ZUM_PathHash* m_paths;
    ZOA_ProcessLog* m_log;
    ZOA_Event* m_pauseEvent;
    ZOA_Event* m_abortEvent;
};
