#include "zum/scan/ZOA_FileProcessorW.h"

#include "zoa/core/ZOA_Report.h"
#include "zum/scan/ZOA_FileProcessor.h"

#include <algorithm>

ZOA_FileProcessorW::ZOA_FileProcessorW(ZOA_FileProcessor* processor, uint32_t workerId)
    : m_processor(processor), m_workerId(workerId) {}

ZOA_FileProcessorW::~ZOA_FileProcessorW() {
    Unlock("ZOA_FileProcessorW::~ZOA_FileProcessorW");
}

bool ZOA_FileProcessorW::Stopping() const {
    return IsStopRequested(0) || m_processor->GetStopEvent()->Wait(0) == ZOA_WAIT_SIGNALED;
}

// The task goes to the output queue whatever became of it; a queue that refuses it is retried
// until the stop, so that the owner's count of tasks stays whole.
bool ZOA_FileProcessorW::HandOn(ZOA_FileTask* task) {
    ZOA_FastDataQueue<ZOA_FileTask*>* output = m_processor->GetOutputQueue();
    for (bool reported = false;; reported = true) {
        if (output->Push(task)) return true;
        if (!reported)
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_FileProcessorW::HandOn: cannot queue file task %" PRIu32,
                       task->GetId());
        if (IsStopRequested(10)) return false;
    }
}

// Holds the worker while the gate is closed: true once it is open, false on a stop. An open gate
// costs one look, as before every task.
bool ZOA_FileProcessorW::PassGate(ZOA_VirtualEvent* gate) {
    if (!gate) return !Stopping();
    ZOA_VirtualEvent* events[3] = {gate, GetStopEvent(), m_processor->GetStopEvent()};
    uint32_t which = 0;
    ZOA_WaitAny(events, 3, ZOA_INFINITE, &which);
    return which == 0 && !Stopping();
}

uint32_t ZOA_FileProcessorW::ThreadFunc() {
    m_status.store(ZOA_STATUS_RUNNING);
    ZOA_FastDataQueue<ZOA_FileTask*>* input = m_processor->GetInputQueue();
    ZOA_FastDataQueue<ZOA_FileTask*>* output = m_processor->GetOutputQueue();
    ZOA_VirtualEvent* gate = m_processor->GetRunGate();
    // A worker takes a few tasks at once and hands them on together: a wake-up of a sleeping
    // thread costs far more than a small file, so one per task would leave the workers waiting on
    // the owner and the owner on the workers. Its share keeps the other workers fed.
    const uint32_t workers = m_processor->GetWorkerCount() ? m_processor->GetWorkerCount() : 1;
    const uint32_t share = std::clamp<uint32_t>(32 / workers, 1, kWorkerBatch);
    ZOA_FileTask* batch[kWorkerBatch];
    uint32_t result = ZOA_STATUS_COMPLETED;
    while (!Stopping()) {
        // A closed gate holds the worker between tasks until it opens or a stop comes.
        if (!PassGate(gate)) break;
        // Sleeps until tasks come; the processor's stop interrupts the queue's wait.
        const uint32_t taken = input->PopMany(batch, share, ZOA_INFINITE);
        if (taken == 0) {
            if (!input->IsValid()) {
                result = ZOA_STATUS_ERROR;
                break;
            }
            continue;
        }
        uint32_t done = 0;
        for (; done < taken; ++done) {
            // A pause or a stop between two tasks of the batch is honoured as between batches.
            if (!PassGate(gate)) break;
            ZOA_FileTask* task = batch[done];
            task->SetWorkerId(m_workerId);
            m_processor->GetFunction()(m_workerId, task, m_processor->GetStopEvent(),
                                       m_processor->GetUserData());
            m_processor->AddTask();
        }
        // Every task taken goes on, processed or not, so the owner's count stays whole.
        const uint32_t pushed = output->PushMany(batch, taken);
        for (uint32_t i = pushed; i < taken; ++i)
            if (!HandOn(batch[i])) {
                result = ZOA_STATUS_ERROR;
                break;
            }
        if (result != ZOA_STATUS_COMPLETED) break;
    }
    m_status.store(result);
    return 1;
}
