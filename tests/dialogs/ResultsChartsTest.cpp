// The results window's charts menu and slide show over a small report: the chart of a mode holds
// the categories the classifier gives, bars of a year mode cover the last sixteen years, an
// active category filter narrows the chart to the marked files, and the empty cases say so.
#include "dialogs/results/ZOA_DupResultsDlg.h"
#include "model/ZOA_DupReport.h"
#include "support/GuiTestApp.h"
#include "support/ModalScript.h"
#include "support/TestSupport.h"
#include "zoa/files/ZOA_FileOwner.h"
#include "zoa/text/ZOA_Time.h"
#include "zumgui/charts/ZOA_BarsChartDlg.h"
#include "zumgui/charts/ZOA_ChartDlg.h"
#include "zumgui/charts/ZOA_SlidesSelectDlg.h"
#include "zumgui/charts/ZOA_SlidesView.h"
#include "zumgui/progress/ZOA_FilterProgressDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using norv::test::WhenModalOf;
using Counts = std::map<std::string, uint64_t>;

// Takes the file counts of the next chart window's second chart, by category, and closes it.
void TakeChart(Counts* counts, bool* bars, std::vector<std::string>* order, bool* taken) {
    // The pointers are captured by value because TakeChart returns before the window opens, when
    // references to its parameters would be dead. What they point to must live until the chart has
    // been closed.
    WhenModalOf<ZOA_ChartDlg>([=](ZOA_ChartDlg* window) {
        *taken = true;
        *bars = dynamic_cast<ZOA_BarsChartDlg*>(window) != nullptr;
        // The file counts are in the second chart. If it is missing, the map stays empty and the
        // caller's comparison fails.
        if (window->GetChartCount() == 2) {
            for (const auto& slice : window->GetChart(1)->slices) {
                (*counts)[slice.name] = slice.value;
                // The map sorts by name, so the order of the slices on screen has to be kept
                // separately when a test asks for it.
                if (order) order->push_back(slice.name);
            }
        }
        window->reject();
    });
}

// Fills a report in memory, opens the results window over it and runs charts through the window's
// own menu. RunChart installs its handler, triggers the menu entry and gets the chart's contents
// back through the pointers it passed. As the windows are modal, a handler must be waiting before
// the entry is triggered.
class ResultsChartsTest : public ::testing::Test {
protected:
    // One set of two files per extension; creation times from years (this year when empty).
    void Build(const std::vector<std::string>& exts, const std::vector<uint32_t>& years = {}) {
        const uint32_t dir = m_report.GetPathHash()->GetPathId("/srv/photos");
        ZOA_DATE today{};
        ZOA_GetCurrentDate(&today);
        uint64_t size = 100000;
        for (size_t i = 0; i < exts.size(); ++i) {
            ZOA_DupSet* set = nullptr;
            ASSERT_TRUE(m_report.AddSet(&set));
            set->SetFileSize(size);
            set->SetDiskSpace(size * 2);
            // A list of years shorter than the extensions is allowed: the sets beyond its end get
            // this year.
            const uint32_t year = i < years.size() ? years[i] : today.year;
            for (int k = 0; k < 2; ++k) {
                ZOA_DupFile* file = nullptr;
                ASSERT_TRUE(set->AddFile(ZOA_NO_ID, &file));
                file->SetName((std::string(k ? "b" : "a") + std::to_string(size) + "." + exts[i]).c_str());
                file->SetDirId(dir);
                file->SetFileSize(size);
                // Noon in the middle of June is far from both ends of the year, so no time zone
                // shift can move a file into another year.
                file->SetCreationDate(ZOA_CalcAbsTimeEx(year, 6, 15, 12, 0, 0));
            }
            m_report.AddDupSets();
            size -= 1000;
        }
        m_report.SetDupFiles(uint32_t(exts.size() * 2));
        // Three files more than the duplicates, so the two totals differ: four extensions give 8
        // duplicates among 11 files.
        m_report.SetTotalFiles(uint32_t(exts.size() * 2 + 3));
    }

