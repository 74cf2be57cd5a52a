#include "zoa/core/ZOA_Report.h"
#include "zoa/threads/ZOA_Event.h"
#include "zoa/threads/ZOA_FastDataQueue.h"
#include "zum/scan/ZOA_FileProcessor.h"
#include "zum/scan/ZOA_FileProcessorW.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct ProcessorRig {
    ZOA_FastDataQueue<ZOA_FileTask*> input{64};
    ZOA_FastDataQueue<ZOA_FileTask*> output{64};
    std::vector<std::unique_ptr<ZOA_FileTask>> tasks;
    ZOA_FileProcessor processor;

    explicit ProcessorRig(uint32_t count) {
        for (uint32_t i = 0; i < count; ++i) {
            tasks.push_back(std::make_unique<ZOA_FileTask>(ZOA_TASK_CRC));
            tasks.back()->SetId(i);
        }
        processor.SetInputQueue(&input);
        processor.SetOutputQueue(&output);
    }
    ZOA_FileTask* Take(uint32_t timeout = 5000) {
        ZOA_FileTask* task = nullptr;
        return output.Pop(&task, timeout) == ZOA_WAIT_SIGNALED ? task : nullptr;
    }
};

// Fails every task with an odd id, as a worker that cannot read a file would.
int ProcessorOddFails(uint32_t, ZOA_FileTask* task, ZOA_Event*, void*) {
    task->SetStatus(task->GetId() % 2 ? 0 : 1);
    return task->GetId() % 2 ? 0 : 1;
}

TEST(FileProcessor, EveryTaskComesBackFailedOrNot) {
    ProcessorRig rig(64);
    rig.processor.SetWorkerCount(4);
    ASSERT_TRUE(rig.processor.StartProcess(nullptr, &ProcessorOddFails, nullptr));
    EXPECT_EQ(rig.processor.GetProcessStatus(), ZOA_STATUS_RUNNING);
    for (auto& task : rig.tasks)
        ASSERT_TRUE(rig.input.Push(task.get()));
    std::set<uint32_t> back;
    for (size_t i = 0; i < rig.tasks.size(); ++i) {
        ZOA_FileTask* task = rig.Take();
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(task->GetStatus(), task->GetId() % 2 ? 0u : 1u);
        EXPECT_LT(task->GetWorkerId(), 4u);
        back.insert(task->GetId());
    }
    EXPECT_EQ(back.size(), 64u);
    EXPECT_EQ(rig.processor.GetTaskCount(), 64u);
    rig.processor.StopAll();
    EXPECT_EQ(rig.processor.GetProcessStatus(), ZOA_STATUS_COMPLETED);
}

// A task function that holds its task until the test lets it go.
struct Holder {
    ZOA_Event started{0, 0};
    ZOA_Event release{0, 0};
    std::atomic<int> calls{0};
    static int Hold(uint32_t, ZOA_FileTask*, ZOA_Event* stop, void* self) {
        auto* holder = static_cast<Holder*>(self);
        ++holder->calls;
        holder->started.Set();
        // Either the test lets it go or the processor stops.
        while (holder->release.Wait(10) != ZOA_WAIT_SIGNALED)
            if (stop->Wait(0) == ZOA_WAIT_SIGNALED) return 0;
        return 1;
    }
};

TEST(FileProcessor, AClosedRunGateHoldsTheWorkersBetweenTasks) {
    // Declared before the rig: the workers use both until the processor is gone.
    Holder holder;
    ZOA_Event gate(1, 1);
    ProcessorRig rig(2);
    ASSERT_TRUE(rig.processor.StartProcess(&gate, &Holder::Hold, &holder));
    ASSERT_TRUE(rig.input.Push(rig.tasks[0].get()));
    ASSERT_EQ(holder.started.Wait(5000), ZOA_WAIT_SIGNALED);
    gate.Reset(); // paused while the first task is in work
    ASSERT_TRUE(rig.input.Push(rig.tasks[1].get()));
    holder.release.Set();
    EXPECT_EQ(rig.Take(), rig.tasks[0].get()); // the task in hand still comes back
    EXPECT_EQ(rig.Take(300), nullptr);         // the second waits for the gate
    EXPECT_EQ(holder.calls.load(), 1);
    gate.Set();
    holder.release.Set();
    EXPECT_EQ(rig.Take(), rig.tasks[1].get());
}

