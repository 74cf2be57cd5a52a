// History charts: which reports a chart takes, the charts a view keeps, the series in files and
// MiB, and the stored form with the view's headers.
#include "ViewTestStore.h"

#include "views/ZOA_DupHistoryChart.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_Report.h"

namespace norv::test {
namespace {

// The caller owns the header and must keep it alive as long as a chart uses it, because charts are
// handed the bare pointer. The fixed title "Nightly" is what a chart's own title picks up later.
std::unique_ptr<ZOA_DupReportInfo> Header(uint32_t id, const char* host, const char* input, const char* label,
                                          uint32_t dupFiles, uint64_t space) {
    auto info = std::make_unique<ZOA_DupReportInfo>();
    info->SetReportId(id);
    info->SetHostName(host);
    info->SetInputSignature(input);
    info->SetLabel(label);
    info->SetDupFiles(dupFiles);
    info->SetDiskSpace(space);
    info->SetReportTitle("Nightly");
    return info;
}

TEST(HistoryChart, TakesOnlyItsOwnHostInputAndLabelInOfferOrder) {
    ZOA_DupHistoryChart chart("Docs", "alpha", "IN1", "IN1 dirs", "daily");
    auto a = Header(1, "alpha", "IN1", "daily", 3, 3000);
    auto b = Header(2, "alpha", "IN1", "daily", 5, 5000);
    // Label, host and input compared exactly; an empty label is a label of its own.
    std::vector<std::unique_ptr<ZOA_DupReportInfo>> others;
    // Each of these differs from the chart in a single key: the case of the label, the host or the
    // input, and last an empty label.
    others.push_back(Header(3, "alpha", "IN1", "Daily", 1, 1));
    others.push_back(Header(4, "ALPHA", "IN1", "daily", 1, 1));
    others.push_back(Header(5, "alpha", "in1", "daily", 1, 1));
    others.push_back(Header(6, "alpha", "IN1", "", 1, 1));
    EXPECT_EQ(chart.InitTitle(), 1);
    EXPECT_STREQ(chart.GetTitle(), "History Chart");
    // Init needs at least one report and gives 0 without one, whereas InitTitle above already
    // works on an empty chart.
    EXPECT_EQ(chart.Init(nullptr), 0) << "no reports";
    for (const auto& other : others)
        EXPECT_EQ(chart.ProcessReport(other.get()), 0) << other->GetReportId();
    EXPECT_TRUE(chart.ProcessReport(b.get()));
    EXPECT_TRUE(chart.ProcessReport(a.get()));
    EXPECT_TRUE(chart.ProcessReport(b.get())) << "offered twice, twice in the series";

    ZOA_List<uint64_t> values;
    // A leftover value shows that BuildValueList empties the list first. The second round shows
    // the same for its own results: three values again, not six.
    values.AddItemToTail(99);
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(chart.BuildValueList(1, &values));
        EXPECT_EQ(Values(values), (std::vector<std::pair<std::string, uint64_t>>{{"", 5}, {"", 3}, {"", 5}}));
    }
    // Kind 0 gives disk space, here in plain bytes, where kind 1 gave duplicate files. The head is
    // b's 5000 because b was offered first; the series is not sorted by id.
    ASSERT_TRUE(chart.BuildValueList(0, &values));
    EXPECT_EQ(values.GetHead()->GetData(), 5000u);

