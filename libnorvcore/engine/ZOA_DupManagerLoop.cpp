// The search loop of the engine: the routing of every file task between the scanner, the
// processor's workers and the group tree.
#include "engine/ZOA_DupManager.h"

#include "zoa/core/ZOA_Report.h"
#include "zoa/core/ZOA_System.h"
#include "zoa/files/SmbClient.h"
#include "zoa/files/ZOA_FileOwner.h"
#include "zoa/files/ZOA_SignatureType.h"
#include "zum/scan/SignatureCalc.h"
#include "zum/scan/ZOA_FileSig.h"

#include <algorithm>
#include <cinttypes>
#include <cstring>
#include <new>

namespace norv {

namespace {

// The signature stands for the file that was read: its identity and inode change time are the
// ones the actions check later. Taken before the file joins a signature record, whose index keys
// on the identity.
void DupTakeHashedIdentity(tagZOA_DUP_FILE* file, const ZOA_FileTask* task) {
    if (task->GetDevice() == 0 && task->GetInode() == 0) return;
    file->device = task->GetDevice();
    file->inode = task->GetInode();
    file->changeTime = task->GetChangeTime();
}

} // namespace

} // namespace norv

uint32_t ZOA_DupManager::ThreadFunc() {
    // The search thread, and the scanner and processor workers it starts, call in this run.
    const norv::SmbClient::RunBinding binding(m_shareRun);
    if (DoProcess()) {
        // The sets are built here, before the end shows: a caller that polls the status finds a
        // finished report, and StopProcess only joins this thread.
        EndRun();
        if (m_runEndCallback) m_runEndCallback(&m_report, &m_command, m_runEndCallbackData);
        m_setsBuilt.store(1);
        m_status.store(ZOA_STATUS_COMPLETED);
        return 1;
    }
    // Nothing of a failed run is kept: the threads that use the tasks stop first.
    m_scanner.StopAll();
    m_processor.StopAll();
    ClearQueues();
    ClearWorkingData();
    m_counters.Clear();
    ClearStages();
    m_submittedTasks = m_completedTasks = 0;
    m_skippedFiles.store(0);
    m_report.ClearAll();
    m_status.store(ZOA_STATUS_ERROR);
    return 1;
}

bool ZOA_DupManager::IsRunOver() {
    return m_scanner.GetProcessStatus() != ZOA_STATUS_RUNNING && m_processQueue.Count() == 0 &&
           m_outputQueue.Count() == 0 && m_pendingTasks.Count() == 0 &&
           m_freeQueue.Count() == ZOA_DUP_TASK_COUNT;
}

void ZOA_DupManager::UpdateTime(bool final) {
    const double elapsed = m_stopwatch.GetTime();
    if (!final && elapsed < 200) return;
    m_stopwatch.Start();
    uint64_t total = m_counters.processTimeMs.load() + static_cast<uint64_t>(elapsed);
    if (final && total == 0) total = 1;
    m_counters.processTimeMs.store(total);
    m_report.SetProcessTime(total * 10000); // the report keeps 100-ns units
    const uint32_t files = m_counters.totalFiles.load();
    double rate = 0;
    if (total > 0 && files > 0) rate = files / (static_cast<double>(total) / 1000.0);
    m_counters.filesPerSec.store(rate);
    m_report.SetFilesPerSec(rate);
}

