/*
 * Turns what the shared walk finds into file tasks for the scanner's output queue. ThreadFunc
 * passes this object to the walk as its visitor, and the walk calls back for files and
 * directories. OnFile takes a free task from the input queue, fills it and parks it in m_held, so
 * a file normally goes out only when the next file, the directory's end or OnLeave pushes it on.
 * m_taskCount rises in TakeFreeTask and falls in Submit or GiveBack, so a taken task must end in
 * exactly one of the two.
 */
#include "ZOA_FileScannerW.h"

#include "ZOA_FileOwner.h"
#include "ZOA_FileScanner.h"
#include "ZOA_ProcessLog.h"
#include "ZOA_Report.h"

#include <sys/stat.h>

ZOA_FileScannerW::ZOA_FileScannerW(ZOA_FileScanner* scanner, uint32_t workerId)
    : m_scanner(scanner), m_workerId(workerId) {}

ZOA_FileScannerW::~ZOA_FileScannerW() {
    // Done here rather than left to the base class, because the running thread still uses this
    // class's members and overrides.
    Unlock("ZOA_FileScannerW::~ZOA_FileScannerW");
}

uint32_t ZOA_FileScannerW::ThreadFunc() {
    m_scanner->GetWalk().Run(*this);
    return 1;
}

// Waits for a free task, looking at the stop flag between waits; null once the walk is stopped.
// A task held back for the end of its directory is handed on before any wait: the pool may be
// smaller than the threads that hold tasks, and a held task must never keep the pool empty.
ZOA_FileTask* ZOA_FileScannerW::TakeFreeTask() {
    // The scanner's input queue carries free tasks to be filled, not work to do; the files come
    // from the walk.
    ZOA_FastDataQueue<ZOA_FileTask*>* queue = m_scanner->GetInputQueue();
    for (bool first = true;; first = false) {
        if (m_scanner->GetWalk().IsStopped()) return nullptr;
        // When OnFile is asking, a further file of the directory is at hand, so the held task is
        // not the last and can go without the mark.
        if (!first && m_held) {
            Submit(m_held);
            m_held = nullptr;
        }
        ZOA_FileTask* task = nullptr;
        // The first try does not wait, so the held task is given up only if the pool really is
        // empty.
        const uint32_t r = queue->Pop(&task, first ? 0 : 100);
        if (r == ZOA_WAIT_SIGNALED && task) {
            m_taskCount.fetch_add(1);
            return task;
        }
        // A signalled pop that brings no task ends here too. The whole walk is stopped, as the
        // other threads draw on the same queue.
        if (r != ZOA_WAIT_TIMEOUT) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_FileScannerW::TakeFreeTask: the input queue failed");
            m_scanner->GetWalk().Stop();
            return nullptr;
        }
    }
}

void ZOA_FileScannerW::Submit(ZOA_FileTask* task) {
    if (!m_scanner->GetOutputQueue()->Push(task)) {
        // With the engine's fixed pool the queue is never full; a broken queue must not lose the task.
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_FileScannerW::Submit: cannot queue file task %" PRIu32,
                   task->GetId());
        // GiveBack lowers the count itself, so this path must return before the decrement below.
        GiveBack(task);
        return;
    }
    // Lowered after the push: for a moment the task may be counted here and queued as well, but it
    // never drops out of both.
    m_taskCount.fetch_sub(1);
}

void ZOA_FileScannerW::GiveBack(ZOA_FileTask* task) {
    if (!m_scanner->GetInputQueue()->Push(task))
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_FileScannerW::GiveBack: file task %" PRIu32 " lost", task->GetId());
    m_taskCount.fetch_sub(1);
}

// Remembers one owner, so files with uids 1000, 1000, 0 cost two lookups. The reference changes
// its text at the next call with another uid, so use it at once.
const std::string& ZOA_FileScannerW::OwnerName(uint32_t uid) {
    if (uid != m_ownerUid) {
        m_ownerName = norv::UserNameOfUid(uid);
        m_ownerUid = uid;
    }
    return m_ownerName;
}

// Shared by file and directory tasks; in a directory's own task these fields repeat the facts of
// that same directory.
void ZOA_FileScannerW::FillDirectoryFacts(ZOA_FileTask* task, ZOA_FileScanTask* dir) {
    const norv::FileStat& ds = dir->GetStat();
    task->SetDirAttributes(dir->GetAttributes());
    const tagZOA_FILE_DATE dirDate = {ds.creationTime, ds.modificationTime, ds.accessTime};
    task->SetDirDate(&dirDate);
    task->SetScanRoot(dir->GetScanRoot());
    task->SetScanMode(m_scanner->GetDirScanMode());
    task->SetWorkerId(m_workerId);
    if (m_scanner->GetUpdateDirUserNames()) task->SetDirUserName(OwnerName(ds.uid).c_str());
}

