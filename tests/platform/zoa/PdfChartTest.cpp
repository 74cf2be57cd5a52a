/*
 * Draws pie and line charts into PDF documents and judges the saved file from outside, by the text
 * pdftotext extracts, the page count and a page rendered by pdftoppm. A chart is built on a
 * document, configured, given its values and closed; the document is then saved once for all its
 * charts. Values that are refused, or folded into a legend's summary, are checked by their absence
 * from the extracted text. The command line tools must be installed for the tests to pass.
 */
#include "support/PdfTestTools.h"
#include "support/TestSupport.h"
#include "zoa/documents/ZOA_PdfDocument.h"
#include "zoa/documents/ZOA_PdfLineChart.h"
#include "zoa/documents/ZOA_PdfPieChart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace norv_pdftest {

using norv::test::ReadFile;
using norv::test::RunCommand;
using norv::test::TempDir;
using norv::test::WriteFile;

// A failed save is only recorded, with its error code, because a fatal assertion cannot be used in
// a function that returns a value; the caller's searches then run on whatever pdftotext printed.
// The final "-" sends the text to standard output, where RunCommand picks it up.
std::string SaveAndReadText(ZOA_PdfDocument& doc, const std::string& pdf) {
    uint32_t error = 0;
    EXPECT_EQ(doc.Save(pdf.c_str(), &error), 1) << error;
    return RunCommand("pdftotext -enc UTF-8 " + norv::test::ShellQuote(pdf) + " -");
}

// Padding to four digits keeps one name from being the start of another: unpadded, a search for
// "slice-1" would also hit "slice-12", and the checks for absent slices would mean nothing.
std::string SliceName(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "slice-%04d", i);
    return name;
}

TEST(PdfPieChart, NoneOneAndThousandsOfSlices) {
    TempDir dir;
    ZOA_PdfDocument doc;
    ASSERT_EQ(doc.Init(0, "Pies", "Norvale", "k"), 1);

    ZOA_PdfPieChart empty(&doc, "Empty Chart", 3, 0, 0);
    ASSERT_EQ(empty.Close(), 1) << "a chart without slices still closes";
    // Closing is final: a second Close and any later AddValue return 0.
    EXPECT_EQ(empty.Close(), 0);
    EXPECT_EQ(empty.AddValue("late", 1, 0), 0);

    ZOA_PdfPieChart one(&doc, "One Slice", 3, 0, 0);
    // 1048576 is 1024 * 1024 and prints as "1.00 MB". As the zero, negative and NaN values below
    // add no slice, this one makes up 100.0% of the pie.
    ASSERT_EQ(one.AddValue("alpha", 1048576.0, 0.0), 1);
    ASSERT_EQ(one.AddValue("zero-slice", 0.0, 0.0), 1) << "a value of 0 is accepted";
    EXPECT_EQ(one.AddValue("negative", -5, 0.0), 0);
    EXPECT_EQ(one.AddValue("nan", std::nan(""), 0.0), 0);
    EXPECT_EQ(one.GetValueCount(), 1u) << "and never becomes a slice";
    ASSERT_EQ(one.Close(), 1);

    ZOA_PdfPieChart many(&doc, "Many Slices", 1, 90, 75);
    EXPECT_EQ(many.GetMaxLegendItems(), 20u);
    many.SetMaxLegendItems(12);
    many.SetValueLabel("Files");
    // The values run from 3000 down to 1, so the legend's 12 slices are the first 12 added and
    // 3000 - 12 = 2988 are summed up. The total is 3000 * 3001 / 2 = 4,501,500.
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ(many.AddValue(SliceName(i).c_str(), 3000.0 - i, i == 0 ? 0.1 : 0.0), 1);
    ASSERT_EQ(many.Close(), 1);

    std::string text = SaveAndReadText(doc, dir / "pie.pdf");
    EXPECT_NE(text.find("Empty Chart"), std::string::npos);
    EXPECT_NE(text.find("No data"), std::string::npos);
    EXPECT_NE(text.find("One Slice"), std::string::npos);
    EXPECT_NE(text.find("alpha"), std::string::npos);
    EXPECT_NE(text.find("1.00 MB"), std::string::npos);
    EXPECT_NE(text.find("100.0%"), std::string::npos);
    EXPECT_EQ(text.find("zero-slice"), std::string::npos);
    // The legend holds 12 slices and sums up the others; the counts are grouped.
    for (int i = 0; i < 12; ++i)
        EXPECT_NE(text.find(SliceName(i)), std::string::npos) << i;
    EXPECT_EQ(text.find(SliceName(12)), std::string::npos);
    EXPECT_NE(text.find("2988 more"), std::string::npos) << text;
    EXPECT_NE(text.find("3,000"), std::string::npos) << "the first slice's count";
    EXPECT_NE(text.find("4,501,500"), std::string::npos) << "the total";
    EXPECT_NE(text.find("Files"), std::string::npos);
}

