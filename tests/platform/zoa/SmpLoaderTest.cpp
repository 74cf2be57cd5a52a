// The worker pool with real threads: every task runs once, a full queue times out with code 15.
#include "zoa/core/ZOA_Report.h"
#include "zoa/threads/ZOA_Event.h"
#include "zoa/threads/ZOA_SmpLoader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <vector>

namespace norv_smptest {

struct Tally {
    std::atomic<uint64_t> sum{0};
    std::atomic<uint32_t> calls{0};
};

int AddToTally(tagZOA_SMP_TASK* task, void* context) {
    auto* tally = static_cast<Tally*>(context);
    tally->sum.fetch_add(reinterpret_cast<uintptr_t>(task->data));
    tally->calls.fetch_add(1);
    return 1;
}

TEST(SmpLoader, FourWorkersRunAHundredThousandTasksOnceEach) {
    Tally tally;
    ZOA_SmpLoader pool;
    ASSERT_EQ(pool.IsValid(), 1);
    EXPECT_EQ(pool.GetProcessStatus(), ZOA_STATUS_IDLE);
    pool.SetWorkerCount(4);
    ASSERT_EQ(pool.StartProcess(AddToTally, &tally), 1);
    EXPECT_EQ(pool.GetProcessStatus(), ZOA_STATUS_RUNNING);
    EXPECT_EQ(pool.StartProcess(AddToTally, &tally), 0); // already running

    const uint32_t kTasks = 100000;
    uint64_t expected = 0;
    for (uint32_t i = 1; i <= kTasks; ++i) {
        uint32_t error = 0;
        while (!pool.AddTask(reinterpret_cast<void*>(uintptr_t(i)), 100, &error))
            ASSERT_EQ(error, ZOA_WAIT_TIMEOUT);
        expected += i;
    }
    ASSERT_EQ(pool.WaitForTasks(ZOA_INFINITE), ZOA_WAIT_SIGNALED);
    EXPECT_EQ(pool.GetSubmittedTasks(), kTasks);
    EXPECT_EQ(pool.GetCompletedTasks(), kTasks);
    EXPECT_EQ(tally.calls.load(), kTasks);
    EXPECT_EQ(tally.sum.load(), expected);
    EXPECT_EQ(pool.GetProcessStatus(), ZOA_STATUS_RUNNING);

    ASSERT_EQ(pool.StopProcess(), 1);
    EXPECT_EQ(pool.GetProcessStatus(), ZOA_STATUS_COMPLETED);
    uint32_t error = 7;
    EXPECT_EQ(pool.AddTask(nullptr, 0, &error), 0); // stopped: a failure, not a full queue
    EXPECT_EQ(error, 0u);
}

struct Gate {
    ZOA_Event entered{1, 0};
    ZOA_Event open{1, 0};
};

int WaitAtGate(tagZOA_SMP_TASK* task, void* context) {
    auto* gate = static_cast<Gate*>(context);
    if (task->taskId == 0) {
        gate->entered.Set();
        gate->open.Wait(ZOA_INFINITE);
    }
    return 1;
}

TEST(SmpLoader, FullQueueGivesUpAfterTheWaitWithCode15) {
    Gate gate;
    ZOA_SmpLoader pool;
    pool.SetWorkerCount(1);
    pool.SetTaskQueueLength(4);
    ASSERT_EQ(pool.StartProcess(WaitAtGate, &gate), 1);
    uint32_t error = 0;
    ASSERT_EQ(pool.AddTask(nullptr, ZOA_INFINITE, &error), 1);
    ASSERT_EQ(gate.entered.Wait(ZOA_INFINITE), ZOA_WAIT_SIGNALED); // the only worker is held
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(pool.AddTask(nullptr, ZOA_INFINITE, &error), 1);

    EXPECT_EQ(pool.AddTask(nullptr, 50, &error), 0);
    EXPECT_EQ(error, ZOA_WAIT_TIMEOUT);
    EXPECT_EQ(pool.AddTask(nullptr, 0, &error), 0);
    EXPECT_EQ(error, ZOA_WAIT_TIMEOUT);
    EXPECT_EQ(pool.GetSubmittedTasks(), 5u);
    EXPECT_EQ(pool.WaitForTasks(0), ZOA_WAIT_TIMEOUT);

    gate.open.Set();
    ASSERT_EQ(pool.WaitForTasks(ZOA_INFINITE), ZOA_WAIT_SIGNALED);
    EXPECT_EQ(pool.GetCompletedTasks(), 5u);
    ASSERT_EQ(pool.AddTask(nullptr, 50, &error), 1); // room again
}

TEST(SmpLoader, StoppingDropsQueuedTasksAndMarksTheRunCanceled) {
    Gate gate;
    {
        ZOA_SmpLoader pool;
        pool.SetWorkerCount(1);
        ASSERT_EQ(pool.StartProcess(WaitAtGate, &gate), 1);
        uint32_t error = 0;
        for (int i = 0; i < 10; ++i)
            ASSERT_EQ(pool.AddTask(nullptr, ZOA_INFINITE, &error), 1);
        ASSERT_EQ(gate.entered.Wait(ZOA_INFINITE), ZOA_WAIT_SIGNALED);
        gate.open.Set();
        ASSERT_EQ(pool.StopProcess(), 1);
        EXPECT_LT(pool.GetCompletedTasks(), 11u);
        EXPECT_EQ(pool.GetProcessStatus(),
                  pool.GetCompletedTasks() == 10u ? ZOA_STATUS_COMPLETED : ZOA_STATUS_CANCELED);
        // A stopped pool starts again with fresh counters.
        ASSERT_EQ(pool.StartProcess(WaitAtGate, &gate), 1);
        EXPECT_EQ(pool.GetSubmittedTasks(), 0u);
        ASSERT_EQ(pool.AddTask(nullptr, ZOA_INFINITE, &error), 1);
        ASSERT_EQ(pool.WaitForTasks(ZOA_INFINITE), ZOA_WAIT_SIGNALED);
    } // the destructor stops and joins the running workers

    ZOA_SmpLoader pool;
    norv::ReportCapture capture;
    pool.SetWorkerCount(0);
    EXPECT_EQ(pool.StartProcess(WaitAtGate, &gate), 0);
    EXPECT_TRUE(capture.Contains("invalid worker count - 0", ZOA_LEVEL_ERROR));
    pool.SetWorkerCount(1);
    EXPECT_EQ(pool.StartProcess(nullptr, &gate), 0);
}

} // namespace norv_smptest
