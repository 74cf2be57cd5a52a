// The display feeder over large reports: order, cap, stop, filter, restart and its counters.
#include "engine/ZOA_DupDisplay.h"

#include "DupViewTestReport.h"
#include "zoa/core/ZOA_Report.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using norv::test::AddViewRule;
using norv::test::FillLargeViewReport;

// The set ids the window receives until the feed has ended and the queue is empty.
std::vector<uint32_t> DrainDisplay(ZOA_DupDisplay& display) {
    std::vector<uint32_t> ids;
    ZOA_DataQueue<ZOA_DupSet*>* queue = display.GetDisplayQueue();
    for (;;) {
        ZOA_DupSet* set = nullptr;
        const uint32_t got = queue->Pop(&set, 50);
        if (got == ZOA_WAIT_SIGNALED) {
            ids.push_back(set->GetSetId());
            continue;
        }
        EXPECT_EQ(got, ZOA_WAIT_TIMEOUT);
        // Read the status before the count: a feed that has ended pushes no more.
        if (display.GetProcessStatus() != ZOA_STATUS_RUNNING && queue->Count() == 0) return ids;
    }
}

// Waits (without a limit: the feed must get there) until the queue holds n sets.
void WaitForQueued(ZOA_DupDisplay& display, uint32_t n) {
    while (display.GetDisplayQueue()->Count() < n && display.GetProcessStatus() == ZOA_STATUS_RUNNING)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

struct LargeReport {
    ZOA_DupReport report{nullptr, nullptr, nullptr};
    explicit LargeReport(uint32_t sets) { FillLargeViewReport(&report, sets); }
};

TEST(DupDisplay, HandsOverEverySetOnceInListOrderUpToTheCap) {
    LargeReport large(100001);
    ZOA_DupDisplay display(nullptr, nullptr, nullptr);
    ASSERT_TRUE(display.IsValid());
    EXPECT_EQ(display.GetMaxDisplaySets(), 100000u);
    EXPECT_EQ(display.GetProcessStatus(), ZOA_STATUS_IDLE);
    ASSERT_EQ(display.StartProcess(&large.report, 0, 105, display.GetMaxDisplaySets()), 1);
    EXPECT_EQ(display.GetViewOption(), 105u);

    const std::vector<uint32_t> ids = DrainDisplay(display);
    ASSERT_EQ(ids.size(), 100000u);
    for (uint32_t i = 0; i < ids.size(); ++i)
        ASSERT_EQ(ids[i], i) << "position " << i;
    EXPECT_EQ(display.GetProcessStatus(), ZOA_STATUS_COMPLETED);
    EXPECT_EQ(display.GetReadySetCount(), 100000u);
    EXPECT_EQ(display.GetSubmittedSets(), 100000u);

    char status[64];
    display.BuildStatusString("Shown: ", status, sizeof status);
    EXPECT_STREQ(status, "Shown: 100000 Dup Sets");
    EXPECT_EQ(display.StopProcess(0), 1);
    EXPECT_EQ(display.GetProcessStatus(), ZOA_STATUS_COMPLETED);
    EXPECT_EQ(display.GetSubmittedSets(), 0u);
}

TEST(DupDisplay, StopEndsTheFeedAndEmptiesTheQueue) {
    LargeReport large(100000);
    ZOA_DupDisplay display(nullptr, nullptr, nullptr);
    // Every file matches: each set the feed looks at gets its files marked.
    ASSERT_TRUE(AddViewRule(display.GetFilter(), ZOA_RULE_KIND_NAME, ZOA_RULE_OP_WILDCARD, "*"));
    ASSERT_EQ(display.StartProcess(&large.report, 1, 0, 100000), 1);
    ZOA_DupSet* set = nullptr;
    for (uint32_t taken = 0; taken < 500; ++taken) {
        ASSERT_EQ(display.GetDisplayQueue()->Pop(&set, ZOA_INFINITE), ZOA_WAIT_SIGNALED);
        ASSERT_EQ(set->GetSetId(), taken);
    }
    ASSERT_EQ(display.StopProcess(0), 1);
    EXPECT_EQ(display.GetProcessStatus(), ZOA_STATUS_COMPLETED);
    EXPECT_EQ(display.GetDisplayQueue()->Count(), 0u);
    EXPECT_EQ(display.GetReadySetCount(), 0u);
    // The feed stopped where it was: the marked sets are a prefix of the list, and while the
    // window takes nothing more it cannot have walked far past the queue's backlog.
    uint32_t marked = 0;
    bool gap = false;
    for (ZOA_ListItem<ZOA_DupSet*>& item : *large.report.GetSetList()) {
        const bool isMarked = item.GetData()->GetFileList()->GetHead()->GetData()->IsFiltered();
        if (isMarked) {
            EXPECT_FALSE(gap) << "set " << item.GetId() << " marked after an unmarked one";
            ++marked;
        } else {
            gap = true;
        }
    }
    EXPECT_GE(marked, 500u);
    EXPECT_LT(marked, 100000u);
    // StopProcess(0) keeps the rules; the thread is gone, so a second stop changes nothing.
    EXPECT_EQ(display.GetFilter()->GetRuleCount(), 1u);
    EXPECT_EQ(display.StopProcess(0), 1);
}

TEST(DupDisplay, FilterHandsOverOnlySetsWithAMatchingFile) {
    LargeReport large(3000);
    ZOA_DupDisplay display(nullptr, nullptr, nullptr);
    ASSERT_TRUE(AddViewRule(display.GetFilter(), ZOA_RULE_KIND_EXTENSION, ZOA_RULE_OP_EQ, "keep"));
    ASSERT_EQ(display.StartProcess(&large.report, 1, 0, 100000), 1);
    const std::vector<uint32_t> ids = DrainDisplay(display);
    ASSERT_EQ(ids.size(), 1000u);
    for (uint32_t i = 0; i < ids.size(); ++i)
        ASSERT_EQ(ids[i], 3 * i);
    EXPECT_EQ(display.GetReadySetCount(), 3000u);
    EXPECT_EQ(display.GetFilteredSets(), 1000u);
    EXPECT_EQ(display.GetMaxFilteredSpace(), 2998u); // set 2997 holds files of 2998 bytes
    // In a handed-over set the first file matched and the second was not looked at; in the
    // others both were evaluated and came out unmarked.
    for (ZOA_ListItem<ZOA_DupSet*>& item : *large.report.GetSetList()) {
        ZOA_List<ZOA_DupFile*>* files = item.GetData()->GetFileList();
        ASSERT_EQ(files->GetHead()->GetData()->IsFiltered(), item.GetId() % 3 == 0 ? 1 : 0);
        ASSERT_EQ(files->GetTail()->GetData()->IsFiltered(), 0);
    }

    // No rule matches: nothing is handed over, every set is looked at.
    display.StopProcess(0);
    display.GetFilter()->ClearAll();
    ASSERT_TRUE(AddViewRule(display.GetFilter(), ZOA_RULE_KIND_NAME, ZOA_RULE_OP_EQ, "none"));
    ASSERT_EQ(display.StartProcess(&large.report, 1, 0, 100000), 1);
    EXPECT_TRUE(DrainDisplay(display).empty());
    EXPECT_EQ(display.GetReadySetCount(), 3000u);
    EXPECT_EQ(display.GetSubmittedSets(), 0u);
    EXPECT_EQ(display.GetFilteredSets(), 0u);
    EXPECT_EQ(display.GetMaxFilteredSpace(), 0u);
}

TEST(DupDisplay, ARunKeepsTheRulesItStartedWith) {
    LargeReport large(30000);
    ZOA_DupDisplay display(nullptr, nullptr, nullptr);
    ASSERT_TRUE(AddViewRule(display.GetFilter(), ZOA_RULE_KIND_EXTENSION, ZOA_RULE_OP_EQ, "keep"));
    ASSERT_EQ(display.StartProcess(&large.report, 1, 0, 100000), 1);
    // Nothing is taken yet: the feed slows down at the backlog, far from the end of the list.
    WaitForQueued(display, ZOA_DUP_DISPLAY_BACKLOG);
    ASSERT_EQ(display.GetProcessStatus(), ZOA_STATUS_RUNNING);
    // The window edits its list: with no rule left it would let every set through.
    display.GetFilter()->ClearAll();
    const std::vector<uint32_t> ids = DrainDisplay(display);
    ASSERT_EQ(ids.size(), 10000u);
    for (uint32_t id : ids)
        ASSERT_EQ(id % 3, 0u);
}

TEST(DupDisplay, RestartResetsTheCountersAndStopAllClearsTheFilter) {
    LargeReport large(30);
    ZOA_DupDisplay display(nullptr, nullptr, nullptr);
    ASSERT_TRUE(AddViewRule(display.GetFilter(), ZOA_RULE_KIND_EXTENSION, ZOA_RULE_OP_EQ, "keep"));
    display.GetUserFilter()->AddItemToTail(7);
    ASSERT_EQ(display.StartProcess(&large.report, 1, 100, 100000), 1);
    EXPECT_EQ(DrainDisplay(display).size(), 10u);
    EXPECT_EQ(display.GetMaxFilteredSpace(), 28u);

    // A finished run that the window did not stop: the new start still begins afresh.
    display.GetFilter()->ClearAll();
    ASSERT_TRUE(AddViewRule(display.GetFilter(), ZOA_RULE_KIND_SIZE, ZOA_RULE_OP_LT, "3"));
    ASSERT_EQ(display.StartProcess(&large.report, 1, 100, 100000), 1);
    EXPECT_EQ(DrainDisplay(display), (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(display.GetFilteredSets(), 2u);
    EXPECT_EQ(display.GetMaxFilteredSpace(), 2u);
    EXPECT_EQ(display.GetReadySetCount(), 30u);

    ASSERT_EQ(display.StopProcess(0), 1);
    EXPECT_EQ(display.GetFilter()->GetRuleCount(), 1u);
    EXPECT_EQ(display.GetUserFilter()->Count(), 1u);
    EXPECT_EQ(display.GetFilterActive(), 1);

    ASSERT_EQ(display.StartProcess(&large.report, 1, 100, 100000), 1);
    ASSERT_EQ(display.StopProcess(1), 1);
    EXPECT_EQ(display.GetFilter()->GetRuleCount(), 0u);
    EXPECT_EQ(display.GetUserFilter()->Count(), 0u);
    EXPECT_EQ(display.GetFilterActive(), 0);
    EXPECT_EQ(display.GetViewOption(), ZOA_NO_ID);
    EXPECT_EQ(display.GetProcessStatus(), ZOA_STATUS_COMPLETED);
}

TEST(DupDisplay, CapOfZeroHandsOverNothing) {
    LargeReport large(5);
    ZOA_DupDisplay display(nullptr, nullptr, nullptr);
    ASSERT_EQ(display.StartProcess(&large.report, 0, 0, 0), 1);
    EXPECT_TRUE(DrainDisplay(display).empty());
    EXPECT_EQ(display.GetProcessStatus(), ZOA_STATUS_COMPLETED);
}

TEST(DupDisplay, NoReportDoesNotStart) {
    ZOA_DupDisplay display(nullptr, nullptr, nullptr);
    norv::ReportCapture capture;
    EXPECT_EQ(display.StartProcess(nullptr, 0, 0, 10), 0);
    EXPECT_EQ(display.GetProcessStatus(), ZOA_STATUS_ERROR);
    EXPECT_FALSE(capture.Lines().empty());
}

TEST(DupDisplay, StatusStringCountsSets) {
    struct Case {
        uint32_t sets;
        const char* prefix;
        uint32_t size;
        const char* text;
    };
    const Case cases[] = {
        {1, "", 64, "1 Dup Set"},
        {0, "", 64, "0 Dup Sets"},
        {2, "Sets: ", 64, "Sets: 2 Dup Sets"},
        {2, "Sets: ", 9, "Sets: 2 "}, // cut to the buffer, terminator included
    };
    for (const Case& c : cases) {
        LargeReport large(c.sets);
        ZOA_DupDisplay display(nullptr, nullptr, nullptr);
        ASSERT_EQ(display.StartProcess(&large.report, 0, 0, 100000), 1);
        DrainDisplay(display);
        char text[64];
        std::memset(text, 'x', sizeof text);
        EXPECT_EQ(display.BuildStatusString(c.prefix, text, c.size), 1);
        EXPECT_STREQ(text, c.text);
    }
}

} // namespace
