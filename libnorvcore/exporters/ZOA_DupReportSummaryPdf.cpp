/*
 * Lays the summary out as a PDF through one shared m_document. Init prepares the document, the
 * block methods append tables and charts to it, and SaveReport writes it to a file at the end.
 * AddIndex puts the summary, hosts and reports blocks in that order. AddSummary is the only block
 * here that adds a page itself; the others draw into the document as they find it. The methods
 * give 0 on failure, and a caller should then stop, since the document may hold an unfinished
 * block.
 */
#include "exporters/ZOA_DupReportSummaryPdf.h"

#include "model/ZOA_DupReport.h"
#include "model/ZOA_DupStats.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/documents/ZOA_PdfLineChart.h"
#include "zoa/documents/ZOA_PdfPieChart.h"
#include "zoa/documents/ZOA_PdfTable.h"
#include "zoa/text/ZOA_Time.h"

#include <algorithm>
#include <cinttypes>
#include <string>

namespace {

// This is 86,400 seconds times 10,000,000, so one unit of absolute time is 100 nanoseconds.
constexpr uint64_t kAbsTimePerDay = 864000000000ull;

// Copies by the stored length, and a field without a value becomes an empty string. The result
// owns its text, so its c_str() is valid only as long as the returned string lives.
std::string pdfFieldValue(const ZOA_Field* field) {
    return field->GetValue() ? std::string(field->GetValue(), field->GetValueLength()) : std::string();
}

// The date and time texts of an absolute time.
void pdfDateTime(uint64_t absTime, char* date, size_t dateSize, char* time, size_t timeSize) {
    // Both structures start zeroed. The absolute time is split into day and clock first, because
    // the two formatters each take only their own half.
    ZOA_DATE day{};
    ZOA_TIME clock{};
    ZOA_ConvertAbsTime(absTime, &day, &clock);
    ZOA_FormatDateString(&day, 0, "-", date, dateSize);
    ZOA_FormatTimeString(&clock, time, timeSize);
}

} // namespace

ZOA_DupReportSummaryPdf::ZOA_DupReportSummaryPdf(ZUM_Config* config, ZOA_DupConfigUser* userConfig,
                                                 ZOA_ConfigObj* params, ZOA_VirtualEvent* stopEvent)
    : ZOA_DupReportSummary(config, userConfig, params, stopEvent) {}

ZOA_DupReportSummaryPdf::~ZOA_DupReportSummaryPdf() = default;

// Must succeed before any block is added or the document is saved. A null title becomes an empty
// text both in the page header and in the document's own title.
int ZOA_DupReportSummaryPdf::Init(const char* title, uint32_t flags, uint32_t days) {
    SetChartFlags(flags);
    SetHistoryDays(days);
    char today[ZOA_SHORT_TEXT];
    m_document.SetHeaderLeft(title ? title : "");
    m_document.SetHeaderRight(ZOA_GetDateStringEx(today, sizeof today, "-"));
    m_document.SetFooterLeft(GetProductDisplayName());
    m_document.SetFooterRight(GetProductPageUrl());
    if (!m_document.Init(ZOA_PDF_PORTRAIT, title ? title : "", GetProductDisplayName(),
                         "Duplicate Files, Duplicate Files Finder, Duplicate Files Cleaner")) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportSummaryPdf::Init: Cannot init PDF document.");
        return 0;
    }
    return 1;
}

int ZOA_DupReportSummaryPdf::SaveReport(const char* file) {
    // The stop is checked before anything is written, so a stop request leaves no new file even
    // when the document is complete.
    if (IsStopRequested()) {
        ZOA_REPORT(ZOA_LEVEL_WARNING,
                   "ZOA_DupReportSummaryPdf::SaveReport: stopped, no PDF document saved - %s",
                   file ? file : "");
        return 0;
    }
    uint32_t error = 0;
    // Save is not tried on a document that was never initialised, so a failed Init also ends here
    // with 0 and a message.
    if (!m_document.IsInitialized() || !m_document.Save(file, &error)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportSummaryPdf::SaveReport: Cannot save PDF document - %s",
                   file ? file : "");
        return 0;
    }
    return 1;
}

int ZOA_DupReportSummaryPdf::AddIndex(ZOA_ConfigObj* summary, ZOA_DupStats* stats,
                                      ZOA_List<ZOA_DupReportInfo*>* reports) {
    // The chain keeps the blocks in order and stops at the first failure. The summary has to come
    // first because it adds the page that the two tables after it follow on.
    return AddSummary(ZOA_SUMMARY_TITLE, summary) && AddHosts("Servers and NAS Storage Devices", stats) &&
                   AddReports("Duplicate Files Search Reports", reports)
               ? 1
               : 0;
}

