/*
 * Runs ThreadFunc on a std::thread whose handle, exit code and end event sit in one heap
 * PlatformThread, which lives from a successful Lock until JoinThread deletes it. A manual-reset
 * stop event carries the request to end: Unlock sets it, the worker sees it through
 * IsStopRequested or WaitOrStop, and the next Lock resets it. A thread that ended by itself keeps
 * its PlatformThread, so Wait still reports the end until Lock or Unlock joins it.
 */
#include "zoa/threads/ZOA_ThreadObj.h"

#include "zoa/core/ZOA_Report.h"
#include "zoa/core/ZOA_System.h"
#include "zoa/threads/ZOA_Event.h"

#include <cerrno>
#include <new>
#include <system_error>
#include <thread>

namespace norv {

class PlatformThread {
public:
    PlatformThread() : done(1, 0) {}
    ZOA_Event done; // set when ThreadFunc has returned
    std::thread thread;
    uint32_t exitCode = 0;
};

} // namespace norv

ZOA_ThreadObj::ZOA_ThreadObj() {
    m_stopEvent = ZOA_CreateEvent(1, 0);
    if (!m_stopEvent) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot create ZOA_VirtualEvent");
        return;
    }
    m_valid = 1;
}

ZOA_ThreadObj::~ZOA_ThreadObj() {
    if (m_thread) Unlock("ZOA_ThreadObj::~ZOA_ThreadObj");
    ZOA_Destroy(m_stopEvent);
}

int ZOA_ThreadObj::Lock(uint32_t* error) {
    uint32_t dummy = 0;
    uint32_t& err = error ? *error : dummy;
    err = 0;
    if (!m_stopEvent) {
        err = ENOMEM;
        return 0;
    }
    if (m_thread) {
        // A zero wait tells a finished thread from a live one. The finished one must still be
        // joined, since destroying a joinable std::thread terminates the process.
        if (m_thread->done.Wait(0) != ZOA_WAIT_SIGNALED) {
            err = EBUSY;
            return 0;
        }
        JoinThread();
    }
    auto* pt = new (std::nothrow) norv::PlatformThread();
    if (!pt || !pt->done.IsValid()) {
        delete pt;
        err = ENOMEM;
        return 0;
    }
    // Both steps come before the start: the new worker must not see the stop of the last Unlock,
    // and RUNNING must not overwrite the IDLE of a ThreadFunc that returns at once.
    m_stopEvent->Reset();
    m_threadState.store(ZOA_STATUS_RUNNING);
    try {
        pt->thread = std::thread([this, pt] {
            pt->exitCode = ThreadFunc();
            // Stored before done is set, so whoever wakes on done already reads IDLE.
            m_threadState.store(ZOA_STATUS_IDLE);
            pt->done.Set();
        });
    } catch (const std::system_error& e) {
        m_threadState.store(ZOA_STATUS_IDLE);
        delete pt;
        err = static_cast<uint32_t>(e.code().value());
        return 0;
    }
    m_thread = pt;
    return 1;
}

int ZOA_ThreadObj::Unlock(const char* caller) {
    if (!m_thread) return 1;
    if (m_thread->thread.get_id() == std::this_thread::get_id()) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "%s: a thread cannot stop and join itself",
                   caller ? caller : "ZOA_ThreadObj");
        // The stop is still requested, but the join is left to another thread.
        if (m_stopEvent) m_stopEvent->Set();
        return 0;
    }
    if (m_stopEvent) m_stopEvent->Set();
    if (m_thread->done.Wait(m_threadExitTimeout) != ZOA_WAIT_SIGNALED) {
        ZOA_REPORT(ZOA_LEVEL_WARNING, "%s: thread still running after %" PRIu32 " ms, waiting for it to end",
                   caller ? caller : "ZOA_ThreadObj", m_threadExitTimeout);
    }
    JoinThread();
    return 1;
}

void ZOA_ThreadObj::JoinThread() {
    if (m_thread->thread.joinable()) m_thread->thread.join();
    delete m_thread;
    m_thread = nullptr;
    m_threadState.store(ZOA_STATUS_IDLE);
}

uint32_t ZOA_ThreadObj::Wait(uint32_t timeout) {
    if (!m_thread) return 0;
    return m_thread->done.Wait(timeout);
}

uint32_t ZOA_ThreadObj::WaitOrSleep(uint32_t timeout) {
    const uint32_t result = Wait(timeout);
    if (result == ZOA_WAIT_TIMEOUT) return ZOA_WAIT_TIMEOUT;
    if (result == 0) {
        ZOA_Sleep(timeout);
        return ZOA_WAIT_TIMEOUT;
    }
    return ZOA_WAIT_SIGNALED;
}

int ZOA_ThreadObj::IsStopRequested(uint32_t timeout) const {
    return m_stopEvent && m_stopEvent->Wait(timeout) == ZOA_WAIT_SIGNALED ? 1 : 0;
}

uint32_t ZOA_ThreadObj::WaitOrStop(ZOA_VirtualEvent* event, uint32_t timeout) const {
    // The stop first: a stop asked while the event is set wins.
    ZOA_VirtualEvent* events[2] = {m_stopEvent, event};
    uint32_t which = 0;
    if (ZOA_WaitAny(events, 2, timeout, &which) != ZOA_WAIT_SIGNALED) return ZOA_WAIT_TIMEOUT;
    // A stop may arrive just after ZOA_WaitAny picked index 1; this second look turns that case
    // into 0.
    return which == 1 && !IsStopRequested(0) ? ZOA_WAIT_SIGNALED : 0;
}
