#include "zum/scan/ScanFeeder.h"

#include "zoa/core/ZOA_Report.h"
#include "zoa/files/ZOA_FileInfo.h"
#include "zoa/files/ZOA_FileOwner.h"
#include "zum/logs/ZOA_ProcessLog.h"
#include "zum/scan/ZOA_FileScanner.h"

#include <algorithm>
#include <sys/stat.h>

namespace norv {

namespace {

// Records that may wait for the feeder: enough to keep it busy, little memory (about 2 MiB).
constexpr size_t kScanMaxPendingEntries = 16384;
// Emptied batches kept for reuse.
constexpr size_t kScanSpareBatches = 32;

} // namespace

void ScanBatch::Add(ZOA_FileScanTask* dir, std::string_view dirPath, std::string_view name,
                    const FileStat& st, uint32_t type) {
    Entry e{dir,
            static_cast<uint32_t>(m_names.size()),
            static_cast<uint32_t>(name.size()),
            0,
            kTaskPath,
            type,
            false,
            st};
    m_names.append(name);
    if (dirPath.data() != dir->GetPathText().data()) {
        e.dirOffset = static_cast<uint32_t>(m_names.size());
        e.dirLength = static_cast<uint32_t>(dirPath.size());
        m_names.append(dirPath);
    }
    m_entries.push_back(e);
}

ScanFeeder::~ScanFeeder() = default;

void ScanFeeder::Begin(uint32_t batchSize) {
    m_batchSize = std::max<uint32_t>(batchSize, 1);
    m_free.reserve(m_batchSize);
    m_filled.reserve(m_batchSize);
}

void ScanFeeder::Submit(ScanBatch& batch, uint32_t workerId) {
    if (batch.Empty()) return;
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m_pendingLock);
            if (m_pendingEntries < kScanMaxPendingEntries || m_scanner->GetWalk().IsStopped()) {
                m_pendingEntries += batch.Size();
                m_pending.push_back(std::move(batch));
                batch = ScanBatch();
                if (!m_spare.empty()) {
                    batch = std::move(m_spare.back());
                    m_spare.pop_back();
                }
                break;
            }
        }
        // No room: help the feeding until there is.
        Feed(workerId, Wait::Always);
    }
    TryFeed(workerId);
}

void ScanFeeder::Drain(uint32_t workerId, bool idle) {
    Feed(workerId, idle ? Wait::WhileIdle : Wait::Always);
}

// Feeds when the role is free and while free tasks are there; the thread that has it looks for
// new records before it lets go. Records left waiting are fed by the next hand-over, or by a thread
// that has nothing left to walk (Drain).
void ScanFeeder::TryFeed(uint32_t workerId) {
    for (;;) {
        if (!m_feedLock.try_lock()) return;
        m_feederId = workerId;
        const Fed fed = FeedAll(Wait::Never);
        m_feederId = ZOA_NO_ID;
        m_feedLock.unlock();
        if (fed == Fed::OutOfTasks) return;
        std::lock_guard<std::mutex> lock(m_pendingLock);
        if (m_pending.empty()) return;
    }
}

void ScanFeeder::Feed(uint32_t workerId, Wait wait) {
    for (;;) {
        Fed fed;
        {
            std::lock_guard<std::mutex> role(m_feedLock);
            m_feederId = workerId;
            fed = FeedAll(wait);
            m_feederId = ZOA_NO_ID;
        }
        if (fed == Fed::OutOfTasks) return;
        std::lock_guard<std::mutex> lock(m_pendingLock);
        if (m_pending.empty() || m_scanner->GetWalk().IsStopped()) return;
    }
}

