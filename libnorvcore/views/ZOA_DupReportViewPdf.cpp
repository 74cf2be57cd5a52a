// The PDF analyses of a report view: hosts or users (a table and two pie charts) and history (two
// line charts of one history chart). The document stays in memory until it saves, so a failed run
// leaves no file.
#include "views/ZOA_DupReportView.h"

#include "zoa/core/ZOA_Report.h"
#include "zoa/documents/ZOA_PdfDocument.h"
#include "zoa/documents/ZOA_PdfLineChart.h"
#include "zoa/documents/ZOA_PdfPieChart.h"
#include "zoa/documents/ZOA_PdfTable.h"
#include "zoa/text/ZOA_Format.h"
#include "zoa/text/ZOA_Text.h"
#include "zoa/text/ZOA_Time.h"
#include "zum/config/ZUM_Config.h"
#include "zum/records/ZOA_CatList.h"

#include <cstdio>
#include <string>

namespace {

constexpr const char* kPdfKeywords = "Duplicate Files, Duplicate Files Finder, Duplicate Files Cleaner";

// The texts of one category analysis.
struct CategoryTexts {
    // Prefixes every error report of the run, so the log names the public entry point although
    // hosts and users share one implementation.
    const char* method; // "ZOA_DupReportView::SaveHostsReport"
    const char* title;  // header left and table title
    const char* column; // first column
    const char* spaceChart;
    const char* filesChart; // also the document title
    const char* noun;       // "hosts" in the table texts
};

// The initializers are positional, so their order must follow the fields of CategoryTexts; all the
// fields are const char*, so a swapped pair would still compile.
constexpr CategoryTexts kHostTexts = {
    "ZOA_DupReportView::SaveHostsReport", "Hosts Analysis Report",    "Host Name",
    "Duplicate Disk Space Per Host",      "Duplicate Files Per Host", "hosts"};
constexpr CategoryTexts kUserTexts = {
    "ZOA_DupReportView::SaveUsersReport", "Users Analysis Report",    "User Name",
    "Duplicate Disk Space Per User",      "Duplicate Files Per User", "users"};

// Header and footer texts, then Init; 0 (reported) when Init fails.
int startDocument(ZOA_PdfDocument* document, ZUM_Config* config, const char* reportTitle, uint32_t mode,
                  const char* documentTitle, const char* method) {
    char today[ZOA_MAX_NAME] = {};
    ZOA_GetDateStringEx(today, sizeof today, "-");
    // A null config is accepted: the product name and the vendor text then become empty strings,
    // and the document is still made.
    const char* product = config ? config->GetProductName() : "";
    document->SetHeaderLeft(reportTitle);
    document->SetHeaderRight(today);
    document->SetFooterLeft(product);
    document->SetFooterRight(config ? config->GetReportVendorInfo() : "");
    if (!document->Init(mode, documentTitle, product, kPdfKeywords)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "%s: Cannot init PDF document.", method);
        return 0;
    }
    return 1;
}

// A null or empty file name fails before Save is called. The report prints an empty string for a
// null name, because %s must not receive a null pointer.
int saveDocument(ZOA_PdfDocument* document, const char* fileName, const char* method) {
    if (!fileName || !*fileName || !document->Save(fileName)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "%s: Cannot save PDF document - %s", method, fileName ? fileName : "");
        return 0;
    }
    return 1;
}

// Draws one pie from the named values and closes it before returning, so the next chart starts
// after this one has been destroyed. A refused value ends the run without a report from here; a
// failed Close is reported under the caller's method name.
int addPie(ZOA_PdfDocument* document, const char* title, uint32_t measure, const ZOA_List<uint64_t>& values,
           const char* method) {
    ZOA_PdfPieChart chart(document, title, measure, 0, 0);
    // Items with the value zero get no slice: 5, 0 and 3 add two slices. The conversion to double
    // is exact up to 2^53; larger values may be rounded.
    for (const ZOA_ListItem<uint64_t>& item : values)
        if (item.GetData() && !chart.AddValue(item.GetName(), static_cast<double>(item.GetData()), 0))
            return 0;
    if (!chart.Close()) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "%s: Cannot close PDF chart", method);
        return 0;
    }
    return 1;
}

} // namespace

int ZOA_DupReportView::SaveHostsReport(ZUM_Config* config, const char* fileName) {
    return SaveCategoryReport(config, fileName, false);
}

int ZOA_DupReportView::SaveUsersReport(ZUM_Config* config, const char* fileName) {
    return SaveCategoryReport(config, fileName, true);
}