// Starts a new page and fills it with a two-column table of the object's plain fields. The table
// calls have a fixed order, which the other tables here follow too: open the header, add the
// columns, close the header, then open, fill and close each row, and close the table last.
int ZOA_DupReportSummaryPdf::AddSummary(const char* title, ZOA_ConfigObj* object) {
    if (!m_document.AddPage()) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportSummaryPdf::AddSummary: Cannot add PDF document page.");
        return 0;
    }
    ZOA_PdfTable table(&m_document, title, 0);
    if (!table.OpenHeader(18) || !table.AddColumn(140, "Property") || !table.AddColumn(160, "Value")) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportSummaryPdf::AddSummary: Cannot open PDF table header.");
        return 0;
    }
    if (!table.CloseHeader()) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportSummaryPdf::AddSummary: Cannot close PDF table header.");
        return 0;
    }
    // A null object gives a table with headings and no rows. Nested objects are skipped, as they
    // have no single value to show.
    for (const ZOA_Field* field = object ? object->GetHead() : nullptr; field; field = field->GetNext()) {
        if (field->IsObject()) continue;
        // Cells are filled from left to right, so they must be added in the order of the columns
        // above. The temporary string from pdfFieldValue lasts until the whole condition has been
        // evaluated.
        if (!table.OpenRow() || !table.AddDataText(field->GetName()) ||
            !table.AddDataText(pdfFieldValue(field).c_str())) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportSummaryPdf::AddSummary: Cannot open PDF table row.");
            return 0;
        }
        if (!table.CloseRow()) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportSummaryPdf::AddSummary: Cannot close PDF table row.");
            return 0;
        }
    }
    if (!table.Close()) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportSummaryPdf::AddSummary: Cannot close PDF table.");
        return 0;
    }
    return 1;
}

// Writes one table row per host and then, for two or more hosts, a pie of their duplicate space.
// stats must not be null. The table is closed before the chart is created, so the chart comes
// after it in the document.
int ZOA_DupReportSummaryPdf::AddHosts(const char* title, ZOA_DupStats* stats) {
    ZOA_PdfTable table(&m_document, title, 1);
    if (!table.OpenHeader(18) || !table.AddColumn(0, "Host Name") || !table.AddColumn(130, "Last Report") ||
        !table.AddColumn(60, "Reports") || !table.AddColumn(80, "Duplicates") ||
        !table.AddColumn(80, "Disk Space") || !table.AddColumn(80, "Disk Space (%)")) {
        ZOA_REPORT(ZOA_LEVEL_ERROR,
                   "ZOA_DupReportSummaryPdf::AddReportIndex: Cannot open hosts table header.");
        return 0;
    }
    if (!table.CloseHeader()) {
        ZOA_REPORT(ZOA_LEVEL_ERROR,
                   "ZOA_DupReportSummaryPdf::AddReportIndex: Cannot close hosts table header.");
        return 0;
    }
    for (ZOA_ListItem<ZOA_DupStatsHost*>& item : *stats->GetHostList()) {
        const ZOA_DupStatsHost* host = item.GetData();
        // Six cells for six columns. The last one is drawn as a progress bar from HostShare, the
        // same figure the HTML page uses for its bar.
        if (!table.OpenRow() || !table.AddDataText(host->GetHostName()) ||
            !table.AddDataText(LastReportText(host).c_str()) ||
            !table.AddDataString("%" PRIu32, host->GetReportCount()) ||
            !table.AddDataText(CountText(host->GetDupFiles()).c_str()) ||
            !table.AddDataText(SizeText(host->GetDupSpace()).c_str()) ||
            !table.AddDataProgress(68, HostShare(host, stats))) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupHostsummary::AddReportIndex: Cannot open hosts table row.");
            return 0;
        }
        if (!table.CloseRow()) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupHostsummary::AddReportIndex: Cannot close Hosts table row.");
            return 0;
        }
    }
    if (!table.Close()) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportSummaryPdf::AddReportIndex: Cannot close hosts table.");
        return 0;
    }
    // A pie of a single host would be one full circle, so the block ends here with success.
    if (stats->GetHostCount() < 2) return 1;
    ZOA_PdfPieChart chart(&m_document, "Duplicate Disk Space Per Server", ZOA_PDF_MEASURE_BYTES, 0, 75);
    // The legend gets room for as many entries as there are hosts, so its limit drops none of
    // them.
    chart.SetMaxLegendItems(stats->GetHostCount());
    for (ZOA_ListItem<ZOA_DupStatsHost*>& item : *stats->GetHostList()) {
        const ZOA_DupStatsHost* host = item.GetData();
        // Hosts with a total space of 0 get no slice, though they keep their row in the table
        // above.
        if (host->GetTotalSpace() != 0 &&
            !chart.AddValue(host->GetHostName(), static_cast<double>(host->GetDupSpace()), 0.0))
            return 0;
    }
    if (!chart.Close()) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportSummaryPdf::AddReportIndex: Cannot close hosts chart.");
        return 0;
    }
    return 1;
}

