// A ring of fixed capacity shared between threads: a mutex guards the ring, a semaphore counts the
// stored elements so that consumers sleep while it is empty (norv::QueueGate). Any number of
// producers and consumers.
//
//   producer: if (!queue.Push(task)) { /* full or broken: the element was NOT stored */ }
//   consumer: uint32_t r = queue.Pop(&task, 100);  // 1 taken, 15 nothing arrived, 0 failure
//
// A queue whose ring, mutex or semaphore could not be made is invalid (IsValid() 0) and refuses
// every push and pop. Never frees the elements it carries.
#pragma once

#include "zoa/core/ZOA_FastQueue.h"
#include "zoa/threads/QueueGate.h"

template <class T> class ZOA_FastDataQueue : public ZOA_Object {
public:
    explicit ZOA_FastDataQueue(uint32_t capacity) : m_gate(capacity, "ZOA_FastDataQueue"), m_ring(capacity) {
        if (m_ring.IsValid() && m_gate.IsCreated()) m_valid = 1;
    }

    // 1 stored; 0 when the ring is full, the lock failed or the queue is invalid.
    int Push(T element) {
        if (!m_valid) return 0;
        return m_gate.Push([&]() -> uint32_t { return m_ring.Push(element) ? 1 : 0; }) ? 1 : 0;
    }

    // Waits up to timeout ms (ZOA_INFINITE: no limit) for an element: 1 taken into *out,
    // 15 nothing arrived (check the stop event and wait again), 0 failure (invalid queue).
    uint32_t Pop(T* out, uint32_t timeout) {
        if (!m_valid) return 0;
        return m_gate.Pop(timeout, [&] { return m_ring.Pop(out); });
    }

    // Stores up to count elements under one lock and one release, in order: the number stored
    // (fewer when the ring fills up; the rest were NOT stored). For producers that hand on batches.
    uint32_t PushMany(const T* elements, uint32_t count) {
        if (!m_valid || count == 0) return 0;
        return m_gate.Push([&] {
            uint32_t stored = 0;
            while (stored < count && m_ring.Push(elements[stored]))
                ++stored;
            return stored;
        });
    }

    // Waits up to timeout ms for one element like Pop, then takes up to max - 1 more that are
    // already there. The number taken into out[] (0 on a time-out or failure).
    uint32_t PopMany(T* out, uint32_t max, uint32_t timeout) {
        if (!m_valid || max == 0) return 0;
        ZOA_Semaphore* semaphore = m_gate.GetSemaphore();
        if (semaphore->Wait(timeout) != ZOA_WAIT_SIGNALED) return 0;
        // Counts first, then as many elements: a count is released only after its element is
        // stored, so the ring holds at least as many elements as the counts taken.
        const uint32_t counted = 1 + semaphore->TryWaitMany(max - 1);
        uint32_t taken = 0;
        if (!m_gate.Locked([&] {
                while (taken < counted && m_ring.Pop(&out[taken]))
                    ++taken;
            })) {
            semaphore->ReleaseMany(counted);
            return 0;
        }
        return taken;
    }

    // Empties the ring and takes back the semaphore's counts. Only while no other thread uses the
    // queue (owners clear between runs); the elements are the caller's.
    void Clear() {
        if (!m_valid) return;
        m_gate.Locked([&] {
            m_gate.Drain(m_ring.Count());
            m_ring.Clear();
        });
    }

    // While on, a consumer that waits on the empty queue returns at once with nothing, and those
    // asleep wake: an owner ends its consumers' waits with it. Elements are taken as always.
    int Interrupt(int on) { return m_valid ? m_gate.GetSemaphore()->Interrupt(on) : 0; }
    // Ends one consumer's wait on the empty queue (the one asleep, or the next), with nothing
    // taken: the consumer looks at its other conditions at once instead of at its next time-out.
    int Wake() { return m_valid ? m_gate.GetSemaphore()->Wake() : 0; }

    uint32_t Count() const {
        uint32_t n = 0;
        if (m_valid) m_gate.Locked([&] { n = m_ring.Count(); });
        return n;
    }
    uint32_t GetCapacity() const { return m_ring.GetCapacity(); }
    // The parts, for owners that perform the steps themselves; null when one could not be made.
    ZOA_Mutex* GetMutex() const { return m_gate.GetMutex(); }
    ZOA_Semaphore* GetSemaphore() const { return m_gate.GetSemaphore(); }
    ZOA_FastQueue<T>* GetRing() { return &m_ring; }

private:
    norv::QueueGate m_gate;
    ZOA_FastQueue<T> m_ring;
};