int ZOA_DupManager::DoProcess() {
    if (!StartPipeline()) return 0;
    m_stopwatch.Start();
    ZOA_FileTask* batch[ZOA_DUP_TASK_COUNT];
    for (;;) {
        if (IsRunOver()) break;
        const uint32_t taken = m_outputQueue.PopMany(batch, ZOA_DUP_TASK_COUNT, ZOA_POLL_INTERVAL);
        for (uint32_t i = 0; i < taken; ++i)
            if (!HandleTask(batch[i])) return 0;
        FlushProcessQueue();
        m_progress.Publish(IsWalkOver());
        const uint32_t dirs = m_scanner.GetTotalDirs();
        m_counters.totalDirs.store(dirs);
        m_report.SetTotalDirs(dirs);
        UpdateTime(false);
        // A paused search waits here; its tasks stay where they are.
        m_runGate.Wait(ZOA_INFINITE);
        if (IsStopRequested(0)) {
            m_canceled.store(1);
            break;
        }
    }
    FlushProcessQueue();
    if (m_scanner.GetProcessStatus() == ZOA_STATUS_ERROR) {
        m_aborted.store(1);
        m_abortCode.store(m_scanner.GetAbortStatusCode());
    }
    const uint32_t dirs = m_scanner.GetTotalDirs();
    m_counters.totalDirs.store(dirs);
    m_report.SetTotalDirs(dirs);
    UpdateTime(true);
    m_progress.End(!m_canceled.load() && !m_aborted.load());
    ReportStages();
    if (!m_canceled.load() && !m_aborted.load()) {
        const uint32_t output = m_outputQueue.Count();
        const uint32_t process = m_processQueue.Count();
        const uint32_t pending = m_pendingTasks.Count();
        if (output || process || pending)
            ZOA_REPORT(ZOA_LEVEL_ERROR, "Pending tasks in queues: Output - %ld, Process - %ld, Pending - %ld",
                       static_cast<long>(output), static_cast<long>(process), static_cast<long>(pending));
        if (m_submittedTasks != m_completedTasks)
            ZOA_REPORT(ZOA_LEVEL_ERROR, "Task Counters Missmatch: submitted - %ld, completed - %ld",
                       static_cast<long>(m_submittedTasks), static_cast<long>(m_completedTasks));
    }
    return 1;
}

// ---------------------------------------------------------------------------- counters

bool ZOA_DupManager::IsWalkOver() const {
    // The scanner queued every task before it ended; an empty output queue also means none is left
    // (should a counted file never have become a task).
    return m_scanner.GetProcessStatus() != ZOA_STATUS_RUNNING &&
           (m_sizeStage.GetFilesIn() >= m_scanner.GetScanTasks() || m_outputQueue.Count() == 0);
}

uint64_t ZOA_DupManager::FirstReadUnits(uint64_t size) const {
    if (size <= m_crcThreshold) return norv::DupSearchProgress::Units(size);
    const norv::PartialCrcRange range = norv::MakePartialCrcRange(size, m_readLength);
    return norv::DupSearchProgress::Units(range.headEnd + (range.size - range.tailStart));
}

void ZOA_DupManager::ClearStages() {
    m_sizeStage.Clear();
    m_crcStage.Clear();
    m_sigStage.Clear();
}

void ZOA_DupManager::ReportStages() const {
    const struct {
        const char* name;
        const norv::DupStage& stage;
    } stages[] = {{"size", m_sizeStage}, {"partial CRC", m_crcStage}, {"signature", m_sigStage}};
    for (const auto& s : stages)
        ZOA_REPORT(ZOA_LEVEL_DIAGNOSTIC,
                   "Search stage %s: files in %" PRIu64 ", files out %" PRIu64 ", bytes read %" PRIu64,
                   s.name, s.stage.GetFilesIn(), s.stage.GetFilesOut(), s.stage.GetBytesRead());
    // What the group tree holds per file, beside what the process holds in all.
    ZOA_REPORT(ZOA_LEVEL_DIAGNOSTIC, "Search memory: records %" PRIu64 " bytes, indexes %" PRIu64 " bytes",
               m_pool ? m_pool->GetAllocatedLength() : 0, static_cast<uint64_t>(m_index.GetMemoryBytes()));
}

void ZOA_DupManager::AddTotalFile(uint64_t space) {
    m_report.AddTotalFiles();
    m_report.AddTotalSpace(space);
    m_counters.totalFiles.fetch_add(1, std::memory_order_relaxed);
    m_counters.totalSpace.fetch_add(space, std::memory_order_relaxed);
}

void ZOA_DupManager::AddDupSet() {
    m_report.AddDupSets();
    m_counters.dupSets.fetch_add(1, std::memory_order_relaxed);
}

void ZOA_DupManager::AddDupFile(uint64_t size) {
    m_report.AddDupFiles();
    m_report.AddDiskSpace(size);
    m_counters.dupFiles.fetch_add(1, std::memory_order_relaxed);
    m_counters.diskSpace.fetch_add(size, std::memory_order_relaxed);
}

// ---------------------------------------------------------------------------- routing

