// The directory walk under the scanner and the directory scout: any number of worker threads take
// directories from one shared stack, list each with getdents64 and look at every entry with one
// statx relative to the directory's descriptor.
//
// Rules of the walk:
//   - symbolic links are entries, never followed (an input that is a link to a directory is
//     followed: the user named it);
//   - a directory is walked once per view of it: per mount, device and inode (statx's mount id).
//     Met again in the same mount (overlapping inputs, a link named as an input) it is passed
//     over; met again below itself it is a loop and goes to the process log. Reached through
//     another mount (a bind mount, even of its own root inside itself) it is walked again, since
//     mounts belong to paths and that view may show other directories below it; its files are
//     then handed over once per view (the engine keeps a file once in its sets, by device and
//     inode). So what is walked does not depend on which worker or input reaches a directory
//     first;
//   - a file named as an input is not handed over a second time by the walk of a directory that
//     holds it;
//   - excluded directories (ZOA_ExcludeDirs) are not entered;
//   - pipes, sockets and devices are passed over without being opened;
//   - per-directory and per-entry errors go to the process log and the walk goes on; an input
//     that cannot be walked at all aborts the walk with its error code.
#pragma once

#include "zoa/files/ZOA_VirtualFile.h"
#include "zum/tasks/ZOA_FileScanTask.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

class ZOA_ExcludeDirs;
class ZOA_ProcessLog;

namespace norv {

// One per worker thread; called only from that thread.
class ScanVisitor {
public:
    virtual ~ScanVisitor() = default;
    // A regular file or a symbolic link (its own facts). false stops the whole walk.
    virtual bool OnFile(ZOA_FileScanTask* dir, std::string_view dirPath, std::string_view name,
                        const FileStat& st) = 0;
    // A directory was entered (opened, not excluded, not seen before). false stops the walk.
    virtual bool OnDirectoryStart(ZOA_FileScanTask*) { return true; }
    // The listing of dir has ended (directories below it may still be waiting).
    virtual void OnDirectoryEnd(ZOA_FileScanTask*) {}
    // No directory is waiting: the worker is about to sleep until one comes (or the walk ends).
    // Whatever it holds back must go now, or another worker may wait for it forever.
    virtual void OnIdle() {}
    // The worker is about to leave the walk.
    virtual void OnLeave() {}
};

// What a walk counts; owners may also set them (before a walk) or add to them.
struct ScanCounters {
    std::atomic<uint32_t> totalDirs{0};     // directories entered
    std::atomic<uint32_t> processedDirs{0}; // directory tasks finished (entered, excluded or failed)
    std::atomic<uint32_t> excludedDirs{0};
    std::atomic<uint32_t> errors{0};
    std::atomic<uint32_t> totalTasks{0};   // directory tasks made
    std::atomic<uint32_t> pendingTasks{0}; // directory tasks waiting for a worker
    std::atomic<uint32_t> maxPending{0};
    std::atomic<uint32_t> files{0}; // files and links handed to visitors

    void Clear() {
        for (std::atomic<uint32_t>* c : {&totalDirs, &processedDirs, &excludedDirs, &errors, &totalTasks,
                                         &pendingTasks, &maxPending, &files})
            c->store(0);
    }
};

struct ScanInput {
    uint32_t type; // 0 directory, 1 file; either is walked as what it turns out to be
    std::string path;
};

class ScanWalk {
public:
    // Status 0 when a directory's listing starts, 1 when it and everything below are done.
    using DirectoryCallback = int (*)(ZOA_FileScanTask* task, uint32_t status, void* userData);
    // Called once, by the last worker to leave the walk (complete, aborted or stopped).
    using EndCallback = void (*)(void* userData);

    ScanWalk();
    ~ScanWalk();
    ScanWalk(const ScanWalk&) = delete;
    ScanWalk& operator=(const ScanWalk&) = delete;

    void SetExcludeDirs(const ZOA_ExcludeDirs* excludes) { m_excludes = excludes; }
    void SetProcessLog(ZOA_ProcessLog* log) { m_log = log; }
    void SetDirectoryCallback(DirectoryCallback callback, void* userData) {
        m_dirCallback = callback;
        m_dirCallbackData = userData;
    }
    void SetEndCallback(EndCallback callback, void* userData) {
        m_endCallback = callback;
        m_endCallbackData = userData;
    }
    // Retry a directory once after a transient failure (EAGAIN, ENOMEM, ESTALE, EBUSY).
    void SetRetryTransient(bool retry) { m_retryTransient = retry; }

