#include "zoa/threads/ZOA_Event.h"
#include "zoa/threads/ZOA_Mutex.h"
#include "zoa/threads/ZOA_Semaphore.h"
#include "zoa/threads/ZOA_SyncFaults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace std::chrono;

TEST(Sync, DestroyThroughNullPointerIsANoOp) {
    ZOA_Event* none = nullptr;
    ZOA_Destroy(none);
    auto* ev = new ZOA_Event(0, 0);
    ZOA_Destroy(ev);
    EXPECT_EQ(ev, nullptr);
}

TEST(Sync, EventWaitResults) {
    ZOA_Event autoEv(0, 0);
    ASSERT_TRUE(autoEv.IsValid());
    EXPECT_EQ(autoEv.Wait(0), ZOA_WAIT_TIMEOUT);
    autoEv.Set();
    EXPECT_EQ(autoEv.Wait(0), ZOA_WAIT_SIGNALED);
    EXPECT_EQ(autoEv.Wait(0), ZOA_WAIT_TIMEOUT) << "an automatic event is cleared by the first wait";

    ZOA_Event manual(1, 1);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(manual.Wait(0), ZOA_WAIT_SIGNALED);
    manual.Reset();
    EXPECT_EQ(manual.Wait(0), ZOA_WAIT_TIMEOUT);
}

TEST(Sync, TimedWaitUsesTheTimeout) {
    ZOA_Event ev(0, 0);
    auto t0 = steady_clock::now();
    EXPECT_EQ(ev.Wait(50), ZOA_WAIT_TIMEOUT);
    EXPECT_GE(duration_cast<milliseconds>(steady_clock::now() - t0).count(), 49);
}

TEST(Sync, SetFromAnotherThreadWakesInfiniteWait) {
    ZOA_Event ev(0, 0);
    std::thread t([&] {
        std::this_thread::sleep_for(milliseconds(20));
        ev.Set();
    });
    EXPECT_EQ(ev.Wait(ZOA_INFINITE), ZOA_WAIT_SIGNALED);
    t.join();
}

TEST(Sync, SemaphoreCountsUpToItsMaximum) {
    ZOA_Semaphore sem(0, 65);
    ASSERT_TRUE(sem.IsValid());
    EXPECT_EQ(sem.Wait(0), ZOA_WAIT_TIMEOUT);
    for (int i = 0; i < 65; ++i)
        ASSERT_EQ(sem.Release(), 1) << i;
    EXPECT_EQ(sem.Release(), 0) << "a release past the maximum is refused";
    for (int i = 0; i < 65; ++i)
        ASSERT_EQ(sem.Wait(0), ZOA_WAIT_SIGNALED);
    EXPECT_EQ(sem.Wait(10), ZOA_WAIT_TIMEOUT);
}

// Consumers that sleep without a time-out must each be woken by the counts released for them,
// whether a release comes one at a time or several at once, while others are still spinning.
TEST(Sync, SemaphoreReleasesReachSleepingWaiters) {
    constexpr int kConsumers = 6;
    constexpr int kEach = 3000;
    ZOA_Semaphore sem(0, 64);
    std::atomic<int> taken{0};
    std::vector<std::thread> consumers;
    for (int c = 0; c < kConsumers; ++c)
        consumers.emplace_back([&] {
            for (int i = 0; i < kEach; ++i) {
                ASSERT_EQ(sem.Wait(ZOA_INFINITE), ZOA_WAIT_SIGNALED);
                taken.fetch_add(1);
            }
        });
    int released = 0;
    for (int round = 0; released < kConsumers * kEach; ++round) {
        const int batch = std::min(1 + round % 9, kConsumers * kEach - released);
        if (sem.ReleaseMany(static_cast<uint32_t>(batch)))
            released += batch;
        else
            std::this_thread::yield(); // the count is at its maximum: let the consumers take some
        if (round % 64 == 0) std::this_thread::sleep_for(microseconds(200)); // let them fall asleep
    }
    for (std::thread& t : consumers)
        t.join();
    EXPECT_EQ(taken.load(), kConsumers * kEach);
    EXPECT_EQ(sem.Wait(0), ZOA_WAIT_TIMEOUT) << "no count is left over or made up";
}

