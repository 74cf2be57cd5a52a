/*
 * Checks two buffer pools by the addresses and counters they give back. The first cuts buffers one
 * after another from 32768-byte pages and takes memory back only as a whole, through Reset or
 * ClearAll. The second keeps released buffers in lists by size class and hands them out again.
 * Each test builds its own pool, so counts start fresh, and inside a test the order of calls
 * matters because later expectations add up earlier requests.
 */
#include "zoa/core/ZOA_MemPool1.h"
#include "zoa/core/ZOA_MemPool2.h"
#include "zoa/core/ZOA_Report.h"

#include <gtest/gtest.h>

#include <cstring>

namespace norv_pooltest {

bool Aligned8(const void* p) {
    return reinterpret_cast<uintptr_t>(p) % 8 == 0;
}

TEST(MemPool, AFullPageRequestFitsAndTheNextStartsANewPage) {
    ZOA_MemPool1 pool;
    ASSERT_EQ(pool.Reset(), 1);
    unsigned char* whole = pool.AllocBuffer(32768);
    ASSERT_NE(whole, nullptr);
    std::memset(whole, 0xAB, 32768); // all of it is ours (ASan checks the bounds)
    EXPECT_EQ(pool.GetPageCount(), 1u);
    unsigned char* one = pool.AllocBuffer(1);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(pool.GetPageCount(), 2u);
    // The second page may lie below or above the first in memory, so either side passes; only an
    // address inside the full page fails.
    EXPECT_TRUE(one < whole || one >= whole + 32768);
    EXPECT_EQ(pool.GetAllocatedLength(), 32769u);
}

TEST(MemPool, RequestsAboveAPageAreRefusedAndReported) {
    ZOA_MemPool1 pool;
    norv::ReportCapture capture;
    EXPECT_EQ(pool.AllocBuffer(32769), nullptr);
    EXPECT_TRUE(capture.Contains("ZOA_MemPool1: Unsupported buffer length - 32769", ZOA_LEVEL_ERROR));
    // A refused request leaves no trace: its length is not added and no page is made for it.
    EXPECT_EQ(pool.GetAllocatedLength(), 0u);
    EXPECT_EQ(pool.GetPageCount(), 0u);
}

TEST(MemPool, BuffersAreAlignedAndCountedAsAsked) {
    ZOA_MemPool1 pool;
    unsigned char* a = pool.AllocBuffer(48);
    unsigned char* b = pool.AllocBuffer(48);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(b - a, 48) << "two 48-byte buffers lie 48 bytes apart";

    ZOA_MemPool1 counted;
    unsigned char* prev = nullptr;
    // Rounded up to 8, these lengths take 16+24+32+8+8+16 = 104 bytes, well within one page, which
    // is why each address can be expected above the last.
    for (uint32_t length : {10u, 20u, 30u, 1u, 7u, 9u}) {
        unsigned char* p = counted.AllocBuffer(length);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(Aligned8(p)) << length;
        std::memset(p, 0x5A, length);
        if (prev) {
            EXPECT_GT(p, prev);
        }
        prev = p;
        if (length == 30u) {
            EXPECT_EQ(counted.GetAllocatedLength(), 60u);
        }
    }
    // Releasing a single buffer returns 0 and changes nothing: the total stays 10+20+30+1+7+9 =
    // 77, the lengths as asked without padding.
    EXPECT_EQ(counted.ReleaseBuffer(prev), 0);
    EXPECT_EQ(counted.GetAllocatedLength(), 77u);
}

TEST(MemPool, ManyRecordsSpanPagesAndStayAligned) {
    ZOA_MemPool1 pool;
    uint32_t lengths[] = {1, 13, 24, 100, 4095, 33};
    for (int i = 0; i < 3000; ++i) {
        uint32_t length = lengths[i % 6];
        unsigned char* p = pool.AllocBuffer(length);
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(Aligned8(p));
        std::memset(p, i & 0xFF, length);
    }
    // Six lengths add up to 4266 bytes, and 500 rounds of them to over 2 million, far more than
    // one page holds.
    EXPECT_GT(pool.GetPageCount(), 1u);
}

TEST(MemPool, ResetKeepsOnePageAndClearAllGivesEverythingBack) {
    ZOA_MemPool1 pool;
    ASSERT_EQ(pool.Init(), 1);
    unsigned char* first = pool.AllocBuffer(16);
    for (int i = 0; i < 5; ++i)
        ASSERT_NE(pool.AllocBuffer(32000), nullptr);
    // 16 + 32000 leaves 752 bytes on the first page, so each of the other four requests opens a
    // page: 1 + 4 = 5.
    EXPECT_EQ(pool.GetPageCount(), 5u) << "the first 32000 still fit beside the 16";

    ASSERT_EQ(pool.Reset(), 1);
    EXPECT_EQ(pool.GetPageCount(), 1u);
    EXPECT_EQ(pool.GetAllocatedLength(), 0u);
    EXPECT_EQ(pool.AllocBuffer(16), first) << "the kept page is cut from its start again";

    ASSERT_EQ(pool.ClearAll(), 1);
    EXPECT_EQ(pool.GetPageCount(), 0u);
    EXPECT_EQ(pool.GetAllocatedLength(), 0u);
    EXPECT_NE(pool.AllocBuffer(8), nullptr) << "a cleared pool makes a page again";
    EXPECT_EQ(pool.GetPageCount(), 1u);
}

} // namespace norv_pooltest