ScanFeeder::Fed ScanFeeder::FeedAll(Wait wait) {
    Fed fed = Fed::All;
    while (fed == Fed::All) {
        {
            std::lock_guard<std::mutex> lock(m_pendingLock);
            if (m_pending.empty()) break;
            m_work.swap(m_pending);
            m_pendingEntries = 0;
        }
        size_t left = 0;
        for (ScanBatch& batch : m_work) {
            std::vector<ScanBatch::Entry>& entries = batch.Entries();
            size_t i = 0;
            for (; fed == Fed::All && i < entries.size(); ++i) {
                fed = Fill(batch, entries[i], wait);
                if (fed != Fed::All) break;
            }
            if (fed == Fed::Stopped) {
                DropEntries(batch, i);
            } else if (fed == Fed::OutOfTasks) {
                // This record and the ones after it wait for the next feeder.
                entries.erase(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(i));
                left += entries.size();
                m_left.push_back(std::move(batch));
                batch = ScanBatch();
            }
        }
        std::lock_guard<std::mutex> lock(m_pendingLock);
        for (ScanBatch& batch : m_work) {
            batch.Clear();
            if (m_spare.size() < kScanSpareBatches) m_spare.push_back(std::move(batch));
        }
        m_work.clear();
        if (!m_left.empty()) {
            // Ahead of what came meanwhile: the records keep the order they were found in.
            m_pending.insert(m_pending.begin(), std::make_move_iterator(m_left.begin()),
                             std::make_move_iterator(m_left.end()));
            m_pendingEntries += left;
            m_left.clear();
        }
    }
    FlushFilled();
    ReturnFree();
    return fed;
}

// Entries that will not become tasks (the scan stopped): their directories are released all the
// same, as not walked to their end.
void ScanFeeder::DropEntries(ScanBatch& batch, size_t from) {
    std::vector<ScanBatch::Entry>& entries = batch.Entries();
    for (size_t i = from; i < entries.size(); ++i)
        m_scanner->GetWalk().Release(entries[i].dir, true);
    entries.resize(from);
}

void ScanFeeder::Discard() {
    std::vector<ScanBatch> left;
    {
        std::lock_guard<std::mutex> lock(m_pendingLock);
        left.swap(m_pending);
        m_pendingEntries = 0;
    }
    for (ScanBatch& batch : left)
        DropEntries(batch, 0);
    std::lock_guard<std::mutex> role(m_feedLock);
    FlushFilled();
    ReturnFree();
}

bool ScanFeeder::MayWait(Wait wait) const {
    return wait == Wait::Always || (wait == Wait::WhileIdle && !m_scanner->GetWalk().HasWaitingDirectories());
}

// A free task from those taken ahead, or a new handful from the input queue; waits (holding no
// filled task back) while there is none and wait allows it; null once the walk is stopped.
ZOA_FileTask* ScanFeeder::TakeFreeTask(Wait wait) {
    if (m_free.empty()) {
        ZOA_FastDataQueue<ZOA_FileTask*>* queue = m_scanner->GetInputQueue();
        m_free.resize(m_batchSize);
        uint32_t taken = queue->PopMany(m_free.data(), m_batchSize, 0);
        while (taken == 0) {
            FlushFilled();
            if (m_scanner->GetWalk().IsStopped() || !MayWait(wait)) break;
            // An idle feeder looks at the walk often: a directory for it may come meanwhile.
            taken = queue->PopMany(m_free.data(), m_batchSize, wait == Wait::Always ? 100 : 5);
            if (taken == 0 && !queue->IsValid()) {
                ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_FileScanner: the input queue failed");
                m_scanner->GetWalk().Stop();
                break;
            }
        }
        m_free.resize(taken);
        m_heldTasks.fetch_add(taken);
        if (taken == 0) return nullptr;
    }
    ZOA_FileTask* task = m_free.back();
    m_free.pop_back();
    return task;
}

void ScanFeeder::FlushFilled() {
    if (m_filled.empty()) return;
    const uint32_t count = static_cast<uint32_t>(m_filled.size());
    const uint32_t stored = m_scanner->GetOutputQueue()->PushMany(m_filled.data(), count);
    if (stored < count) {
        // With the engine's fixed pool the queue is never full; a broken queue must not lose tasks.
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_FileScanner: cannot queue %" PRIu32 " file tasks", count - stored);
        const uint32_t back = m_scanner->GetInputQueue()->PushMany(m_filled.data() + stored, count - stored);
        if (stored + back < count)
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_FileScanner: %" PRIu32 " file tasks lost",
                       count - stored - back);
    }
    m_heldTasks.fetch_sub(count);
    m_filled.clear();
}