int ZOA_DupManager::HandleTask(ZOA_FileTask* task) {
    const uint64_t size = task->GetSize();
    // Every file the scan hands over enters the size stage, empty files and links too.
    if (task->GetTaskType() == ZOA_TASK_SCAN) m_sizeStage.AddIn();
    if (size == 0 || task->IsLinkFile()) {
        AddTotalFile(0);
        return ReleaseTask(task);
    }
    // A task that comes back from a worker carries its group; a found file looks its size up.
    tagZOA_DUP_SIZE* group = task->GetTaskType() == ZOA_TASK_SCAN
                                 ? nullptr
                                 : static_cast<tagZOA_DUP_SIZE*>(task->GetUserContext());
    if (!group) group = GetSize(size);
    if (!group) return 0;
    switch (task->GetTaskType()) {
    case ZOA_TASK_SCAN:
        return HandleScanTask(task, group);
    case ZOA_TASK_CRC:
        return HandleCrcTask(task, group);
    case ZOA_TASK_SIG:
        return HandleSigTask(task, group);
    case ZOA_TASK_CRC_SIG:
        return HandleCrcSigTask(task, group);
    default:
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupManager::DoProcess: Invalid task type - %ld",
                   static_cast<long>(task->GetTaskType()));
        return 0;
    }
}

int ZOA_DupManager::HandleScanTask(ZOA_FileTask* task, tagZOA_DUP_SIZE* group) {
    if (m_rules && m_rules->GetRuleCount() > 0) {
        uint32_t error = 0;
        if (!m_rules->Evaluate(task, GetStopEvent(), 0, &error)) {
            AddTotalFile(task->GetSize());
            AddSkippedFile();
            return ReleaseTask(task);
        }
    }
    bool dropped = false;
    tagZOA_DUP_FILE* file = CreateDupFile(task, &dropped);
    if (!file) {
        if (!dropped) return 0;
        // A file whose directory cannot be kept is logged and left out; the search goes on.
        AddTotalFile(group->size);
        return ReleaseTask(task);
    }
    AddTotalFile(group->size);
    // Another name of a file already in the group (a hard link) has its bytes: it is not read
    // again, and the file keeps the name that sorts first, as when both names were read.
    const bool linked = task->HasScanStat() && task->GetHardLinks() > 1 &&
                        !norv::SmbClient::IsSharePath(task->GetFullPath());
    if (linked) {
        try {
            if (tagZOA_DUP_FILE* held = m_index.FindOtherName(group, file->device, file->inode)) {
                KeepFirstName(held, file);
                return ReleaseTask(task);
            }
            m_index.AddName(group, file);
        } catch (const std::bad_alloc&) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot create dup file");
            return 0;
        }
    }
    ++group->fileCount;
    if (group->fileCount == 2) {
        try {
            m_sharedSizes.push_back(group);
        } catch (const std::bad_alloc&) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot create ZOA_DupSize");
            return 0;
        }
    }
    if (!group->firstFile) {
        group->firstFile = file;
        return ReleaseTask(task);
    }
    const uint32_t type = group->size > m_crcThreshold ? ZOA_TASK_CRC : ZOA_TASK_CRC_SIG;
    // The task still names this file: its full path stands as the scanner built it.
    if (!SubmitTask(task, file, group, type)) return 0;
    // A shared size sends the file, and with the second one the first, on to the partial CRC.
    m_sizeStage.AddOut(group->fileCount == 2 ? 2 : 1);
    const uint64_t first = FirstReadUnits(group->size), whole = norv::DupSearchProgress::Units(group->size);
    m_progress.FirstQueued(group, first, whole);
    if (group->fileCount == 2) {
        m_progress.FirstQueued(group, first, whole);
        return AddPendingTask(group->firstFile, type, 0, group);
    }
    return 1;
}

