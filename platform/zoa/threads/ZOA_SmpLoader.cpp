/*
 * Spreads queued tasks over worker threads that run one callback. AddTask takes a place from the
 * free-slot semaphore, counts the task and pushes its record; a worker pops it, and RunTask gives
 * the place back, runs the callback and parks the record for reuse. m_lock serialises start and
 * stop, while submitters, workers and waiters meet through the queues, the atomic counters and
 * status, and the completion signal.
 */
#include "zoa/threads/ZOA_SmpLoader.h"

#include "zoa/core/ZOA_Report.h"
#include "zoa/threads/ZOA_SmpWorker.h"
#include "zoa/threads/ZOA_VirtualEvent.h"

#include <chrono>
#include <new>

ZOA_SmpLoader::ZOA_SmpLoader() {
    if (!m_lock.IsValid() || !MakeQueues(m_taskQueueLength)) return;
    m_valid = 1;
}

// Workers must be joined before the queues they read go away. StopProcess returns early when
// nothing runs, so the second call frees records the queues may still hold.
ZOA_SmpLoader::~ZOA_SmpLoader() {
    StopProcess();
    DropQueuedTasks();
}

int ZOA_SmpLoader::MakeQueues(uint32_t length) {
    if (length == 0) length = ZOA_SMP_DEFAULT_QUEUE_LENGTH;
    if (length == m_queueLength && m_inputQueue) return 1;
    DropQueuedTasks();
    m_inputQueue.reset(new (std::nothrow) ZOA_FastDataQueue<tagZOA_SMP_TASK*>(length));
    m_outputQueue.reset(new (std::nothrow) ZOA_FastDataQueue<tagZOA_SMP_TASK*>(length));
    m_freeSlots.reset(new (std::nothrow) ZOA_Semaphore(length, length));
    if (!ZOA_IsCreated(m_inputQueue.get()) || !ZOA_IsCreated(m_outputQueue.get()) ||
        !ZOA_IsCreated(m_freeSlots.get())) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_SmpLoader: Cannot create task queues");
        m_inputQueue.reset();
        m_outputQueue.reset();
        m_freeSlots.reset();
        m_queueLength = 0;
        return 0;
    }
    m_queueLength = length;
    return 1;
}

// Frees the records left in both queues and gives the input queue's places back.
void ZOA_SmpLoader::DropQueuedTasks() {
    tagZOA_SMP_TASK* task = nullptr;
    if (m_inputQueue) {
        while (m_inputQueue->Pop(&task, 0) == ZOA_WAIT_SIGNALED) {
            // Marks were pushed without taking a place, so they give none back.
            if (!task) continue; // a wake-up mark of StopProcess
            delete task;
            m_freeSlots->Release();
        }
    }
    if (m_outputQueue) {
        while (m_outputQueue->Pop(&task, 0) == ZOA_WAIT_SIGNALED)
            delete task;
    }
}

int ZOA_SmpLoader::StartProcess(ZOA_SmpCallback callback, void* context) {
    if (!m_valid || !callback) return 0;
    norv::MutexGuard guard(m_lock);
    // After a worker failure the status is ZOA_STATUS_ERROR but the workers are still listed, so
    // StopProcess has to run before a new start.
    if (m_workers.Count() > 0 || m_processStatus.load() == ZOA_STATUS_RUNNING) return 0;
    if (m_workerCount == 0 || m_workerCount > ZOA_SMP_MAX_WORKERS) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_SmpLoader::StartProcess: invalid worker count - %" PRIu32,
                   m_workerCount);
        return 0;
    }
    if (!MakeQueues(m_taskQueueLength)) {
        m_processStatus.store(ZOA_STATUS_ERROR);
        return 0;
    }
    // MakeQueues keeps queues of unchanged length with their contents, and a failed start can
    // leave marks or tasks in them.
    DropQueuedTasks();
    m_callback = callback;
    m_context = context;
    m_submittedTasks.store(0);
    m_completedTasks.store(0);
    // Stored after the counters are reset because AddTask tests it without m_lock; tasks may be
    // queued from here on, before the first worker exists.
    m_processStatus.store(ZOA_STATUS_RUNNING);
    bool started = true;
    for (uint32_t i = 0; started && i < m_workerCount; ++i) {
        auto* worker = new (std::nothrow) ZOA_SmpWorker(this, i);
        if (!ZOA_IsCreated(worker) || !m_workers.AddItemToTail(worker, i)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_SmpLoader::StartProcess: Cannot create ZOA_SmpWorker object");
            ZOA_Destroy(worker);
            started = false;
            break;
        }
        uint32_t error = 0;
        // The worker is already listed, so if its thread does not start, StopWorkers below
        // destroys it too.
        if (!worker->Lock(&error)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "ZOA_SmpLoader::StartProcess: Cannot start worker thread (ERR:%" PRIu32 ")", error);
            started = false;
        }
    }
    if (started) return 1;
    StopWorkers();
    m_processStatus.store(ZOA_STATUS_ERROR);
    return 0;
}

