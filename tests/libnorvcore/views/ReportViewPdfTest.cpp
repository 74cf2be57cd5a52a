// The PDF analyses of a report view, read back with poppler.
#include "ViewTestStore.h"

#include "zoa/core/ZOA_Report.h"

#include "support/PdfTestTools.h"

namespace norv::test {
namespace {

// Saves the analyses of a view as PDF files and reads them back to check page text and document
// properties. Each test fills a store, takes a view and calls AnalyzeReports before saving,
// because a save draws on the records that the analysis left in the view. Selections changed in
// those records take effect at the next save. The page texts are joined without a separator, so a
// search covers the whole document and need not know on which page a heading falls.
std::string AllText(const std::string& pdf) {
    std::string text;
    for (const std::string& page : norv_pdftest::PdfPageTexts(pdf))
        text += page;
    return text;
}

// One group of equal files per report: alpha has 3 files of 1000 bytes, so 2 duplicates taking
// 2000 bytes; beta has 2 files of 4000 bytes, so 1 duplicate.
const std::vector<AnalysisReport> kTwoHosts = {
    {"alpha", "IN1", "daily", 1, {{1000, 3, "ana"}}},
    {"beta", "IN2", "daily", 2, {{4000, 2, "bob"}}},
};

TEST(ReportViewPdf, HostsAnalysisHasATableRowPerHostWithDuplicatesAndTwoPies) {
    ViewStore store(kTwoHosts);
    auto view = store.View();
    ASSERT_TRUE(view->AnalyzeReports(nullptr, ZOA_VIEW_ANALYZE_HOSTS));
    const std::string pdf = store.dir / "hosts.pdf";
    ASSERT_EQ(view->SaveHostsReport(&store.config, pdf.c_str()), 1);
    const std::string text = AllText(pdf);
    for (const char* heading : {"Hosts Analysis Report", "Host Name", "Duplicates", "Disk Space",
                                "Duplicate Disk Space Per Host", "Duplicate Files Per Host"})
        EXPECT_NE(text.find(heading), std::string::npos) << heading << "\n" << text;
    // A row: the name, the count without unit and the size.
    EXPECT_NE(text.find("alpha"), std::string::npos) << text;
    // Alpha's duplicates take 2 * 1000 bytes, and 2000 / 1024 = 1.953, shown with two decimals.
    EXPECT_NE(text.find("1.95 KB"), std::string::npos) << text;
    // The Title property is the heading of a chart, not the "Hosts Analysis Report" heading found
    // in the page text.
    EXPECT_EQ(norv_pdftest::PdfInfo(pdf, "Title"), "Duplicate Files Per Host");
    EXPECT_EQ(norv_pdftest::PdfInfo(pdf, "Keywords"),
              "Duplicate Files, Duplicate Files Finder, Duplicate Files Cleaner");

    // A host whose selection adds nothing has no row.
    ZOA_DupReportHost* beta = nullptr;
    ASSERT_TRUE(view->GetHosts()->GetItem("beta", &beta));
    tagZOA_DUP_INPUT_INFO* in2 = nullptr;
    ASSERT_TRUE(view->GetInputs()->GetItem("IN2", &in2));
    // The record belongs to the view, so no new analysis is needed. Host beta itself stays
    // selected, but IN2 is its only input.
    in2->Selected = 0;
    const std::string one = store.dir / "one.pdf";
    ASSERT_EQ(view->SaveHostsReport(&store.config, one.c_str()), 1);
    // The search covers the whole document, so beta must be missing from the charts as well as
    // from the table.
    EXPECT_EQ(AllText(one).find("beta"), std::string::npos);
}

TEST(ReportViewPdf, UsersAnalysisWithoutOwnersHasNoTableButItsCharts) {
    ViewStore store(kTwoHosts);
    auto view = store.View();
    ASSERT_TRUE(view->AnalyzeReports(nullptr, ZOA_VIEW_ANALYZE_HOSTS)); // no users analysed
    const std::string pdf = store.dir / "users.pdf";
    ASSERT_EQ(view->SaveUsersReport(&store.config, pdf.c_str()), 1);
    const std::string text = AllText(pdf);
    // The column heading stands for the table here; the chart titles below must still be present.
    EXPECT_EQ(text.find("User Name"), std::string::npos) << text;
    EXPECT_NE(text.find("Duplicate Disk Space Per User"), std::string::npos) << text;
    EXPECT_NE(text.find("Duplicate Files Per User"), std::string::npos) << text;
}

// Both reports share host, input and label, which makes them two points of one history. With two
// files each, a report has one duplicate, of 3 MiB and 5 MiB.
TEST(ReportViewPdf, HistoryAnalysisScalesItsAxisAndLegendAndSavesEvenWithoutAChart) {
    // 3 MiB, then 5 MiB of duplicate space.
    ViewStore store({{"alpha", "IN1", "daily", 1, {{3u << 20, 2, "ana"}}},
                     {"alpha", "IN1", "daily", 2, {{5u << 20, 2, "ana"}}}});
    auto view = store.View();
    ASSERT_TRUE(view->AnalyzeReports(nullptr, ZOA_VIEW_ANALYZE_HISTORY));
    const std::string pdf = store.dir / "history.pdf";
    ASSERT_EQ(view->SaveHistoryReport(&store.config, ZOA_NO_ID, pdf.c_str()), 1);
    const std::string text = AllText(pdf);
    // The titles show the host in upper case although it is stored as "alpha". 4 MB is the mean of
    // 3 MB and 5 MB, and the two times differ by a minute as the rows' numbers 1 and 2 do.
    for (const char* piece : {"History Analysis Report", "Duplicate Disk Space History - ALPHA - daily",
                              "Number of Duplicates History - ALPHA - daily", "3 MB", "5 MB", "4 MB", "15 MB",
                              "10:01:00", "10:02:00", "2024/03/05"})
        EXPECT_NE(text.find(piece), std::string::npos) << piece << "\n" << text;
    EXPECT_EQ(norv_pdftest::PdfInfo(pdf, "Title"), "Duplicate Files History");

    // Deselecting every chart leaves the save without a series to draw.
    for (ZOA_ListItem<ZOA_DupHistoryChart*>& item : *view->GetHistoryCharts())
        item.GetData()->SetSelected(0);
    const std::string bare = store.dir / "bare.pdf";
    ReportCapture capture;
    // Missing chart data is reported as an error, yet the document is still saved and the call
    // returns 1.
    ASSERT_EQ(view->SaveHistoryReport(&store.config, ZOA_NO_ID, bare.c_str()), 1);
    EXPECT_TRUE(capture.Contains("ZOA_DupReportView::AddHistoryLineChart: Cannot build chart data.", 5));
    // This fragment occurs in the titles of both charts, so one search rules out both.
    EXPECT_EQ(AllText(bare).find("History - ALPHA"), std::string::npos);
}

TEST(ReportViewPdf, AFailedSaveLeavesNoFile) {
    ViewStore store(kTwoHosts);
    auto view = store.View();
    ASSERT_TRUE(view->AnalyzeReports(nullptr, ZOA_VIEW_ANALYZE_HOSTS));
    // The parent directories do not exist, so the document cannot be created at this path.
    const std::string target = store.dir / "missing/dir/hosts.pdf";
    ReportCapture capture;
    EXPECT_EQ(view->SaveHostsReport(&store.config, target.c_str()), 0);
    EXPECT_TRUE(
        capture.Contains("ZOA_DupReportView::SaveHostsReport: Cannot save PDF document - " + target, 5));
    EXPECT_FALSE(FileExists(target));
}

} // namespace
} // namespace norv::test