int ZOA_DupManager::HandleCrcTask(ZOA_FileTask* task, tagZOA_DUP_SIZE* group) {
    auto* file = static_cast<tagZOA_DUP_FILE*>(task->GetUserData());
    file->hardLinks = task->GetHardLinks();
    ++m_completedTasks;
    m_crcStage.AddIn();
    using Read = norv::DupSearchProgress::FirstRead;
    const uint64_t first = FirstReadUnits(group->size), whole = norv::DupSearchProgress::Units(group->size);
    if (task->GetStatus() != ZOA_STATUS_COMPLETED || task->GetCrc() == 0) {
        m_progress.FirstDone(group, first, whole, Read::Failed);
        return ReleaseTask(task);
    }
    const norv::PartialCrcRange range = norv::MakePartialCrcRange(group->size, m_readLength);
    m_crcStage.AddBytes(range.headEnd + (range.size - range.tailStart));
    bool lone = false;
    tagZOA_DUP_CRC* record = JoinCrc(group, task->GetCrc(), file, &lone);
    if (!record) {
        if (!lone) return 0;
        m_progress.FirstDone(group, first, whole, Read::Lone);
        return ReleaseTask(task);
    }
    task->SetCrc(record->crc);
    if (!SubmitTask(task, file, group, ZOA_TASK_SIG)) return 0;
    m_crcStage.AddOut(record->fileCount == 2 ? 2 : 1);
    // Paired before this read counts as back: that may close the group's books, and with them
    // the first file's share.
    if (record->fileCount == 2) m_progress.LonePaired(group, whole);
    m_progress.FirstDone(group, first, whole, Read::NeedsSecond);
    if (record->fileCount == 2) return AddPendingTask(record->firstFile, ZOA_TASK_SIG, record->crc, group);
    return 1;
}

int ZOA_DupManager::HandleSigTask(ZOA_FileTask* task, tagZOA_DUP_SIZE* group) {
    auto* file = static_cast<tagZOA_DUP_FILE*>(task->GetUserData());
    ++m_completedTasks;
    m_sigStage.AddIn();
    m_progress.SecondDone(norv::DupSearchProgress::Units(group->size));
    if (task->GetStatus() == ZOA_STATUS_COMPLETED && task->GetCrc() != 0) {
        m_sigStage.AddBytes(group->size);
        norv::DupTakeHashedIdentity(file, task);
        if (tagZOA_DUP_CRC* record = m_index.FindCrc(group, task->GetCrc()))
            if (!AddSignature(record, group, task->GetSignature(), file)) return 0;
    }
    return ReleaseTask(task);
}

int ZOA_DupManager::HandleCrcSigTask(ZOA_FileTask* task, tagZOA_DUP_SIZE* group) {
    auto* file = static_cast<tagZOA_DUP_FILE*>(task->GetUserData());
    file->hardLinks = task->GetHardLinks();
    ++m_completedTasks;
    m_crcStage.AddIn();
    using Read = norv::DupSearchProgress::FirstRead;
    const uint64_t whole = norv::DupSearchProgress::Units(group->size);
    if (task->GetStatus() != ZOA_STATUS_COMPLETED || task->GetCrc() == 0) {
        m_progress.FirstDone(group, whole, whole, Read::Failed);
        return ReleaseTask(task);
    }
    // A small file's CRC read is the whole file and gives its signature too.
    m_crcStage.AddBytes(group->size);
    norv::DupTakeHashedIdentity(file, task);
    bool lone = false;
    tagZOA_DUP_CRC* record = JoinCrc(group, task->GetCrc(), file, &lone);
    if (!record) {
        if (!lone) return 0;
        m_progress.FirstDone(group, whole, whole, Read::Lone);
        return ReleaseTask(task);
    }
    if (record->fileCount == 2) m_progress.LonePaired(group, whole);
    m_progress.FirstDone(group, whole, whole, Read::Complete);
    m_crcStage.AddOut(record->fileCount == 2 ? 2 : 1);
    m_sigStage.AddIn();
    if (!AddSignature(record, group, task->GetSignature(), file)) return 0;
    // The first file of the CRC kept no signature: it is read again, through this task.
    if (record->fileCount == 2 && !AddPendingTask(record->firstFile, ZOA_TASK_SIG, record->crc, group))
        return 0;
    return ReleaseTask(task);
}

int ZOA_DupManager::SubmitTask(ZOA_FileTask* task, tagZOA_DUP_FILE* file, tagZOA_DUP_SIZE* group,
                               uint32_t type) {
    task->SetTaskType(type);
    task->SetUserData(file);
    task->SetUserContext(group);
    m_toProcess.push_back(task);
    ++m_submittedTasks;
    return 1;
}

