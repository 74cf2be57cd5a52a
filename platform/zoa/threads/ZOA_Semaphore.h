// Owner-side wrapper of a platform semaphore; every call is forwarded unchanged.
#pragma once

#include "zoa/core/ZOA_Report.h"
#include "zoa/threads/ZOA_VirtualSemaphore.h"

// Owns one platform semaphore for its whole lifetime. If creation fails, which includes a maximum
// of 0 or an initial count above the maximum, the valid flag stays unset and the calls return 0
// without blocking.
class ZOA_Semaphore : public ZOA_VirtualSemaphore {
public:
    ZOA_Semaphore(uint32_t initialCount, uint32_t maximumCount)
        : m_semaphore(ZOA_CreateSemaphore(initialCount, maximumCount)) {
        if (!m_semaphore) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot create ZOA_VirtualSemaphore");
            return;
        }
        m_valid = 1;
    }
    ~ZOA_Semaphore() override { ZOA_Destroy(m_semaphore); }

    uint32_t Wait(uint32_t timeout) override { return m_semaphore ? m_semaphore->Wait(timeout) : 0; }
    int Release() override { return m_semaphore ? m_semaphore->Release() : 0; }
    // All or nothing: with a maximum of 4 and a count of 3, asking for 2 adds none and returns 0.
    int ReleaseMany(uint32_t count) override { return m_semaphore ? m_semaphore->ReleaseMany(count) : 0; }
    uint32_t TryWaitMany(uint32_t max) override { return m_semaphore ? m_semaphore->TryWaitMany(max) : 0; }
    int Interrupt(int on) override { return m_semaphore ? m_semaphore->Interrupt(on) : 0; }
    int Wake() override { return m_semaphore ? m_semaphore->Wake() : 0; }

private:
    ZOA_VirtualSemaphore* m_semaphore;
};
