// The rule filter over reports whose files exist on disk (content and group rules read them).
#include "engine/ZOA_DupFilter.h"

#include "DupViewTestReport.h"
#include "support/TestSupport.h"
#include "zoa/core/ZOA_Report.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using norv::test::AddViewRule;
using norv::test::FillLargeViewReport;
using norv::test::FillViewReport;
using norv::test::TempDir;
using norv::test::ViewSet;
using norv::test::WriteFile;

// Larger than the 1 MB of the size rule below, so set 1 alone passes it.
constexpr uint64_t kMiB5 = 5ull << 20;

// Four sets; the files are written under the root with the set's size and a content that names
// the set ("needle" only in set 3).
std::vector<ViewSet> FilterSets() {
    // These two dates decide the date and time cases: `old` lies before 2024/01/01 and `late`
    // between 23:00 and 23:59. The files listed without a date must fall in neither range, or
    // those cases would mark more sets than expected.
    const uint64_t old = ZOA_CalcAbsTimeEx(2023, 1, 10, 8, 0, 0);
    const uint64_t late = ZOA_CalcAbsTimeEx(2024, 6, 1, 23, 30, 0);
    return {
        {100, {{"/data/docs", "a.txt", "ana", 0x20, old}, {"/data/old", "b.TXT", "ana"}}},
        {kMiB5, {{"/media/video", "movie.mkv", "bo", 0x1}, {"/media/backup", "movie copy.mkv", "ana"}}},
        {0, {{"/tmp/x", "empty", "Unknown"}, {"/home/c", ".hidden", "Unknown", 0x2}}},
        {2048, {{"/data/docs", "report-2024.pdf", "bo", 0x20, late}, {"/srv", "r.pdf", "cy"}}},
    };
}

struct FilterFixture {
    TempDir dir;
    ZOA_DupReport report{nullptr, nullptr, nullptr};
    FilterFixture() {
        const std::vector<ViewSet> sets = FilterSets();
        FillViewReport(&report, dir.path(), sets);
        for (size_t i = 0; i < sets.size(); ++i) {
            // All files of a set get the same bytes, exactly as many as the report states, so disk
            // and report agree. Set 2 has size 0 and gives empty files.
            std::string bytes(sets[i].size, 'x');
            // Six bytes are replaced by a word of six letters, so set 3 keeps its 2048 bytes.
            if (i == 3) bytes.replace(100, 6, "needle");
            for (const norv::test::ViewFile& f : sets[i].files)
                WriteFile(dir.path() + f.dir + "/" + f.name, bytes);
        }
    }
    // The indices of the sets that are marked.
    std::vector<uint32_t> Marked() {
        std::vector<uint32_t> marked;
        // The id of the list item is taken as the index of the set, so the expected lists count
        // from 0 in the order of FilterSets.
        for (ZOA_ListItem<ZOA_DupSet*>& item : *report.GetSetList())
            if (item.GetData()->IsFiltered()) marked.push_back(item.GetId());
        return marked;
    }
};

// The name of the group this process runs under, which the files it writes are expected to carry.
// A group id without an entry gives an empty text instead of a null dereference.
std::string OwnGroup() {
    const struct group* g = getgrgid(getgid());
    return g ? g->gr_name : "";
}

