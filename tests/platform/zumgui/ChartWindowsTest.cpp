// The chart windows and the slide show: what a chart keeps of a category table (the largest
// values and "Others" for a pie, every value in time order for bars), what the windows draw, and
// how the slide selection and the slides are stepped through.
#include "support/GuiTestApp.h"
#include "zum/classify/ZOA_CatReport.h"
#include "zum/classify/ZOA_ChartList.h"
#include "zumgui/charts/ChartModelBuilder.h"
#include "zumgui/charts/ChartPainter.h"
#include "zumgui/charts/ChartView.h"
#include "zumgui/charts/ZOA_BarsChartDlg.h"
#include "zumgui/charts/ZOA_ChartDlg.h"
#include "zumgui/charts/ZOA_SlidesSelectDlg.h"
#include "zumgui/charts/ZOA_SlidesView.h"

#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Values = std::vector<std::pair<std::string, uint64_t>>;

// A category report holding the given categories; each value is both the space and the file count
// times ten, so the two charts of one table differ.
void Fill(ZOA_CatReport* report, const Values& values) {
    // A failed ASSERT leaves only this function, not the test that called it, so the test would go
    // on with a partly filled report.
    ASSERT_TRUE(report->Init());
    for (const auto& [name, value] : values) {
        tagZOA_CLS_CATEGORY* category = nullptr;
        ASSERT_TRUE(report->GetCategory(name.c_str(), &category, 0));
        category->space = value;
        // Integer division: 3000000 bytes of space give 300000 files, and a value below 10 gives
        // none.
        category->fileCount = static_cast<uint32_t>(value / 10);
    }
}

// The names stay in the model's order, so comparing the result with a list also checks the
// sorting.
std::vector<std::string> Names(const norv::ChartModel& model) {
    std::vector<std::string> names;
    for (const norv::ChartSlice& slice : model.slices)
        names.push_back(slice.name);
    return names;
}

// Pixels within a small distance of the colour.
int CountColor(const QImage& image, QColor color, const QRect& area) {
    // The bottom and right of a QRect are its last row and column, hence the <= in both loops.
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - color.red()) <= 6 && std::abs(c.green() - color.green()) <= 6 &&
                std::abs(c.blue() - color.blue()) <= 6)
                ++count;
        }
    return count;
}

// Clearly blue pixels: the bars' fill.
int CountBlue(const QImage& image, const QRect& area) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // White and grey have about as much red as blue, so the required difference of more
            // than 60 keeps background, grid and text in those tones out of the count.
            if (c.blue() > 140 && c.blue() - c.red() > 60) ++count;
        }
    return count;
}

TEST(ChartModelTest, BarsFollowTheTimeScaleOfTheirNames) {
    // Plain sorting by name would fail here: it puts "Jan-2025" before "Mar-2024", "Sat" before
    // "Wed" and "2 - 7 Days Ago" before "Today".
    const std::vector<std::vector<std::string>> ordered = {
        {"2009", "2010", "2015", "2024"},
        {"Dec-2023", "Jan-2024", "Mar-2024", "Jan-2025"},
        {"00", "07", "12", "23"},
        {"Mon", "Wed", "Sat", "Sun"},
        {"in the Future", "Today", "Yesterday", "2 - 7 Days Ago", "8 - 14 Days Ago", "1 - 3 Months Ago",
         "6 - 12 Months Ago", "1 - 2 Years Ago", "3 - 5 Years Ago", "More Than 5 Years Ago"},
        {"Created Today", "Created 15 - 30 Days Ago", "Created More Than 5 Years Ago"},
        {"Modified Jan-2024", "Modified Feb-2024"},
        // Names on no scale go last, by name.
        {"2020", "Others", "Unknown"},
    };
    for (const auto& names : ordered) {
        std::vector<norv::ChartSlice> slices;
        // The slices go in backwards and all have the value 1, so the right order can come only
        // from their names.
        for (auto it = names.rbegin(); it != names.rend(); ++it)
            slices.push_back(norv::ChartSlice{*it, 1, 0});
        norv::ChartModelBuilder::SortByScale(&slices);
        std::vector<std::string> sorted;
        for (const auto& slice : slices)
            sorted.push_back(slice.name);
        EXPECT_EQ(sorted, names);
    }
}

