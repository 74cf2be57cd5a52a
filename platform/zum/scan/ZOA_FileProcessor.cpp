/*
 * Runs a pool of workers between two borrowed queues. StartProcess stores the gate, function and
 * user data before it creates the threads, because the workers read these fields without a lock.
 * StopAll raises the stop signals, wakes the sleepers and joins, and the destructor relies on it
 * since each worker keeps a pointer back to the processor. The worker list has no lock either, so
 * starting, stopping and folding the statuses must not overlap.
 */
#include "zum/scan/ZOA_FileProcessor.h"

#include "zoa/core/ZOA_Report.h"
#include "zoa/threads/WorkerStart.h"
#include "zum/scan/ZOA_FileProcessorW.h"

#include <algorithm>

ZOA_FileProcessor::ZOA_FileProcessor() {
    if (m_stopEvent.IsValid()) m_valid = 1;
}

ZOA_FileProcessor::~ZOA_FileProcessor() {
    StopAll();
}

int ZOA_FileProcessor::StartProcess(ZOA_VirtualEvent* runGate, ZOA_FileTaskFunc function, void* userData) {
    if (m_status.load() == ZOA_STATUS_RUNNING) {
        ZOA_REPORT(ZOA_LEVEL_WARNING, "ZOA_FileProcessor::StartProcess: Already running");
        return 0;
    }
    m_shareRun = norv::SmbClient::CurrentRun();
    if (!m_inputQueue || !m_outputQueue || !function) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_FileProcessor::StartProcess: no queue or no task function");
        return 0;
    }
    DeleteWorkers();
    m_runGate = runGate;
    m_function = function;
    m_userData = userData;
    // StopAll leaves the event set and the queue interrupted; without undoing both, new workers
    // would end at once or never sleep.
    m_stopEvent.Reset();
    m_inputQueue->Interrupt(0);
    // A count of 0 gives 1 worker, 200 gives 64.
    const uint32_t count = std::clamp<uint32_t>(m_workerCount, 1, ZOA_MAX_PROCESS_WORKERS);
    uint32_t lastError = 0;
    if (norv::StartWorkers(m_workers, this, count, &lastError) == 0) {
        ZOA_REPORT(ZOA_LEVEL_ERROR,
                   "ZOA_FileProcessor::StartProcess: cannot start worker thread (ERR:%" PRIu32 ")",
                   lastError);
        return 0;
    }
    m_status.store(ZOA_STATUS_RUNNING);
    return 1;
}

void ZOA_FileProcessor::DeleteWorkers() {
    for (ZOA_ListItem<ZOA_FileProcessorW*>& item : m_workers) {
        item.GetData()->Unlock("ZOA_FileProcessor::StopAll");
        ZOA_Destroy(item.GetData());
    }
    m_workers.Clear();
}

int ZOA_FileProcessor::StopAll() {
    // Set before the queue is interrupted, so a worker woken with no task finds the stop and
    // leaves its loop.
    m_stopEvent.Set();
    // Wakes the workers asleep on the empty input queue; the queue stays interrupted until the
    // next start, as no one else reads it. Only while workers run: the queue may be gone after.
    if (m_workers.Count() > 0 && m_inputQueue) m_inputQueue->Interrupt(1);
    // Stop every worker first, then join: they end in parallel.
    for (ZOA_ListItem<ZOA_FileProcessorW*>& item : m_workers)
        if (ZOA_VirtualEvent* stop = item.GetData()->GetStopEvent()) stop->Set();
    DeleteWorkers();
    // A processor that never ran stays idle.
    if (m_status.load() == ZOA_STATUS_RUNNING) m_status.store(ZOA_STATUS_COMPLETED);
    return 1;
}

uint32_t ZOA_FileProcessor::GetWorkersStatus() {
    if (m_workers.Count() == 0) return ZOA_STATUS_IDLE;
    uint32_t folded = ZOA_NO_ID;
    bool mixed = false;
    for (ZOA_ListItem<ZOA_FileProcessorW*>& item : m_workers) {
        const uint32_t status = item.GetData()->GetProcessStatus();
        if (status != ZOA_STATUS_ERROR && status != ZOA_STATUS_COMPLETED && status != ZOA_STATUS_IDLE &&
            status != ZOA_STATUS_RUNNING) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "Invalid ZOA_FileProcessor process status - %ld",
                       static_cast<long>(status));
            return ZOA_NO_ID;
        }
        // Returns at once, so an error outranks a mixture found earlier in the list.
        if (status == ZOA_STATUS_ERROR) return ZOA_STATUS_ERROR;
        if (folded == ZOA_NO_ID)
            folded = status;
        else if (folded != status)
            mixed = true;
    }
    // Running, running, completed gives ZOA_NO_ID; three times completed gives completed.
    return mixed ? ZOA_NO_ID : folded;
}
