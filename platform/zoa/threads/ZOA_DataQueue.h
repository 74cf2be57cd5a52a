// A first-in first-out list shared between threads: a mutex guards the list, a semaphore counts
// the queued elements (norv::QueueGate). Unlike ZOA_FastDataQueue it allocates one item per
// element; the capacity bounds how many may wait at once.
//
//   producer: if (!queue.Push(set)) { /* full or broken: the element was NOT stored */ }
//   consumer: while (queue.Pop(&set, 0) == 1) show(set);  // 15: empty for now, 0: failure
//
// A queue whose mutex or semaphore could not be made is invalid (IsValid() 0) and refuses every
// push and pop. Never frees the elements it carries; destroying it deletes the items still queued.
#pragma once

#include "zoa/core/ZOA_Queue.h"
#include "zoa/threads/QueueGate.h"

template <class T> class ZOA_DataQueue : public ZOA_Object {
public:
    explicit ZOA_DataQueue(uint32_t capacity) : m_gate(capacity, "ZOA_DataQueue"), m_capacity(capacity) {
        if (m_gate.IsCreated()) m_valid = 1;
    }

    // 1 stored; 0 when the queue holds its capacity already, the item cannot be allocated, the
    // lock failed or the queue is invalid.
    int Push(T element) {
        if (!m_valid) return 0;
        return m_gate.Push(
                   [&]() -> uint32_t { return m_queue.Count() < m_capacity && m_queue.Push(element); })
                   ? 1
                   : 0;
    }

    // Waits up to timeout ms (ZOA_INFINITE: no limit) for an element: 1 taken into *out,
    // 15 nothing arrived, 0 failure (invalid queue).
    uint32_t Pop(T* out, uint32_t timeout) {
        if (!m_valid) return 0;
        return m_gate.Pop(timeout, [&] { return m_queue.Pop(out); });
    }

    // Empties the queue and takes back the semaphore's counts. Only while no other thread uses the
    // queue; the elements are the caller's.
    void Clear() {
        if (!m_valid) return;
        m_gate.Locked([&] {
            m_gate.Drain(m_queue.Count());
            m_queue.Clear();
        });
    }

    uint32_t Count() const {
        uint32_t n = 0;
        if (m_valid) m_gate.Locked([&] { n = m_queue.Count(); });
        return n;
    }
    uint32_t GetCapacity() const { return m_capacity; }
    // The parts, for owners that perform the steps themselves; null when one could not be made.
    ZOA_Mutex* GetMutex() const { return m_gate.GetMutex(); }
    ZOA_Semaphore* GetSemaphore() const { return m_gate.GetSemaphore(); }
    ZOA_Queue<T>* GetQueue() { return &m_queue; }

private:
    norv::QueueGate m_gate;
    ZOA_Queue<T> m_queue;
    uint32_t m_capacity;
};