TEST(FileProcessor, StopAllEndsTheWorkAndHandsTheTaskOn) {
    Holder holder;
    ProcessorRig rig(1);
    rig.processor.SetWorkerCount(3);
    ASSERT_TRUE(rig.processor.StartProcess(nullptr, &Holder::Hold, &holder));
    ASSERT_TRUE(rig.input.Push(rig.tasks[0].get()));
    ASSERT_EQ(holder.started.Wait(5000), ZOA_WAIT_SIGNALED);
    ASSERT_TRUE(rig.processor.StopAll()); // the function sees the stop event and gives up
    EXPECT_EQ(rig.output.Count(), 1u);
    EXPECT_EQ(rig.processor.GetWorkerList()->Count(), 0u);
    // A processor without queues or function refuses to start.
    ZOA_FileProcessor bare;
    {
        norv::ReportCapture capture;
        EXPECT_FALSE(bare.StartProcess(nullptr, &Holder::Hold, &holder));
    }
}

// Whole-file reads of a big file each wait until the other one runs too.
struct LongPair {
    std::atomic<int> started{0};
    std::atomic<int> overlapped{0};
    static int Run(uint32_t, ZOA_FileTask* task, ZOA_Event* stop, void* self) {
        auto* pair = static_cast<LongPair*>(self);
        if (task->GetTaskType() != ZOA_TASK_SIG) return 1;
        ++pair->started;
        // The wait only bounds a failure: with both reads in work it ends at once.
        for (int i = 0; i < 1000 && pair->started.load() < 2; ++i)
            if (stop->Wait(10) == ZOA_WAIT_SIGNALED) return 0;
        if (pair->started.load() == 2) ++pair->overlapped;
        return 1;
    }
};

TEST(FileProcessor, TwoBigReadsTakenInOneBatchRunOnTwoWorkers) {
    LongPair pair;
    ProcessorRig rig(4);
    // Small partial CRCs between two whole reads of 1 MiB: one worker may take all four at once.
    for (uint32_t i : {0u, 2u}) {
        rig.tasks[i]->SetTaskType(ZOA_TASK_SIG);
        rig.tasks[i]->SetSize(1u << 20);
    }
    ZOA_FileTask* all[4] = {rig.tasks[0].get(), rig.tasks[1].get(), rig.tasks[2].get(), rig.tasks[3].get()};
    ASSERT_EQ(rig.input.PushMany(all, 4), 4u);
    rig.processor.SetWorkerCount(2);
    ASSERT_TRUE(rig.processor.StartProcess(nullptr, &LongPair::Run, &pair));
    std::set<uint32_t> back;
    for (int i = 0; i < 4; ++i) {
        ZOA_FileTask* task = rig.Take(20000);
        ASSERT_NE(task, nullptr);
        back.insert(task->GetId());
    }
    EXPECT_EQ(back.size(), 4u);
    EXPECT_EQ(pair.overlapped.load(), 2);
    rig.processor.StopAll();
}

// The batch function's calls and the tasks run, in order: "ahead 0 1", "run 0", "done".
struct AheadLog {
    Holder holder;
    std::mutex lock;
    std::vector<std::string> lines;
    void Add(std::string line) {
        std::lock_guard<std::mutex> hold(lock);
        lines.push_back(std::move(line));
    }
    static void Ahead(uint32_t, ZOA_FileTask** tasks, uint32_t count, void* self) {
        std::string line = count ? "ahead" : "done";
        for (uint32_t i = 0; i < count; ++i)
            line += " " + std::to_string(tasks[i]->GetId());
        static_cast<AheadLog*>(self)->Add(line);
    }
    static int Run(uint32_t id, ZOA_FileTask* task, ZOA_Event* stop, void* self) {
        auto* log = static_cast<AheadLog*>(self);
        log->Add("run " + std::to_string(task->GetId()));
        return task->GetId() == 0 ? Holder::Hold(id, task, stop, &log->holder) : 1;
    }
    std::vector<std::string> Lines() {
        std::lock_guard<std::mutex> hold(lock);
        return lines;
    }
};

