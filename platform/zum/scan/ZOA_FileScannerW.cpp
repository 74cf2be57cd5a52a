/*
 * Walks directories on one thread, gathering what it meets in a private batch for the shared
 * feeder. ThreadFunc hands this object to the walk, which calls back through the On... methods;
 * those fill m_batch and HandOver submits it under the worker id. Where both are called, Submit
 * comes before Drain, so the thread's own entries are there to be drained.
 */
#include "zum/scan/ZOA_FileScannerW.h"

#include "zum/scan/ZOA_FileScanner.h"

namespace {

// Entries a thread gathers before it hands them over.
constexpr size_t kScannerLocalBatch = 64;

} // namespace

ZOA_FileScannerW::ZOA_FileScannerW(ZOA_FileScanner* scanner, uint32_t workerId)
    : m_scanner(scanner), m_workerId(workerId) {}

ZOA_FileScannerW::~ZOA_FileScannerW() {
    // Done here because m_batch and the overrides that the thread uses are gone once this body has
    // run.
    Unlock("ZOA_FileScannerW::~ZOA_FileScannerW");
}

uint32_t ZOA_FileScannerW::ThreadFunc() {
    const norv::SmbClient::RunBinding binding(m_scanner->GetShareRun());
    m_scanner->GetWalk().Run(*this);
    return 1;
}

uint32_t ZOA_FileScannerW::GetTaskCount() const {
    const norv::ScanFeeder& feeder = m_scanner->GetFeeder();
    return feeder.GetFeederId() == m_workerId ? feeder.GetHeldTasks() : 0;
}

void ZOA_FileScannerW::HandOver() {
    m_scanner->GetFeeder().Submit(m_batch, m_workerId);
}

// With 64 entries waiting, a 65th file first sends those off and then joins the batch.
bool ZOA_FileScannerW::OnFile(ZOA_FileScanTask* dir, std::string_view dirPath, std::string_view name,
                              const norv::FileStat& st) {
    // Handed over before the next entry joins, so the newest stays until its directory ends.
    if (m_batch.Size() >= kScannerLocalBatch) HandOver();
    m_scanner->GetWalk().Hold(dir);
    m_batch.Add(dir, dirPath, name, st, ZOA_TASK_SCAN);
    if (const uint32_t delay = m_scanner->GetFileDelay()) {
        HandOver();
        m_scanner->GetFeeder().Drain(m_workerId);
        if (m_scanner->GetStopEvent().Wait(delay) == ZOA_WAIT_SIGNALED) return false;
    }
    return !m_scanner->GetWalk().IsStopped();
}

// The directory as an entry of its own (task type 6).
void ZOA_FileScannerW::AddDirectory(ZOA_FileScanTask* dir) {
    if (m_batch.Size() >= kScannerLocalBatch) HandOver();
    m_scanner->GetWalk().Hold(dir);
    m_batch.Add(dir, dir->GetPathText(), std::string_view(), dir->GetStat(), ZOA_TASK_DIR);
}

bool ZOA_FileScannerW::OnDirectoryStart(ZOA_FileScanTask* dir) {
    // With both settings on, the entry waits for OnDirectoryEnd and so follows the directory's
    // files.
    if (m_scanner->GetSubmitDirs() && !m_scanner->GetSubmitDirsComp()) AddDirectory(dir);
    return true;
}

void ZOA_FileScannerW::OnDirectoryEnd(ZOA_FileScanTask* dir) {
    // The newest entry may belong to another directory or be a directory entry; neither may get
    // the mark. AddDirectory must come after this, or its entry would be the newest and hide the
    // file.
    if (!m_batch.Empty()) {
        norv::ScanBatch::Entry& newest = m_batch.Entries().back();
        if (newest.dir == dir && newest.type == ZOA_TASK_SCAN) newest.last = true;
    }
    if (m_scanner->GetSubmitDirs() && m_scanner->GetSubmitDirsComp() && !dir->IsFileInput())
        AddDirectory(dir);
}

void ZOA_FileScannerW::OnIdle() {
    HandOver();
    m_scanner->GetFeeder().Drain(m_workerId, true);
}

void ZOA_FileScannerW::OnLeave() {
    HandOver();
    m_scanner->GetFeeder().Drain(m_workerId);
}