bool ZOA_FileScannerW::OnFile(ZOA_FileScanTask* dir, std::string_view dirPath, std::string_view name,
                              const norv::FileStat& st) {
    ZOA_FileTask* task = TakeFreeTask();
    if (!task) return false;
    // Tasks are reused and some setters below run only when their option is on, so the reset has
    // to come first.
    task->Reset(ZOA_TASK_SCAN);
    if (!task->SetFilePath(dirPath, name)) {
        m_scanner->AddScanError();
        if (ZOA_ProcessLog* log = m_scanner->GetProcessLog())
            log->AddError(std::string(dirPath).append("/").append(name).c_str(), "Cannot Read File (%s)",
                          "File name too long");
        GiveBack(task);
        return true;
    }
    task->SetSize(st.size);
    task->SetFileDate(st.creationTime, st.modificationTime, st.accessTime);
    // Needs the task's file name, so SetFilePath must have succeeded before.
    const uint32_t attributes = norv::FileAttributesOf(st, task->GetFileName());
    task->SetAttributes(attributes);
    task->SetHardLinks(st.hardLinks);
    task->SetLinkFile(S_ISLNK(st.mode) ? 1 : 0);
    task->SetCompressedFile((attributes & ZOA_FILE_ATTRIBUTE_COMPRESSED) ? 1 : 0);
    task->SetFileId(st.device, st.inode);
    task->SetOwnerId(st.uid);
    if (m_scanner->GetUpdateSizeOnDisk()) task->SetSizeOnDisk(st.allocated);
    if (m_scanner->GetUpdateUserNames()) task->SetUserName(OwnerName(st.uid).c_str());
    FillDirectoryFacts(task, dir);

    // A newer file has arrived, so the held one is not the last of its directory.
    if (m_held) Submit(m_held);
    m_held = task;

    // Waiting on the stop event lets a stop cut the delay short; the new task stays in m_held for
    // OnDirectoryEnd or OnLeave.
    if (const uint32_t delay = m_scanner->GetFileDelay())
        if (m_scanner->GetStopEvent().Wait(delay) == ZOA_WAIT_SIGNALED) return false;
    return true;
}

// A directory as a task of type 6: its own path, name and facts.
bool ZOA_FileScannerW::SubmitDirectory(ZOA_FileScanTask* dir) {
    ZOA_FileTask* task = TakeFreeTask();
    if (!task) return false;
    task->Reset(ZOA_TASK_DIR);
    const std::string_view path = dir->GetPathText();
    const size_t slash = path.rfind('/');
    // "/data/docs" gives parent "/data" and name "docs"; "/data" gives "/" and "data"; a path
    // without a slash gives an empty parent and itself as the name.
    const std::string_view parent =
        slash == std::string_view::npos ? std::string_view() : path.substr(0, slash ? slash : 1);
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (!task->SetFilePath(parent, name)) task->SetFullPath(dir->GetPath());
    const norv::FileStat& ds = dir->GetStat();
    task->SetFileDate(ds.creationTime, ds.modificationTime, ds.accessTime);
    task->SetAttributes(dir->GetAttributes());
    task->SetHardLinks(ds.hardLinks);
    task->SetFileId(ds.device, ds.inode);
    task->SetOwnerId(ds.uid);
    if (m_scanner->GetUpdateUserNames()) task->SetUserName(OwnerName(ds.uid).c_str());
    FillDirectoryFacts(task, dir);
    Submit(task);
    return true;
}

// GetSubmitDirsComp picks the moment: off sends the directory ahead of its files, on leaves it to
// OnDirectoryEnd.
bool ZOA_FileScannerW::OnDirectoryStart(ZOA_FileScanTask* dir) {
    if (m_scanner->GetSubmitDirs() && !m_scanner->GetSubmitDirsComp()) return SubmitDirectory(dir);
    return true;
}

void ZOA_FileScannerW::OnDirectoryEnd(ZOA_FileScanTask* dir) {
    // The held file goes first, so that it precedes its directory's own task. It is sent even
    // after a stop, while the directory task is not.
    if (m_held) {
        m_held->SetLastFileInDirectory(1);
        Submit(m_held);
        m_held = nullptr;
    }
    if (m_scanner->GetSubmitDirs() && m_scanner->GetSubmitDirsComp() && !dir->IsFileInput() &&
        !m_scanner->GetWalk().IsStopped())
        SubmitDirectory(dir);
}

// Sends a task still held without the last-file mark, since no directory end was seen for it.
void ZOA_FileScannerW::OnLeave() {
    if (m_held) {
        Submit(m_held);
        m_held = nullptr;
    }
}
