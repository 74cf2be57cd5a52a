// A ring of fixed capacity shared between threads: a mutex guards the ring, a semaphore counts the
// stored elements so that consumers sleep while it is empty. Any number of producers and consumers.
//
//   producer: if (!queue.Push(task)) { /* full or broken: the element was NOT stored */ }
//   consumer: uint32_t r = queue.Pop(&task, 100);  // 1 taken, 15 nothing arrived, 0 failure
//
// The mutex is held only for the few steps of one push or pop, never while waiting on the
// semaphore; the semaphore is released after the mutex is unlocked. A queue whose ring, mutex or
// semaphore could not be made is invalid (IsValid() 0) and refuses every push and pop.
// Never frees the elements it carries.
#pragma once

#include "ZOA_FastQueue.h"
#include "ZOA_Mutex.h"
#include "ZOA_Report.h"
#include "ZOA_Semaphore.h"

#include <memory>
#include <new>

template <class T> class ZOA_FastDataQueue : public ZOA_Object {
public:
    explicit ZOA_FastDataQueue(uint32_t capacity) : m_ring(capacity) {
        m_mutex.reset(new (std::nothrow) ZOA_Mutex());
        if (!m_mutex)
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "ZOA_FastDataQueue::ZOA_FastDataQueue: Cannot create ZOA_Mutex object");
        // One more than the capacity, so a count is never refused while the ring holds its elements.
        uint32_t maximum = capacity < ZOA_NO_ID ? capacity + 1 : capacity;
        m_semaphore.reset(new (std::nothrow) ZOA_Semaphore(0, maximum));
        if (!m_semaphore)
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "ZOA_FastDataQueue::ZOA_FastDataQueue: Cannot create ZOA_Semaphore object");
        if (m_ring.IsValid() && ZOA_IsCreated(m_mutex.get()) && ZOA_IsCreated(m_semaphore.get())) m_valid = 1;
    }
    ~ZOA_FastDataQueue() override {
        m_mutex.reset();
        m_semaphore.reset();
    }

    // 1 stored; 0 when the ring is full, the lock failed or the queue is invalid.
    int Push(T element) {
        if (!m_valid || m_mutex->Lock(ZOA_INFINITE) != ZOA_WAIT_SIGNALED) return 0;
        int stored = m_ring.Push(element);
        m_mutex->Unlock();
        if (!stored) return 0;
        // Cannot fail: the count never passes the stored elements, which never pass the capacity.
        m_semaphore->Release();
        return 1;
    }

    // Waits up to timeout ms (ZOA_INFINITE: no limit) for an element: 1 taken into *out,
    // 15 nothing arrived (check the stop event and wait again), 0 failure (invalid queue).
    uint32_t Pop(T* out, uint32_t timeout) {
        if (!m_valid) return 0;
        uint32_t waited = m_semaphore->Wait(timeout);
        if (waited != ZOA_WAIT_SIGNALED) return waited == ZOA_WAIT_TIMEOUT ? ZOA_WAIT_TIMEOUT : 0;
        if (m_mutex->Lock(ZOA_INFINITE) != ZOA_WAIT_SIGNALED) {
            m_semaphore->Release(); // give the count back for another consumer
            return 0;
        }
        int taken = m_ring.Pop(out);
        m_mutex->Unlock();
        return taken ? ZOA_WAIT_SIGNALED : ZOA_WAIT_TIMEOUT;
    }

    // Stores up to count elements under one lock and one release, in order: the number stored
    // (fewer when the ring fills up; the rest were NOT stored). For producers that hand on batches.
    uint32_t PushMany(const T* elements, uint32_t count) {
        if (!m_valid || count == 0 || m_mutex->Lock(ZOA_INFINITE) != ZOA_WAIT_SIGNALED) return 0;
        uint32_t stored = 0;
        while (stored < count && m_ring.Push(elements[stored]))
            ++stored;
        m_mutex->Unlock();
        if (stored) m_semaphore->ReleaseMany(stored);
        return stored;
    }

    // Waits up to timeout ms for one element like Pop, then takes up to max - 1 more that are
    // already there. The number taken into out[] (0 on a time-out or failure).
    uint32_t PopMany(T* out, uint32_t max, uint32_t timeout) {
        if (!m_valid || max == 0) return 0;
        if (m_semaphore->Wait(timeout) != ZOA_WAIT_SIGNALED) return 0;
        // Counts first, then as many elements: a count is released only after its element is
        // stored, so the ring holds at least as many elements as the counts taken.
        const uint32_t counted = 1 + m_semaphore->TryWaitMany(max - 1);
        if (m_mutex->Lock(ZOA_INFINITE) != ZOA_WAIT_SIGNALED) {
            m_semaphore->ReleaseMany(counted);
            return 0;
        }
        uint32_t taken = 0;
        while (taken < counted && m_ring.Pop(&out[taken]))
            ++taken;
        m_mutex->Unlock();
        return taken;
    }

    // Empties the ring and takes back the semaphore's counts. Only while no other thread uses the
    // queue (owners clear between runs); the elements are the caller's.
    void Clear() {
        if (!m_valid || m_mutex->Lock(ZOA_INFINITE) != ZOA_WAIT_SIGNALED) return;
        for (uint32_t n = m_ring.Count(); n > 0; --n)
            m_semaphore->Wait(0);
        m_ring.Clear();
        m_mutex->Unlock();
    }

    uint32_t Count() const {
        if (!m_valid || m_mutex->Lock(ZOA_INFINITE) != ZOA_WAIT_SIGNALED) return 0;
        uint32_t n = m_ring.Count();
        m_mutex->Unlock();
        return n;
    }
    uint32_t GetCapacity() const { return m_ring.GetCapacity(); }
    // The parts, for owners that perform the steps themselves; null when one could not be made.
    ZOA_Mutex* GetMutex() const { return m_mutex.get(); }
    ZOA_Semaphore* GetSemaphore() const { return m_semaphore.get(); }
    ZOA_FastQueue<T>* GetRing() { return &m_ring; }

private:
    std::unique_ptr<ZOA_Mutex> m_mutex;
    std::unique_ptr<ZOA_Semaphore> m_semaphore;
    ZOA_FastQueue<T> m_ring;
};