    std::unique_ptr<ZOA_DupResultsDlg> Open() {
        auto window = std::make_unique<ZOA_DupResultsDlg>(nullptr, nullptr, nullptr, nullptr, nullptr,
                                                          nullptr, &m_report);
        EXPECT_EQ(window->UpdateDialog(), 1);
        // 3000 sets take their time on a busy machine.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return !window->IsDisplayActive() && window->GetClsView()->topLevelItemCount() > 0; },
            60000));
        return window;
    }

    static QAction* ChartAction(ZOA_DupResultsDlg* window, uint32_t mode) {
        // The entries carry their mode as data. Separators are skipped because they have none, and
        // an unknown mode gives null.
        for (QAction* action : window->GetToolButton("Charts")->menu()->actions())
            if (!action->isSeparator() && action->data().toULongLong() == mode) return action;
        return nullptr;
    }

    // Runs the chart of the mode through the charts menu.
    void RunChart(ZOA_DupResultsDlg* window, uint32_t mode, Counts* counts, bool* bars,
                  std::vector<std::string>* order = nullptr) {
        QAction* action = ChartAction(window, mode);
        // A fatal check, since triggering a missing entry would use a null pointer.
        ASSERT_NE(action, nullptr);
        bool taken = false;
        TakeChart(counts, bars, order, &taken);
        // Returns only after the handler has closed the chart, so the address of the local taken
        // is still valid when it is written.
        action->trigger();
        EXPECT_TRUE(taken);
    }

    ZOA_DupReport m_report{nullptr, nullptr, nullptr};
};

TEST_F(ResultsChartsTest, TheChartsMenuOffersTwentyOneModesInSixGroups) {
    Build({"jpg"});
    auto window = Open();
    std::vector<uint32_t> modes;
    int separators = 0;
    const QList<QAction*> actions = window->GetToolButton("Charts")->menu()->actions();
    for (QAction* action : actions) {
        if (action->isSeparator())
            ++separators;
        else
            modes.push_back(uint32_t(action->data().toULongLong()));
    }
    // Compared as a sequence, so the order of the entries in the menu is fixed as well as the
    // modes themselves.
    EXPECT_EQ(modes, (std::vector<uint32_t>{101, 100, 102, 115, 116, 103, 125, 124, 126, 104, 105,
                                            106, 107, 108, 109, 117, 118, 119, 121, 122, 123}));
    EXPECT_EQ(separators, 6);
    // The separators close the groups instead of standing between them, which is why six groups
    // have six and the menu ends with one.
    EXPECT_TRUE(actions.back()->isSeparator());
    EXPECT_EQ(actions.front()->text(), "Duplicate Files Per Category ...");
}

TEST_F(ResultsChartsTest, AnExtensionChartHoldsTheClassifiersCategories) {
    Build({"jpg", "txt", "jpg", "pdf"});
    auto window = Open();
    Counts counts;
    bool bars = true;
    RunChart(window.get(), 100, &counts, &bars);
    EXPECT_FALSE(bars);
    // A category's sets are added up: two sets of jpg with two files each give 4.
    EXPECT_EQ(counts, (Counts{{"JPG Files", 4}, {"TXT Files", 2}, {"PDF Files", 2}}));
    // The panel's own categories are left as they were.
    EXPECT_EQ(window->GetClsView()->topLevelItemCount(), 3);
}

TEST_F(ResultsChartsTest, AChartOfALoadedReportMatchesTheCategoryPanel) {
    uint32_t error = 0;
    ASSERT_EQ(m_report.Load((norv::test::DataDir() + "/reports/golden-4.0.kvr").c_str(), nullptr, 1, &error),
              1)
        << error;
    auto window = Open();
    // The panel has to be in the same mode as the chart, or the two could not be compared.
    ASSERT_EQ(window->GetClsModeCombo()->currentData().toULongLong(), 100u);
    // Taken from the panel's name and count columns in the same form as the chart's counts, so the
    // two maps can be compared directly.
    Counts panel;
    QTreeWidget* tree = window->GetClsView();
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        panel[tree->topLevelItem(i)->text(1).toStdString()] = tree->topLevelItem(i)->text(2).toULongLong();
    Counts counts;
    bool bars = true;
    RunChart(window.get(), 100, &counts, &bars);
    // Two empty maps would be equal too and would prove nothing.
    ASSERT_FALSE(panel.empty());
    ASSERT_LE(panel.size(), 10u) << "a pie folds categories past the tenth into \"Others\"";
    EXPECT_EQ(counts, panel);
}