TEST(ChartModelTest, APieKeepsTheLargestAndSumsTheRestIntoOthers) {
    ZOA_CatReport report;
    Values values;
    uint64_t total = 0;
    // The values run from 1000 to 13000 and add up to 91000. The empty category added afterwards
    // changes neither the total nor the "Others" sum.
    for (int i = 1; i <= 13; ++i) {
        values.emplace_back("C" + std::to_string(i), 1000u * i);
        total += 1000u * i;
    }
    values.emplace_back("Empty", 0);
    Fill(&report, values);
    norv::ChartModel model;
    // The 0 selects the disk space; the second half of the test passes 1 for the file count. The
    // false asks for a pie, which cuts the table down to its largest values.
    ASSERT_TRUE(norv::ChartModelBuilder::FromCategories(report.GetCatHash(), 0, false, &model));
    // Nine categories keep a slice of their own, C13 down to C5, and the tenth slice is "Others".
    // It stands last whatever its size: its 10000 is more than C5 to C9 have.
    ASSERT_EQ(model.slices.size(), 10u);
    EXPECT_EQ(model.slices[0].name, "C13");
    EXPECT_EQ(model.slices[8].name, "C5");
    EXPECT_EQ(model.slices[9].name, "Others");
    EXPECT_EQ(model.slices[9].value, 10000u); // C1 ... C4
    EXPECT_EQ(model.total, total);
    // A category counts the originals too; the total says so.
    EXPECT_EQ(model.totalLabel, "All Files of the Sets");
    double percents = 0;
    for (const auto& slice : model.slices)
        percents += slice.percent;
    // The shares are floating-point numbers, so their sum is compared with a small tolerance.
    EXPECT_NEAR(percents, 100.0, 1e-9);

    // A few categories: all of them, no "Others"; the file-count chart reads the counts.
    ZOA_CatReport few;
    Fill(&few, {{"A", 100}, {"B", 300}});
    // The same model object is filled again, so the ten slices of the first chart must be
    // replaced, not added to.
    ASSERT_TRUE(norv::ChartModelBuilder::FromCategories(few.GetCatHash(), 1, false, &model));
    EXPECT_EQ(Names(model), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(model.slices[0].value, 30u);
    // The counts are 10 and 30 files, so B has 30 of 40, which is 75 percent.
    EXPECT_DOUBLE_EQ(model.slices[0].percent, 75.0);
    EXPECT_EQ(model.FormatValue(1234567), "1,234,567");
}

TEST(ChartWindowTest, APieWindowHasATabPerChartAndDrawsSlicesInProportion) {
    ZOA_CatReport report;
    Fill(&report, {{"JPG Files", 3000000}, {"MP4 Files", 1000000}});
    ZOA_ChartDlg window(nullptr, nullptr);
    EXPECT_EQ(window.FillDialog(), 0); // nothing added yet
    // Both charts read the same category table. The number before the last argument tells them
    // apart: 0 for the space, 1 for the file count.
    ASSERT_NE(window.AddChart("Duplicate Disk Space Per File Extension", nullptr, "2026/12/01", "10:00:00",
                              "host", "x", report.GetCatHash(), "File Extension", 0, "Duplicate Disk Space"),
              0);
    ASSERT_NE(window.AddChart("Number of Duplicates Per File Extension", nullptr, "2026/12/01", "10:00:00",
                              "host", "x", report.GetCatHash(), "File Extension", 1,
                              "Number Of Duplicate Files"),
              0);
    // A chart without a category table is refused, and the count of two tabs below shows that it
    // left nothing behind.
    EXPECT_EQ(window.AddChart("t", nullptr, "", "", "", "x", nullptr, "", 0, "v"), 0);
    ASSERT_EQ(window.FillDialog(), 1);
    ASSERT_EQ(window.GetTabs()->count(), 2);
    EXPECT_EQ(window.GetTabs()->tabText(1), "Number Of Duplicate Files");
    EXPECT_EQ(window.GetChart(1)->slices[0].value, 300000u);

    window.resize(900, 560);
    window.show();
    // The window must be on screen and laid out before its picture is taken, or the grabbed tab
    // might not have its final size.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Only the current tab is grabbed. That is the first one, so the colours are looked up in
    // chart 0.
    const QImage image = window.GetTabs()->currentWidget()->grab().toImage();
    const norv::ChartModel& model = *window.GetChart(0);
    const int first = CountColor(image, norv::ChartPainter::SliceColor(model, 0), image.rect());
    const int second = CountColor(image, norv::ChartPainter::SliceColor(model, 1), image.rect());
    // Stops the test before the division below if the smaller slice was not drawn.
    ASSERT_GT(second, 500);
    // Three quarters against one quarter of the pie (the legend's swatches and edges aside).
    EXPECT_NEAR(double(first) / second, 3.0, 0.45);

    // The picture saved from the window is the chart.
    QTemporaryDir dir;
    const QString path = dir.filePath("chart.png");
    // The file is loaded again as a picture and searched for the first slice's colour, so an empty
    // or blank image would not pass.
    ASSERT_EQ(window.SaveImage(path), 1);
    QImage saved(path);
    ASSERT_FALSE(saved.isNull());
    EXPECT_GT(CountColor(saved, norv::ChartPainter::SliceColor(model, 0), saved.rect()), 500);
}

TEST(ChartWindowTest, BarsStandInTimeOrderWithEmptyYearsLeftBlank) {
    ZOA_CatReport report;
    Values values;
    // The years 2009 to 2016 get 0. From 2017 the value grows by 1048576 a year, up to eight times
    // that for 2024.
    for (int year = 2009; year <= 2024; ++year)
        values.emplace_back(std::to_string(year), year >= 2017 ? 1048576u * (year - 2016) : 0u);
    // Whole pairs change places, 2012 with 2021, so each name keeps its value and only the order
    // in the table is disturbed.
    std::swap(values[3], values[12]); // the table's order does not matter
    Fill(&report, values);
    ZOA_BarsChartDlg window(nullptr, nullptr);
    ASSERT_NE(window.AddChart("Duplicate Disk Space Per Creation Year", nullptr, "2024/12/01", "10:00:00",
                              "host", "x", report.GetCatHash(), "Creation Year", 0, "Duplicate Disk Space",
                              1),
              0);
    ASSERT_EQ(window.FillDialog(), 1);
    const norv::ChartModel& model = *window.GetChart(0);
    // All sixteen years stay, the eight empty ones too. Dropping them would close the gap and make
    // the time axis wrong.
    ASSERT_EQ(model.slices.size(), 16u);
    EXPECT_EQ(model.slices.front().name, "2009");
    EXPECT_EQ(model.slices.back().name, "2024");
    EXPECT_TRUE(model.bars);

    auto* view = dynamic_cast<norv::ChartView*>(window.GetTabs()->widget(0));
    ASSERT_NE(view, nullptr);
    // The view draws into an image of a fixed size, so this test never shows the window and the
    // pixel areas below do not depend on the screen.
    const QImage image = view->Render(QSize(820, 460));
    // The plot spans the left part; its first half (2009-2016) holds no bar, its second half does.
    const int plotRight = 820 * 3 / 5;
    // plotRight is 492, so this area covers x from 90 to 225 and the next one 266 to 471. The
    // strip between them keeps a bar near the middle from being counted on the wrong side.
    EXPECT_EQ(CountBlue(image, QRect(90, 100, plotRight / 2 - 110, 300)), 0);
    EXPECT_GT(CountBlue(image, QRect(plotRight / 2 + 20, 100, plotRight / 2 - 40, 300)), 1000);
}

TEST(SlidesTest, TheSelectionGivesTheCheckedModesInOrder) {
    // Mode 117 stands before 103, so a selection that sorted its modes would be noticed.
    ZOA_List<uint32_t> modes;
    for (uint32_t mode : {100u, 101u, 117u, 103u})
        modes.AddItemToTail(mode);
    ZOA_SlidesSelectDlg select(nullptr);
    ASSERT_EQ(select.FillDialog(&modes, 0), 1);
    QListWidget* list = select.GetList();
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->item(2)->text(), "Duplicate Files Per Creation Year");
    list->item(1)->setCheckState(Qt::Unchecked);
    // The list that filled the dialog also takes the result: its four modes are replaced by the
    // three still checked.
    ASSERT_EQ(select.GetReportData(&modes), 1);
    std::vector<uint32_t> chosen;
    for (const auto& item : modes)
        chosen.push_back(item.GetData());
    EXPECT_EQ(chosen, (std::vector<uint32_t>{100, 117, 103}));

    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(Qt::Unchecked);
    // With nothing checked the dialog cannot be accepted, and GetReportData called directly
    // refuses as well.
    EXPECT_FALSE(select.GetOkButton()->isEnabled());
    EXPECT_EQ(select.GetReportData(&modes), 0);
    EXPECT_EQ(modes.Count(), 3u); // left as it was
    ZOA_List<uint32_t> empty;
    EXPECT_EQ(select.FillDialog(&empty, 0), 0);
}

