// The statistics of a multi-report summary: hosts and inputs as the headers group them, an
// input's figures from its newest report, the host and overall sums, and the host sorts.
#include "model/ZOA_DupReportInfo.h"
#include "model/ZOA_DupStats.h"
#include "zoa/core/ZOA_Report.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

struct Header {
    const char* host;
    const char* input;
    uint64_t time;
    uint32_t dupFiles;
    uint64_t dupSpace;
};

// Headers kept alive for the statistics, each with its own id and figures derived from dupFiles.
class StatsHeaders {
public:
    explicit StatsHeaders(std::initializer_list<Header> rows) {
        uint32_t id = 1;
        for (const Header& row : rows) {
            ZOA_DupReportInfo& info = m_infos.emplace_back();
            info.SetReportId(id++);
            info.SetHostName(row.host);
            info.SetInputSignature(row.input);
            info.SetInputDescription((std::string("inputs of ") + row.input).c_str());
            info.SetAbsTime(row.time);
            info.SetDupFiles(row.dupFiles);
            info.SetDiskSpace(row.dupSpace);
            info.SetTotalFiles(row.dupFiles * 10);
            info.SetTotalSpace(row.dupSpace * 10);
            m_list.AddItemToTail(&info);
        }
    }
    ZOA_List<ZOA_DupReportInfo*>* List() { return &m_list; }
    ZOA_DupReportInfo* At(size_t i) { return &m_infos[i]; }

private:
    std::deque<ZOA_DupReportInfo> m_infos;
    ZOA_List<ZOA_DupReportInfo*> m_list;
};

std::vector<std::string> HostNames(ZOA_DupStats* stats) {
    std::vector<std::string> names;
    for (auto& item : *stats->GetHostList())
        names.push_back(item.GetData()->GetHostName());
    return names;
}

ZOA_DupStatsHost* HostNamed(ZOA_DupStats* stats, const char* name) {
    ZOA_DupStatsHost* host = nullptr;
    stats->GetHostList()->GetItem(name, &host);
    return host;
}

TEST(DupStats, GroupsByExactHostAndInputAndSumsTheNewestReportOfEachInput) {
    StatsHeaders headers({
        {"nas", "A", 5, 1, 100}, // input A of nas: times 5, 9, 9 -> the first 9 counts
        {"nas", "A", 9, 2, 200},
        {"nas", "A", 9, 3, 300},
        {"NAS", "A", 1, 4, 400}, // another host: names differ in case
        {"nas", "B", 0, 5, 500}, // input B: every time 0 -> the last added counts
        {"nas", "B", 0, 6, 600},
    });
    ZOA_DupStats stats;
    ASSERT_TRUE(stats.AddReportList(headers.List()));
    ASSERT_EQ(HostNames(&stats), (std::vector<std::string>{"nas", "NAS"}));
    // Before the update only the counts are there.
    EXPECT_EQ(stats.GetReportCount(), 6u);
    EXPECT_EQ(stats.GetDupFiles(), 0u);
    EXPECT_EQ(HostNamed(&stats, "nas")->GetReportCount(), 5u);
    EXPECT_EQ(HostNamed(&stats, "nas")->GetDupSpace(), 0u);

    ASSERT_TRUE(stats.UpdateStats());
    ZOA_DupStatsHost* nas = HostNamed(&stats, "nas");
    ASSERT_EQ(nas->GetInputCount(), 2u);
    ZOA_DupStatsInput* a = nullptr;
    ZOA_DupStatsInput* b = nullptr;
    ASSERT_TRUE(nas->GetInputList()->GetItem("A", &a));
    ASSERT_TRUE(nas->GetInputList()->GetItem("B", &b));
    EXPECT_STREQ(a->GetInputDescription(), "inputs of A");
    EXPECT_EQ(a->GetReportCount(), 3u);
    EXPECT_EQ(a->GetLastReport(), headers.At(1));
    EXPECT_EQ(a->GetDupFiles(), 2u);
    EXPECT_EQ(b->GetLastReport(), headers.At(5));
    EXPECT_EQ(b->GetDupSpace(), 600u);
    EXPECT_EQ(nas->GetDupFiles(), 2u + 6u);
    EXPECT_EQ(nas->GetDupSpace(), 200u + 600u);
    EXPECT_EQ(nas->GetTotalFiles(), 80u);
    EXPECT_EQ(nas->GetTotalSpace(), 8000u);
    EXPECT_EQ(stats.GetDupFiles(), 8u + 4u);
    EXPECT_EQ(stats.GetDupSpace(), 800u + 400u);
    EXPECT_EQ(stats.GetReportCount(), 6u);

    // The host's last report: the newest of its inputs' (input A's time 9 against B's 0).
    ZOA_DupReportInfo* last = nullptr;
    ASSERT_TRUE(nas->GetLastReport(&last));
    EXPECT_EQ(last, headers.At(1));
}