// Builds the document in a fixed order: table, space pie, file count pie, then the save. The users
// flag selects both the texts and the list builders, so the two must be switched together. Any
// return before the save discards the local document.
int ZOA_DupReportView::SaveCategoryReport(ZUM_Config* config, const char* fileName, bool users) {
    const CategoryTexts& t = users ? kUserTexts : kHostTexts;
    ZOA_PdfDocument document;
    if (!startDocument(&document, config, t.title, ZOA_PDF_PORTRAIT, t.filesChart, t.method)) return 0;

    ZOA_CatList categories;
    const int built = users ? BuildUserList(&categories) : BuildHostList(&categories);
    // A failed or empty category list only leaves out the table; the pies and the save still
    // follow, so the result 1 does not prove that a table was written.
    if (built && categories.Count() > 0) {
        // The table lives in this inner block, so it is closed and destroyed before the first pie
        // uses the same document.
        ZOA_PdfTable table(&document, t.title, 1);
        // The columns set the order for the cells of each row below: name, duplicates, disk space.
        // A new column needs a matching AddDataText call at the same place.
        if (!table.OpenHeader(18) || !table.AddColumn(0, t.column) || !table.AddColumn(100, "Duplicates") ||
            !table.AddColumn(100, "Disk Space")) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "%s: Cannot open %s table header.", t.method, t.noun);
            return 0;
        }
        if (!table.CloseHeader()) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "%s: Cannot close %s table header.", t.method, t.noun);
            return 0;
        }
        for (const ZOA_ListItem<tagZOA_CAT_INFO*>& item : categories) {
            const tagZOA_CAT_INFO* info = item.GetData();
            char files[ZOA_SHORT_TEXT], space[ZOA_SHORT_TEXT];
            ZOA_FormatCount(info->fileCount, "", files, sizeof files);
            ZOA_FormatSize(info->space, space, sizeof space);
            if (!table.OpenRow() || !table.AddDataText(info->name) || !table.AddDataText(files) ||
                !table.AddDataText(space)) {
                ZOA_REPORT(ZOA_LEVEL_ERROR, "%s: Cannot open %s table row.", t.method, t.noun);
                return 0;
            }
            if (!table.CloseRow()) {
                ZOA_REPORT(ZOA_LEVEL_ERROR, "%s: Cannot close %s table row.", t.method, t.noun);
                return 0;
            }
        }
        if (!table.Close()) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "%s: Cannot close %s table.", t.method, t.noun);
            return 0;
        }
    }

    // Both pies use this list. addPie has read it and closed the first chart before the second
    // build call receives it again.
    ZOA_List<uint64_t> values;
    uint64_t sum = 0;
    // Selector 0 supplies the values drawn as bytes and selector 2 those drawn as counts, so the
    // selector, the title and the measure have to change together.
    if (users)
        BuildChartDataUsers(0, &values, &sum);
    else
        BuildChartDataHosts(0, &values, &sum);
    if (!addPie(&document, t.spaceChart, ZOA_PDF_MEASURE_BYTES, values, t.method)) return 0;
    if (users)
        BuildChartDataUsers(2, &values, &sum);
    else
        BuildChartDataHosts(2, &values, &sum);
    if (!addPie(&document, t.filesChart, ZOA_PDF_MEASURE_COUNT, values, t.method)) return 0;
    return saveDocument(&document, fileName, t.method);
}

int ZOA_DupReportView::SaveHistoryReport(ZUM_Config* config, uint32_t chartId, const char* fileName) {
    constexpr const char* method = "ZOA_DupReportView::SaveHistoryReport";
    ZOA_PdfDocument document;
    if (!startDocument(&document, config, "History Analysis Report", ZOA_PDF_LANDSCAPE,
                       "Duplicate Files History", method))
        return 0;
    // Both charts come from the same chartId; only the selector and the unit differ. A chart whose
    // data cannot be built is left out and the document is still saved, while a drawing failure
    // stops before the save.
    if (!AddHistoryLineChart(chartId, 0, " MB", &document) ||
        !AddHistoryLineChart(chartId, 2, " Files", &document))
        return 0;
    return saveDocument(&document, fileName, method);
}

int ZOA_DupReportView::AddHistoryLineChart(uint32_t chartId, uint32_t files, const char* unitSuffix,
                                           ZOA_PdfDocument* document) {
    ZOA_List<double> values;
    double minimum = 0, maximum = 0, average = 0;
    char title[ZOA_MAX_NAME] = {};
    if (!BuildChartDataHistory(chartId, files, &values, &minimum, &maximum, &average, title, sizeof title)) {
        // The document goes on without this chart.
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportView::AddHistoryLineChart: Cannot build chart data.");
        return 1;
    }
    // The suffix is used for the axis labels and as a %s argument in the legend, so null is
    // replaced once for both.
    const char* suffix = unitSuffix ? unitSuffix : "";
    ZOA_PdfLineChart chart(document, title, 90);
    chart.SetLegendWidth(140);
    chart.SetYLabelsSuffix(suffix);
    // Pads the axis by 10 on both sides without going below zero: values from 4 to 25 give 0 to
    // 35, and values from 25 to 40 give 15 to 50. For values that are not negative the range stays
    // at least 10 wide, even when all of them are equal.
    chart.SetMinValue(minimum - 10 < 0 ? 0 : minimum - 10);
    chart.SetMaxValue(maximum + 10);
    // Rounds to a whole number and adds the axis suffix: 12.6 with " MB" becomes "13 MB". A text
    // longer than the buffer is cut.
    const auto legendValue = [&](const char* label, double value) {
        char text[ZOA_MAX_NAME];
        std::snprintf(text, sizeof text, "%.0f%s", value, suffix);
        chart.AddLegendField(label, text);
    };
    legendValue("Minimum:", minimum);
    legendValue("Maximum:", maximum);
    legendValue("Average:", average);
    // Point labels are "date time".
    const auto legendDates = [&](const ZOA_ListItem<double>* point, const char* timeLabel) {
        if (!point || !point->GetName()) return;
        size_t position = 0;
        char date[ZOA_MAX_NAME] = {}, time[ZOA_MAX_NAME] = {};
        // The shared position lets the second call go on behind the first token, so the label "D
        // T" gives D as date and T as time. Both tokens are read before a field is added, so an
        // incomplete label adds neither.
        if (ZOA_GetToken1(point->GetName(), &position, date, sizeof date) &&
            ZOA_GetToken1(point->GetName(), &position, time, sizeof time)) {
            chart.AddLegendField(timeLabel, time);
            chart.AddLegendField("Date:", date);
        }
    };
    // The first and last points give the period, so the list has to be in time order. With a
    // single point both ends show the same date and time.
    legendDates(values.GetHead(), "From:");
    legendDates(values.GetTail(), "To:");
    for (const ZOA_ListItem<double>& point : values)
        if (!chart.AddValue(point.GetData(), point.GetName() ? point.GetName() : "")) return 0;
    return chart.Close() ? 1 : 0;
}
