// Owner-side wrapper of a platform mutex; every call is forwarded unchanged.
#pragma once

#include "zoa/core/ZOA_Report.h"
#include "zoa/threads/ZOA_VirtualMutex.h"

class ZOA_Mutex : public ZOA_VirtualMutex {
public:
    ZOA_Mutex() : m_mutex(ZOA_CreateMutex()) {
        if (!m_mutex) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot create ZOA_VirtualMutex");
            return;
        }
        m_valid = 1;
    }
    ~ZOA_Mutex() override { ZOA_Destroy(m_mutex); }

    uint32_t Lock(uint32_t timeout) override { return m_mutex ? m_mutex->Lock(timeout) : 0; }
    int Unlock() override { return m_mutex ? m_mutex->Unlock() : 0; }

private:
    ZOA_VirtualMutex* m_mutex;
};

namespace norv {
// Holds a ZOA_Mutex (or any platform mutex) for a scope; owns() tells whether it was taken.
class MutexGuard {
public:
    explicit MutexGuard(ZOA_VirtualMutex& m) : m_mutex(m), m_owned(m.Lock(ZOA_INFINITE) == ZOA_WAIT_SIGNALED) {}
    ~MutexGuard() {
        if (m_owned)
            m_mutex.Unlock();
    }
    MutexGuard(const MutexGuard&) = delete;
    MutexGuard& operator=(const MutexGuard&) = delete;
    bool owns() const { return m_owned; }

private:
    ZOA_VirtualMutex& m_mutex;
    bool m_owned;
};
} // namespace norv