    ASSERT_EQ(chart.Init(nullptr), 1);
    // With reports present, the title takes the report title as its prefix.
    EXPECT_STREQ(chart.GetTitle(), "Nightly - History Chart");
    EXPECT_NE(std::string(chart.GetFooter()).find(" | Host: alpha | Dirs:  | Label: daily"),
              std::string::npos)
        << chart.GetFooter();
}

TEST(HistoryChart, AViewKeepsChartsOfTwoReportsOrMoreWithTheirIds) {
    // daily alpha (id 0), beta alone (id 1, dropped), Daily alpha (id 2): ids keep their gap.
    ViewStore store({{"alpha", "IN1", "daily", 1, {{1000, 2, "ana"}}},
                     {"beta", "IN1", "daily", 2, {{1000, 2, "ana"}}},
                     {"alpha", "IN1", "daily", 3, {{1572864, 2, "ana"}}},
                     {"alpha", "IN1", "Daily", 4, {{1000, 2, "ana"}}},
                     {"alpha", "IN1", "Daily", 5, {{1000, 3, "ana"}}}});
    auto view = store.View();
    ASSERT_TRUE(view->AnalyzeReports(nullptr, ZOA_VIEW_ANALYZE_HISTORY));
    std::vector<uint32_t> ids;
    for (ZOA_ListItem<ZOA_DupHistoryChart*>& item : *view->GetHistoryCharts())
        ids.push_back(item.GetId());
    EXPECT_EQ(ids, (std::vector<uint32_t>{0, 2}));
    // Alpha and beta: the host stays although its only chart was dropped for having a single
    // report.
    EXPECT_EQ(view->GetHostCount(), 2u) << "the history analysis builds the hosts too";

    // The space series is in MiB with fractions: 1000 bytes, then 1.5 MiB.
    ZOA_List<double> series;
    double low = 0, high = 0, average = 0;
    char title[260];
    // The first argument is the chart id, the second the figure: 0 for space, 1 for duplicates.
    ASSERT_TRUE(view->BuildChartDataHistory(0, 0, &series, &low, &high, &average, title, sizeof title));
    EXPECT_STREQ(title, "Duplicate Disk Space History - ALPHA - daily");
    ASSERT_EQ(series.Count(), 2u);
    // 1572864 / 1048576 = 1.5. The tail is the later of the two reports.
    EXPECT_EQ(series.GetTail()->GetData(), 1.5);
    EXPECT_STREQ(series.GetTail()->GetName(), "2024/03/05 10:03:00");
    EXPECT_EQ(high, 1.5);

    // Deselecting the "daily" label deselects chart 0: asking for it gives the first selected one.
    tagZOA_DUP_LABEL_INFO* daily = nullptr;
    ASSERT_TRUE(view->GetLabels()->GetItem("daily", &daily));
    // Changing the label alone does not reach the charts; SelectHistoryCharts applies it and
    // returns how many are still selected, here only the chart with id 2.
    daily->Selected = 0;
    EXPECT_EQ(view->SelectHistoryCharts(), 1u);
    ASSERT_TRUE(view->BuildChartDataHistory(0, 1, &series, &low, &high, &average, title, sizeof title));
    EXPECT_STREQ(title, "Number of Duplicates History - ALPHA - Daily");
    // With no chart selected there is nothing to fall back on, so the call below fails.
    for (ZOA_ListItem<ZOA_DupHistoryChart*>& item : *view->GetHistoryCharts())
        item.GetData()->SetSelected(0);
    ReportCapture capture;
    EXPECT_EQ(view->BuildChartDataHistory(0, 1, &series, &low, &high, &average, title, sizeof title), 0);
    EXPECT_TRUE(capture.Contains("cannot find selected chart", 5));
}

TEST(HistoryChart, StoredFormNamesReportsTheViewMustHold) {
    ViewStore store(
        {{"alpha", "IN1", "daily", 1, {{1000, 2, "ana"}}}, {"alpha", "IN1", "daily", 2, {{1000, 2, "ana"}}}});
    auto view = store.View();
    ZOA_DupReportInfo* first = nullptr;
    ASSERT_TRUE(view->GetReports()->GetHeadItem(&first));
    // Built by hand and given only one of the view's two reports. The count of 1 after reading
    // therefore shows that the series comes from the stored form and not from everything the view
    // holds.
    ZOA_DupHistoryChart chart("Docs", "alpha", "IN1", "/data", "daily");
    ASSERT_TRUE(chart.ProcessReport(first));
    const std::string footer(1000, 'f');
    chart.SetFooter(footer.c_str());
    chart.SetChartId(4);

    ZOA_ConfigObj object("4");
    ASSERT_TRUE(chart.Serialize(&object));
    ZOA_DupHistoryChart read;
    // The target starts out blank, so whatever is checked below was read from the object. Reports
    // are stored by id and looked up in the view, which must outlive the chart since the chart
    // ends up pointing at the view's headers.
    ASSERT_TRUE(read.Deserialize(&object, view.get()));
    EXPECT_EQ(read.GetChartId(), 4u);
    EXPECT_EQ(std::string(read.GetFooter()), footer) << "footers hold more than 260 characters";
    ASSERT_EQ(read.GetReports()->Count(), 1u);
    EXPECT_EQ(read.GetReports()->GetHead()->GetData(), first) << "the view's own header";

    // Without "Reports" the series is empty; an id the view lacks fails after the ones before it.
    object.DeleteField("Reports");
    ZOA_DupHistoryChart bare;
    ASSERT_TRUE(bare.Deserialize(&object, view.get()));
    EXPECT_EQ(bare.GetReports()->Count(), 0u);
    ZOA_ConfigObj* reports = object.AddConfigObj("Reports");
    // The valid id is added before the unknown one on purpose: the order decides what the failed
    // read has already taken.
    reports->AddField(std::to_string(first->GetReportId()).c_str(), first->GetReportId());
    reports->AddField("4242", uint32_t(4242));
    ZOA_DupHistoryChart partial;
    ReportCapture capture;
    EXPECT_EQ(partial.Deserialize(&object, view.get()), 0);
    EXPECT_TRUE(capture.Contains("ZOA_DupHistoryChart::DeserializeReports: invalid report id - 4242", 5));
    // A failed read is not undone; the report found before 4242 stays in the chart, so a caller
    // should go by the result and not by the count.
    EXPECT_EQ(partial.GetReports()->Count(), 1u);
    EXPECT_EQ(chart.Serialize(nullptr), 0);
}

} // namespace
} // namespace norv::test