TEST_F(ResultsChartsTest, WithAFilterActiveTheChartCountsOnlyMarkedFiles) {
    Build({"jpg", "txt", "jpg", "pdf"});
    auto window = Open();
    QTreeWidget* tree = window->GetClsView();
    const auto jpg = tree->findItems("JPG Files", Qt::MatchExactly, 1);
    ASSERT_EQ(jpg.size(), 1);
    jpg[0]->setSelected(true);
    window->ClsSetFilters();
    ASSERT_TRUE(window->IsFilterActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->IsDisplayActive(); }, 10000));
    // The display marks the first matching file of each set it keeps.
    uint64_t marked = 0;
    // Counts the marks in the report itself, so the expected number comes from the data and not
    // from an assumption about the filter.
    for (const auto& set : *m_report.GetSetList())
        for (const auto& file : *set.GetData()->GetFileList())
            marked += file.GetData()->IsFiltered() ? 1 : 0;
    ASSERT_GT(marked, 0u);
    Counts counts;
    bool bars = false;
    RunChart(window.get(), 100, &counts, &bars);
    // The chart has only the filtered category, and its count is that of the marked files, not of
    // all four jpg files.
    EXPECT_EQ(counts, (Counts{{"JPG Files", marked}}));
}

TEST_F(ResultsChartsTest, AYearChartHasSixteenBarsEndingWithThisYear) {
    ZOA_DATE today{};
    ZOA_GetCurrentDate(&today);
    // One set this year, one three years ago, one long before the sixteen years shown.
    Build({"jpg", "txt", "pdf"}, {today.year, today.year - 3, today.year - 30});
    auto window = Open();
    Counts counts;
    std::vector<std::string> order;
    bool bars = false;
    RunChart(window.get(), 117, &counts, &bars, &order);
    EXPECT_TRUE(bars);
    // The year outside the sixteen shown is left out.
    ASSERT_EQ(order.size(), 16u);
    EXPECT_EQ(order.front(), std::to_string(today.year - 15));
    EXPECT_EQ(order.back(), std::to_string(today.year));
    EXPECT_EQ(counts[std::to_string(today.year)], 2u);
    EXPECT_EQ(counts[std::to_string(today.year - 3)], 2u);
    // Reading a missing name from the map would also give 0; it is the sixteen names checked above
    // that show the empty years have bars.
    EXPECT_EQ(counts[std::to_string(today.year - 1)], 0u);
}

TEST_F(ResultsChartsTest, AUserChartFirstLooksUpTheOwnersOfTheFiles) {
    norv::test::TempDir tree;
    // Real files are needed here because the owners are read from the disk. The text is 10 bytes
    // long, matching the size given to the report below.
    norv::test::WriteFile(tree / "a.jpg", "same bytes");
    norv::test::WriteFile(tree / "b.jpg", "same bytes");
    ZOA_DupSet* set = nullptr;
    ASSERT_TRUE(m_report.AddSet(&set));
    set->SetFileSize(10);
    for (const char* name : {"a.jpg", "b.jpg"}) {
        ZOA_DupFile* file = nullptr;
        ASSERT_TRUE(set->AddFile(ZOA_NO_ID, &file));
        file->SetName(name);
        // The files are entered under the temporary directory, so that the path built from
        // directory and name leads to them.
        file->SetDirId(m_report.GetPathHash()->GetPathId(tree.path().c_str()));
        file->SetFileSize(10);
    }
    m_report.AddDupSets();
    m_report.SetDupFiles(2);
    m_report.SetTotalFiles(2);
    // The report starts without owners; the flag is checked again at the end, because the chart
    // has to have turned it on.
    ASSERT_EQ(m_report.GetShowUsers(), 0);
    char owner[ZOA_MAX_NAME];
    uint32_t error = 0;
    // The owner depends on the account that runs the test, so the expected name is looked up, not
    // written down.
    ASSERT_TRUE(ZOA_GetFileUser((tree / "a.jpg").c_str(), owner, sizeof owner, &error));
    auto window = Open();
    Counts counts;
    bool bars = true;
    RunChart(window.get(), 103, &counts, &bars);
    EXPECT_EQ(counts, (Counts{{owner, 2}}));
    EXPECT_EQ(m_report.GetShowUsers(), 1);
}