int ZOA_DupManager::AddPendingTask(tagZOA_DUP_FILE* file, uint32_t type, uint32_t crc,
                                   tagZOA_DUP_SIZE* group) {
    auto* pending = new (std::nothrow) ZOA_DupPendingTask(file, group, type, crc);
    if (!pending || !m_pendingTasks.Push(pending)) {
        delete pending;
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupManager::AddPendingTask: Cannot create ZOA_DupPendingTask");
        return 0;
    }
    ++m_submittedTasks;
    return 1;
}

int ZOA_DupManager::ReleaseTask(ZOA_FileTask* task) {
    ZOA_DupPendingTask* pending = nullptr;
    while (m_pendingTasks.Pop(&pending)) {
        std::unique_ptr<ZOA_DupPendingTask> owned(pending);
        task->Reset(pending->GetTaskType());
        if (!BuildFullName(pending->GetFile(), task->GetFullPath(), ZOA_MAX_PATH)) {
            // Its path cannot be built: the first file drops out, the task serves the next one.
            LogPathFailure(pending->GetFile());
            ++m_completedTasks;
            const uint64_t whole = norv::DupSearchProgress::Units(pending->GetSize());
            if (pending->GetTaskType() == ZOA_TASK_SIG)
                m_progress.SecondDropped(whole);
            else
                m_progress.FirstDropped(pending->GetGroup(), FirstReadUnits(pending->GetSize()), whole);
            continue;
        }
        task->SetSize(pending->GetSize());
        task->SetCrc(pending->GetCrc());
        task->SetUserData(pending->GetFile());
        task->SetUserContext(pending->GetGroup());
        // The scan's stat, kept in the record, spares the worker a look at the file it opens.
        const tagZOA_DUP_FILE* file = pending->GetFile();
        task->SetFileDate(file->creationTime, file->modificationTime, file->accessTime);
        task->SetFileId(file->device, file->inode);
        task->SetChangeTime(file->changeTime);
        task->SetHardLinks(file->hardLinks);
        task->SetOwnerId(file->ownerUid);
        task->SetScanStat(file->changeTime != 0);
        m_toProcess.push_back(task);
        return 1;
    }
    m_toFree.push_back(task);
    return 1;
}

void ZOA_DupManager::FlushProcessQueue() {
    if (!m_toProcess.empty()) {
        const uint32_t count = static_cast<uint32_t>(m_toProcess.size());
        if (m_processQueue.PushMany(m_toProcess.data(), count) < count)
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupManager: cannot queue file tasks for processing");
        m_toProcess.clear();
    }
    if (!m_toFree.empty()) {
        const uint32_t count = static_cast<uint32_t>(m_toFree.size());
        if (m_freeQueue.PushMany(m_toFree.data(), count) < count)
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupManager: cannot queue free file tasks");
        m_toFree.clear();
    }
}

// ---------------------------------------------------------------------------- group tree

template <class T> T* ZOA_DupManager::PoolAlloc() {
    auto* record = reinterpret_cast<T*>(m_pool->AllocBuffer(sizeof(T)));
    if (record) std::memset(static_cast<void*>(record), 0, sizeof(T));
    return record;
}

tagZOA_DUP_NODE* ZOA_DupManager::AppendNode(tagZOA_DUP_NODE** head, tagZOA_DUP_NODE** tail, void* value) {
    tagZOA_DUP_NODE* node = PoolAlloc<tagZOA_DUP_NODE>();
    if (!node) return nullptr;
    node->value = value;
    if (*tail)
        (*tail)->next = node;
    else
        *head = node;
    *tail = node;
    return node;
}

tagZOA_DUP_SIZE* ZOA_DupManager::GetSize(uint64_t size) {
    if (tagZOA_DUP_SIZE* found = m_index.FindSize(size)) return found;
    tagZOA_DUP_SIZE* record = PoolAlloc<tagZOA_DUP_SIZE>();
    if (!record) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot create ZOA_DupSize");
        return nullptr;
    }
    record->size = size;
    try {
        m_index.AddSize(record);
    } catch (const std::bad_alloc&) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot create ZOA_DupSize");
        return nullptr;
    }
    return record;
}

int ZOA_DupManager::GetCrc(tagZOA_DUP_SIZE* size, uint32_t crc, tagZOA_DUP_CRC** out) {
    if (!size) return 0;
    tagZOA_DUP_CRC* record = m_index.FindCrc(size, crc);
    if (record && out) *out = record;
    return record ? 1 : 0;
}

