// The search's progress figure, sampled from another thread during a real run over a real tree:
// busy while the walk runs, then a percentage of the reading that never goes back and reaches
// 100 only once every file was read.
#include "engine/ZOA_DupManager.h"
#include "model/ZOA_DupConfigUser.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zum/config/ZUM_Config.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using norv::test::TempDir;
using norv::test::WriteFile;

struct ProgressSample {
    bool busy;
    uint32_t percent;
    bool scannerRunning;
    uint64_t reads; // files through the CRC and signature stages so far
};

uint64_t ReadsSoFar(const ZOA_DupManager& engine) {
    return engine.GetCrcStage().GetFilesIn() + engine.GetSignatureStage().GetFilesIn();
}

TEST(DupSearchProgress, BusyWhileWalkingThenClimbsToHundredAtTheEnd) {
    TempDir tree;
    // Many small files make a walk that lasts (a pause per file); large files of shared sizes,
    // read slowly (a pause per block), make a reading phase after it. Some pairs are copies, some
    // share only their size, one differs only in its middle (same partial CRC, other signature).
    for (int i = 0; i < 60; ++i)
        WriteFile(tree / ("walk/f" + std::to_string(i)), "file " + std::to_string(i));
    const size_t big = 3 << 20;
    for (int i = 0; i < 3; ++i) {
        const std::string bytes(big + size_t(i) * 4096, char('a' + i));
        WriteFile(tree / ("copies/a" + std::to_string(i)), bytes);
        WriteFile(tree / ("copies/b" + std::to_string(i)), bytes);
    }
    WriteFile(tree / "alone/x", std::string(big, 'x'));
    WriteFile(tree / "alone/y", std::string(big, 'y'));
    std::string middle(big, 'a');
    middle[big / 2] = 'm';
    WriteFile(tree / "alone/middle", middle);

    ZUM_Config config;
    ZOA_ConfigObj params{"Params"};
    ZOA_DupConfigUser user{&config, &params};
    ZOA_DupCommand command{&user};
    command.SetName("progress");
    command.SetStreamCount(1);
    command.SetFileDelay(5);
    command.SetBlockDelay(20);
    command.AddInput(ZUM_INPUT_DIRECTORY, tree.path().c_str());
    auto* engine = new ZOA_DupManager(&config, &user, &params);
    std::unique_ptr<ZOA_DupManager, void (*)(ZOA_DupManager*)> owner(engine,
                                                                     [](ZOA_DupManager* e) { e->Destroy(); });
    ASSERT_TRUE(engine->IsValid() && engine->Init(&command));
    const norv::DupSearchProgress& progress = engine->GetSearchProgress();
    EXPECT_TRUE(progress.IsBusy());
    ASSERT_TRUE(engine->StartProcess());

    std::vector<ProgressSample> samples;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (engine->GetProcessStatus() == ZOA_STATUS_RUNNING) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the search did not end within 120 s";
        // The figure first: what is read after it can only be further on.
        ProgressSample sample{progress.IsBusy(), progress.GetPercent(), false, 0};
        sample.scannerRunning = engine->GetFileScanner()->GetProcessStatus() == ZOA_STATUS_RUNNING;
        sample.reads = ReadsSoFar(*engine);
        samples.push_back(sample);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    engine->Wait(ZOA_INFINITE);
    engine->StopProcess(0);
    ASSERT_EQ(engine->GetDupReport()->GetDupSetCount(), 3u);
    const uint64_t allReads = ReadsSoFar(*engine);

    ASSERT_FALSE(samples.empty());
    EXPECT_TRUE(samples.front().busy);
    uint32_t last = 0, highest = 0;
    size_t busy = 0, reading = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const ProgressSample& s = samples[i];
        if (s.busy) {
            ++busy;
            EXPECT_EQ(s.percent, 0u) << "sample " << i;
            continue;
        }
        EXPECT_FALSE(s.scannerRunning) << "a percentage while the walk still ran, sample " << i;
        EXPECT_GE(s.percent, last) << "went back at sample " << i;
        if (s.percent == 100) {
            EXPECT_EQ(s.reads, allReads) << "100 before every file was read, sample " << i;
        }
        if (s.percent > 0 && s.percent < 100) ++reading;
        last = s.percent;
        highest = std::max(highest, s.percent);
    }
    EXPECT_GT(busy, 0u);
    EXPECT_GT(reading, 0u) << "no percentage between 0 and 100 was seen while the files were read";
    // It climbs while the files are read rather than jumping from a low figure at the end.
    EXPECT_GE(highest, 50u);
    EXPECT_FALSE(progress.IsBusy());
    EXPECT_EQ(progress.GetPercent(), 100u);
}

TEST(DupSearchProgress, AStoppedRunNeverShowsHundred) {
    TempDir tree;
    for (int i = 0; i < 4; ++i)
        WriteFile(tree / ("d/f" + std::to_string(i)), std::string(2 << 20, 'c'));
    ZUM_Config config;
    ZOA_ConfigObj params{"Params"};
    ZOA_DupConfigUser user{&config, &params};
    ZOA_DupCommand command{&user};
    command.SetName("stopped");
    command.SetStreamCount(1);
    command.SetBlockDelay(200);
    command.AddInput(ZUM_INPUT_DIRECTORY, tree.path().c_str());
    auto* engine = new ZOA_DupManager(&config, &user, &params);
    std::unique_ptr<ZOA_DupManager, void (*)(ZOA_DupManager*)> owner(engine,
                                                                     [](ZOA_DupManager* e) { e->Destroy(); });
    ASSERT_TRUE(engine->IsValid() && engine->Init(&command) && engine->StartProcess());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (engine->GetSearchProgress().IsBusy() && engine->GetProcessStatus() == ZOA_STATUS_RUNNING) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the walk did not end within 60 s";
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    engine->StopProcess(1);
    EXPECT_LT(engine->GetSearchProgress().GetPercent(), 100u);
}

} // namespace