TEST(SlidesTest, OneSlidePerChartSteppedByButtonsAndKeys) {
    ZOA_CatReport extensions;
    Fill(&extensions, {{"JPG Files", 500}, {"TXT Files", 100}});
    ZOA_CatReport years;
    // The years are out of order and 2023 is empty, which tests both the sorting and the keeping
    // of empty years in a slide.
    Fill(&years, {{"2024", 10}, {"2022", 30}, {"2023", 0}});
    ZOA_ChartList charts;
    ASSERT_TRUE(charts.AddChart(100, "Duplicate Disk Space Per File Extension", "d", "t", "h", nullptr,
                                &extensions, "File Extension", 0, "Duplicate Disk Space"));
    ASSERT_TRUE(charts.AddChart(117, "Duplicate Disk Space Per Creation Year", "d", "t", "h", nullptr, &years,
                                "Creation Year", 0, "Duplicate Disk Space"));
    // The view gets a pointer to the chart list, so the list is declared first and outlives it.
    ZOA_SlidesView slides(nullptr, nullptr, &charts);
    ASSERT_EQ(slides.Fill(), 1);
    ASSERT_EQ(slides.GetSlideCount(), 2);
    // Both charts were added with the same number 0 for the space, so whether a slide shows a pie
    // or bars follows from the rest of what was added.
    EXPECT_FALSE(slides.GetSlide(0)->bars);
    ASSERT_TRUE(slides.GetSlide(1)->bars);
    EXPECT_EQ(Names(*slides.GetSlide(1)), (std::vector<std::string>{"2022", "2023", "2024"}));
    // The label counts from 1, while GetCurrentSlide counts from 0.
    EXPECT_EQ(slides.GetPositionLabel()->text(), "Slide 1 of 2");

    QTest::keyClick(&slides, Qt::Key_Right);
    EXPECT_EQ(slides.GetCurrentSlide(), 1);
    // The view's model is checked as well as the index, so a step that changed only the number
    // would fail.
    EXPECT_EQ(slides.GetView()->GetModel().title, "Duplicate Disk Space Per Creation Year");
    QTest::keyClick(&slides, Qt::Key_Right); // stays on the last
    EXPECT_EQ(slides.GetCurrentSlide(), 1);
    QTest::keyClick(&slides, Qt::Key_Home);
    EXPECT_EQ(slides.GetCurrentSlide(), 0);

    ZOA_ChartList none;
    ZOA_SlidesView empty(nullptr, nullptr, &none);
    // An empty chart list gives no slides, and Fill reports that with 0.
    EXPECT_EQ(empty.Fill(), 0);
}

} // namespace
