/*
 * Checks order, capacity, timeouts and element ownership for the plain queue, the fixed ring and
 * the two blocking queues. Push returns 1 or 0, while Pop on a blocking queue returns a wait
 * result, so running empty and running full are told apart by the return value alone. Later tests
 * make the creation of the sync objects fail on purpose, and run four producers against four
 * consumers.
 */
#include "zoa/core/ZOA_FastQueue.h"
#include "zoa/core/ZOA_Queue.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/threads/ZOA_DataQueue.h"
#include "zoa/threads/ZOA_FastDataQueue.h"
#include "zoa/threads/ZOA_Semaphore.h"
#include "zoa/threads/ZOA_SyncFaults.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace norv_queuetest {

// Counts destructions so a test can see that a queue freed none of its elements.
struct Tracked {
    static inline int destroyed = 0;
    ~Tracked() { ++destroyed; }
};

TEST(Queue, PlainQueueIsFirstInFirstOut) {
    ZOA_Queue<int> q;
    for (int v : {1, 2, 3})
        ASSERT_EQ(q.Push(v), 1);
    int out = 0;
    for (int want : {1, 2, 3}) {
        ASSERT_EQ(q.Pop(&out), 1);
        EXPECT_EQ(out, want);
    }
    EXPECT_EQ(q.Pop(&out), 0);
}

TEST(Queue, DestroyingQueuesFreesNoElement) {
    Tracked a, b, c;
    // The counter is shared by the whole process, so it is reset before the queues exist. The
    // three objects outlive the inner scope and the check, so any destruction counted there would
    // come from a queue.
    Tracked::destroyed = 0;
    {
        ZOA_Queue<Tracked*> plain;
        plain.Push(&a);
        ZOA_FastDataQueue<Tracked*> fast(4);
        fast.Push(&b);
        ZOA_DataQueue<Tracked*> data(4);
        data.Push(&c);
    }
    EXPECT_EQ(Tracked::destroyed, 0);
}

TEST(Queue, FastQueueRingWrapsAndRefusesWhenFull) {
    ZOA_FastQueue<uintptr_t> ring(64);
    ASSERT_TRUE(ring.IsValid());
    for (uintptr_t i = 0; i < 64; ++i)
        ASSERT_EQ(ring.Push(i), 1);
    EXPECT_EQ(ring.Push(64), 0);
    EXPECT_EQ(ring.Count(), 64u);
    uintptr_t out = 0;
    for (uintptr_t i = 0; i < 64; ++i) {
        ASSERT_EQ(ring.Pop(&out), 1);
        EXPECT_EQ(out, i);
    }
    EXPECT_EQ(ring.Pop(&out), 0);
    // Slot 0 onwards again, popped in push order.
    EXPECT_EQ(ring.GetWritePos(), 0u);
    for (uintptr_t i = 100; i < 110; ++i)
        ASSERT_EQ(ring.Push(i), 1);
    for (uintptr_t i = 100; i < 110; ++i) {
        ASSERT_EQ(ring.Pop(&out), 1);
        EXPECT_EQ(out, i);
    }
}

TEST(Queue, FastDataQueueRefusesTheElementBeyondItsCapacity) {
    ZOA_FastDataQueue<uintptr_t> q(64);
    ASSERT_TRUE(q.IsValid());
    for (uintptr_t i = 1; i <= 64; ++i)
        ASSERT_EQ(q.Push(i), 1);
    EXPECT_EQ(q.Push(65), 0) << "the producer must learn that the element was not stored";
    EXPECT_EQ(q.Count(), 64u);
    uintptr_t out = 0;
    for (uintptr_t i = 1; i <= 64; ++i) {
        ASSERT_EQ(q.Pop(&out, 0), ZOA_WAIT_SIGNALED);
        EXPECT_EQ(out, i);
    }
}

TEST(Queue, PopOnAnEmptyQueueTimesOut) {
    ZOA_FastDataQueue<uintptr_t> fast(64);
    ZOA_DataQueue<uintptr_t> data(64);
    // 77 is a marker: if a timed-out Pop wrote to its output, the last check would see it.
    uintptr_t out = 77;
    EXPECT_EQ(fast.Pop(&out, 100), ZOA_WAIT_TIMEOUT);
    EXPECT_EQ(data.Pop(&out, 100), ZOA_WAIT_TIMEOUT);
    EXPECT_EQ(data.Pop(&out, 0), ZOA_WAIT_TIMEOUT);
    EXPECT_EQ(out, 77u) << "nothing taken";
}

TEST(Queue, DataQueueKeepsOrderAndItsCapacity) {
    ZOA_DataQueue<uintptr_t> q(3);
    ASSERT_TRUE(q.IsValid());
    for (uintptr_t i = 1; i <= 3; ++i)
        ASSERT_EQ(q.Push(i), 1);
    EXPECT_EQ(q.Push(4), 0);
    EXPECT_EQ(q.Count(), 3u);
    uintptr_t out = 0;
    ASSERT_EQ(q.Pop(&out, 0), ZOA_WAIT_SIGNALED);
    EXPECT_EQ(out, 1u);
    ASSERT_EQ(q.Push(4), 1);
    // The queue holds 2, 3 and 4 here. If Clear dropped them but left the semaphore's count, the
    // next Pop would report an element that does not exist.
    q.Clear();
    EXPECT_EQ(q.Count(), 0u);
    EXPECT_EQ(q.Pop(&out, 0), ZOA_WAIT_TIMEOUT) << "Clear takes the counts back too";
    ASSERT_EQ(q.Push(5), 1);
    ASSERT_EQ(q.Pop(&out, 0), ZOA_WAIT_SIGNALED);
    EXPECT_EQ(out, 5u);
}