// One report and one filter serve all cases in turn, so a run must also clear the marks of the run
// before it; a mark left over would show up as an extra index.
TEST(DupFilter, EachRuleKindMarksTheSetsWithAMatchingFile) {
    struct Case {
        uint32_t kind;
        uint32_t op;
        std::string value; // "{root}" stands for the fixture's directory
        std::vector<uint32_t> sets;
    };
    // Some values probe more than the plain match. "EMPTY" finds the file "empty", so case does
    // not count; "txt .pdf" is two extensions, with or without the dot; length 14 takes "movie
    // copy.mkv" with exactly 14 characters and "report-2024.pdf" with 15; the directory
    // "{root}/data" also covers files in /data/docs below it.
    const std::vector<Case> cases = {
        {ZOA_RULE_KIND_NAME, ZOA_RULE_OP_WILDCARD, "*.mkv", {1}},
        {ZOA_RULE_KIND_NAME, ZOA_RULE_OP_EQ, "EMPTY", {2}},
        {ZOA_RULE_KIND_PATH, ZOA_RULE_OP_CS, "/data/", {0, 3}},
        {ZOA_RULE_KIND_EXTENSION, ZOA_RULE_OP_EQ, "txt .pdf", {0, 3}},
        {ZOA_RULE_KIND_EXTENSION, ZOA_RULE_OP_EQ, "", {2}},
        {ZOA_RULE_KIND_SIZE, ZOA_RULE_OP_GT, "1 MB", {1}},
        {ZOA_RULE_KIND_SIZE, ZOA_RULE_OP_EQ, "0", {2}},
        {ZOA_RULE_KIND_NAME_LENGTH, ZOA_RULE_OP_GE, "14", {1, 3}},
        {ZOA_RULE_KIND_ATTRIBUTES, ZOA_RULE_OP_CS, "READONLY HIDDEN", {1, 2}},
        {ZOA_RULE_KIND_OWNER, ZOA_RULE_OP_EQ, "bo", {1, 3}},
        {ZOA_RULE_KIND_OWNER, ZOA_RULE_OP_EQ, "Unknown", {2}},
        {ZOA_RULE_KIND_DIRECTORY, ZOA_RULE_OP_EQ, "{root}/data", {0, 3}},
        {ZOA_RULE_KIND_MODIFICATION_DATE, ZOA_RULE_OP_LT, "2024/01/01", {0}},
        {ZOA_RULE_KIND_MODIFICATION_TIME, ZOA_RULE_OP_IN, "23:00 23:59", {3}},
        {ZOA_RULE_KIND_CONTENT, ZOA_RULE_OP_CS, "needle", {3}},
        {ZOA_RULE_KIND_GROUP, ZOA_RULE_OP_EQ, OwnGroup(), {0, 1, 2, 3}},
        {ZOA_RULE_KIND_GROUP, ZOA_RULE_OP_EQ, "no-such-group-here", {}},
    };
    FilterFixture fixture;
    ZOA_DupFilter filter(nullptr, nullptr, nullptr);
    for (const Case& c : cases) {
        std::string value = c.value;
        // The table is built before the fixture exists, so the real directory is put in here. The
        // 6 is the length of "{root}": "{root}/data" becomes the temporary path followed by
        // "/data".
        if (value.rfind("{root}", 0) == 0) value = fixture.dir.path() + value.substr(6);
        // A new list for each case, so that rules do not pile up from one case to the next.
        ZOA_SearchRuleList rules(nullptr);
        ASSERT_TRUE(AddViewRule(&rules, c.kind, c.op, value)) << c.kind << " " << value;
        // DoFilter has finished the whole walk when it returns, so the marks can be read without a
        // Wait. It also leaves the status idle, whereas a run started by SetFilter ends as
        // completed.
        ASSERT_EQ(filter.DoFilter(&fixture.report, &rules), 1);
        EXPECT_EQ(fixture.Marked(), c.sets) << "kind " << c.kind << " " << value;
        EXPECT_EQ(filter.GetFilteredSets(), c.sets.size());
        EXPECT_EQ(filter.GetProgress(), 100u);
        EXPECT_EQ(filter.GetProcessStatus(), ZOA_STATUS_IDLE);
    }
}

TEST(DupFilter, ThreadRunMarksCountsAndReports) {
    FilterFixture fixture;
    ZOA_SearchRuleList rules(nullptr);
    ASSERT_TRUE(AddViewRule(&rules, ZOA_RULE_KIND_EXTENSION, ZOA_RULE_OP_EQ, "mkv pdf"));
    // The second file of set 1 was marked by an earlier run; the first file matching, it is not
    // looked at and keeps its mark. Set 0's files are all evaluated and come out unmarked.
    auto file = [&](uint32_t set, uint32_t index) {
        ZOA_DupSet* s = nullptr;
        fixture.report.GetSetList()->GetItem(set, &s);
        ZOA_DupFile* f = nullptr;
        s->GetFile(index, &f);
        return f;
    };
    file(1, 1)->SetFiltered(1);
    file(0, 1)->SetFiltered(1);

    ZOA_DupFilter filter(nullptr, nullptr, nullptr);
    // SetFilter only starts the run; marks and counters are final once Wait has returned.
    ASSERT_EQ(filter.SetFilter(&fixture.report, &rules), 1);
    ASSERT_EQ(filter.Wait(ZOA_INFINITE), ZOA_WAIT_SIGNALED);
    EXPECT_EQ(filter.GetProcessStatus(), ZOA_STATUS_COMPLETED);
    EXPECT_EQ(filter.GetProgress(), 100u);
    EXPECT_EQ(fixture.Marked(), (std::vector<uint32_t>{1, 3}));
    EXPECT_EQ(filter.GetFilteredSets(), 2u);
    // Sets 1 and 3 are marked, with sizes of 5 MiB and 2048 bytes. The figure is the larger of the
    // two, not their sum.
    EXPECT_EQ(filter.GetMaxFilteredSpace(), kMiB5);
    EXPECT_EQ(file(1, 0)->IsFiltered(), 1);
    EXPECT_EQ(file(1, 1)->IsFiltered(), 1);
    EXPECT_EQ(file(0, 1)->IsFiltered(), 0);
    // Stopping after the end is accepted and takes the status from completed back to idle.
    EXPECT_EQ(filter.StopProcess(), 1);
    EXPECT_EQ(filter.GetProcessStatus(), ZOA_STATUS_IDLE);
    // The marks stay with the report; the counters go with ClearAll.
    EXPECT_EQ(filter.ClearAll(), 1);
    EXPECT_EQ(filter.GetFilteredSets(), 0u);
    EXPECT_EQ(fixture.Marked(), (std::vector<uint32_t>{1, 3}));
}