tagZOA_DUP_CRC* ZOA_DupManager::JoinCrc(tagZOA_DUP_SIZE* size, uint32_t crc, tagZOA_DUP_FILE* file,
                                        bool* lone) {
    *lone = false;
    try {
        const norv::DupGroupIndex::CrcEntry entry = m_index.FindCrcEntry(size, crc);
        tagZOA_DUP_CRC* record = entry.record;
        if (!record && !entry.loneFile) {
            m_index.AddLoneFile(size, crc, file);
            *lone = true;
            return nullptr;
        }
        if (!record) {
            record = PoolAlloc<tagZOA_DUP_CRC>();
            if (!record || !AppendNode(&size->crcHead, &size->crcTail, record)) {
                ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot create ZOA_DupCrc");
                return nullptr;
            }
            record->crc = crc;
            record->firstFile = entry.loneFile;
            record->fileCount = 1;
            ++size->crcCount;
            m_index.SetCrcRecord(size, record);
        }
        ++record->fileCount;
        return record;
    } catch (const std::bad_alloc&) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot create ZOA_DupCrc");
        return nullptr;
    }
}

int ZOA_DupManager::GetSignature(tagZOA_DUP_CRC* crc, const uint8_t* signature, tagZOA_DUP_SIGNATURE** out) {
    if (!crc || !signature || crc->sigCount == 0) return 0;
    tagZOA_DUP_SIGNATURE* record = m_index.FindSignature(crc, signature, m_signatureLength);
    if (record && out) *out = record;
    return record ? 1 : 0;
}

int ZOA_DupManager::CalcDuplicates(tagZOA_DUP_SIZE* size, uint32_t* count, uint32_t* files) {
    uint32_t sets = 0;
    uint32_t total = 0;
    for (const tagZOA_DUP_NODE* c = size ? size->crcHead : nullptr; c; c = c->next)
        for (const tagZOA_DUP_NODE* s = static_cast<tagZOA_DUP_CRC*>(c->value)->sigHead; s; s = s->next) {
            const auto* record = static_cast<const tagZOA_DUP_SIGNATURE*>(s->value);
            if (record->fileCount < 2) continue;
            ++sets;
            total += record->fileCount;
        }
    if (count) *count = sets;
    if (files) *files = total;
    return 1;
}

int ZOA_DupManager::AddSignature(tagZOA_DUP_CRC* crc, tagZOA_DUP_SIZE* size, const uint8_t* signature,
                                 tagZOA_DUP_FILE* file) {
    if (!signature) return 0;
    try {
        tagZOA_DUP_SIGNATURE* record = m_index.FindSignature(crc, signature, m_signatureLength);
        if (!record) {
            record = PoolAlloc<tagZOA_DUP_SIGNATURE>();
            uint8_t* copy = m_pool->AllocBuffer(m_signatureLength);
            if (!record || !copy || !AppendNode(&crc->sigHead, &crc->sigTail, record)) {
                ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot create ZOA_DupSignature");
                return 0;
            }
            std::memcpy(copy, signature, m_signatureLength);
            record->signature = copy;
            record->sizeRecord = size;
            ++crc->sigCount;
            m_index.AddSignature(crc, record, m_signatureLength);
        }
        // One file reached by two paths (hard links, overlapping inputs, a bind mount) joins once,
        // under the path that sorts first: which path the scan met first must not show.
        if (tagZOA_DUP_FILE* held = m_index.FindFile(record, file)) {
            KeepFirstName(held, file);
            return 1;
        }
        // A small file gets its signature with its CRC and so joins at once, except the first of
        // its CRC, which keeps no signature and is read again once a second one came: it goes to
        // the front, where joining at once would have put it. Among copies of one modification
        // time the first file of a set is the one kept.
        if (record->fileHead && file == crc->firstFile && size->size <= m_crcThreshold) {
            tagZOA_DUP_NODE* node = PoolAlloc<tagZOA_DUP_NODE>();
            if (!node) {
                ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot create ZOA_DupSignature");
                return 0;
            }
            node->value = file;
            node->next = record->fileHead;
            record->fileHead = node;
        } else if (!AppendNode(&record->fileHead, &record->fileTail, file)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot create ZOA_DupSignature");
            return 0;
        }
        ++record->fileCount;
        m_index.AddFile(record, file);
        if (record->fileCount < 2) return 1;
        // Out of the signature stage means into a duplicate set: the first file with the second.
        m_sigStage.AddOut(record->fileCount == 2 ? 2 : 1);
        if (record->fileCount == 2) {
            AddDupSet();
            CountOwner(norv::DupOtherFile(record, file), size->size);
        }
        AddDupFile(size->size);
        CountOwner(file, size->size);
        if (m_updateCallback) m_updateCallback(record, file, m_updateCallbackData);
        return 1;
    } catch (const std::bad_alloc&) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot create ZOA_DupSignature");
        return 0;
    }
}