// Queues whose mutex (or mutex and semaphore) could not be made are invalid and refuse everything.
TEST(Queue, QueueWithoutItsSyncObjectsIsInvalid) {
    // One failure hits only the mutex, two hit the semaphore as well; the last check of the loop
    // therefore expects the semaphore's report only in the second round.
    for (int failures : {1, 2}) {
        SCOPED_TRACE(failures);
        norv::ReportCapture capture;
        uintptr_t out = 0;
        norv::testing::FailNextSyncCreations(failures);
        ZOA_FastDataQueue<uintptr_t> fast(8);
        EXPECT_FALSE(fast.IsValid());
        EXPECT_EQ(fast.Push(1), 0);
        EXPECT_EQ(fast.Pop(&out, 0), 0u);
        EXPECT_EQ(fast.Count(), 0u);

        // The first queue has used up the failures, so they are set again for the second one.
        norv::testing::FailNextSyncCreations(failures);
        ZOA_DataQueue<uintptr_t> data(8);
        EXPECT_FALSE(data.IsValid());
        EXPECT_EQ(data.Push(1), 0);
        EXPECT_EQ(data.Pop(&out, 0), 0u);
        // Clears any failures left over, so that they cannot hit objects created later.
        norv::testing::FailNextSyncCreations(0);

        EXPECT_TRUE(capture.Contains("Cannot create ZOA_VirtualMutex", ZOA_LEVEL_ERROR));
        EXPECT_EQ(capture.Contains("Cannot create ZOA_VirtualSemaphore", ZOA_LEVEL_ERROR), failures == 2);
    }
}

// Producers keep at most `capacity` elements in flight (a token semaphore), as the engine does;
// so every push must be accepted, and every element must come out exactly once, each consumer
// seeing each producer's elements in the order they were pushed.
TEST(Queue, FastDataQueueManyProducersAndConsumers) {
    constexpr uint32_t kCapacity = 64;
    constexpr uintptr_t kProducers = 4, kConsumers = 4, kPerProducer = 5000;
    ZOA_FastDataQueue<uintptr_t> q(kCapacity);
    // Starts with all 64 tokens. One is taken before each push and given back after each pop, so
    // there are never more elements in flight than the queue can hold.
    ZOA_Semaphore space(kCapacity, kCapacity);
    ASSERT_TRUE(q.IsValid());
    ASSERT_TRUE(space.IsValid());
    std::atomic<uintptr_t> consumed{0};
    std::atomic<int> refused{0};
    std::vector<std::vector<uintptr_t>> seen(kConsumers);

    std::vector<std::thread> threads;
    for (uintptr_t p = 0; p < kProducers; ++p)
        threads.emplace_back([&, p] {
            for (uintptr_t i = 0; i < kPerProducer; ++i) {
                space.Wait(ZOA_INFINITE);
                // The value holds both producer and position: 12345 is element 2345 of producer 2,
                // because 12345 / 5000 = 2.
                if (!q.Push(p * kPerProducer + i)) refused++;
            }
        });
    for (uintptr_t c = 0; c < kConsumers; ++c)
        threads.emplace_back([&, c] {
            uintptr_t v = 0;
            while (consumed.load() < kProducers * kPerProducer) {
                // The timeout lets a consumer look at `consumed` again once the others have taken
                // the last elements; with an infinite wait it would never finish.
                uint32_t r = q.Pop(&v, 100);
                if (r == ZOA_WAIT_TIMEOUT) continue;
                ASSERT_EQ(r, ZOA_WAIT_SIGNALED);
                seen[c].push_back(v);
                consumed++;
                // The token goes back only after the element has left the queue; given back
                // earlier, it could let a producer push into a queue that is still full.
                space.Release();
            }
        });
    for (std::thread& t : threads)
        t.join();

    EXPECT_EQ(refused.load(), 0);
    std::vector<int> times(kProducers * kPerProducer, 0);
    for (const std::vector<uintptr_t>& mine : seen) {
        std::vector<uintptr_t> last(kProducers, 0);
        // Needed beside `last`, because 0 is a real value, the first of producer 0, and cannot
        // stand for "nothing seen yet".
        std::vector<bool> any(kProducers, false);
        for (uintptr_t v : mine) {
            ASSERT_LT(v, times.size());
            ++times[v];
            uintptr_t p = v / kPerProducer;
            // Order is checked per producer within one consumer only; how elements spread over the
            // consumers is left open.
            if (any[p]) {
                ASSERT_GT(v, last[p]) << "out of order for producer " << p;
            }
            any[p] = true;
            last[p] = v;
        }
    }
    // A count of 0 would be a lost element, and 2 one delivered twice.
    for (size_t v = 0; v < times.size(); ++v)
        ASSERT_EQ(times[v], 1) << "element " << v;
    EXPECT_EQ(q.Count(), 0u);
}

} // namespace norv_queuetest
