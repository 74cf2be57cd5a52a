/*
 * Tests moving several elements through a ZOA_FastDataQueue in one call. PushMany and PopMany
 * return how many elements they really moved, which may be fewer than asked for, so a caller has
 * to go on from that count. The first test pins the counts down on one thread with timeouts of 0;
 * the second mixes batches and single pops while two producers run.
 */
#include "zoa/threads/ZOA_FastDataQueue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

namespace {

TEST(QueueBatch, PushManyStopsAtCapacityAndPopManyTakesWhatIsThere) {
    ZOA_FastDataQueue<uintptr_t> q(4);
    const uintptr_t in[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(q.PushMany(in, 6), 4u); // 5 and 6 were not stored
    uintptr_t out[8] = {};
    EXPECT_EQ(q.PopMany(out, 3, 0), 3u);
    EXPECT_EQ(out[0], 1u);
    EXPECT_EQ(out[2], 3u);
    EXPECT_EQ(q.PopMany(out, 8, 0), 1u);
    EXPECT_EQ(out[0], 4u);
    EXPECT_EQ(q.PopMany(out, 8, 0), 0u); // empty: the counts were all taken
    uintptr_t one = 0;
    EXPECT_EQ(q.Pop(&one, 0), ZOA_WAIT_TIMEOUT);
}

// Batches and single elements through one queue from several threads: every element arrives once.
TEST(QueueBatch, BatchesAndSinglesMixAcrossThreads) {
    constexpr uintptr_t kEach = 20000;
    ZOA_FastDataQueue<uintptr_t> q(64);
    std::vector<std::thread> producers;
    for (uintptr_t p = 0; p < 2; ++p)
        producers.emplace_back([&q, p] {
            std::vector<uintptr_t> batch;
            for (uintptr_t i = 0; i < kEach; ++i) {
                // Producer 0 sends 1 to 20000 and producer 1 sends 20001 to 40000, so each value
                // is unique and can index `seen`, whose slot 0 stays unused.
                batch.push_back(p * kEach + i + 1);
                // 20000 = 2857 * 7 + 1, so the last batch holds a single element; without the
                // second condition it would never be sent.
                if (batch.size() == 7 || i + 1 == kEach) {
                    size_t done = 0;
                    // A full queue takes only part of the batch, or nothing; the loop offers the
                    // rest again from the first element not yet stored, which keeps the order.
                    while (done < batch.size())
                        done += q.PushMany(batch.data() + done, static_cast<uint32_t>(batch.size() - done));
                    batch.clear();
                }
            }
        });
    std::vector<uint8_t> seen(2 * kEach + 1, 0);
    uintptr_t received = 0;
    uintptr_t out[5];
    // Alternates between single and batch pops. A timeout gives n = 0 and simply leads to another
    // round, so only the count of received elements ends the loop.
    for (bool single = false; received < 2 * kEach; single = !single) {
        uint32_t n = 0;
        if (single)
            n = q.Pop(&out[0], 100) == ZOA_WAIT_SIGNALED ? 1 : 0;
        else
            n = q.PopMany(out, 5, 100);
        for (uint32_t i = 0; i < n; ++i) {
            ASSERT_EQ(seen[out[i]], 0) << out[i];
            seen[out[i]] = 1;
        }
        received += n;
    }
    for (std::thread& t : producers)
        t.join();
    EXPECT_EQ(q.Count(), 0u);
}

} // namespace
