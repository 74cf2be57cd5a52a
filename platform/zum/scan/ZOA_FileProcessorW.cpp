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

bool ZOA_FileProcessorW::HandOnAll(ZOA_FastDataQueue<ZOA_FileTask*>* output, ZOA_FileTask** tasks,
                                   uint32_t count) {
    const uint32_t pushed = count ? output->PushMany(tasks, count) : 0;
    for (uint32_t i = pushed; i < count; ++i)
        if (!HandOn(tasks[i])) return false;
    return true;
}

bool ZOA_FileProcessorW::IsLongTask(const ZOA_FileTask* task) {
    const uint32_t type = task->GetTaskType();
    return (type == ZOA_TASK_SIG || type == ZOA_TASK_CRC_SIG) && task->GetSize() >= kLongTaskBytes;
}

// Holds the worker while the gate is closed: true once it is open, false on a stop. An open gate
// costs one look, as before every task.
bool ZOA_FileProcessorW::PassGate(ZOA_VirtualEvent* gate) {
    if (!gate || gate->Wait(0) == ZOA_WAIT_SIGNALED) return !Stopping();
    // A file read ahead may change while the run is paused: read it again after.
    if (ZOA_FileTaskBatchFunc ahead = m_processor->GetBatchFunction())
        ahead(m_workerId, nullptr, 0, m_processor->GetUserData());
    ZOA_VirtualEvent* events[3] = {gate, GetStopEvent(), m_processor->GetStopEvent()};
    uint32_t which = 0;
    ZOA_WaitAny(events, 3, ZOA_INFINITE, &which);
    return which == 0 && !Stopping();
}

uint32_t ZOA_FileProcessorW::ThreadFunc() {
    const norv::SmbClient::RunBinding binding(m_processor->GetShareRun());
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
    const ZOA_FileTaskBatchFunc ahead = m_processor->GetBatchFunction();
    uint32_t result = ZOA_STATUS_COMPLETED;
    while (!Stopping()) {
        // A closed gate holds the worker between tasks until it opens or a stop comes.
        if (!PassGate(gate)) break;
        // Sleeps until tasks come; the processor's stop interrupts the queue's wait.
        uint32_t taken = input->PopMany(batch, share, ZOA_INFINITE);
        if (taken == 0) {
            if (!input->IsValid()) {
                result = ZOA_STATUS_ERROR;
                break;
            }
            continue;
        }
        if (ahead) {
            // The tasks after a long one go back to the queue (below): none of them is read ahead.
            uint32_t upTo = 0;
            while (upTo < taken && !IsLongTask(batch[upTo]))
                ++upTo;
            if (upTo) ahead(m_workerId, batch, upTo, m_processor->GetUserData());
        }
        uint32_t done = 0;
        uint32_t handed = 0;
        for (; done < taken; ++done) {
            // A pause or a stop between two tasks of the batch is honoured as between batches.
            if (!PassGate(gate)) break;
            ZOA_FileTask* task = batch[done];
            if (IsLongTask(task)) {
                // A long read must not hold the small tasks of its batch, nor another long one:
                // the finished ones go on now, the others back to the queue for idle workers.
                if (!HandOnAll(output, batch + handed, done - handed)) {
                    result = ZOA_STATUS_ERROR;
                    break;
                }
                handed = done;
                const uint32_t rest = taken - done - 1;
                const uint32_t back = rest ? input->PushMany(batch + done + 1, rest) : 0;
                // What the queue did not take stays in this batch.
                std::copy(batch + done + 1 + back, batch + taken, batch + done + 1);
                taken -= back;
            }
            task->SetWorkerId(m_workerId);
            m_processor->GetFunction()(m_workerId, task, m_processor->GetStopEvent(),
                                       m_processor->GetUserData());
            m_processor->AddTask();
        }
        if (ahead) ahead(m_workerId, nullptr, 0, m_processor->GetUserData());
        // Every task taken goes on, processed or not, so the owner's count stays whole.
        if (result == ZOA_STATUS_COMPLETED && !HandOnAll(output, batch + handed, taken - handed))
            result = ZOA_STATUS_ERROR;
        if (result != ZOA_STATUS_COMPLETED) break;
    }
    m_status.store(result);
    return 1;
}
