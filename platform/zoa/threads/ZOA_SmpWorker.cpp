#include "zoa/threads/ZOA_SmpWorker.h"

#include "zoa/threads/ZOA_SmpLoader.h"

ZOA_SmpWorker::ZOA_SmpWorker(ZOA_SmpLoader* loader, uint32_t index) : m_loader(loader), m_index(index) {
    // The thread base sets the valid flag.
}

ZOA_SmpWorker::~ZOA_SmpWorker() {
    Unlock("ZOA_SmpWorker::~ZOA_SmpWorker");
}

uint32_t ZOA_SmpWorker::ThreadFunc() {
    ZOA_FastDataQueue<tagZOA_SMP_TASK*>* queue = m_loader->GetInputQueue();
    while (!IsStopRequested(0)) {
        tagZOA_SMP_TASK* task = nullptr;
        uint32_t taken = queue->Pop(&task, 100);
        if (taken == ZOA_WAIT_TIMEOUT) continue;
        if (taken != ZOA_WAIT_SIGNALED) {
            m_loader->WorkerFailed();
            return 1;
        }
        if (!task) continue; // a wake-up mark: look at the stop event
        m_loader->RunTask(task);
    }
    return 0;
}