TEST(PdfPieChart, LegendNeverOutgrowsAPage) {
    TempDir dir;
    ZOA_PdfDocument doc;
    ASSERT_EQ(doc.Init(1, "t", "a", "k"), 1);
    ZOA_PdfPieChart chart(&doc, "Huge Legend", 3, 0, 0);
    // A limit far above the 500 slices leaves the page height as the only thing that can shorten
    // the legend. The slices are all equal, so the checks also expect the first one added to be
    // listed and the last one to be left out.
    chart.SetMaxLegendItems(100000);
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ(chart.AddValue(SliceName(i).c_str(), 1000.0, 0.0), 1);
    ASSERT_EQ(chart.Close(), 1);
    std::string text = SaveAndReadText(doc, dir / "legend.pdf");
    EXPECT_EQ(PdfInfo(dir / "legend.pdf", "Pages"), "1");
    EXPECT_NE(text.find(SliceName(0)), std::string::npos);
    EXPECT_EQ(text.find(SliceName(499)), std::string::npos);
    EXPECT_NE(text.find(" more"), std::string::npos);
}

TEST(PdfLineChart, AxisLimitsSuffixLegendAndLabels) {
    TempDir dir;
    ZOA_PdfDocument doc;
    ASSERT_EQ(doc.Init(1, "History", "Norvale", "k"), 1);

    ZOA_PdfLineChart chart(&doc, "Duplicate Disk Space", 90);
    chart.SetLegendWidth(140);
    chart.SetMinValue(0);
    // The axis is fixed at 0 to 15, which is why "0 MB" and "15 MB" are expected in the text
    // although no value equals either; the value 40 lies above it and is still accepted.
    chart.SetMaxValue(15);
    chart.SetYLabelsSuffix(" MB");
    EXPECT_STREQ(chart.GetYLabelsSuffix(), " MB");
    ASSERT_EQ(chart.AddLegendField("Minimum:", "3 MB"), 1);
    ASSERT_EQ(chart.AddLegendField("Maximum:", "5 MB"), 1);
    ASSERT_EQ(chart.AddLegendField("Average:", "4 MB"), 1);
    const double values[] = {3, 4.5, 5, 3.5, 40 /* clipped at the top */};
    const char* labels[] = {"2024-05-01", "2024-05-02", "2024-05-03", "2024-05-04", "2024-05-05"};
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(chart.AddValue(values[i], labels[i]), 1);
    // A refused value must not leave its label behind either. The search for "inf" at the end
    // relies on no other text in this document containing those three letters.
    EXPECT_EQ(chart.AddValue(std::numeric_limits<double>::infinity(), "inf"), 0);
    ASSERT_EQ(chart.Close(), 1);

    // Thirty-one days of zeros with a far-off axis: still drawn, labels thinned out.
    ZOA_PdfLineChart days(&doc, "Created Disk Space During Last 30 Days", 100);
    // Both limits are finite, but their difference, 2e308, is beyond the largest double (about
    // 1.8e308) and becomes infinity. Scaling code that divides by the range has to cope with that.
    days.SetMinValue(-1e308);
    days.SetMaxValue(1e308);
    for (int d = 0; d <= 30; ++d)
        ASSERT_EQ(days.AddValue(0, std::to_string(d).c_str()), 1);
    ASSERT_EQ(days.Close(), 1);

    ZOA_PdfLineChart none(&doc, "Empty History", 100);
    ASSERT_EQ(none.Close(), 1);

    std::string text = SaveAndReadText(doc, dir / "line.pdf");
    for (const char* word :
         {"Duplicate Disk Space", "0 MB", "3 MB", "15 MB", "Minimum:", "Maximum:", "Average:", "5 MB",
          "2024-05-01", "2024-05-05", "Created Disk Space During Last 30 Days", "Empty History", "No data"})
        EXPECT_NE(text.find(word), std::string::npos) << word << "\n" << text;
    EXPECT_EQ(text.find("inf"), std::string::npos);
}

