// Worker-thread base: Lock starts a thread that runs ThreadFunc, Unlock asks it to stop and joins it.
//
// A derived worker must call Unlock in its own destructor: by the time this base destructor runs,
// the derived part that ThreadFunc uses is gone (the base still joins as a last resort).
#pragma once

#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Types.h"

#include <atomic>

class ZOA_VirtualEvent;
namespace norv {
class PlatformThread;
}

class ZOA_ThreadObj : public ZOA_Object {
public:
    ZOA_ThreadObj();
    ~ZOA_ThreadObj() override;

    // Starts a thread running ThreadFunc; 0 with a code in *error when one is already running
    // or the thread cannot be created. A thread that ended by itself is joined first.
    virtual int Lock(uint32_t* error);
    // Sets the stop event and joins the thread (waiting at most the exit time-out before
    // warning, then on until it ends). Never call it from the thread itself.
    virtual int Unlock(const char* caller);
    virtual uint32_t ThreadFunc() = 0;

    // Waits for the thread to end: 1 ended, 15 time-out, 0 when no thread was started.
    uint32_t Wait(uint32_t timeout);
    // Waits for the thread to end as Wait does, but without a started thread lets the time pass:
    // 1 ended, 15 time-out. For pollers that must not spin.
    uint32_t WaitOrSleep(uint32_t timeout);

    uint32_t GetThreadExitTimeout() const { return m_threadExitTimeout; }
    void SetThreadExitTimeout(uint32_t timeout) { m_threadExitTimeout = timeout; }
    int GetReportThreadErrors() const { return m_reportThreadErrors; }
    void SetReportThreadErrors(int report) { m_reportThreadErrors = report; }
    int NeedWindowsCOM() const { return m_needWindowsCOM; }

    // 11 while the thread runs, 10 otherwise.
    uint32_t GetThreadState() const { return m_threadState.load(); }
    // The event that Unlock sets; ThreadFunc looks at it with Wait(0) or waits on it.
    ZOA_VirtualEvent* GetStopEvent() const { return m_stopEvent; }
    // 1 when a stop was asked (waiting up to timeout ms for one).
    int IsStopRequested(uint32_t timeout = 0) const;
    // Waits until the event is set or a stop is asked, whichever comes first: 1 the event is set
    // and no stop was asked, 0 a stop was asked, 15 time-out. For a thread that waits on a gate
    // or a start and must still end at once when told to.
    uint32_t WaitOrStop(ZOA_VirtualEvent* event, uint32_t timeout) const;

private:
    void JoinThread();

    norv::PlatformThread* m_thread = nullptr;
    ZOA_VirtualEvent* m_stopEvent = nullptr;
    std::atomic<uint32_t> m_threadState{ZOA_STATUS_IDLE};
    int m_needWindowsCOM = 0;
    int m_reportThreadErrors = 1;
    uint32_t m_threadExitTimeout = 30000;
};