TEST_F(ResultsChartsTest, ClosingTheProgressEarlyStillShowsTheChartsSoFar) {
    // 3000 sets with two files each make 6000 files, enough work for the progress window to have a
    // chance to appear.
    Build(std::vector<std::string>(3000, "jpg"));
    auto window = Open();
    bool closedEarly = false;
    uint64_t charted = 0;
    // The progress window may be gone before it is seen.
    norv::test::ModalScript progress;
    // Rejecting the progress window stops the counting early; the flag records whether that
    // happened.
    progress.On<ZOA_FilterProgressDlg>("progress", [&](ZOA_FilterProgressDlg* dialog) {
        closedEarly = true;
        dialog->reject();
    });
    bool taken = false;
    WhenModalOf<ZOA_ChartDlg>([&](ZOA_ChartDlg* chart) {
        taken = true;
        for (const auto& slice : chart->GetChart(1)->slices)
            charted += slice.value;
        chart->reject();
    });
    window->ChartsMenuTriggered(ChartAction(window.get(), 100));
    EXPECT_TRUE(taken);
    // Both outcomes are accepted. A stopped run may have counted any part of the 6000 files, but a
    // run that was not stopped has to have counted them all.
    EXPECT_LE(charted, 6000u);
    if (!closedEarly) {
        EXPECT_EQ(charted, 6000u);
    }
}

TEST_F(ResultsChartsTest, EmptyReportsSaySoInsteadOfCharts) {
    // Open cannot be used here: it waits for rows in the category panel, and an empty report never
    // gives any.
    auto window =
        std::make_unique<ZOA_DupResultsDlg>(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &m_report);
    ASSERT_EQ(window->UpdateDialog(), 1);
    norv::test::MessageRecorder messages;
    // Neither call has a chart handler waiting; both must end in a message, and the list below
    // also checks their order.
    window->ChartsMenuTriggered(ChartAction(window.get(), 100));
    window->ViewSlides();
    EXPECT_EQ(messages.Messages(),
              (QStringList{"Message: No data to display.", "Message: No slides to display."}));
}

TEST_F(ResultsChartsTest, SlidesShowTwoChartsOfEachChosenMode) {
    Build({"jpg", "txt", "jpg"});
    auto window = Open();
    int slideCount = 0;
    std::vector<std::string> titles;
    WhenModalOf<ZOA_SlidesSelectDlg>([](ZOA_SlidesSelectDlg* select) {
        QListWidget* list = select->GetList();
        for (int i = 0; i < list->count(); ++i) {
            const uint32_t mode = list->item(i)->data(Qt::UserRole).toUInt();
            // The entries not wanted are unchecked explicitly, so the result does not depend on
            // which ones the window checks by default.
            list->item(i)->setCheckState(mode == 100 || mode == 118 ? Qt::Checked : Qt::Unchecked);
        }
        select->accept();
    });
    // Installed up front together with the handler above, because ViewSlides opens the selection
    // first and then the slides within one call.
    WhenModalOf<ZOA_SlidesView>([&](ZOA_SlidesView* slides) {
        slideCount = slides->GetSlideCount();
        for (int i = 0; i < slideCount; ++i)
            titles.push_back(slides->GetSlide(i)->title);
        slides->reject();
    });
    window->ViewSlides();
    // Two chosen modes with two charts each, disk space before number of files, in the order of
    // the modes.
    EXPECT_EQ(slideCount, 4);
    EXPECT_EQ(titles, (std::vector<std::string>{"Duplicate Disk Space Per File Extension",
                                                "Number of Duplicates Per File Extension",
                                                "Duplicate Disk Space Per Modification Year",
                                                "Number of Duplicates Per Modification Year"}));
}

} // namespace