// Lists one row per report in the order of the given list. reports must not be null; an empty list
// gives a table with headings only.
int ZOA_DupReportSummaryPdf::AddReports(const char* title, ZOA_List<ZOA_DupReportInfo*>* reports) {
    ZOA_PdfTable table(&m_document, title, 1);
    if (!table.OpenHeader(18) || !table.AddColumn(70, "Date") || !table.AddColumn(60, "Time") ||
        !table.AddColumn(0, "Command Name") || !table.AddColumn(80, "Host Name") ||
        !table.AddColumn(80, "Duplicates") || !table.AddColumn(80, "Disk Space")) {
        ZOA_REPORT(ZOA_LEVEL_ERROR,
                   "ZOA_DupReportSummaryPdf::AddReportIndex: Cannot open reports table header.");
        return 0;
    }
    if (!table.CloseHeader()) {
        ZOA_REPORT(ZOA_LEVEL_ERROR,
                   "ZOA_DupReportSummaryPdf::AddReportIndex: Cannot close reports table header.");
        return 0;
    }
    for (ZOA_ListItem<ZOA_DupReportInfo*>& item : *reports) {
        const ZOA_DupReportInfo* header = item.GetData();
        // The row holds copies made for this call only: the command name shortened through
        // ShortName with 34, as on the HTML page, and the numbers already turned into text.
        if (!table.OpenRow() || !table.AddDataText(header->GetDate()) ||
            !table.AddDataText(header->GetTime()) ||
            !table.AddDataText(ShortName(header->GetCommandName(), 34).c_str()) ||
            !table.AddDataText(header->GetHostName()) ||
            !table.AddDataText(CountText(header->GetDupFiles()).c_str()) ||
            !table.AddDataText(SizeText(header->GetDiskSpace()).c_str())) {
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "ZOA_DupReportSummaryPdf::AddReportIndex: Cannot open reports table row.");
            return 0;
        }
        if (!table.CloseRow()) {
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "ZOA_DupReportSummaryPdf::AddReportIndex: Cannot close reports table row.");
            return 0;
        }
    }
    if (!table.Close()) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportSummaryPdf::AddReportIndex: Cannot close reports table.");
        return 0;
    }
    return 1;
}

// Shows the sets picked by ChooseSets, each with its space measured against the first row. A
// report without sets adds nothing and counts as success, so a loop over several reports is not
// broken off by an empty one.
int ZOA_DupReportSummaryPdf::AddDupSetList(ZOA_DupReport* report, uint32_t count) {
    const uint32_t sets = report->GetDupSetCount();
    if (sets == 0) return 1;
    ZOA_PdfTable table(&m_document, SetListTitle(sets, count, false).c_str(), 0);
    if (!table.OpenHeader(18) || !table.AddColumn(0, "Original File") || !table.AddColumn(80, "Duplicates") ||
        !table.AddColumn(80, "Disk Space") || !table.AddColumn(80, "Disk Space (%)")) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportSummaryPdf::AddDupSetList: Cannot open PDF table header.");
        return 0;
    }
    if (!table.CloseHeader()) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportSummaryPdf::AddDupSetList: Cannot close PDF table header.");
        return 0;
    }
    const std::vector<SetRow> rows = ChooseSets(report, count);
    // The first row's space is the reference for the percentages; an empty choice gives 0 and the
    // loop below does not run.
    const uint64_t first = rows.empty() ? 0 : rows.front().set->GetDiskSpace();
    for (const SetRow& row : rows) {
        const uint64_t space = row.set->GetDiskSpace();
        // The percentages are relative to the first row, not to the report's total, so they need
        // not add up to 100. Rows of 600, 300 and 150 bytes show 100, 50 and 25. A reference of 0
        // gives 0 and avoids the division.
        const double share = first ? static_cast<double>(space) / static_cast<double>(first) * 100.0 : 0.0;
        // The path goes in at full length, unlike on the HTML page, where it passes through
        // ShortName first.
        if (!table.OpenRow() || !table.AddDataText(row.path.c_str()) ||
            !table.AddDataString("%" PRIu32, row.set->GetFileCount()) ||
            !table.AddDataText(SizeText(space).c_str()) || !table.AddDataProgress(68, share)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportSummaryPdf::AddDupSetList: Cannot open PDF table row.");
            return 0;
        }
        if (!table.CloseRow()) {
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "ZOA_DupReportSummaryPdf::AddDupSetList: Cannot close PDF table row.");
            return 0;
        }
    }
    if (!table.Close()) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportSummaryPdf::AddDupSetList: Cannot close PDF table.");
        return 0;
    }
    return 1;
}