// Several threads release at once, one count at a time, while the waiters sleep and wake: a release
// that finds every sleeper woken by another release already must still leave no waiter asleep
// beside a count (a lost wake-up hangs here).
TEST(Sync, SemaphoreReleasesFromManyThreadsReachEveryWaiter) {
    constexpr int kConsumers = 6;
    constexpr int kProducers = 4;
    constexpr int kEach = 2000; // per consumer
    ZOA_Semaphore sem(0, kConsumers * kEach);
    std::atomic<int> taken{0};
    std::vector<std::thread> threads;
    for (int c = 0; c < kConsumers; ++c)
        threads.emplace_back([&] {
            for (int i = 0; i < kEach; ++i) {
                ASSERT_EQ(sem.Wait(ZOA_INFINITE), ZOA_WAIT_SIGNALED);
                taken.fetch_add(1);
            }
        });
    for (int p = 0; p < kProducers; ++p)
        threads.emplace_back([&, p] {
            const int share = kConsumers * kEach / kProducers;
            for (int i = 0; i < share; ++i) {
                ASSERT_EQ(sem.Release(), 1);
                if ((i + p) % 97 == 0) std::this_thread::sleep_for(microseconds(300)); // let them sleep
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(taken.load(), kConsumers * kEach);
    EXPECT_EQ(sem.Wait(0), ZOA_WAIT_TIMEOUT);
}

// A timed wait ends as soon as a count arrives, and a refused release adds nothing.
TEST(Sync, SemaphoreTimedWaitTakesALateCountAndReleaseManyIsAllOrNone) {
    ZOA_Semaphore sem(0, 4);
    std::thread late([&] {
        std::this_thread::sleep_for(milliseconds(30));
        sem.Release();
    });
    const auto t0 = steady_clock::now();
    EXPECT_EQ(sem.Wait(5000), ZOA_WAIT_SIGNALED);
    EXPECT_LT(duration_cast<milliseconds>(steady_clock::now() - t0).count(), 4000);
    late.join();

    ASSERT_EQ(sem.ReleaseMany(3), 1);
    EXPECT_EQ(sem.ReleaseMany(2), 0) << "3 + 2 passes the maximum of 4";
    EXPECT_EQ(sem.TryWaitMany(10), 3u);
    EXPECT_EQ(sem.Wait(0), ZOA_WAIT_TIMEOUT);
}

TEST(Sync, MutexIsRecursiveForItsOwnerAndTimesOutForOthers) {
    ZOA_Mutex m;
    ASSERT_EQ(m.Lock(ZOA_INFINITE), ZOA_WAIT_SIGNALED);
    ASSERT_EQ(m.Lock(0), ZOA_WAIT_SIGNALED);
    std::thread t([&] {
        EXPECT_EQ(m.Lock(20), ZOA_WAIT_TIMEOUT);
        EXPECT_EQ(m.Unlock(), 0) << "only the owner may unlock";
    });
    t.join();
    EXPECT_EQ(m.Unlock(), 1);
    EXPECT_EQ(m.Unlock(), 1);
    std::thread t2([&] {
        EXPECT_EQ(m.Lock(0), ZOA_WAIT_SIGNALED);
        m.Unlock();
    });
    t2.join();
}

TEST(Sync, MutexSerialisesWriters) {
    ZOA_Mutex m;
    long counter = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] {
            for (int k = 0; k < 10000; ++k) {
                norv::MutexGuard g(m);
                ++counter;
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(counter, 40000);
}

TEST(Sync, WrapperWithoutPlatformObjectIsInvalidAndFailsEveryCall) {
    norv::ReportCapture capture;
    norv::testing::FailNextSyncCreations(3);
    ZOA_Event ev(1, 1);
    ZOA_Mutex m;
    ZOA_Semaphore s(0, 2);
    EXPECT_FALSE(ev.IsValid());
    EXPECT_FALSE(m.IsValid());
    EXPECT_FALSE(s.IsValid());
    EXPECT_EQ(ev.Wait(0), 0u);
    EXPECT_EQ(ev.Set(), 0);
    EXPECT_EQ(m.Lock(0), 0u);
    EXPECT_EQ(s.Release(), 0);
    EXPECT_TRUE(capture.Contains("Cannot create ZOA_VirtualEvent", ZOA_LEVEL_ERROR));
    EXPECT_TRUE(capture.Contains("Cannot create ZOA_VirtualMutex", ZOA_LEVEL_ERROR));
    EXPECT_TRUE(capture.Contains("Cannot create ZOA_VirtualSemaphore", ZOA_LEVEL_ERROR));
}

TEST(Sync, WaitAnyGivesTheSetEventAndWakesWhenOneIsSet) {
    ZOA_Event a(1, 0), b(1, 0), gate(0, 0);
    ZOA_VirtualEvent* events[3] = {&a, nullptr, &b};
    uint32_t which = 99;
    EXPECT_EQ(ZOA_WaitAny(events, 3, 0, &which), ZOA_WAIT_TIMEOUT);
    EXPECT_EQ(ZOA_WaitAny(events, 3, 20, &which), ZOA_WAIT_TIMEOUT);
    EXPECT_EQ(which, 99u);
    b.Set();
    EXPECT_EQ(ZOA_WaitAny(events, 3, ZOA_INFINITE, &which), ZOA_WAIT_SIGNALED);
    EXPECT_EQ(which, 2u);
    b.Reset();

    // A waiter without a time limit wakes for a set made after it started, whenever it sleeps.
    std::thread waiter([&] {
        uint32_t got = 99;
        EXPECT_EQ(ZOA_WaitAny(events, 3, ZOA_INFINITE, &got), ZOA_WAIT_SIGNALED);
        EXPECT_EQ(got, 0u);
        gate.Set();
    });
    a.Set();
    EXPECT_EQ(gate.Wait(ZOA_INFINITE), ZOA_WAIT_SIGNALED);
    waiter.join();

    // An auto-reset event is taken by the wait that reports it.
    ZOA_VirtualEvent* single[1] = {&gate};
    gate.Set();
    EXPECT_EQ(ZOA_WaitAny(single, 1, 0, nullptr), ZOA_WAIT_SIGNALED);
    EXPECT_EQ(ZOA_WaitAny(single, 1, 0, nullptr), ZOA_WAIT_TIMEOUT);
}

TEST(Sync, AnInterruptedSemaphoreEndsWaitsButStillGivesItsCounts) {
    ZOA_Semaphore semaphore(0, 4);
    std::thread waiter([&] { EXPECT_EQ(semaphore.Wait(ZOA_INFINITE), ZOA_WAIT_TIMEOUT); });
    EXPECT_EQ(semaphore.Interrupt(1), 1);
    waiter.join();
    EXPECT_EQ(semaphore.Wait(ZOA_INFINITE), ZOA_WAIT_TIMEOUT);
    ASSERT_EQ(semaphore.ReleaseMany(2), 1);
    EXPECT_EQ(semaphore.Wait(ZOA_INFINITE), ZOA_WAIT_SIGNALED);
    EXPECT_EQ(semaphore.Wait(ZOA_INFINITE), ZOA_WAIT_SIGNALED);
    EXPECT_EQ(semaphore.Wait(ZOA_INFINITE), ZOA_WAIT_TIMEOUT);
    // Once cleared, a wait sleeps again until a count comes.
    EXPECT_EQ(semaphore.Interrupt(0), 1);
    std::thread late([&] { EXPECT_EQ(semaphore.Wait(ZOA_INFINITE), ZOA_WAIT_SIGNALED); });
    ASSERT_EQ(semaphore.Release(), 1);
    late.join();
}

TEST(Sync, AWokenSemaphoreEndsOneCountlessWaitTheOneAsleepOrTheNext) {
    // The bound of each wait is far above any wake-up: a wait that ends near it was not woken.
    constexpr uint32_t kBoundMs = 20000;
    const auto woken = [](ZOA_Semaphore& semaphore, uint32_t expected) {
        const auto t0 = steady_clock::now();
        EXPECT_EQ(semaphore.Wait(kBoundMs), expected);
        EXPECT_LT(duration_cast<milliseconds>(steady_clock::now() - t0).count(), kBoundMs / 2)
            << "the wait ran into its bound instead of being woken";
    };
    ZOA_Semaphore semaphore(0, 4);
    // A sleeper ends as on a time-out, without a count.
    std::thread sleeper([&] { woken(semaphore, ZOA_WAIT_TIMEOUT); });
    std::this_thread::sleep_for(milliseconds(50));
    EXPECT_EQ(semaphore.Wake(), 1);
    sleeper.join();
    // A wake that finds nobody waiting is kept for the next countless wait, and only for that one.
    EXPECT_EQ(semaphore.Wake(), 1);
    ASSERT_EQ(semaphore.Release(), 1);
    woken(semaphore, ZOA_WAIT_SIGNALED); // a count is taken as always
    woken(semaphore, ZOA_WAIT_TIMEOUT);  // the kept wake
    EXPECT_EQ(semaphore.Wait(30), ZOA_WAIT_TIMEOUT);
    std::thread late([&] { woken(semaphore, ZOA_WAIT_SIGNALED); });
    ASSERT_EQ(semaphore.Release(), 1);
    late.join();
}
