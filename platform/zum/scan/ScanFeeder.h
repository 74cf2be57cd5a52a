// Between the scanner's threads and the engine's task queues: the threads list directories and
// look at entries in parallel and hand what they found over in batches of records; one thread at a
// time (whichever hands a batch over when no one else is feeding) turns the records into file
// tasks: it takes free tasks from the input queue and pushes filled ones into the output queue, a
// handful at a time. The queues then see a single producer working in batches, which keeps the
// engine's side of them cheap however many threads walk.
//
// A thread that hands a batch over feeds only while free tasks are there: when they run out it
// leaves the records waiting and walks on, so the walk does not wait on the reads. Records wait in
// memory only up to a bound; a thread with more to hand over, or with nothing left to walk, takes
// the feeding role itself, waiting for it and for free tasks if need be, until there is room (the
// engine is slow or paused) or no record is left. Nothing is held back while the feeder waits for
// free tasks, and the feeder hands every filled task on before it lets the role go.
#pragma once

#include "zoa/files/ZOA_VirtualFile.h"
#include "zum/tasks/ZOA_FileScanTask.h"

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class ZOA_FileScanner;
class ZOA_FileTask;

namespace norv {

// Entries found by one thread, with their names in one buffer.
class ScanBatch {
public:
    // The directory path of an entry is its directory task's path, unless the walk gave another
    // (an input that names a file).
    static constexpr uint32_t kTaskPath = 0xFFFFFFFFu;

    struct Entry {
        ZOA_FileScanTask* dir; // held (ScanWalk::Hold) until the entry is used
        uint32_t nameOffset;
        uint32_t nameLength;
        uint32_t dirOffset;
        uint32_t dirLength; // kTaskPath: the directory task's path
        uint32_t type;      // ZOA_TASK_SCAN, or ZOA_TASK_DIR for the directory itself
        bool last;          // the last file of its directory
        FileStat st;
    };

    void Add(ZOA_FileScanTask* dir, std::string_view dirPath, std::string_view name, const FileStat& st,
             uint32_t type);
    std::string_view NameOf(const Entry& e) const {
        return std::string_view(m_names).substr(e.nameOffset, e.nameLength);
    }
    std::string_view DirPathOf(const Entry& e) const {
        return e.dirLength == kTaskPath ? std::string_view(e.dir->GetPathText())
                                        : std::string_view(m_names).substr(e.dirOffset, e.dirLength);
    }
    std::vector<Entry>& Entries() { return m_entries; }
    size_t Size() const { return m_entries.size(); }
    bool Empty() const { return m_entries.empty(); }
    void Clear() {
        m_entries.clear();
        m_names.clear();
    }

private:
    std::vector<Entry> m_entries;
    std::string m_names;
};

class ScanFeeder {
public:
    explicit ScanFeeder(ZOA_FileScanner* scanner) : m_scanner(scanner) {}
    ~ScanFeeder();
    ScanFeeder(const ScanFeeder&) = delete;
    ScanFeeder& operator=(const ScanFeeder&) = delete;

    // Before a scan: tasks move between the queues batchSize at a time.
    void Begin(uint32_t batchSize);
    // Takes the batch's entries (batch comes back empty) and feeds them, unless another thread is
    // feeding already (it will take them). Waits while too many records wait.
    void Submit(ScanBatch& batch, uint32_t workerId);
    // Feeds until no record waits, waiting for the role if another thread has it. A thread that
    // has only run out of directories (idle) stops as soon as the walk has one for it again.
    void Drain(uint32_t workerId, bool idle = false);
    // Once the threads stopped: waiting records are dropped (their directories released), tasks
    // go back to the queues.
    void Discard();
    // File tasks the feeding thread holds; the id of that thread (ZOA_NO_ID when none).
    uint32_t GetHeldTasks() const { return m_heldTasks.load(); }
    uint32_t GetFeederId() const { return m_feederId.load(); }

private:
    // How feeding went: every record became a task, the free tasks ran out (a feeder that does not
    // wait), or the scan stopped.
    enum class Fed { All, OutOfTasks, Stopped };
    // Whether a feeder waits for free tasks: never (it has walking to do), while the walk has no
    // directory waiting (it is idle), or always (records must go).
    enum class Wait { Never, WhileIdle, Always };

    void TryFeed(uint32_t workerId);
    void Feed(uint32_t workerId, Wait wait);
    // Turns waiting records into tasks; stops when it would wait for a free task beyond what wait
    // allows, and leaves the records not fed waiting. Holds no task back when it returns.
    Fed FeedAll(Wait wait);
    void DropEntries(ScanBatch& batch, size_t from);
    Fed Fill(ScanBatch& batch, ScanBatch::Entry& e, Wait wait);
    // A free task; null when the scan stopped or when it would have to wait beyond what wait allows.
    ZOA_FileTask* TakeFreeTask(Wait wait);
    bool MayWait(Wait wait) const;
    void FlushFilled();
    void ReturnFree();
    const std::string& OwnerName(uint32_t uid);

    ZOA_FileScanner* m_scanner;
    uint32_t m_batchSize = 1;

    std::mutex m_pendingLock;
    std::vector<ScanBatch> m_pending;
    std::vector<ScanBatch> m_spare; // emptied batches, their buffers kept
    size_t m_pendingEntries = 0;

    // The feeder's state: only the thread that holds m_feedLock touches it.
    std::mutex m_feedLock;
    std::vector<ZOA_FileTask*> m_free;
    std::vector<ZOA_FileTask*> m_filled;
    std::vector<ScanBatch> m_work;
    std::vector<ScanBatch> m_left; // records a feeder without free tasks gives back
    uint32_t m_ownerUid = ZOA_NO_ID;
    std::string m_ownerName;
    std::atomic<uint32_t> m_heldTasks{0};
    std::atomic<uint32_t> m_feederId{ZOA_NO_ID};
};

} // namespace norv
