// The report database window's "View Charts": the files of the chosen stored reports, classified
// together, in a pie window (extensions) or a bars window (years), and the selection message.
#include "dialogs/reports/ZOA_DupReportsDlg.h"
#include "dialogs/reports/ZOA_DupReportsView.h"
#include "model/ZOA_DupConfigUser.h"
#include "model/ZOA_DupReport.h"
#include "reports/ZOA_DupReportManager.h"
#include "support/GuiTestApp.h"
#include "zoa/text/ZOA_Time.h"
#include "zum/config/ZUM_Config.h"
#include "zumgui/charts/ZOA_BarsChartDlg.h"
#include "zumgui/charts/ZOA_ChartDlg.h"

#include "support/SummaryReportStore.h"
#include "support/SummaryTestReports.h"
#include "support/TestSupport.h"

#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace {

using norv::test::MessageRecorder;
using norv::test::WhenModalOf;

// Works on a real report store in a temporary directory: SetUp fills it and opens the reports
// window over the same config, user and manager. A test chooses rows first and then calls Chart,
// which reads the chart window from inside the modal call and closes it.
class ReportsChartsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure inside the store helper ends only that helper, so this wrapper stops
        // SetUp before a window is opened over a half-filled store.
        ASSERT_NO_FATAL_FAILURE(
            norv::test::StoreSummaryReports(&m_config, &m_user, &m_manager, m_reports, false));
        m_dialog = std::make_unique<ZOA_DupReportsDlg>(nullptr, &m_config, &m_user, nullptr, &m_manager);
        ASSERT_TRUE(m_dialog->RefreshView());
    }

    // Selects the first two reports (host "a,b<&": PDF, TXT and JPG duplicates).
    void ChooseFirstTwo() {
        QTreeWidget* list = m_dialog->GetList();
        list->clearSelection();
        list->setCurrentItem(list->topLevelItem(0));
        list->topLevelItem(0)->setSelected(true);
        list->topLevelItem(1)->setSelected(true);
    }

    // Runs the chart of the mode; the file counts of its second chart by category.
    std::map<std::string, uint64_t> Chart(uint32_t mode, bool* bars, size_t* slices, QString* tab) {
        std::map<std::string, uint64_t> files;
        bool taken = false;
        // The handler has to be installed before the chart is asked for, because the chart window
        // is modal and is read and closed while ViewDiskUsageChart is still running.
        WhenModalOf<ZOA_ChartDlg>([&](ZOA_ChartDlg* window) {
            taken = true;
            *bars = dynamic_cast<ZOA_BarsChartDlg*>(window) != nullptr;
            // With any other number of charts the map stays empty and slices and tab keep the
            // caller's values, so the comparisons in the tests fail.
            if (window->GetChartCount() == 2) {
                *slices = window->GetChart(1)->slices.size();
                *tab = window->GetTabs()->tabText(1);
                for (const auto& slice : window->GetChart(1)->slices)
                    files[slice.name] = slice.value;
            }
            // Closing the window lets ViewDiskUsageChart return.
            window->reject();
        });
        EXPECT_EQ(m_dialog->ViewDiskUsageChart(mode), 1);
        EXPECT_TRUE(taken);
        return files;
    }

    // The order of the members matters: they are destroyed bottom up, so the window goes before
    // the manager, user and config it points to, and the directory goes last.
    norv::test::TempDir m_dir;
    std::string m_reports = m_dir / "reports";
    ZUM_Config m_config{ZUM_PRODUCT_DESKTOP};
    ZOA_DupConfigUser m_user{&m_config, nullptr};
    ZOA_DupReportManager m_manager{&m_config, &m_user, nullptr};
    std::unique_ptr<ZOA_DupReportsDlg> m_dialog;
};

TEST_F(ReportsChartsTest, AnExtensionChartCoversTheChosenReports) {
    ChooseFirstTwo();
    // Starts as the opposite of the expected answer, so a handler that never ran cannot pass the
    // check.
    bool bars = true;
    size_t slices = 0;
    QString tab;
    const auto files = Chart(100, &bars, &slices, &tab);
    EXPECT_FALSE(bars);
    EXPECT_EQ(tab, "Number of Files");
    EXPECT_EQ(files, (std::map<std::string, uint64_t>{{"PDF Files", 3}, {"TXT Files", 2}, {"JPG Files", 2}}));
}

TEST_F(ReportsChartsTest, AYearChartHasABarForEachOfSixteenYears) {
    ChooseFirstTwo();
    bool bars = false;
    size_t slices = 0;
    QString tab;
    const auto files = Chart(118, &bars, &slices, &tab);
    EXPECT_TRUE(bars);
    EXPECT_EQ(tab, "Number Of Files");
    ZOA_DATE today{};
    ZOA_GetCurrentDate(&today);
    EXPECT_EQ(slices, 16u);
    EXPECT_EQ(files.count(std::to_string(today.year)), 1u);
    // Every file was last modified in 2024.
    if (today.year - 15 <= 2024) {
        EXPECT_EQ(files.at("2024"), 7u);
    }
}

TEST_F(ReportsChartsTest, WithoutAChosenReportItAsksForOne) {
    m_dialog->GetList()->clearSelection();
    // No chart handler is installed here: the call has to stop at the message, which the recorder
    // takes.
    MessageRecorder messages;
    EXPECT_EQ(m_dialog->ViewDiskUsageChart(100), 0);
    ASSERT_EQ(messages.Messages().size(), 1);
    EXPECT_EQ(messages.Messages()[0], "Message: Select one or more disk space analysis reports.");
}

} // namespace
