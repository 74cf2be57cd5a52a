// A fixed ring of element slots, allocated once: no allocation per element.
// Not thread-safe by itself (ZOA_FastDataQueue guards one). Never frees the elements it carries.
#pragma once

#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/core/ZOA_Types.h"

#include <memory>
#include <new>

template <class T> class ZOA_FastQueue : public ZOA_Object {
public:
    explicit ZOA_FastQueue(uint32_t capacity) {
        if (capacity > 0) {
            m_slots.reset(new (std::nothrow) T[capacity]);
            if (!m_slots) {
                ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_FastQueue::ZOA_FastQueue: MemAlloc error.");
                return;
            }
        }
        m_capacity = capacity;
        m_valid = 1;
    }

    // 1 stored; 0 when the ring is full (or has no slots).
    int Push(T element) {
        if (m_count >= m_capacity) return 0;
        m_slots[m_write] = element;
        m_write = m_write + 1 == m_capacity ? 0 : m_write + 1;
        ++m_count;
        return 1;
    }
    // 1 with the oldest element taken; 0 when the ring is empty.
    int Pop(T* element) {
        if (m_count == 0) return 0;
        if (element) *element = m_slots[m_read];
        m_read = m_read + 1 == m_capacity ? 0 : m_read + 1;
        --m_count;
        return 1;
    }
    // Forgets every element (positions and count back to 0).
    void Clear() { m_read = m_write = m_count = 0; }

    uint32_t Count() const { return m_count; }
    uint32_t GetCapacity() const { return m_capacity; }
    uint32_t GetReadPos() const { return m_read; }
    uint32_t GetWritePos() const { return m_write; }

private:
    std::unique_ptr<T[]> m_slots;
    uint32_t m_read = 0;
    uint32_t m_write = 0;
    uint32_t m_count = 0;
    uint32_t m_capacity = 0;
};
