// A reporter for the tests of a stopped export: its export thread waits at its first progress
// report of at least fromProgress until a stop is asked for. For the test programs that link the
// core library.
#pragma once

#include "exporters/ZOA_DupReporter.h"
#include "zoa/threads/ZOA_VirtualEvent.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace norv::test {

class StopWaitingReporter : public ZOA_DupReporter {
public:
    StopWaitingReporter(ZUM_Config* config, ZUM_ConfigUser* user, ZOA_ConfigObj* params,
                        uint32_t fromProgress = 0)
        : ZOA_DupReporter(config, user, params), m_fromProgress(fromProgress) {}
    ~StopWaitingReporter() override { StopAll(); }

    void SetProgress(uint32_t progress) override {
        if (progress >= m_fromProgress && std::this_thread::get_id() != m_starter && GetStopEvent()) {
            {
                std::lock_guard<std::mutex> lock(m_lock);
                m_waiting = true;
            }
            m_changed.notify_all();
            GetStopEvent()->Wait(ZOA_INFINITE);
        }
        ZOA_DupReporter::SetProgress(progress);
    }
    void WaitUntilWaiting() {
        std::unique_lock<std::mutex> lock(m_lock);
        m_changed.wait(lock, [this] { return m_waiting; });
    }

private:
    const uint32_t m_fromProgress;
    std::thread::id m_starter = std::this_thread::get_id();
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_waiting = false;
};

} // namespace norv::test