    // Prepares a walk of the inputs by workers threads; forgets the previous walk (call Finish
    // first). An empty input list is complete at once.
    void Begin(const std::vector<ScanInput>& inputs, uint32_t workers);
    // The body of one worker thread: returns when the walk is over, stopped or aborted.
    void Run(ScanVisitor& visitor);
    // A worker counted by Begin that will never call Run (its thread did not start).
    void AbandonWorker();
    // Makes every worker leave soon. Thread-safe; callable from a visitor.
    void Stop();
    // A visitor that keeps a directory task beyond its OnFile call (to use its path and facts
    // later) holds it, and releases it when done; the directory counts as done only after that.
    // With canceled set, the hold was dropped because the scan stopped: the directory was not
    // walked to its end.
    void Hold(ZOA_FileScanTask* task) { task->m_pending.fetch_add(1); }
    void Release(ZOA_FileScanTask* task, bool canceled = false);
    // Once no worker runs: every task still waiting is canceled (result 0, ZOA_ERR_CANCELED) and
    // gets its done call, and is freed.
    void Finish();

    bool IsStopped() const { return m_stop.load(std::memory_order_relaxed); }
    // Directories wait for a worker to take them.
    bool HasWaitingDirectories() const { return m_waitingDirs.load(std::memory_order_relaxed) != 0; }
    bool IsComplete() const { return m_complete.load(); }
    bool IsAborted() const { return m_abortCode.load() != 0; }
    uint32_t GetAbortCode() const { return m_abortCode.load(); }

    ScanCounters& Counters() { return m_counters; }
    const ScanCounters& Counters() const { return m_counters; }

private:
    struct FileId {
        uint64_t device;
        uint64_t inode;
        bool operator==(const FileId&) const = default;
    };
    struct FileIdHash {
        size_t operator()(const FileId& id) const {
            return std::hash<uint64_t>()(id.inode ^ (id.device << 32));
        }
    };
    // A directory as one mount shows it; mount 0 where the system gives no mount id.
    struct DirId {
        uint64_t mount;
        uint64_t device;
        uint64_t inode;
        bool operator==(const DirId&) const = default;
    };
    struct DirIdHash {
        size_t operator()(const DirId& id) const {
            return std::hash<uint64_t>()(id.inode ^ (id.device << 32) ^ (id.mount * 0x9E3779B97F4A7C15ull));
        }
    };

    enum ErrorKind { kDirError, kFileError, kLoopError };

    void Walk(ZOA_FileScanTask* task, ScanVisitor& visitor, char* buffer, size_t bufferSize);
    // A directory of a share reached without a mount (ScanWalkShare.cpp).
    void WalkShare(ZOA_FileScanTask* task, ScanVisitor& visitor);
    bool WalkInput(ZOA_FileScanTask* task, ScanVisitor& visitor);
    int OpenDirectory(ZOA_FileScanTask* task);
    bool EnterDirectory(ZOA_FileScanTask* task, int fd);
    bool ListDirectory(ZOA_FileScanTask* task, int fd, ScanVisitor& visitor, char* buffer, size_t bufferSize);
    void AddChild(ZOA_FileScanTask* parent, std::string_view name);
    void Push(ZOA_FileScanTask* task);
    void Fail(ZOA_FileScanTask* task, uint32_t code, ErrorKind kind);
    void LogError(const std::string& name, ErrorKind kind, uint32_t code);
    void Abort(uint32_t code);
    void DirectoryEvent(ZOA_FileScanTask* task, uint32_t status);

    const ZOA_ExcludeDirs* m_excludes = nullptr;
    ZOA_ProcessLog* m_log = nullptr;
    DirectoryCallback m_dirCallback = nullptr;
    void* m_dirCallbackData = nullptr;
    EndCallback m_endCallback = nullptr;
    void* m_endCallbackData = nullptr;
    bool m_retryTransient = false;

    std::mutex m_lock; // the stack and the wake-ups
    std::condition_variable m_wake;
    std::vector<ZOA_FileScanTask*> m_stack;
    std::atomic<size_t> m_waitingDirs{0}; // the stack's length, read without the lock
    uint32_t m_waiting = 0;

    std::mutex m_seenLock;
    std::unordered_set<DirId, DirIdHash> m_seen;
    // Files named as inputs that have one name only: a directory walk that meets one of them
    // again passes it over (files of several names are the engine's to tell apart).
    std::unordered_set<FileId, FileIdHash> m_fileInputs;

    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_complete{false};
    std::atomic<uint32_t> m_abortCode{0};
    std::atomic<uint32_t> m_liveRoots{0};
    std::atomic<uint32_t> m_activeWorkers{0};
    ScanCounters m_counters;
};

} // namespace norv