void ScanFeeder::ReturnFree() {
    if (m_free.empty()) return;
    const uint32_t count = static_cast<uint32_t>(m_free.size());
    if (m_scanner->GetInputQueue()->PushMany(m_free.data(), count) < count)
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_FileScanner: free file tasks lost");
    m_heldTasks.fetch_sub(count);
    m_free.clear();
}

const std::string& ScanFeeder::OwnerName(uint32_t uid) {
    if (uid != m_ownerUid) {
        m_ownerName = UserNameOfUid(uid);
        m_ownerUid = uid;
    }
    return m_ownerName;
}

// One task from one entry: every field from the entry's statx and its directory's.
ScanFeeder::Fed ScanFeeder::Fill(ScanBatch& batch, ScanBatch::Entry& e, Wait wait) {
    if (m_scanner->GetWalk().IsStopped()) return Fed::Stopped;
    ZOA_FileTask* task = TakeFreeTask(wait);
    if (!task) return m_scanner->GetWalk().IsStopped() ? Fed::Stopped : Fed::OutOfTasks;
    task->Reset(e.type);
    const std::string_view dirPath = batch.DirPathOf(e);
    const std::string_view name = batch.NameOf(e);
    bool fits;
    if (e.type == ZOA_TASK_DIR) {
        // The directory itself: its parent and its own name.
        const size_t slash = dirPath.rfind('/');
        fits = slash == std::string_view::npos
                   ? task->SetFilePath(std::string_view(), dirPath)
                   : task->SetFilePath(dirPath.substr(0, slash ? slash : 1), dirPath.substr(slash + 1));
    } else {
        fits = task->SetFilePath(dirPath, name);
    }
    if (!fits) {
        m_scanner->AddScanError();
        if (ZOA_ProcessLog* log = m_scanner->GetProcessLog()) {
            std::string path(dirPath);
            path.append("/").append(name);
            log->AddError(path.c_str(), "Cannot Read File (%s)", "File name too long");
        }
        m_free.push_back(task);
        m_scanner->GetWalk().Release(e.dir);
        return Fed::All;
    }
    const FileStat& st = e.st;
    task->SetSize(e.type == ZOA_TASK_DIR ? 0 : st.size);
    task->SetFileDate(st.creationTime, st.modificationTime, st.accessTime);
    const uint32_t attributes =
        e.type == ZOA_TASK_DIR ? e.dir->GetAttributes() : FileAttributesOf(st, task->GetFileName());
    task->SetAttributes(attributes);
    task->SetHardLinks(st.hardLinks);
    task->SetLinkFile(S_ISLNK(st.mode) ? 1 : 0);
    task->SetCompressedFile((attributes & ZOA_FILE_ATTRIBUTE_COMPRESSED) ? 1 : 0);
    task->SetFileId(st.device, st.inode);
    task->SetChangeTime(st.changeTime);
    task->SetOwnerId(st.uid);
    task->SetScanStat(e.type != ZOA_TASK_DIR && S_ISREG(st.mode));
    task->SetLastFileInDirectory(e.last ? 1 : 0);
    if (m_scanner->GetUpdateSizeOnDisk()) task->SetSizeOnDisk(st.allocated);
    if (m_scanner->GetUpdateUserNames()) task->SetUserName(OwnerName(st.uid).c_str());

    ZOA_FileScanTask* dir = e.dir;
    const FileStat& ds = dir->GetStat();
    task->SetDirAttributes(dir->GetAttributes());
    const tagZOA_FILE_DATE dirDate = {ds.creationTime, ds.modificationTime, ds.accessTime};
    task->SetDirDate(&dirDate);
    task->SetScanRoot(dir->GetScanRoot());
    task->SetScanMode(m_scanner->GetDirScanMode());
    if (m_scanner->GetUpdateDirUserNames()) task->SetDirUserName(OwnerName(ds.uid).c_str());

    m_filled.push_back(task);
    if (m_filled.size() >= m_batchSize) FlushFilled();
    m_scanner->GetWalk().Release(dir);
    return Fed::All;
}

} // namespace norv
