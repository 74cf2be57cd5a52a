// A first-in first-out list shared between threads: a mutex guards the list, a semaphore counts
// the queued elements. Unlike ZOA_FastDataQueue it allocates one item per element; the capacity
// bounds how many may wait at once.
//
//   producer: if (!queue.Push(set)) { /* full or broken: the element was NOT stored */ }
//   consumer: while (queue.Pop(&set, 0) == 1) show(set);  // 15: empty for now, 0: failure
//
// A queue whose mutex or semaphore could not be made is invalid (IsValid() 0) and refuses every
// push and pop. Never frees the elements it carries; destroying it deletes the items still queued.
#pragma once

#include "ZOA_Mutex.h"
#include "ZOA_Queue.h"
#include "ZOA_Report.h"
#include "ZOA_Semaphore.h"

#include <memory>
#include <new>

template <class T> class ZOA_DataQueue : public ZOA_Object {
public:
    explicit ZOA_DataQueue(uint32_t capacity) : m_capacity(capacity) {
        m_mutex.reset(new (std::nothrow) ZOA_Mutex());
        if (!m_mutex)
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DataQueue::ZOA_DataQueue: Cannot create ZOA_Mutex object");
        // One more than the capacity, so a count is never refused while the queue holds its elements.
        uint32_t maximum = capacity < ZOA_NO_ID ? capacity + 1 : capacity;
        m_semaphore.reset(new (std::nothrow) ZOA_Semaphore(0, maximum));
        if (!m_semaphore)
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DataQueue::ZOA_DataQueue: Cannot create ZOA_Semaphore object");
        if (ZOA_IsCreated(m_mutex.get()) && ZOA_IsCreated(m_semaphore.get())) m_valid = 1;
    }
    ~ZOA_DataQueue() override {
        m_mutex.reset();
        m_semaphore.reset();
    }

    // 1 stored; 0 when the queue holds its capacity already, the item cannot be allocated, the
    // lock failed or the queue is invalid.
    int Push(T element) {
        if (!m_valid || m_mutex->Lock(ZOA_INFINITE) != ZOA_WAIT_SIGNALED) return 0;
        int stored = m_queue.Count() < m_capacity ? m_queue.Push(element) : 0;
        m_mutex->Unlock();
        if (!stored) return 0;
        // Cannot fail: the count never passes the queued elements, which never pass the capacity.
        m_semaphore->Release();
        return 1;
    }

    // Waits up to timeout ms (ZOA_INFINITE: no limit) for an element: 1 taken into *out,
    // 15 nothing arrived, 0 failure (invalid queue).
    uint32_t Pop(T* out, uint32_t timeout) {
        if (!m_valid) return 0;
        uint32_t waited = m_semaphore->Wait(timeout);
        if (waited != ZOA_WAIT_SIGNALED) return waited == ZOA_WAIT_TIMEOUT ? ZOA_WAIT_TIMEOUT : 0;
        if (m_mutex->Lock(ZOA_INFINITE) != ZOA_WAIT_SIGNALED) {
            m_semaphore->Release(); // give the count back for another consumer
            return 0;
        }
        int taken = m_queue.Pop(out);
        m_mutex->Unlock();
        return taken ? ZOA_WAIT_SIGNALED : ZOA_WAIT_TIMEOUT;
    }

    // Empties the queue and takes back the semaphore's counts. Only while no other thread uses the
    // queue; the elements are the caller's.
    void Clear() {
        if (!m_valid || m_mutex->Lock(ZOA_INFINITE) != ZOA_WAIT_SIGNALED) return;
        for (uint32_t n = m_queue.Count(); n > 0; --n)
            m_semaphore->Wait(0);
        m_queue.Clear();
        m_mutex->Unlock();
    }

    uint32_t Count() const {
        if (!m_valid || m_mutex->Lock(ZOA_INFINITE) != ZOA_WAIT_SIGNALED) return 0;
        uint32_t n = m_queue.Count();
        m_mutex->Unlock();
        return n;
    }
    uint32_t GetCapacity() const { return m_capacity; }
    // The parts, for owners that perform the steps themselves; null when one could not be made.
    ZOA_Mutex* GetMutex() const { return m_mutex.get(); }
    ZOA_Semaphore* GetSemaphore() const { return m_semaphore.get(); }
    ZOA_Queue<T>* GetQueue() { return &m_queue; }

private:
    std::unique_ptr<ZOA_Mutex> m_mutex;
    std::unique_ptr<ZOA_Semaphore> m_semaphore;
    ZOA_Queue<T> m_queue;
    uint32_t m_capacity;
};
