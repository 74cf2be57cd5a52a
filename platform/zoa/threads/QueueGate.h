// The locking steps of the data queues (ZOA_DataQueue, ZOA_FastDataQueue): a mutex guards the
// container, a semaphore counts the stored elements so that consumers sleep while it is empty.
//
// The mutex is held only for the few steps of one push or pop, never while waiting on the
// semaphore; a count is released only after its element is stored and the mutex unlocked, so a
// consumer that took a count always finds an element.
#pragma once

#include "zoa/core/ZOA_Report.h"
#include "zoa/threads/ZOA_Mutex.h"
#include "zoa/threads/ZOA_Semaphore.h"

#include <memory>
#include <new>

namespace norv {

class QueueGate {
public:
    // owner names the queue class in the reports of a part that cannot be made.
    QueueGate(uint32_t capacity, const char* owner) {
        m_mutex.reset(new (std::nothrow) ZOA_Mutex());
        if (!m_mutex) ZOA_REPORT(ZOA_LEVEL_ERROR, "%s::%s: Cannot create ZOA_Mutex object", owner, owner);
        // One more than the capacity, so a count is never refused while the queue holds its elements.
        uint32_t maximum = capacity < ZOA_NO_ID ? capacity + 1 : capacity;
        m_semaphore.reset(new (std::nothrow) ZOA_Semaphore(0, maximum));
        if (!m_semaphore)
            ZOA_REPORT(ZOA_LEVEL_ERROR, "%s::%s: Cannot create ZOA_Semaphore object", owner, owner);
    }
    ~QueueGate() {
        m_mutex.reset();
        m_semaphore.reset();
    }
    QueueGate(const QueueGate&) = delete;
    QueueGate& operator=(const QueueGate&) = delete;

    bool IsCreated() const { return ZOA_IsCreated(m_mutex.get()) && ZOA_IsCreated(m_semaphore.get()); }

    // Runs store() under the lock; it returns how many elements it stored, and that many counts are
    // released. 0 also when the lock failed.
    template <class StoreFn> uint32_t Push(StoreFn store) {
        if (m_mutex->Lock(ZOA_INFINITE) != ZOA_WAIT_SIGNALED) return 0;
        const uint32_t stored = store();
        m_mutex->Unlock();
        // Cannot fail: the count never passes the stored elements, which never pass the capacity.
        if (stored) m_semaphore->ReleaseMany(stored);
        return stored;
    }

    // Waits up to timeout ms for a count, then runs take() under the lock: 1 taken, 15 nothing
    // arrived, 0 failure (the count goes back for another consumer when the lock fails).
    template <class TakeFn> uint32_t Pop(uint32_t timeout, TakeFn take) {
        uint32_t waited = m_semaphore->Wait(timeout);
        if (waited != ZOA_WAIT_SIGNALED) return waited == ZOA_WAIT_TIMEOUT ? ZOA_WAIT_TIMEOUT : 0;
        if (m_mutex->Lock(ZOA_INFINITE) != ZOA_WAIT_SIGNALED) {
            m_semaphore->Release();
            return 0;
        }
        int taken = take();
        m_mutex->Unlock();
        return taken ? ZOA_WAIT_SIGNALED : ZOA_WAIT_TIMEOUT;
    }

    // Runs fn() under the lock; false when the lock failed.
    template <class Fn> bool Locked(Fn fn) const {
        if (m_mutex->Lock(ZOA_INFINITE) != ZOA_WAIT_SIGNALED) return false;
        fn();
        m_mutex->Unlock();
        return true;
    }

    // Takes back count counts without waiting (for a queue emptied under the lock).
    void Drain(uint32_t count) {
        for (; count > 0; --count)
            m_semaphore->Wait(0);
    }

    ZOA_Mutex* GetMutex() const { return m_mutex.get(); }
    ZOA_Semaphore* GetSemaphore() const { return m_semaphore.get(); }

private:
    std::unique_ptr<ZOA_Mutex> m_mutex;
    std::unique_ptr<ZOA_Semaphore> m_semaphore;
};

} // namespace norv