void ZOA_DupManager::CountOwner(tagZOA_DUP_FILE* file, uint64_t size) {
    ZOA_UserList* users = m_report.GetUserList();
    ZOA_UserInfo* user = nullptr;
    if (m_showUsers && file->ownerUid != ZOA_NO_ID) {
        auto cached = m_ownerNames.find(file->ownerUid);
        if (cached == m_ownerNames.end())
            cached = m_ownerNames.emplace(file->ownerUid, norv::UserNameOfUid(file->ownerUid)).first;
        if (!cached->second.empty()) users->AddUser(cached->second.c_str(), &user);
    }
    if (!user && !users->AddUser(ZOA_UNKNOWN_USER, &user)) return;
    file->ownerId = user->GetUserId();
    user->AddFile(size);
}

tagZOA_DUP_FILE* ZOA_DupManager::CreateDupFile(ZOA_FileTask* task, bool* dropped) {
    *dropped = false;
    const char* directory = task->GetDirName();
    uint32_t dirId = m_lastDirId;
    if (dirId == ZOA_NO_ID || m_lastDir != directory) {
        dirId = m_paths.GetPathId(directory);
        if (dirId == ZOA_NO_ID) {
            *dropped = true;
            m_processLog.AddError(task->GetFullPath(), "Cannot Read File (%s)", "Invalid path id");
            return nullptr;
        }
        m_lastDirId = dirId;
        m_lastDir = directory;
    }
    const size_t nameLength = std::strlen(task->GetFileName());
    tagZOA_DUP_FILE* file = PoolAlloc<tagZOA_DUP_FILE>();
    auto* name = reinterpret_cast<char*>(m_pool->AllocBuffer(static_cast<uint32_t>(nameLength + 1)));
    if (!file || !name) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot create dup file");
        return nullptr;
    }
    std::memcpy(name, task->GetFileName(), nameLength + 1);
    const tagZOA_FILE_DATE* date = task->GetFileDate();
    file->ownerId = 0;
    file->dirId = dirId;
    file->hardLinks = task->HasScanStat() ? task->GetHardLinks() : 1;
    file->attributes = task->GetAttributes();
    file->name = name;
    file->creationTime = date->creationTime;
    file->modificationTime = date->modificationTime;
    file->accessTime = date->accessTime;
    file->device = task->GetDevice();
    file->inode = task->GetInode();
    // Known from the scan's stat; 0 marks a record without it.
    file->changeTime = task->HasScanStat() ? task->GetChangeTime() : 0;
    file->ownerUid = task->GetOwnerId();
    return file;
}

bool ZOA_DupManager::PathSortsBefore(const tagZOA_DUP_FILE* a, const tagZOA_DUP_FILE* b) const {
    // Fewer directory levels first (the plainer view of a bind mount), then bytes.
    const std::string_view dirA = m_paths.GetPath(a->dirId) ? m_paths.GetPath(a->dirId) : "";
    const std::string_view dirB = m_paths.GetPath(b->dirId) ? m_paths.GetPath(b->dirId) : "";
    const auto levelsA = std::count(dirA.begin(), dirA.end(), '/');
    const auto levelsB = std::count(dirB.begin(), dirB.end(), '/');
    if (levelsA != levelsB) return levelsA < levelsB;
    if (dirA != dirB) return dirA < dirB;
    return std::string_view(a->name ? a->name : "") < std::string_view(b->name ? b->name : "");
}