// Asks every worker to stop, wakes the ones waiting for a task, then joins them all.
void ZOA_SmpLoader::StopWorkers() {
    // Stop events come first: a worker woken by a mark checks its event, and if that were unset it
    // would go back to a Pop of up to 100 ms.
    for (ZOA_ListItem<ZOA_SmpWorker*>& item : m_workers)
        if (item.GetData()->GetStopEvent()) item.GetData()->GetStopEvent()->Set();
    // Null marks wake sleeping workers at once; a full queue needs none (nobody sleeps).
    for (uint32_t i = 0; i < m_workers.Count(); ++i)
        if (!m_inputQueue || !m_inputQueue->Push(nullptr)) break;
    while (m_workers.Count() > 0) {
        ZOA_SmpWorker* worker = nullptr;
        m_workers.GetHeadItem(&worker);
        m_workers.DeleteHeadItem();
        worker->Unlock("ZOA_SmpLoader::StopProcess");
        ZOA_Destroy(worker);
    }
}

int ZOA_SmpLoader::StopProcess() {
    norv::MutexGuard guard(m_lock);
    if (m_workers.Count() == 0 && m_processStatus.load() != ZOA_STATUS_RUNNING) return 1;
    StopWorkers();
    DropQueuedTasks();
    uint32_t status = m_processStatus.load();
    // An error status from WorkerFailed is kept. Dropping tasks leaves the counters alone, so 10
    // submitted and 7 completed gives ZOA_STATUS_CANCELED.
    if (status == ZOA_STATUS_RUNNING)
        m_processStatus.store(m_completedTasks.load() == m_submittedTasks.load() ? ZOA_STATUS_COMPLETED
                                                                                 : ZOA_STATUS_CANCELED);
    {
        // Wake anyone in WaitForTasks; they see the counters as they are.
        std::lock_guard<std::mutex> lock(m_doneLock);
    }
    // Passing through m_doneLock after the status change keeps this signal from falling between a
    // waiter's check and its sleep.
    m_doneSignal.notify_all();
    return 1;
}

int ZOA_SmpLoader::AddTask(void* data, uint32_t wait, uint32_t* error) {
    uint32_t ignored = 0;
    uint32_t& code = error ? *error : ignored;
    code = 0;
    if (!m_valid || !m_freeSlots || m_processStatus.load() != ZOA_STATUS_RUNNING) return 0;
    uint32_t waited = m_freeSlots->Wait(wait);
    if (waited == ZOA_WAIT_TIMEOUT) {
        code = ZOA_WAIT_TIMEOUT;
        return 0;
    }
    if (waited != ZOA_WAIT_SIGNALED) return 0;
    tagZOA_SMP_TASK* task = nullptr;
    // Finished records are recycled here, so a result worth reading must be popped from the output
    // queue before a later AddTask takes its record.
    if (m_outputQueue->Pop(&task, 0) != ZOA_WAIT_SIGNALED || !task)
        task = new (std::nothrow) tagZOA_SMP_TASK();
    if (!task) {
        m_freeSlots->Release();
        return 0;
    }
    task->data = data;
    task->result = 0;
    // Counted before it is visible to a worker, so CompletedTasks never passes SubmittedTasks.
    task->taskId = m_submittedTasks.fetch_add(1);
    // A count left raised would hold completed below submitted, and a place not returned would
    // shrink the queue.
    if (!m_inputQueue->Push(task)) {
        m_submittedTasks.fetch_sub(1);
        m_freeSlots->Release();
        delete task;
        return 0;
    }
    return 1;
}

void ZOA_SmpLoader::RunTask(tagZOA_SMP_TASK* task) {
    // Places cover queued tasks, not running ones: length 4 with 2 workers allows 6 unfinished
    // tasks.
    m_freeSlots->Release();
    task->result = m_callback(task, m_context);
    // Once pushed, the record may be reused or freed by another thread, so it must not be touched
    // afterwards.
    if (!m_outputQueue->Push(task)) delete task;
    uint32_t done = m_completedTasks.fetch_add(1) + 1;
    if (done == m_submittedTasks.load()) {
        std::lock_guard<std::mutex> lock(m_doneLock);
        m_doneSignal.notify_all();
    }
}

void ZOA_SmpLoader::WorkerFailed() {
    ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_SmpLoader: a worker cannot read the task queue");
    // Makes AddTask refuse and ends waits; the other workers keep taking tasks until they are
    // stopped.
    m_processStatus.store(ZOA_STATUS_ERROR);
    std::lock_guard<std::mutex> lock(m_doneLock);
    m_doneSignal.notify_all();
}

uint32_t ZOA_SmpLoader::WaitForTasks(uint32_t timeout) {
    auto done = [this] { return m_completedTasks.load() >= m_submittedTasks.load(); };
    std::unique_lock<std::mutex> lock(m_doneLock);
    if (timeout == ZOA_INFINITE) {
        m_doneSignal.wait(lock, [&] { return done() || m_processStatus.load() != ZOA_STATUS_RUNNING; });
    } else {
        m_doneSignal.wait_for(lock, std::chrono::milliseconds(timeout),
                              [&] { return done() || m_processStatus.load() != ZOA_STATUS_RUNNING; });
    }
    // Checked again because a stopped or failed pool also ends the wait: 7 of 10 done gives
    // ZOA_WAIT_TIMEOUT, even with ZOA_INFINITE.
    return done() ? ZOA_WAIT_SIGNALED : ZOA_WAIT_TIMEOUT;
}