namespace norv_pooltest2 {

TEST(MemPool2, ReleasedBuffersAreReusedByTheirSizeClassAndCounted) {
    ZOA_MemPool2 pool;
    ASSERT_EQ(pool.Init(), 1);
    unsigned char* a = pool.AllocBuffer(10); // class 1 (9-16 bytes)
    unsigned char* b = pool.AllocBuffer(16); // class 1
    unsigned char* c = pool.AllocBuffer(100);
    ASSERT_TRUE(a && b && c);
    std::memset(c, 0x5A, 100);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 8, 0u);
    // Starting at 9 shows that the zeros below were written by the call.
    uint32_t lists = 9, blocks = 9;
    ASSERT_EQ(pool.GetReleasedCounts(&lists, &blocks), 1);
    EXPECT_EQ(lists, 0u);
    EXPECT_EQ(blocks, 0u);

    EXPECT_EQ(pool.ReleaseBuffer(a), 1);
    EXPECT_EQ(pool.ReleaseBuffer(b), 1);
    EXPECT_EQ(pool.ReleaseBuffer(c), 1);
    pool.GetReleasedCounts(&lists, &blocks);
    // Buffers a and b share one list and c has another, so three blocks make two lists.
    EXPECT_EQ(lists, 2u);
    EXPECT_EQ(blocks, 3u);

    // The same class comes back first (last released first); another class does not take it.
    EXPECT_EQ(pool.AllocBuffer(12), b);
    EXPECT_NE(pool.AllocBuffer(30), a);
    // Only fresh buffers count here: a, b, c and the 30-byte one. The 12-byte request took b back
    // and counts as the single reuse, leaving a and c released.
    EXPECT_EQ(pool.GetAllocCount(), 4u);
    EXPECT_EQ(pool.GetReuseCount(), 1u);
    pool.GetReleasedCounts(&lists, &blocks);
    EXPECT_EQ(blocks, 2u);
}

TEST(MemPool2, LengthsOutsideTheClassesAreRefused) {
    ZOA_MemPool2 pool;
    norv::ReportCapture capture;
    EXPECT_EQ(pool.AllocBuffer(0), nullptr);
    EXPECT_EQ(pool.AllocBuffer(ZOA_MemPool2::MaxLength + 1), nullptr);
    // MaxLength itself is still accepted; the refusal starts one byte above it.
    EXPECT_NE(pool.AllocBuffer(ZOA_MemPool2::MaxLength), nullptr);
    EXPECT_EQ(pool.ReleaseBuffer(nullptr), 0);
}

} // namespace norv_pooltest2
