/*
 * Checks the life of a worker thread: Lock starts it, Unlock asks it to stop and waits for it, and
 * Wait reports whether it has ended. One worker loops until told to stop and the other returns at
 * once, which covers both ways a run can end. The workers' counters and event are touched by two
 * threads, so they must outlive the run.
 */
#include "zoa/threads/ZOA_Event.h"
#include "zoa/threads/ZOA_ThreadObj.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// Runs until asked to stop, counting its runs.
class LoopWorker : public ZOA_ThreadObj {
public:
    // Stopping has to happen in the derived destructor: by the time the base destructor runs, the
    // members that ThreadFunc uses are already gone.
    ~LoopWorker() override { Unlock("LoopWorker"); }
    uint32_t ThreadFunc() override {
        ++runs;
        started.Set();
        // The wait of up to 100 takes place inside the call, so the empty loop does not spin.
        while (!IsStopRequested(100)) {
        }
        return 7;
    }
    std::atomic<int> runs{0};
    ZOA_Event started{0, 0};
};

class OneShot : public ZOA_ThreadObj {
public:
    ~OneShot() override { Unlock("OneShot"); }
    uint32_t ThreadFunc() override {
        ++runs;
        return 1;
    }
    std::atomic<int> runs{0};
};

} // namespace

TEST(ThreadObj, WaitBeforeStartReturnsZero) {
    OneShot w;
    EXPECT_EQ(w.Wait(0), 0u);
    EXPECT_EQ(w.WaitOrSleep(1), ZOA_WAIT_TIMEOUT) << "a poller without a thread is told to go on";
    EXPECT_EQ(w.Unlock("test"), 1) << "stopping a worker that never ran is harmless";
}

TEST(ThreadObj, RunsStopsAndRestarts) {
    LoopWorker w;
    ASSERT_TRUE(w.IsValid());
    // Starts at a value other than 0, so the check below proves that Lock wrote it.
    uint32_t err = 99;
    ASSERT_EQ(w.Lock(&err), 1);
    EXPECT_EQ(err, 0u);
    // Waits until ThreadFunc is really running; the state checks below could otherwise come too
    // early.
    ASSERT_EQ(w.started.Wait(5000), ZOA_WAIT_SIGNALED);
    EXPECT_EQ(w.GetThreadState(), ZOA_STATUS_RUNNING);
    EXPECT_EQ(w.Wait(0), ZOA_WAIT_TIMEOUT);
    EXPECT_EQ(w.WaitOrSleep(0), ZOA_WAIT_TIMEOUT);
    EXPECT_EQ(w.Lock(&err), 0) << "a second start while running is refused";
    EXPECT_NE(err, 0u);

    ASSERT_EQ(w.Unlock("test"), 1);
    EXPECT_EQ(w.GetThreadState(), ZOA_STATUS_IDLE);
    // The stop request stays set after Unlock; only the next Lock clears it.
    EXPECT_EQ(w.IsStopRequested(0), 1);

    ASSERT_EQ(w.Lock(&err), 1) << "the worker restarts after Unlock";
    ASSERT_EQ(w.started.Wait(5000), ZOA_WAIT_SIGNALED);
    EXPECT_EQ(w.IsStopRequested(0), 0) << "a new run starts with the stop event clear";
    ASSERT_EQ(w.Unlock("test"), 1);
    EXPECT_EQ(w.runs.load(), 2);
}

TEST(ThreadObj, ThreadThatEndsByItselfIsJoinedOnNextStart) {
    OneShot w;
    for (int i = 0; i < 3; ++i) {
        // There is no Unlock between the rounds, so each Lock after the first has to deal with the
        // thread that ended before it.
        ASSERT_EQ(w.Lock(nullptr), 1);
        ASSERT_EQ(w.Wait(5000), ZOA_WAIT_SIGNALED);
        EXPECT_EQ(w.WaitOrSleep(5000), ZOA_WAIT_SIGNALED);
    }
    EXPECT_EQ(w.runs.load(), 3);
}

TEST(ThreadObj, AccessorsReadAndWriteTheirFields) {
    OneShot w;
    w.SetThreadExitTimeout(1234);
    EXPECT_EQ(w.GetThreadExitTimeout(), 1234u);
    w.SetReportThreadErrors(0);
    EXPECT_EQ(w.GetReportThreadErrors(), 0);
    EXPECT_EQ(w.NeedWindowsCOM(), 0);
}

TEST(ThreadObj, DestroyingARunningWorkerStopsAndJoinsIt) {
    auto* w = new LoopWorker();
    ASSERT_EQ(w->Lock(nullptr), 1);
    ASSERT_EQ(w->started.Wait(5000), ZOA_WAIT_SIGNALED);
    // The worker is still looping here. The test passes if this call returns without a hang or a
    // crash.
    ZOA_Destroy(w);
    SUCCEED();
}
