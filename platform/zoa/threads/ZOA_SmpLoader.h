// A pool of worker threads that run one callback over queued tasks.
//
//   ZOA_SmpLoader pool;                       // ZOA_STATUS_IDLE
//   pool.SetWorkerCount(4);
//   pool.StartProcess(callback, context);     // ZOA_STATUS_RUNNING while the workers run
//   uint32_t error;
//   while (!pool.AddTask(data, 100, &error)) { if (error != ZOA_WAIT_TIMEOUT) fail(); } // queue full
//   pool.WaitForTasks(ZOA_INFINITE);          // every submitted task done
//   // the destructor (or StopProcess) stops and joins the workers
//
// Tasks wait in the input queue (at most TaskQueueLength of them); each worker takes the next one,
// calls callback(task, context) and puts the finished task record into the output queue, where
// AddTask takes records back for new tasks. The records belong to the pool: a caller that pops a
// finished record from the output queue owns it and frees it with delete. The callback runs on
// several threads at once and must guard what the tasks share.
#pragma once

#include "zoa/core/ZOA_List.h"
#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Types.h"
#include "zoa/threads/ZOA_FastDataQueue.h"
#include "zoa/threads/ZOA_Mutex.h"
#include "zoa/threads/ZOA_Semaphore.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

// One queued unit of work.
struct tagZOA_SMP_TASK {
    void* data = nullptr; // the pointer given to AddTask
    uint32_t taskId = 0;  // submission number since StartProcess (0, 1, ...)
    int result = 0;       // what the callback returned
};

typedef int (*ZOA_SmpCallback)(tagZOA_SMP_TASK* task, void* context);

inline constexpr uint32_t ZOA_SMP_DEFAULT_WORKERS = 2;
inline constexpr uint32_t ZOA_SMP_MAX_WORKERS = 256;
inline constexpr uint32_t ZOA_SMP_DEFAULT_QUEUE_LENGTH = 256;

class ZOA_SmpWorker;

class ZOA_SmpLoader : public ZOA_Object {
public:
    ZOA_SmpLoader();
    ~ZOA_SmpLoader() override;

    // Starts WorkerCount workers (1 to ZOA_SMP_MAX_WORKERS) that run callback with context.
    // 0 when already running, without a callback, or when a thread cannot be started (the ones
    // started are stopped again; ZOA_STATUS_ERROR). Counters start at 0.
    int StartProcess(ZOA_SmpCallback callback, void* context);
    // Queues a task, waiting up to wait ms (ZOA_INFINITE: no limit) for room. 1 queued (and
    // SubmittedTasks raised); 0 with *error ZOA_WAIT_TIMEOUT when the queue stayed full that long;
    // 0 with *error 0 on failure (pool not started or broken, no memory).
    int AddTask(void* data, uint32_t wait, uint32_t* error);
    // Stops and joins the workers; tasks still queued are dropped. Status then ZOA_STATUS_COMPLETED
    // when every submitted task was done, ZOA_STATUS_CANCELED otherwise. 1 (also when nothing ran).
    int StopProcess();
    // Waits until CompletedTasks has reached SubmittedTasks: ZOA_WAIT_SIGNALED or ZOA_WAIT_TIMEOUT.
    uint32_t WaitForTasks(uint32_t timeout);

    uint32_t GetWorkerCount() const { return m_workerCount; }
    // Takes effect at the next StartProcess.
    void SetWorkerCount(uint32_t count) { m_workerCount = count; }
    uint32_t GetTaskQueueLength() const { return m_taskQueueLength; }
    // Takes effect at the next StartProcess; 0 reads as the default.
    void SetTaskQueueLength(uint32_t length) { m_taskQueueLength = length; }
    uint32_t GetSubmittedTasks() const { return m_submittedTasks.load(); }
    void SetSubmittedTasks(uint32_t count) { m_submittedTasks.store(count); }
    uint32_t GetCompletedTasks() const { return m_completedTasks.load(); }
    void SetCompletedTasks(uint32_t count) { m_completedTasks.store(count); }
    uint32_t GetProcessStatus() const { return m_processStatus.load(); }
    void SetProcessStatus(uint32_t status) { m_processStatus.store(status); }

    // Null until the queues exist (from construction on, unless memory ran out).
    ZOA_FastDataQueue<tagZOA_SMP_TASK*>* GetInputQueue() const { return m_inputQueue.get(); }
    ZOA_FastDataQueue<tagZOA_SMP_TASK*>* GetOutputQueue() const { return m_outputQueue.get(); }

private:
    friend class ZOA_SmpWorker;

    int MakeQueues(uint32_t length);
    void StopWorkers();
    void DropQueuedTasks();
    // Worker side: one task taken from the input queue.
    void RunTask(tagZOA_SMP_TASK* task);
    void WorkerFailed();

    ZOA_List<ZOA_SmpWorker*> m_workers;
    std::unique_ptr<ZOA_FastDataQueue<tagZOA_SMP_TASK*>> m_inputQueue;
    std::unique_ptr<ZOA_FastDataQueue<tagZOA_SMP_TASK*>> m_outputQueue;
    // Free places in the input queue: AddTask waits on it, workers give places back.
    std::unique_ptr<ZOA_Semaphore> m_freeSlots;
    ZOA_Mutex m_lock;
    std::atomic<uint32_t> m_processStatus{ZOA_STATUS_IDLE};
    uint32_t m_workerCount = ZOA_SMP_DEFAULT_WORKERS;
    std::atomic<uint32_t> m_submittedTasks{0};
    std::atomic<uint32_t> m_completedTasks{0};
    uint32_t m_taskQueueLength = ZOA_SMP_DEFAULT_QUEUE_LENGTH;
    uint32_t m_queueLength = 0; // length the queues were made with
    ZOA_SmpCallback m_callback = nullptr;
    void* m_context = nullptr;
    // Completion wait.
    std::mutex m_doneLock;
    std::condition_variable m_doneSignal;
};
