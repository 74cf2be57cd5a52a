// Events and mutexes on std::mutex + std::condition_variable, semaphores on a futex word; all timed on
// the steady clock.
#include "zoa/threads/ZOA_SyncFaults.h"
#include "zoa/threads/ZOA_VirtualEvent.h"
#include "zoa/threads/ZOA_VirtualMutex.h"
#include "zoa/threads/ZOA_VirtualSemaphore.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>

#include <climits>
#include <ctime>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::atomic<int> g_failSyncCreations{0};

bool creationFails() {
    int n = g_failSyncCreations.load();
    while (n > 0)
        if (g_failSyncCreations.compare_exchange_weak(n, n - 1)) return true;
    return false;
}

// How long a waiter keeps looking before it sleeps. The queues between worker threads hold their
// locks for a few steps only, while one sleep and wake-up costs microseconds (tens of them on a
// virtual machine): a short look first saves most of them.
constexpr auto kSyncSpin = std::chrono::microseconds(20);
// A semaphore's look is as long as its recent waits earned: it doubles after a wait that ended
// within the longest look and halves after a longer one, between 0 and 20 us. On a busy machine
// the thread that would release is often not running, and every look then takes a core from it.
constexpr uint32_t kSemaphoreSpinMaxNs = 20000;
constexpr uint32_t kSemaphoreSpinMinNs = 250;

inline void syncCpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) &&
              std::atomic<uint32_t>::is_always_lock_free);

// Sleeps while *word holds expected, until woken or the steady-clock deadline passes (null: no
// deadline). Returns early on a signal or when the word changed before the sleep; true when a wake
// ended the sleep.
bool syncFutexWait(std::atomic<uint32_t>* word, uint32_t expected,
                   const std::chrono::steady_clock::time_point* deadline) {
    struct timespec at;
    struct timespec* until = nullptr;
    if (deadline) {
        const auto ns =
            std::chrono::duration_cast<std::chrono::nanoseconds>(deadline->time_since_epoch()).count();
        at.tv_sec = static_cast<time_t>(ns / 1000000000);
        at.tv_nsec = static_cast<long>(ns % 1000000000);
        until = &at;
    }
    // The steady clock is CLOCK_MONOTONIC, the clock of FUTEX_WAIT_BITSET without FUTEX_CLOCK_REALTIME.
    return syscall(SYS_futex, reinterpret_cast<uint32_t*>(word), FUTEX_WAIT_BITSET_PRIVATE, expected, until,
                   nullptr, FUTEX_BITSET_MATCH_ANY) == 0;
}

// The number of sleepers woken.
int32_t syncFutexWake(std::atomic<uint32_t>* word, uint32_t count) {
    const int n = count > static_cast<uint32_t>(INT32_MAX) ? INT32_MAX : static_cast<int>(count);
    const long woken =
        syscall(SYS_futex, reinterpret_cast<uint32_t*>(word), FUTEX_WAKE_PRIVATE, n, nullptr, nullptr, 0);
    return woken > 0 ? static_cast<int32_t>(woken) : 0;
}

// Looks at ready() for up to limit; true when it held.
template <class Ready> bool spinFor(Ready ready, std::chrono::nanoseconds limit = kSyncSpin) {
    const auto start = std::chrono::steady_clock::now();
    for (unsigned i = 1;; ++i) {
        if (ready()) return true;
        syncCpuRelax();
        if ((i & 63) == 0 && std::chrono::steady_clock::now() - start > limit) return false;
    }
}

// Waits on cv until ready() holds or the time-out passes; ZOA_INFINITE waits without limit.
template <class Ready>
bool waitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& lk, uint32_t timeout, Ready ready) {
    if (timeout == ZOA_INFINITE) {
        cv.wait(lk, ready);
        return true;
    }
    // A look without waiting: a wait on an expired time would still enter the kernel, and the
    // workers look at their stop events this way for every file.
    if (timeout == 0) return ready();
    return cv.wait_until(lk, std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout), ready);
}

// The waiters of ZOA_WaitAny sleep on one process-wide condition that every Set wakes while any
// of them waits: the events they watch (stops, starts, pause gates) are few and rarely set. A
// setter that finds no such waiter pays one atomic load.
struct AnyWaiters {
    std::mutex lock;
    std::condition_variable cv;
    uint64_t epoch = 0;             // under lock: one step per Set seen while someone waits
    std::atomic<uint32_t> count{0}; // ZOA_WaitAny calls in progress
};

AnyWaiters& anyWaiters() {
    static AnyWaiters waiters;
    return waiters;
}

