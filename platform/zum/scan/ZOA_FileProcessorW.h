// One worker of the file processor.
#pragma once

#include "zoa/threads/ZOA_FastDataQueue.h"
#include "zoa/threads/ZOA_ThreadObj.h"

#include <atomic>

class ZOA_FileProcessor;
class ZOA_FileTask;
class ZOA_VirtualEvent;

class ZOA_FileProcessorW : public ZOA_ThreadObj {
public:
    ZOA_FileProcessorW(ZOA_FileProcessor* processor, uint32_t workerId);
    ~ZOA_FileProcessorW() override;

    uint32_t ThreadFunc() override;
    uint32_t GetWorkerId() const { return m_workerId; }
    // 10 before its thread runs, 11 while it runs, 1 when it ended after a stop, 0 when a queue
    // failed under it.
    uint32_t GetProcessStatus() const { return m_status.load(); }
    void SetProcessStatus(uint32_t status) { m_status.store(status); }

private:
    bool Stopping() const;
    bool PassGate(ZOA_VirtualEvent* gate);
    bool HandOn(ZOA_FileTask* task);
    bool HandOnAll(ZOA_FastDataQueue<ZOA_FileTask*>* output, ZOA_FileTask** tasks, uint32_t count);
    // A task that reads a whole file of kLongTaskBytes or more.
    static bool IsLongTask(const ZOA_FileTask* task);

    // The most tasks a worker takes from the input queue at once.
    static constexpr uint32_t kWorkerBatch = 16;
    // Reads this long are worth a task of their own: they cost far more than a hand-over.
    static constexpr uint64_t kLongTaskBytes = 1u << 20;

    ZOA_FileProcessor* m_processor;
    uint32_t m_workerId;
    std::atomic<uint32_t> m_status{ZOA_STATUS_IDLE};
};
