#include "ZOA_FileProcessorW.h"

#include "ZOA_FileProcessor.h"
#include "ZOA_Report.h"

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

uint32_t ZOA_FileProcessorW::ThreadFunc() {
    m_status.store(ZOA_STATUS_RUNNING);
    ZOA_FastDataQueue<ZOA_FileTask*>* input = m_processor->GetInputQueue();
    ZOA_VirtualEvent* gate = m_processor->GetRunGate();
    uint32_t result = ZOA_STATUS_COMPLETED;
    while (!Stopping()) {
        // A closed gate holds the worker between tasks; the short wait keeps a stop noticed.
        if (gate && gate->Wait(100) != ZOA_WAIT_SIGNALED) continue;
        ZOA_FileTask* task = nullptr;
        const uint32_t r = input->Pop(&task, 100);
        if (r == ZOA_WAIT_TIMEOUT) continue;
        if (r != ZOA_WAIT_SIGNALED || !task) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_FileProcessorW::ThreadFunc: the input queue failed");
            result = ZOA_STATUS_ERROR;
            break;
        }
        task->SetWorkerId(m_workerId);
        m_processor->GetFunction()(m_workerId, task, m_processor->GetStopEvent(), m_processor->GetUserData());
        m_processor->AddTask();
        if (!HandOn(task)) {
            result = ZOA_STATUS_ERROR;
            break;
        }
    }
    m_status.store(result);
    return 1;
}
