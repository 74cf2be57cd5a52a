#include "zum/scan/ZOA_FileScanner.h"

#include "zoa/core/ZOA_Report.h"
#include "zoa/core/ZOA_System.h"
#include "zoa/text/ZOA_Text.h"
#include "zoa/threads/WorkerStart.h"
#include "zum/scan/ZOA_FileScannerW.h"

#include <algorithm>

// The command class lives in this library once it exists; until then a scan has no file delay.
#if __has_include("ZUM_Command.h")
#include "zum/commands/ZUM_Command.h"
#define NORV_SCANNER_HAS_COMMAND 1
#endif

ZOA_FileScanner::ZOA_FileScanner(ZUM_ConfigUser* userConfig, ZOA_ProcessLog* processLog)
    : m_userConfig(userConfig), m_processLog(processLog) {
    m_walk.SetDirectoryCallback(&ZOA_FileScanner::DirectoryEvent, this);
    m_walk.SetEndCallback(&ZOA_FileScanner::WalkEnded, this);
    if (m_excludeDirs.IsValid() && m_stopEvent.IsValid()) m_valid = 1;
}

ZOA_FileScanner::~ZOA_FileScanner() {
    StopAll();
}

int ZOA_FileScanner::AddInput(uint32_t type, const char* path) {
    if (!path || !*path) return 0;
    m_inputs.push_back({type, path});
    return 1;
}

int ZOA_FileScanner::AddInputs(ZOA_List<uint32_t>* inputs) {
    if (!inputs) return 0;
    int ok = 1;
    for (ZOA_ListItem<uint32_t>& item : *inputs)
        if (!AddInput(item.GetData(), item.GetName())) ok = 0;
    return ok;
}

void ZOA_FileScanner::SetScanDescription(const char* text) {
    norv::CopyText(m_scanDescription, text ? text : "");
}

uint32_t ZOA_FileScanner::GetFileDelay() const {
#ifdef NORV_SCANNER_HAS_COMMAND
    return m_command ? m_command->GetFileDelay() : 0;
#else
    return 0;
#endif
}

uint32_t ZOA_FileScanner::GetProgress() const {
    if (m_status.load() == ZOA_STATUS_COMPLETED) return 100;
    const uint32_t total = m_walk.Counters().totalTasks.load();
    if (total == 0) return 0;
    const uint64_t done = m_walk.Counters().processedDirs.load();
    return static_cast<uint32_t>(std::min<uint64_t>(99, done * 100 / total));
}

uint32_t ZOA_FileScanner::GetTaskCount() {
    uint32_t count = 0;
    for (ZOA_ListItem<ZOA_FileScannerW*>& item : m_workers)
        count += item.GetData()->GetTaskCount();
    return count;
}

uint32_t ZOA_FileScanner::ThreadCount() const {
    const uint32_t processors = ZOA_GetCpuCount();
    uint32_t threads = m_dirScanThreads ? m_dirScanThreads : processors;
    if (m_dirScanMode == ZOA_SCAN_MODE_PERFORMANCE)
        threads = std::max(threads, std::min<uint32_t>(processors, 16));
    return std::clamp<uint32_t>(threads, 1, ZOA_MAX_SCAN_THREADS);
}

int ZOA_FileScanner::DirectoryEvent(ZOA_FileScanTask* task, uint32_t status, void* self) {
    auto* scanner = static_cast<ZOA_FileScanner*>(self);
    return scanner->m_taskCallback ? scanner->m_taskCallback(task, status, scanner->m_taskCallbackData) : 1;
}

// The last scanner thread leaves the walk: every task it filled is in the output queue by now.
void ZOA_FileScanner::WalkEnded(void* self) {
    auto* scanner = static_cast<ZOA_FileScanner*>(self);
    // The consumer may be asleep on the empty queue: it learns of the end now, not at the end of
    // its poll (100 ms for the engine, on every search). The wake comes before the status: an owner
    // that sees the scan ended may free the queue at once.
    if (scanner->m_outputQueue) scanner->m_outputQueue->Wake();
    if (scanner->m_walk.IsAborted()) {
        scanner->m_abortCode.store(scanner->m_walk.GetAbortCode());
        scanner->m_status.store(ZOA_STATUS_ERROR);
    } else if (!scanner->m_walk.IsStopped() && scanner->m_walk.IsComplete()) {
        scanner->m_status.store(ZOA_STATUS_COMPLETED);
    }
}

int ZOA_FileScanner::StartProcess() {
    if (m_status.load() == ZOA_STATUS_RUNNING) {
        ZOA_REPORT(ZOA_LEVEL_WARNING, "ZOA_FileScanner::StartProcess: Already running");
        return 0;
    }
    m_shareRun = norv::SmbClient::CurrentRun();
    if (!m_inputQueue || !m_outputQueue) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_FileScanner::StartProcess: no input or output queue");
        return 0;
    }
    DeleteWorkers();
    m_feeder.Discard(); // anything a scan that was never stopped left behind
    m_stopEvent.Reset();
    m_abortCode.store(0);
    m_walk.SetExcludeDirs(&m_excludeDirs);
    m_walk.SetProcessLog(m_processLog);
    m_walk.SetRetryTransient(m_dirScanMode != ZOA_SCAN_MODE_PERFORMANCE);

    const uint32_t threads = ThreadCount();
    m_status.store(ZOA_STATUS_RUNNING);
    m_walk.Begin(m_inputs, threads);
    // Tasks move in batches of a quarter of the pool (at most 32): the feeder fills one batch while
    // the engine works through another.
    m_feeder.Begin(std::clamp<uint32_t>(m_inputQueue->GetCapacity() / 4, 1, 32));
    uint32_t lastError = 0;
    if (norv::StartWorkers(m_workers, this, threads, &lastError, [this] { m_walk.AbandonWorker(); }) == 0) {
        ZOA_REPORT(ZOA_LEVEL_ERROR,
                   "ZOA_FileScanner::StartProcess: cannot start scanner thread (ERR:%" PRIu32 ")", lastError);
        m_feeder.Discard();
        m_walk.Finish();
        m_abortCode.store(lastError ? lastError : ENOMEM);
        m_status.store(ZOA_STATUS_ERROR);
        return 0;
    }
    return 1;
}

void ZOA_FileScanner::DeleteWorkers() {
    for (ZOA_ListItem<ZOA_FileScannerW*>& item : m_workers) {
        item.GetData()->Unlock("ZOA_FileScanner::StopAll");
        ZOA_Destroy(item.GetData());
    }
    m_workers.Clear();
}

int ZOA_FileScanner::StopAll() {
    m_walk.Stop();
    m_stopEvent.Set();
    DeleteWorkers();
    m_feeder.Discard();
    m_walk.Finish();
    uint32_t running = ZOA_STATUS_RUNNING;
    m_status.compare_exchange_strong(running, ZOA_STATUS_CANCELED);
    return 1;
}

int ZOA_FileScanner::ClearAll() {
    StopAll();
    m_inputs.clear();
    m_walk.Counters().Clear();
    m_abortCode.store(0);
    m_status.store(ZOA_STATUS_IDLE);
    m_excludeDirs.ClearAll();
    return 1;
}