TEST(DupStats, LastReportOfEqualTimesIsTheLaterInput) {
    StatsHeaders headers({{"h", "A", 7, 1, 1}, {"h", "B", 7, 1, 1}});
    ZOA_DupStats stats;
    ASSERT_TRUE(stats.AddReportList(headers.List()) && stats.UpdateStats());
    ZOA_DupReportInfo* last = nullptr;
    ASSERT_TRUE(HostNamed(&stats, "h")->GetLastReport(&last));
    EXPECT_EQ(last, headers.At(1));

    ZOA_DupStatsHost empty("e");
    EXPECT_FALSE(empty.GetLastReport(&last));
    EXPECT_EQ(last, nullptr);
}

TEST(DupStats, SortsHostsByEveryModeAndRefusesOthers) {
    // Keys chosen so that every mode gives its own order: names, total space (dupSpace x 10), total
    // files (dupFiles x 10), duplicate space and duplicate files.
    StatsHeaders headers({{"beta", "x", 1, 3, 10}, {"Alpha", "x", 1, 1, 30}, {"alpha", "x", 1, 2, 20}});
    ZOA_DupStats stats;
    ASSERT_TRUE(stats.AddReportList(headers.List()) && stats.UpdateStats());
    const struct {
        uint32_t mode;
        std::vector<std::string> order;
    } cases[] = {
        {0, {"Alpha", "alpha", "beta"}}, {1, {"beta", "alpha", "Alpha"}}, {2, {"beta", "alpha", "Alpha"}},
        {3, {"Alpha", "alpha", "beta"}}, {4, {"Alpha", "alpha", "beta"}}, {5, {"beta", "alpha", "Alpha"}},
        {6, {"beta", "alpha", "Alpha"}}, {7, {"Alpha", "alpha", "beta"}}, {8, {"Alpha", "alpha", "beta"}},
        {9, {"beta", "alpha", "Alpha"}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(stats.SortHosts(c.mode)) << c.mode;
        EXPECT_EQ(HostNames(&stats), c.order) << c.mode;
        // The hosts are still found by name after a sort.
        EXPECT_EQ(HostNamed(&stats, "beta")->GetDupSpace(), 10u);
    }
    norv::ReportCapture capture;
    EXPECT_FALSE(stats.SortHosts(10));
    EXPECT_TRUE(capture.Contains("ZOA_DupStats::SortHosts: invalid sorting mode - 10", ZOA_LEVEL_ERROR));
    EXPECT_EQ(HostNames(&stats), cases[9].order);
    // A new report after a sort still finds its host.
    ASSERT_TRUE(stats.AddReport(headers.At(0)));
    EXPECT_EQ(stats.GetHostCount(), 3u);
    EXPECT_EQ(HostNamed(&stats, "beta")->GetReportCount(), 2u);

    ZOA_DupStats one;
    ASSERT_TRUE(one.AddReport(headers.At(0)));
    EXPECT_TRUE(one.SortHosts(10)); // fewer than two hosts: nothing to sort
}

} // namespace
