// A real process manager for the GUI tests: its thread counts items until the test lets it
// finish or the manager is stopped, and it honours Pause as the engine's managers do. The test
// decides when the work ends, so no test depends on timing.
#pragma once

#include "zoa/config/ZOA_ConfigObj.h"
#include "zum/tasks/ZUM_ProcManager.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

namespace norv::test {

// Runs a thread that, holding m_mutex, adds one to m_items about every 5 ms unless paused, until
// m_done or m_quit is set. After Finish the thread reports completion itself; StopProcess sets
// m_quit, joins the thread and then writes the results, the status and the final text. The three
// flags are guarded by m_mutex and the status and counters are atomic, while m_text, m_results and
// m_lastCancel have no lock and belong to the calling thread. Call Finish or StopProcess before
// destruction, because the destructor only joins.
class CountingWork : public ZUM_ProcManager {
public:
    ~CountingWork() override { Join(); }

    int StartProcess() override {
        // Set before the thread exists, or a quick Finish could have its COMPLETED overwritten by
        // RUNNING.
        m_status = ZOA_STATUS_RUNNING;
        m_thread = std::thread([this] { Run(); });
        return 1;
    }
    int Pause() override {
        std::lock_guard lock(m_mutex);
        m_paused = true;
        ++m_pauseCalls;
        return 1;
    }
    int Continue() override {
        {
            std::lock_guard lock(m_mutex);
            m_paused = false;
        }
        m_wake.notify_all();
        return 1;
    }
    int StopProcess(int cancel) override {
        ++m_stopCalls;
        m_lastCancel = cancel;
        {
            std::lock_guard lock(m_mutex);
            m_quit = true;
        }
        m_wake.notify_all();
        // Must run without m_mutex, which Run needs to leave its wait. After it the item count is
        // final and Run can no longer overwrite the status set below.
        Join();
        m_results.Clear();
        m_results.AddField("Total Files", std::to_string(m_items.load()).c_str(), 1);
        m_status = cancel ? ZOA_STATUS_CANCELED : ZOA_STATUS_COMPLETED;
        std::snprintf(m_text, sizeof m_text, "%s",
                      cancel ? "Operation Canceled" : "Operation Successfully Completed");
        return 1;
    }
    int IsProgressReported() override { return 1; }
    uint32_t GetProgress() override { return 40; }
    uint32_t GetProcessStatus() override { return m_status; }
    const char* GetStatusString() override { return m_text; }
    int UpdateStatusString() override {
        std::snprintf(m_text, sizeof m_text, "Processed: %u", m_items.load());
        return 1;
    }
    ZOA_ProcessLog* GetProcessLog() override { return nullptr; }
    ZUM_Command* GetCommand() override { return nullptr; }
    ZOA_ConfigObj* GetResults() override { return &m_results; }
    uint32_t GetTotalFiles() override { return m_items; }
    uint64_t GetTotalSpace() override { return 0; }
    uint32_t GetStatusCount() override { return 2; }
    int GetStatusInfo(uint32_t row, char* label, char* value) override {
        if (row > 1) return 0;
        std::snprintf(label, ZUM_PROC_STATUS_TEXT, "%s", row == 0 ? "Items" : "State");
        return GetStatusValue(row, value);
    }
    int GetStatusValue(uint32_t row, char* value) override {
        if (row == 0) std::snprintf(value, ZUM_PROC_STATUS_TEXT, "%u", m_items.load());
        if (row == 1) std::snprintf(value, ZUM_PROC_STATUS_TEXT, "%s", IsPaused() ? "paused" : "working");
        return row <= 1;
    }
    // Empty, so a manager on a test's stack is not deleted through this call.
    void Destroy() override {}

    // Lets the thread end its work by itself.
    void Finish() {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
    }
    bool IsPaused() {
        std::lock_guard lock(m_mutex);
        return m_paused;
    }

    std::atomic<uint32_t> m_status{ZOA_STATUS_IDLE};
    std::atomic<uint32_t> m_items{0};
    std::atomic<int> m_stopCalls{0};
    std::atomic<int> m_pauseCalls{0};
    int m_lastCancel = -1;

private:
    void Run() {
        std::unique_lock lock(m_mutex);
        while (!m_quit && !m_done) {
            if (!m_paused) ++m_items;
            // The wait releases m_mutex, which lets Pause, Finish and the others in. It has no
            // predicate: any wake-up just goes round the loop and rechecks the flags.
            m_wake.wait_for(lock, std::chrono::milliseconds(5));
        }
        // The engine's managers leave the running state on their own when the work is done.
        if (m_done) m_status = ZOA_STATUS_COMPLETED;
    }
    void Join() {
        // Not joinable before a start or after an earlier join, so the destructor may follow
        // StopProcess.
        if (m_thread.joinable()) m_thread.join();
    }

    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_paused = false;
    bool m_quit = false;
    bool m_done = false;
    char m_text[ZUM_PROC_STATUS_TEXT] = "Starting";
    ZOA_ConfigObj m_results{"Results"};
};

} // namespace norv::test