// Draws straight from the list, without the rows that BuildPieRows makes for the HTML table. A
// null or empty list adds no chart and counts as success.
int ZOA_DupReportSummaryPdf::AddPieChart(const char* title, uint32_t measure, ZOA_List<uint64_t>* list) {
    if (!list || list->Count() == 0) return 1;
    ZOA_PdfPieChart chart(&m_document, title, measure, 0, 75);
    // The limit counts the whole list, including zero entries that get no slice, so it is at least
    // as large as the number of slices.
    chart.SetMaxLegendItems(list->Count());
    for (const ZOA_ListItem<uint64_t>& item : *list)
        if (item.GetData() != 0 &&
            !chart.AddValue(item.GetName() ? item.GetName() : "", static_cast<double>(item.GetData()), 0.0))
            return 0;
    return chart.Close();
}

// Draws the history as a line with a legend of totals and dates. The points come from
// BuildHistoryList, which also yields the minimum, maximum, average and total used for the axis
// and the legend.
int ZOA_DupReportSummaryPdf::AddLineChart(const char* title, uint32_t measure, uint32_t days,
                                          ZOA_List<uint64_t>* list) {
    // A line needs two points. A shorter list is no error and simply adds no chart.
    if (!list || list->Count() < 2) return 1;
    ZOA_List<double> points;
    double minimum = 0, maximum = 0, average = 0, total = 0;
    // Here too few points is a failure, unlike above: the list had at least two entries, so the
    // conversion should have kept two.
    if (!BuildHistoryList(measure, list, &points, &minimum, &maximum, &average, &total) || points.Count() < 2)
        return 0;
    char totalText[ZOA_SHORT_TEXT], minimumText[ZOA_SHORT_TEXT], maximumText[ZOA_SHORT_TEXT],
        averageText[ZOA_SHORT_TEXT];
    FormatHistoryValue(measure, total, totalText, sizeof totalText);
    FormatHistoryValue(measure, minimum, minimumText, sizeof minimumText);
    FormatHistoryValue(measure, maximum, maximumText, sizeof maximumText);
    FormatHistoryValue(measure, average, averageText, sizeof averageText);

    ZOA_PdfLineChart chart(&m_document, title, 100);
    chart.SetLegendWidth(140);
    // The axis reaches 10 beyond the data on both sides but not below zero: values from 4 to 50
    // give an axis from 0 to 60. A flat series at 30 still gets a range from 20 to 40 instead of
    // an empty one.
    chart.SetMinValue(std::max(minimum - 10.0, 0.0));
    chart.SetMaxValue(maximum + 10.0);
    // The suffix must agree with the unit BuildHistoryList gives the points; any other measure
    // gets bare numbers.
    chart.SetYLabelsSuffix(measure == ZOA_SUMMARY_MEASURE_FILES   ? " Files"
                           : measure == ZOA_SUMMARY_MEASURE_SPACE ? " MB"
                                                                  : "");
    const uint64_t now = Now();
    // Computed in 64 bits, since 30 days are already 25,920,000,000,000 units and would not fit in
    // 32.
    const uint64_t span = uint64_t{days} * kAbsTimePerDay;
    char fromDate[ZOA_SHORT_TEXT], fromTime[ZOA_SHORT_TEXT], toDate[ZOA_SHORT_TEXT], toTime[ZOA_SHORT_TEXT];
    pdfDateTime(now, fromDate, sizeof fromDate, fromTime, sizeof fromTime);
    // The times are unsigned, so a span longer than now would wrap to a huge value; it is held at
    // 0 instead.
    pdfDateTime(now > span ? now - span : 0, toDate, sizeof toDate, toTime, sizeof toTime);
    if (!chart.AddLegendField("Total:", totalText) || !chart.AddLegendField("Average:", averageText) ||
        !chart.AddLegendField("Minimum:", minimumText) || !chart.AddLegendField("Maximum:", maximumText) ||
        !chart.AddLegendField("From:", fromDate) || !chart.AddLegendField("Time:", fromTime) ||
        !chart.AddLegendField("To:", toDate) || !chart.AddLegendField("Time:", toTime))
        return 0;
    // Points are added in list order, which becomes their order along the line. A point without a
    // name gets an empty label.
    for (const ZOA_ListItem<double>& point : points)
        if (!chart.AddValue(point.GetData(), point.GetName() ? point.GetName() : "")) return 0;
    return chart.Close();
}
