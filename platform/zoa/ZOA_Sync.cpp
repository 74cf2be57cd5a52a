// Events, mutexes and semaphores on std::mutex + std::condition_variable, timed on the steady clock.
#include "ZOA_VirtualEvent.h"
#include "ZOA_VirtualMutex.h"
#include "ZOA_VirtualSemaphore.h"
#include "ZOA_SyncFaults.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>

namespace {

std::atomic<int> g_failSyncCreations{0};

bool creationFails() {
    int n = g_failSyncCreations.load();
    while (n > 0)
        if (g_failSyncCreations.compare_exchange_weak(n, n - 1))
            return true;
    return false;
}

// How long a waiter keeps looking before it sleeps. The queues between worker threads hold their
// locks for a few steps only, while one sleep and wake-up costs microseconds (tens of them on a
// virtual machine): a short look first saves most of them.
constexpr auto kSyncSpin = std::chrono::microseconds(20);

// Counts released at once up to this wake one waiter each; more wake them all.
constexpr uint32_t kSyncMaxWakes = 16;

inline void syncCpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// Looks at ready() for up to kSyncSpin; true when it held.
template <class Ready> bool spinFor(Ready ready) {
    const auto start = std::chrono::steady_clock::now();
    for (unsigned i = 1;; ++i) {
        if (ready())
            return true;
        syncCpuRelax();
        if ((i & 63) == 0 && std::chrono::steady_clock::now() - start > kSyncSpin)
            return false;
    }
}

// Waits on cv until ready() holds or the time-out passes; ZOA_INFINITE waits without limit.
template <class Ready> bool waitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& lk, uint32_t timeout,
                                    Ready ready) {
    if (timeout == ZOA_INFINITE) {
        cv.wait(lk, ready);
        return true;
    }
    // A look without waiting: a wait on an expired time would still enter the kernel, and the
    // workers look at their stop events this way for every file.
    if (timeout == 0) return ready();
    return cv.wait_until(lk, std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout), ready);
}

class SyncEvent final : public ZOA_VirtualEvent {
public:
    SyncEvent(bool manualReset, bool set) : m_manual(manualReset), m_set(set) { m_valid = 1; }

    uint32_t Wait(uint32_t timeout) override {
        std::unique_lock<std::mutex> lk(m_lock);
        uint64_t generation = m_pulses;
        bool ok = waitFor(m_cv, lk, timeout, [&] { return m_set || m_pulses != generation; });
        if (!ok)
            return ZOA_WAIT_TIMEOUT;
        if (m_set && !m_manual)
            m_set = false;
        return ZOA_WAIT_SIGNALED;
    }
    int Set() override {
        {
            std::lock_guard<std::mutex> lk(m_lock);
            m_set = true;
        }
        if (m_manual)
            m_cv.notify_all();
        else
            m_cv.notify_one();
        return 1;
    }
    int Pulse() override {
        {
            std::lock_guard<std::mutex> lk(m_lock);
            ++m_pulses;
        }
        m_cv.notify_all();
        return 1;
    }
    int Reset() override {
        std::lock_guard<std::mutex> lk(m_lock);
        m_set = false;
        return 1;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_cv;
    const bool m_manual;
    bool m_set;
    uint64_t m_pulses = 0;
};

// Recursive for its owner, like the mutexes the design was made on; Unlock by another thread fails.
class SyncMutex final : public ZOA_VirtualMutex {
public:
    SyncMutex() { m_valid = 1; }

    uint32_t Lock(uint32_t timeout) override {
        std::thread::id self = std::this_thread::get_id();
        std::unique_lock<std::mutex> lk(m_lock);
        if (m_depth > 0 && m_owner == self) {
            ++m_depth;
            return ZOA_WAIT_SIGNALED;
        }
        if (m_depth > 0 && timeout != 0) {
            lk.unlock();
            spinFor([&] { return m_depth.load(std::memory_order_relaxed) == 0; });
            lk.lock();
        }
        if (!waitFor(m_cv, lk, timeout, [&] { return m_depth == 0; }))
            return ZOA_WAIT_TIMEOUT;
        m_owner = self;
        m_depth = 1;
        return ZOA_WAIT_SIGNALED;
    }
    int Unlock() override {
        {
            std::lock_guard<std::mutex> lk(m_lock);
            if (m_depth == 0 || m_owner != std::this_thread::get_id())
                return 0;
            if (--m_depth > 0)
                return 1;
            m_owner = std::thread::id();
        }
        m_cv.notify_one();
        return 1;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_cv;
    std::thread::id m_owner;
    std::atomic<uint32_t> m_depth{0}; // written under m_lock; read without it while spinning
};

class SyncSemaphore final : public ZOA_VirtualSemaphore {
public:
    SyncSemaphore(uint32_t initial, uint32_t maximum) : m_count(initial), m_max(maximum) { m_valid = 1; }

    uint32_t Wait(uint32_t timeout) override {
        std::unique_lock<std::mutex> lk(m_lock);
        if (m_count == 0 && timeout != 0) {
            lk.unlock();
            spinFor([&] { return m_count.load(std::memory_order_relaxed) > 0; });
            lk.lock();
        }
        if (!waitFor(m_cv, lk, timeout, [&] { return m_count > 0; }))
            return ZOA_WAIT_TIMEOUT;
        --m_count;
        return ZOA_WAIT_SIGNALED;
    }
    uint32_t TryWaitMany(uint32_t max) override {
        std::lock_guard<std::mutex> lk(m_lock);
        const uint32_t taken = std::min<uint32_t>(max, m_count);
        m_count -= taken;
        return taken;
    }
    int Release() override { return ReleaseMany(1); }
    int ReleaseMany(uint32_t count) override {
        {
            std::lock_guard<std::mutex> lk(m_lock);
            if (count == 0 || count > m_max - m_count)
                return 0;
            m_count += count;
        }
        // One waiter per count: waking every waiter for a few counts makes the rest wake for nothing.
        for (uint32_t i = 0; i < count && i < kSyncMaxWakes; ++i)
            m_cv.notify_one();
        if (count >= kSyncMaxWakes) m_cv.notify_all();
        return 1;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_cv;
    std::atomic<uint32_t> m_count; // written under m_lock; read without it while spinning
    const uint32_t m_max;
};

} // namespace

ZOA_VirtualEvent* ZOA_CreateEvent(int manualReset, int initiallySet) {
    if (creationFails())
        return nullptr;
    return new (std::nothrow) SyncEvent(manualReset != 0, initiallySet != 0);
}

ZOA_VirtualMutex* ZOA_CreateMutex() {
    if (creationFails())
        return nullptr;
    return new (std::nothrow) SyncMutex();
}

ZOA_VirtualSemaphore* ZOA_CreateSemaphore(uint32_t initialCount, uint32_t maximumCount) {
    if (maximumCount == 0 || initialCount > maximumCount || creationFails())
        return nullptr;
    return new (std::nothrow) SyncSemaphore(initialCount, maximumCount);
}

namespace norv::testing {
void FailNextSyncCreations(int count) { g_failSyncCreations.store(count); }
} // namespace norv::testing
