// The file processor: StreamCount worker threads that take tasks from the input queue, run the
// caller's task function on each, and put every task they took into the output queue, whether the
// function succeeded or not, so that the owner of the tasks gets each one back.
//
// The workers take a new task only while the run gate is set (a closed gate pauses them between
// tasks). StopAll sets the processor's stop event, which the task function receives, so a long
// calculation can end early; the workers then finish the task in hand, hand it on, and end. The
// workers sleep on the gate and the queue: a stop wakes them (StopAll interrupts the input queue's
// wait until the next start).
#pragma once

#include "zoa/core/ZOA_List.h"
#include "zoa/files/SmbClient.h"
#include "zoa/threads/ZOA_Event.h"
#include "zoa/threads/ZOA_FastDataQueue.h"
#include "zum/tasks/ZOA_FileTask.h"

#include <atomic>

class ZOA_FileProcessorW;
class ZOA_VirtualEvent;

// The work done on one task: 1 on success. event is the processor's stop event.
typedef int (*ZOA_FileTaskFunc)(uint32_t workerId, ZOA_FileTask* task, ZOA_Event* event, void* userData);

// Called by a worker with the tasks it is about to run, in their order, before the first of them,
// and with none once it has run them (or stopped, or paused): it may read ahead for them.
typedef void (*ZOA_FileTaskBatchFunc)(uint32_t workerId, ZOA_FileTask** tasks, uint32_t count,
                                      void* userData);

// Most worker threads a processor runs (more streams than tasks in flight would only wait).
inline constexpr uint32_t ZOA_MAX_PROCESS_WORKERS = 64;

class ZOA_FileProcessor : public ZOA_Object {
public:
    ZOA_FileProcessor();
    ~ZOA_FileProcessor() override;

    // Starts the workers (the worker count, at least 1 and at most ZOA_MAX_PROCESS_WORKERS).
    // runGate may be null (never paused). The workers run in the share run of the calling thread.
    // 0 when running already, without queues or function, or when no thread starts.
    int StartProcess(ZOA_VirtualEvent* runGate, ZOA_FileTaskFunc function, void* userData);
    // Stops and joins the workers; 1.
    int StopAll();

    ZOA_List<ZOA_FileProcessorW*>* GetWorkerList() { return &m_workers; }
    const norv::SmbClient::Run& GetShareRun() const { return m_shareRun; }
    ZOA_FastDataQueue<ZOA_FileTask*>* GetInputQueue() const { return m_inputQueue; }
    void SetInputQueue(ZOA_FastDataQueue<ZOA_FileTask*>* queue) { m_inputQueue = queue; }
    ZOA_FastDataQueue<ZOA_FileTask*>* GetOutputQueue() const { return m_outputQueue; }
    void SetOutputQueue(ZOA_FastDataQueue<ZOA_FileTask*>* queue) { m_outputQueue = queue; }
    uint32_t GetWorkerCount() const { return m_workerCount; }
    void SetWorkerCount(uint32_t count) { m_workerCount = count; }
    // Tasks the workers have handled since the start.
    uint32_t GetTaskCount() const { return m_taskCount.load(); }
    void SetTaskCount(uint32_t count) { m_taskCount.store(count); }
    void AddTask() { m_taskCount.fetch_add(1); }

    // ZOA_STATUS_IDLE before the start, ZOA_STATUS_RUNNING, ZOA_STATUS_COMPLETED after StopAll.
    uint32_t GetProcessStatus() const { return m_status.load(); }
    void SetProcessStatus(uint32_t status) { m_status.store(status); }
    // The workers' statuses folded into one: ZOA_STATUS_ERROR when any has it; ZOA_STATUS_COMPLETED,
    // ZOA_STATUS_IDLE or ZOA_STATUS_RUNNING when all have it; ZOA_NO_ID for a mixture (or a status
    // outside these, which is reported).
    uint32_t GetWorkersStatus();

    // For the workers.
    ZOA_VirtualEvent* GetRunGate() const { return m_runGate; }
    ZOA_Event* GetStopEvent() { return &m_stopEvent; }
    ZOA_FileTaskFunc GetFunction() const { return m_function; }
    void* GetUserData() const { return m_userData; }
    // Set before the start; none by default.
    void SetBatchFunction(ZOA_FileTaskBatchFunc function) { m_batchFunction = function; }
    ZOA_FileTaskBatchFunc GetBatchFunction() const { return m_batchFunction; }

private:
    void DeleteWorkers();

    ZOA_List<ZOA_FileProcessorW*> m_workers;
    norv::SmbClient::Run m_shareRun; // set before the workers start
    ZOA_FastDataQueue<ZOA_FileTask*>* m_inputQueue = nullptr;
    ZOA_FastDataQueue<ZOA_FileTask*>* m_outputQueue = nullptr;
    uint32_t m_workerCount = 1;
    std::atomic<uint32_t> m_taskCount{0};
    std::atomic<uint32_t> m_status{ZOA_STATUS_IDLE};
    ZOA_VirtualEvent* m_runGate = nullptr;
    ZOA_FileTaskFunc m_function = nullptr;
    ZOA_FileTaskBatchFunc m_batchFunction = nullptr;
    void* m_userData = nullptr;
    ZOA_Event m_stopEvent{1, 0};
};