void ZOA_DupManager::KeepFirstName(tagZOA_DUP_FILE* held, const tagZOA_DUP_FILE* other) const {
    if (!PathSortsBefore(other, held)) return;
    held->dirId = other->dirId;
    held->name = other->name;
    held->attributes = other->attributes;
}

int ZOA_DupManager::BuildFullName(const tagZOA_DUP_FILE* file, char* buffer, uint32_t capacity) {
    if (!file || !buffer) return 0;
    if (!m_paths.GetPath(file->dirId)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Invalid path id - %ld", static_cast<long>(file->dirId));
        return 0;
    }
    return m_paths.BuildFullName(file->dirId, file->name, buffer, capacity);
}

void ZOA_DupManager::LogPathFailure(const tagZOA_DUP_FILE* file) {
    const char* directory = m_paths.GetPath(file->dirId);
    std::string path = directory ? directory : "";
    path.append("/").append(file->name ? file->name : "");
    m_processLog.AddError(path.c_str(), "Cannot Read File (%s)", "File name too long");
}

// ---------------------------------------------------------------------------- workers

// A small file costs its open, read and close more than its bytes: a worker's partial CRCs of local
// files, and the signatures of small ones, read in one batch spare most of those calls. Not in a
// slowed-down run, which paces its reads, and not for files on shares or without the scan's stat,
// which are read as before.
void ZOA_DupManager::ReadAhead(ZOA_FileTask** tasks, uint32_t count) const {
    if (count == 0 || m_blockDelay != 0) {
        norv::SignatureCalc::ForgetFilesAhead();
        return;
    }
    norv::SignatureCalc::FileAhead files[norv::SignatureCalc::kAheadFiles];
    uint32_t n = 0;
    for (uint32_t i = 0; i < count && n < norv::SignatureCalc::kAheadFiles; ++i) {
        const ZOA_FileTask* task = tasks[i];
        const bool wanted =
            task->GetTaskType() == ZOA_TASK_CRC ||
            ((task->GetTaskType() == ZOA_TASK_SIG || task->GetTaskType() == ZOA_TASK_CRC_SIG) &&
             task->GetSize() <= norv::SignatureCalc::kWholeCrcRead);
        if (!wanted || !task->HasScanStat() || norv::SmbClient::IsSharePath(task->GetFullPath())) continue;
        files[n++] = {task->GetFullPath(), task->GetSize()};
    }
    norv::SignatureCalc::ReadFilesAhead(files, n, m_readLength);
}

int ZOA_DupManager::ProcessTask(uint32_t, ZOA_FileTask* task, ZOA_VirtualEvent* stop) {
    if (!task) return 0;
    ZOA_FileSig calculator(stop, m_readLength, m_blockDelay);
    uint32_t result = 0;
    switch (task->GetTaskType()) {
    case ZOA_TASK_CRC:
        result = calculator.CalcCRC(task);
        break;
    case ZOA_TASK_SIG:
        if (!norv::FindSignatureType(m_signatureType)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupManager::ProcessTask: Unsupported signature type - %ld",
                       static_cast<long>(m_signatureType));
            return 0;
        }
        result = calculator.CalcSignature(task, m_signatureType, 0);
        break;
    case ZOA_TASK_CRC_SIG:
        if (!norv::FindSignatureType(m_signatureType)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupManager::ProcessTask: Unsupported CTR signature type - %ld",
                       static_cast<long>(m_signatureType));
            return 0;
        }
        result = calculator.CalcSignature(task, m_signatureType, 1);
        break;
    default:
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupManager::ProcessTask: invalid task type - %ld",
                   static_cast<long>(task->GetTaskType()));
        return 0;
    }
    if (result != 1 && norv::SmbClient::IsHostLossAt(task->GetFullPath(), result)) {
        norv::SmbClient::CountUnreached(task->GetFullPath());
    } else if (result != 1 && !(stop && stop->Wait(0) == ZOA_WAIT_SIGNALED)) {
        char text[ZOA_MAX_NAME];
        ZOA_GetErrorDescr(result, text, sizeof text);
        m_processLog.AddError(task->GetFullPath(), "Cannot Read File (%s)", text);
    }
    task->SetStatus(result == 1 ? ZOA_STATUS_COMPLETED : ZOA_STATUS_ERROR);
    return 1;
}