TEST(DupFilter, RunsOnItsOwnCopyOfTheRules) {
    ZOA_DupReport report(nullptr, nullptr, nullptr);
    // The report is large so that the run is likely to be still busy when the caller's rules go
    // away; a small one could be done before that and would show nothing.
    FillLargeViewReport(&report, 30000);
    auto rules = std::make_unique<ZOA_SearchRuleList>(nullptr);
    ASSERT_TRUE(AddViewRule(rules.get(), ZOA_RULE_KIND_EXTENSION, ZOA_RULE_OP_EQ, "keep"));
    ZOA_DupFilter filter(nullptr, nullptr, nullptr);
    ASSERT_EQ(filter.SetFilter(&report, rules.get()), 1);
    // The window edits and then drops its list while the run goes on.
    rules->ClearAll();
    // A filter that had kept the caller's pointer would read freed memory from here on.
    rules.reset();
    ASSERT_EQ(filter.Wait(ZOA_INFINITE), ZOA_WAIT_SIGNALED);
    EXPECT_EQ(filter.GetProcessStatus(), ZOA_STATUS_COMPLETED);
    // Every third set has "keep" files, so 30000 sets give 10000 marked ones.
    EXPECT_EQ(filter.GetFilteredSets(), 10000u);
    EXPECT_EQ(filter.GetMaxFilteredSpace(), 29998u);
}

TEST(DupFilter, StopLeavesTheSetsLookedAtMarked) {
    ZOA_DupReport report(nullptr, nullptr, nullptr);
    FillLargeViewReport(&report, 100000);
    for (ZOA_ListItem<ZOA_DupSet*>& item : *report.GetSetList())
        item.GetData()->SetFiltered(1);
    ZOA_SearchRuleList rules(nullptr);
    ASSERT_TRUE(AddViewRule(&rules, ZOA_RULE_KIND_NAME, ZOA_RULE_OP_EQ, "nothing"));
    ZOA_DupFilter filter(nullptr, nullptr, nullptr);
    ASSERT_EQ(filter.SetFilter(&report, &rules), 1);
    // There is no Wait before this, so the stop may come before the first set, in the middle or
    // after the last one. The check below therefore accepts a prefix of any length, including
    // none.
    ASSERT_EQ(filter.StopProcess(), 1);
    EXPECT_EQ(filter.GetProcessStatus(), ZOA_STATUS_IDLE);
    // Every set looked at lost its mark (no file matches); the walk went in list order, so the
    // unmarked sets are a prefix of the list.
    bool reachedUnvisited = false;
    // If the run got through sets 0 to 41, those are unmarked and everything from 42 on must still
    // be marked. An unmarked set behind a marked one would mean that the walk skipped a set.
    for (ZOA_ListItem<ZOA_DupSet*>& item : *report.GetSetList()) {
        if (item.GetData()->IsFiltered())
            reachedUnvisited = true;
        else
            ASSERT_FALSE(reachedUnvisited) << "set " << item.GetId() << " unmarked after an unvisited one";
    }
}

TEST(DupFilter, EmptyReportAndRefusedStarts) {
    ZOA_DupReport empty(nullptr, nullptr, nullptr);
    ZOA_SearchRuleList rules(nullptr);
    ZOA_DupFilter filter(nullptr, nullptr, nullptr);
    // Without sets and without rules the run still starts, completes and shows full progress.
    ASSERT_EQ(filter.SetFilter(&empty, &rules), 1);
    ASSERT_EQ(filter.Wait(ZOA_INFINITE), ZOA_WAIT_SIGNALED);
    EXPECT_EQ(filter.GetProcessStatus(), ZOA_STATUS_COMPLETED);
    EXPECT_EQ(filter.GetProgress(), 100u);
    EXPECT_EQ(filter.GetFilteredSets(), 0u);

    // Each of the three refused calls below must leave one message, which makes up the count of 3.
    norv::ReportCapture capture;
    EXPECT_EQ(filter.SetFilter(nullptr, &rules), 0);
    EXPECT_EQ(filter.GetProcessStatus(), ZOA_STATUS_ERROR);
    EXPECT_EQ(filter.SetFilter(&empty, nullptr), 0);
    EXPECT_EQ(filter.DoFilter(&empty, nullptr), 0);
    EXPECT_EQ(capture.Count(), 3u);
    // Through its progress interface.
    ZOA_ViewClassifier* view = &filter;
    // The status is idle after the refused DoFilter, while the SetFilter without a report had left
    // it at error.
    EXPECT_EQ(view->GetProcessStatus(), ZOA_STATUS_IDLE);
}

} // namespace