// One chart page rendered to PNG; kept in NORV_ARTEFACT_DIR when that is set.
TEST(PdfCharts, ChartPageRendersToAPicture) {
    TempDir dir;
    ZOA_PdfDocument doc;
    doc.SetHeaderLeft("Duplicate Files Report");
    doc.SetHeaderRight("2024-05-17");
    doc.SetFooterLeft("Norvale v16.9.26");
    doc.SetFooterRight("https://norvale.example/");
    ASSERT_EQ(doc.Init(1, "Charts", "Norvale", "k"), 1);
    ZOA_PdfPieChart pie(&doc, "Duplicate Disk Space Per File Extension", 3, 0, 75);
    const char* names[] = {"jpg", "mp4", "pdf", "docx", "zip", "png", "iso", "txt"};
    // Sizes fall with the square of the position: 5e9, 1.25e9, about 5.6e8 and so on, giving a few
    // large slices and a long tail. The temporary name lives only until the AddValue call has
    // finished.
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(pie.AddValue(i < 8 ? names[i] : SliceName(i).c_str(), 5e9 / (i + 1) / (i + 1), 0.0), 1);
    ASSERT_EQ(pie.Close(), 1);
    ZOA_PdfLineChart line(&doc, "Modified Files During Last 30 Days", 100);
    line.SetLegendWidth(140);
    line.SetMinValue(0);
    line.SetMaxValue(60);
    line.SetYLabelsSuffix(" Files");
    ASSERT_EQ(line.AddLegendField("Total:", "512 Files"), 1);
    ASSERT_EQ(line.AddLegendField("From:", "2024-05-17"), 1);
    // The curve stays between 5 and 45, inside the axis of 0 to 60, so nothing is clipped in the
    // picture.
    for (int d = 0; d <= 30; ++d)
        ASSERT_EQ(line.AddValue(25 + 20 * std::sin(d / 4.0), std::to_string(d).c_str()), 1);
    ASSERT_EQ(line.Close(), 1);
    const std::string pdf = dir / "charts.pdf";
    ASSERT_EQ(doc.Save(pdf.c_str()), 1);
    ASSERT_EQ(PdfInfo(pdf, "Pages"), "2");
    int status = -1;
    // With -singlefile the output is named exactly page.png, without a page number added. Only
    // page 1 of the 2 is rendered.
    RunCommand("pdftoppm -r 50 -png -f 1 -l 1 -singlefile " + norv::test::ShellQuote(pdf) + " " +
                   norv::test::ShellQuote(dir / "page"),
               &status);
    ASSERT_EQ(status, 0);
    std::string png = ReadFile(dir / "page.png");
    // A PNG file starts with the byte 0x89 followed by the letters PNG, hence the offset of 1.
    EXPECT_EQ(png.substr(1, 3), "PNG");
    if (const char* keep = std::getenv("NORV_ARTEFACT_DIR"))
        WriteFile(std::string(keep) + "/chart-page.png", png);
}

} // namespace norv_pdftest
