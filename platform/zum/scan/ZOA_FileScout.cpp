/*
 * Counts a scan by sending a fixed set of 1024 tasks round in a circle: the scanner takes them
 * from the free queue and puts them filled into the output queue, and ThreadFunc adds them up,
 * resets them and gives them back. Init must succeed before StartProcess, and StopProcess joins
 * the counting thread. The queues carry bare pointers to tasks that m_tasks owns.
 */
#include "zum/scan/ZOA_FileScout.h"

#include "zoa/core/ZOA_Report.h"
#include "zum/tasks/ZOA_FileTask.h"

namespace {

constexpr uint32_t kScoutTasks = 1024;

} // namespace

ZOA_FileScout::ZOA_FileScout(ZUM_Config*, ZUM_ConfigUser* userConfig)
    : m_scanner(userConfig, &m_processLog), m_freeQueue(kScoutTasks), m_outputQueue(kScoutTasks) {
    for (uint32_t id = 0; id < kScoutTasks && m_valid; ++id) {
        std::unique_ptr<ZOA_FileTask> task(new (std::nothrow) ZOA_FileTask(ZOA_TASK_SCAN));
        if (!task || !task->IsValid()) {
            m_valid = 0;
            break;
        }
        task->SetId(id);
        m_tasks.push_back(std::move(task));
    }
}

ZOA_FileScout::~ZOA_FileScout() {
    StopProcess(1);
    m_freeQueue.Clear();
    m_outputQueue.Clear();
}

int ZOA_FileScout::Init(ZOA_List<uint32_t>* inputs, ZOA_ConfigObj* options) {
    if (!m_valid || !inputs || m_status.load() == ZOA_STATUS_RUNNING) return 0;
    m_scanner.ClearAll();
    m_scanner.SetParams(options);
    if (!m_scanner.AddInputs(inputs)) return 0;
    // Both queues are emptied first, so a pointer left from an earlier run cannot be queued twice.
    m_freeQueue.Clear();
    m_outputQueue.Clear();
    for (auto& task : m_tasks)
        if (!m_freeQueue.Push(task.get())) return 0;
    m_scanner.SetInputQueue(&m_freeQueue);
    m_scanner.SetOutputQueue(&m_outputQueue);
    m_totalFiles = 0;
    m_totalSpace = 0;
    m_status = ZOA_STATUS_IDLE;
    return 1;
}

int ZOA_FileScout::StartProcess() {
    if (!m_valid || m_status.load() == ZOA_STATUS_RUNNING) return 0;
    m_status = ZOA_STATUS_RUNNING;
    // The scanner starts before the counting thread, which would otherwise find no scan running
    // and an empty queue, and quit.
    if (!m_scanner.StartProcess()) {
        m_status = ZOA_STATUS_ERROR;
        return 0;
    }
    uint32_t error = 0;
    if (!Lock(&error)) {
        m_scanner.StopAll();
        m_status = ZOA_STATUS_ERROR;
        return 0;
    }
    m_started = true;
    return 1;
}

int ZOA_FileScout::StopProcess(int cancel) {
    if (!m_started) return 0;
    if (cancel) m_scanner.StopAll();
    Unlock("ZOA_FileScout::StopProcess");
    m_started = false;
    return 1;
}

uint32_t ZOA_FileScout::ThreadFunc() {
    ZOA_FileTask* batch[64];
    for (;;) {
        // Read before the pop: when the scan had already ended and the pop still brings nothing,
        // no task is left to count.
        const bool scanning = m_scanner.GetProcessStatus() == ZOA_STATUS_RUNNING;
        const uint32_t n = m_outputQueue.PopMany(batch, 64, 100);
        for (uint32_t i = 0; i < n; ++i) {
            m_totalFiles.fetch_add(1);
            // A link counts as a file but adds no bytes: three files of 100 bytes and one link
            // give 4 files and 300 bytes.
            if (!batch[i]->IsLinkFile()) m_totalSpace.fetch_add(batch[i]->GetSize());
            batch[i]->Reset(ZOA_TASK_SCAN);
        }
        if (n) m_freeQueue.PushMany(batch, n);
        if (!scanning && n == 0 && m_outputQueue.Count() == 0) break;
    }
    // Set after the last task is counted, so whoever sees the final status also sees full totals.
    m_status = m_scanner.GetProcessStatus();
    return 0;
}