// A worker reads ahead for the tasks it took, up to a long read (the tasks after that go back to the
// queue for other workers), and lets the reads go when it is done with them or has to wait for the
// run gate: a file may change during a pause.
TEST(FileProcessor, ABatchIsReadAheadUpToALongReadAndLetGoBeforeAPause) {
    AheadLog log;
    ZOA_Event gate(1, 1);
    ProcessorRig rig(4);
    rig.tasks[2]->SetTaskType(ZOA_TASK_SIG);
    rig.tasks[2]->SetSize(1u << 20);
    ZOA_FileTask* all[4] = {rig.tasks[0].get(), rig.tasks[1].get(), rig.tasks[2].get(), rig.tasks[3].get()};
    ASSERT_EQ(rig.input.PushMany(all, 4), 4u);
    rig.processor.SetBatchFunction(&AheadLog::Ahead);
    ASSERT_TRUE(rig.processor.StartProcess(&gate, &AheadLog::Run, &log));
    ASSERT_EQ(log.holder.started.Wait(5000), ZOA_WAIT_SIGNALED);
    gate.Reset(); // paused while task 0 is in work
    log.holder.release.Set();
    const std::vector<std::string> paused = {"ahead 0 1", "run 0", "done"};
    for (int i = 0; i < 500 && log.Lines().size() < paused.size(); ++i)
        ::usleep(10000);
    ::usleep(100000); // time for task 1 to start, if the gate did not hold it
    EXPECT_EQ(log.Lines(), paused) << "the reads let go at the pause, task 1 held";
    gate.Set();
    for (int i = 0; i < 4; ++i)
        ASSERT_NE(rig.Take(), nullptr) << "task " << i << " of 4 after the pause";
    rig.processor.StopAll();
    // Then task 1 of the batch, the long one, and task 3 in a batch of its own.
    const std::vector<std::string> lines = log.Lines();
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[3], "run 1");
    EXPECT_EQ(lines[4], "run 2");
    EXPECT_EQ(lines[5], "done");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "ahead 3"), lines.end());
}

TEST(FileProcessor, WorkersStatusFold) {
    ZOA_FileProcessor processor;
    EXPECT_EQ(processor.GetWorkersStatus(), ZOA_STATUS_IDLE);
    auto* a = new ZOA_FileProcessorW(&processor, 0);
    auto* b = new ZOA_FileProcessorW(&processor, 1);
    processor.GetWorkerList()->AddItemToTail(a);
    processor.GetWorkerList()->AddItemToTail(b);
    struct Row {
        uint32_t a, b, folded;
    } rows[] = {
        {ZOA_STATUS_COMPLETED, ZOA_STATUS_COMPLETED, ZOA_STATUS_COMPLETED},
        {ZOA_STATUS_IDLE, ZOA_STATUS_IDLE, ZOA_STATUS_IDLE},
        {ZOA_STATUS_RUNNING, ZOA_STATUS_RUNNING, ZOA_STATUS_RUNNING},
        {ZOA_STATUS_COMPLETED, ZOA_STATUS_IDLE, ZOA_NO_ID}, // a mixture
        {ZOA_STATUS_RUNNING, ZOA_STATUS_ERROR, ZOA_STATUS_ERROR},
        {ZOA_STATUS_ERROR, ZOA_STATUS_COMPLETED, ZOA_STATUS_ERROR},
    };
    for (const Row& row : rows) {
        a->SetProcessStatus(row.a);
        b->SetProcessStatus(row.b);
        EXPECT_EQ(processor.GetWorkersStatus(), row.folded) << row.a << " " << row.b;
    }
    norv::ReportCapture capture;
    a->SetProcessStatus(ZOA_STATUS_COMPLETED_ERRORS);
    EXPECT_EQ(processor.GetWorkersStatus(), ZOA_NO_ID);
    EXPECT_TRUE(capture.Contains("Invalid ZOA_FileProcessor process status - 22", ZOA_LEVEL_ERROR));
}

} // namespace