// After an event became set. A waiter raises the count before it looks at its events, and the
// setter reads it after setting (both sequentially consistent): a waiter either sees the set
// event or is woken.
void notifyAnyWaiters() {
    AnyWaiters& waiters = anyWaiters();
    if (waiters.count.load() == 0) return;
    {
        std::lock_guard<std::mutex> lk(waiters.lock);
        ++waiters.epoch;
    }
    waiters.cv.notify_all();
}

class SyncEvent final : public ZOA_VirtualEvent {
public:
    SyncEvent(bool manualReset, bool set) : m_manual(manualReset), m_set(set) { m_valid = 1; }

    uint32_t Wait(uint32_t timeout) override {
        std::unique_lock<std::mutex> lk(m_lock);
        uint64_t generation = m_pulses;
        bool ok = waitFor(m_cv, lk, timeout, [&] { return m_set || m_pulses != generation; });
        if (!ok) return ZOA_WAIT_TIMEOUT;
        if (m_set && !m_manual) m_set = false;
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
        notifyAnyWaiters();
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
        if (!waitFor(m_cv, lk, timeout, [&] { return m_depth == 0; })) return ZOA_WAIT_TIMEOUT;
        m_owner = self;
        m_depth = 1;
        return ZOA_WAIT_SIGNALED;
    }
    int Unlock() override {
        {
            std::lock_guard<std::mutex> lk(m_lock);
            if (m_depth == 0 || m_owner != std::this_thread::get_id()) return 0;
            if (--m_depth > 0) return 1;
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

// A count in one word that waiters take without a lock, and a sequence word they sleep on (futex):
// a release enters the kernel only when a thread sleeps. A sleeper reads the sequence before its
// last look at the count and sleeps only while the sequence is unchanged; a releaser raises the
// count, then (when it finds a waiter that no one woke yet) steps the sequence and wakes. The
// waiter count is raised before a waiter's last look, and read by a releaser after raising the
// count (both sequentially consistent), so a release never misses a sleeper; the count of woken
// sleepers never runs ahead of the truth (a sleeper lowers it when a wake ended its sleep). An
// interrupt steps the sequence the same way.
class SyncSemaphore final : public ZOA_VirtualSemaphore {
public:
    SyncSemaphore(uint32_t initial, uint32_t maximum) : m_count(initial), m_max(maximum) { m_valid = 1; }

    uint32_t Wait(uint32_t timeout) override {
        if (TryTake()) return ZOA_WAIT_SIGNALED;
        if (timeout == 0 || m_interrupted.load()) return ZOA_WAIT_TIMEOUT;
        bool taken = false;
        const uint32_t spin = m_spinNs.load(std::memory_order_relaxed);
        const auto start = std::chrono::steady_clock::now();
        if (spin >= kSemaphoreSpinMinNs) {
            spinFor(
                [&] {
                    taken = m_count.load(std::memory_order_relaxed) > 0 && TryTake();
                    return taken || m_interrupted.load(std::memory_order_relaxed) ||
                           m_wakePending.load(std::memory_order_relaxed);
                },
                std::chrono::nanoseconds(spin));
        }
        if (taken) {
            LearnSpin(spin, true);
            return ZOA_WAIT_SIGNALED;
        }
        const bool infinite = timeout == ZOA_INFINITE;
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(infinite ? 0 : timeout);
        m_waiters.fetch_add(1);
        uint32_t result = ZOA_WAIT_TIMEOUT;
        for (;;) {
            const uint32_t sequence = m_sequence.load();
            if (TryTake()) {
                result = ZOA_WAIT_SIGNALED;
                break;
            }
            if (m_interrupted.load() || m_wakePending.exchange(false)) break;
            if (!infinite && std::chrono::steady_clock::now() >= deadline) break;
            if (syncFutexWait(&m_sequence, sequence, infinite ? nullptr : &deadline)) m_woken.fetch_sub(1);
        }
        // A count that came within the longest look would have been caught by one.
        LearnSpin(spin, result == ZOA_WAIT_SIGNALED && std::chrono::steady_clock::now() - start <=
                                                           std::chrono::nanoseconds(kSemaphoreSpinMaxNs));
        m_waiters.fetch_sub(1);
        return result;
    }
    uint32_t TryWaitMany(uint32_t max) override {
        uint32_t count = m_count.load();
        for (;;) {
            const uint32_t taken = std::min(max, count);
            if (taken == 0) return 0;
            if (m_count.compare_exchange_weak(count, count - taken)) return taken;
        }
    }
    int Release() override { return ReleaseMany(1); }
    int ReleaseMany(uint32_t count) override {
        uint32_t current = m_count.load();
        do {
            if (count == 0 || count > m_max - current) return 0;
        } while (!m_count.compare_exchange_weak(current, current + count));
        // One waiter per count, among those asleep and not woken yet: the first ones woken take the
        // counts, the rest would wake for nothing, and a thread woken but not yet running needs no
        // second wake (each one costs a system call).
        const int64_t asleep = static_cast<int64_t>(m_waiters.load()) - m_woken.load();
        if (asleep > 0) {
            m_sequence.fetch_add(1);
            m_woken.fetch_add(
                syncFutexWake(&m_sequence, static_cast<uint32_t>(std::min<int64_t>(count, asleep))));
        }
        return 1;
    }
    int Interrupt(int on) override {
        m_interrupted.store(on != 0);
        if (on) WakeSleepers();
        return 1;
    }
    int Wake() override {
        m_wakePending.store(true);
        WakeSleepers();
        return 1;
    }

private:
    // After raising a flag that ends waits: the flag is raised before the waiters are read, and a
    // waiter is counted before it looks at the flag (both sequentially consistent), so a sleeper is
    // woken or a waiter to come finds the flag.
    void WakeSleepers() {
        if (m_waiters.load() == 0) return;
        m_sequence.fetch_add(1);
        m_woken.fetch_add(syncFutexWake(&m_sequence, UINT32_MAX));
    }
    void LearnSpin(uint32_t spin, bool worthIt) {
        m_spinNs.store(worthIt ? std::min(kSemaphoreSpinMaxNs, 2 * spin + kSemaphoreSpinMinNs) : spin / 2,
                       std::memory_order_relaxed);
    }
    bool TryTake() {
        uint32_t count = m_count.load();
        while (count > 0)
            if (m_count.compare_exchange_weak(count, count - 1)) return true;
        return false;
    }

    std::atomic<uint32_t> m_count;
    std::atomic<uint32_t> m_sequence{0};
    std::atomic<uint32_t> m_waiters{0};
    // Sleepers a release or an interrupt woke that have not run yet; it may lag behind for a
    // moment, or fall short after a spurious wake-up, which only costs a wake that finds no one.
    std::atomic<int32_t> m_woken{0};
    std::atomic<bool> m_interrupted{false};
    std::atomic<bool> m_wakePending{false}; // a Wake that no wait has taken yet
    std::atomic<uint32_t> m_spinNs{kSemaphoreSpinMaxNs}; // the next look's length
    const uint32_t m_max;
};

} // namespace

ZOA_VirtualEvent* ZOA_CreateEvent(int manualReset, int initiallySet) {
    if (creationFails()) return nullptr;
    return new (std::nothrow) SyncEvent(manualReset != 0, initiallySet != 0);
}

ZOA_VirtualMutex* ZOA_CreateMutex() {
    if (creationFails()) return nullptr;
    return new (std::nothrow) SyncMutex();
}

uint32_t ZOA_WaitAny(ZOA_VirtualEvent* const* events, uint32_t count, uint32_t timeout, uint32_t* which) {
    const auto look = [&] {
        for (uint32_t i = 0; i < count; ++i)
            if (events[i] && events[i]->Wait(0) == ZOA_WAIT_SIGNALED) {
                if (which) *which = i;
                return true;
            }
        return false;
    };
    if (look()) return ZOA_WAIT_SIGNALED;
    if (timeout == 0) return ZOA_WAIT_TIMEOUT;
    AnyWaiters& waiters = anyWaiters();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout);
    waiters.count.fetch_add(1);
    uint32_t result = ZOA_WAIT_TIMEOUT;
    {
        std::unique_lock<std::mutex> lk(waiters.lock);
        for (;;) {
            const uint64_t epoch = waiters.epoch;
            // The events' own locks are taken under this one; a setter takes it only after its
            // event's lock is released, so the order is always the same.
            if (look()) {
                result = ZOA_WAIT_SIGNALED;
                break;
            }
            const auto changed = [&] { return waiters.epoch != epoch; };
            if (timeout == ZOA_INFINITE)
                waiters.cv.wait(lk, changed);
            else if (!waiters.cv.wait_until(lk, deadline, changed))
                break;
        }
    }
    waiters.count.fetch_sub(1);
    return result;
}

ZOA_VirtualSemaphore* ZOA_CreateSemaphore(uint32_t initialCount, uint32_t maximumCount) {
    if (maximumCount == 0 || initialCount > maximumCount || creationFails()) return nullptr;
    return new (std::nothrow) SyncSemaphore(initialCount, maximumCount);
}

namespace norv::testing {
void FailNextSyncCreations(int count) {
    g_failSyncCreations.store(count);
}
} // namespace norv::testing
