// The owner pass over a report's files: real files in a temporary tree, looked up directly or
// over the pool, counted for their owner once each, and a stopped pass that leaves the report's
// show-users flag alone.
#include "reports/DupOwnerLookup.h"
#include "model/ZOA_DupReport.h"
#include "zoa/files/ZOA_FileOwner.h"
#include "zoa/threads/ZOA_Event.h"
#include "zoa/threads/ZOA_SmpLoader.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

namespace {

using norv::test::TempDir;
using norv::test::WriteFile;

// The counters of a worker, and a lookup over them.
struct OwnerLookupRig {
    std::atomic<uint32_t> total{0}, done{0}, progress{0};
    norv::DupOwnerLookup lookup{"OwnerLookupTest", &total, &done, &progress};

    static int Callback(tagZOA_SMP_TASK* task, void* context) {
        return static_cast<OwnerLookupRig*>(context)->lookup.LookupSet(static_cast<ZOA_DupSet*>(task->data));
    }
    int Run(ZOA_DupReport* report, ZOA_VirtualEvent* stop = nullptr) {
        return lookup.Run(report, stop, &OwnerLookupRig::Callback, this);
    }
};

// sets sets of filesPerSet files each under dir, set n of size sizes(n); the files exist unless
// missing is set.
template <class Size>
void BuildOwnerReport(ZOA_DupReport* report, const TempDir& dir, uint32_t sets, uint32_t filesPerSet,
                      Size size, bool missing = false) {
    const uint32_t dirId = report->GetPathHash()->GetPathId(dir.path().c_str());
    for (uint32_t s = 0; s < sets; ++s) {
        ZOA_DupSet* set = nullptr;
        ASSERT_TRUE(report->AddSet(&set));
        set->SetFileSize(size(s));
        for (uint32_t f = 0; f < filesPerSet; ++f) {
            const std::string name = "s" + std::to_string(s) + "-" + std::to_string(f);
            if (!missing) WriteFile(dir / name, "x");
            ZOA_DupFile* file = nullptr;
            ASSERT_TRUE(set->AddFile(ZOA_NO_ID, &file));
            file->SetName(name.c_str());
            file->SetDirId(dirId);
            file->SetUserId(ZOA_NO_ID);
        }
    }
}

std::string MyName(const TempDir& dir) {
    char name[ZOA_MAX_NAME] = {};
    uint32_t error = 0;
    EXPECT_TRUE(ZOA_GetFileUser(dir.path().c_str(), name, sizeof name, &error)) << error;
    return name;
}

TEST(DupOwnerLookup, PoolSizeGrowsByTwoThreadsPerTwoThousandFiles) {
    const struct {
        uint32_t files, workers;
    } cases[] = {{500, 2}, {1999, 2}, {2000, 4}, {3999, 4}, {4000, 6}, {5999, 6}, {6000, 8}, {100000, 8}};
    for (const auto& c : cases)
        EXPECT_EQ(norv::DupOwnerLookup::PoolWorkers(c.files), c.workers) << c.files;
}

// 600 files: the pooled way. Every file is counted once for its owner, whichever thread did it.
TEST(DupOwnerLookup, PooledLookupCountsEveryFileOnce) {
    TempDir dir;
    ZOA_DupReport report(nullptr, nullptr, nullptr);
    BuildOwnerReport(&report, dir, 300, 2, [](uint32_t s) { return 10 + uint64_t{s}; });
    OwnerLookupRig rig;
    ASSERT_EQ(rig.Run(&report), 1);
    EXPECT_EQ(rig.total.load(), 600u);
    EXPECT_EQ(rig.done.load(), 600u);
    EXPECT_EQ(rig.progress.load(), 100u);
    EXPECT_EQ(report.GetShowUsers(), 1);

    uint64_t files = 0, space = 0;
    for (auto& item : *report.GetUserList()) {
        files += item.GetData()->GetTotalFiles();
        space += item.GetData()->GetTotalSpace();
    }
    EXPECT_EQ(files, 600u);
    uint64_t expectedSpace = 0;
    for (uint32_t s = 0; s < 300; ++s)
        expectedSpace += 2 * (10 + uint64_t{s});
    EXPECT_EQ(space, expectedSpace);
    ZOA_UserInfo* me = nullptr;
    ASSERT_TRUE(report.GetUserList()->GetUserInfo(MyName(dir).c_str(), &me));
    for (auto& setItem : *report.GetSetList())
        for (auto& fileItem : *setItem.GetData()->GetFileList())
            ASSERT_EQ(fileItem.GetData()->GetUserId(), me->GetUserId());
}

TEST(DupOwnerLookup, DirectLookupAddsSizesPerOwnerAndPassesOverUnknownFiles) {
    TempDir dir;
    ZOA_DupReport report(nullptr, nullptr, nullptr);
    // Two sets of one file each, 10 and 20 bytes; then a set whose files do not exist.
    BuildOwnerReport(&report, dir, 2, 1, [](uint32_t s) { return s == 0 ? 10u : 20u; });
    TempDir gone;
    BuildOwnerReport(
        &report, gone, 1, 2, [](uint32_t) { return 5u; }, true);
    OwnerLookupRig rig;
    ASSERT_EQ(rig.Run(&report), 1);
    EXPECT_EQ(rig.done.load(), 4u);
    EXPECT_EQ(report.GetShowUsers(), 1);
    ZOA_UserInfo* me = nullptr;
    ASSERT_TRUE(report.GetUserList()->GetUserInfo(MyName(dir).c_str(), &me));
    EXPECT_EQ(me->GetTotalFiles(), 2u);
    EXPECT_EQ(me->GetTotalSpace(), 30u);
    ZOA_DupSet* missing = nullptr;
    ASSERT_TRUE(report.GetSetList()->GetTailItem(&missing));
    for (auto& item : *missing->GetFileList())
        EXPECT_EQ(item.GetData()->GetUserId(), ZOA_NO_ID);

    // No sets at all: looked up at once.
    ZOA_DupReport empty(nullptr, nullptr, nullptr);
    ASSERT_EQ(rig.Run(&empty), 1);
    EXPECT_EQ(empty.GetShowUsers(), 1);
}

// A stop ends either way early with success and the flag untouched; a later whole pass sets it.
TEST(DupOwnerLookup, StoppedLookupLeavesTheShowUsersFlag) {
    for (uint32_t sets : {100u, 400u}) { // 200 files direct, 800 pooled
        SCOPED_TRACE(sets);
        TempDir dir;
        ZOA_DupReport report(nullptr, nullptr, nullptr);
        BuildOwnerReport(&report, dir, sets, 2, [](uint32_t) { return 1u; });
        ZOA_Event stop(1, 1);
        OwnerLookupRig rig;
        ASSERT_EQ(rig.Run(&report, &stop), 1);
        EXPECT_EQ(report.GetShowUsers(), 0);
        EXPECT_LT(rig.done.load(), sets * 2);
        stop.Reset();
        ASSERT_EQ(rig.Run(&report, &stop), 1);
        EXPECT_EQ(report.GetShowUsers(), 1);
        EXPECT_EQ(rig.done.load(), sets * 2);
    }
}

} // namespace
