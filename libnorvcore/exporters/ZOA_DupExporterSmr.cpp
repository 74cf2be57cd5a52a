/*
 * Builds a short summary of a duplicate report as HTML, text, CSV, XML, PDF or an Excel workbook.
 * Whatever the format, the order is the same: the plain result fields, then the chosen duplicate
 * sets, then two value lists per chart, one by disk space and one by file count. DoExport stores
 * the format in m_format and rebuilds m_charts before it hands over to a writer, because the
 * writers depend on both. Each chart runs a classification of its own through ForEachChart, which
 * feeds the lists to the writer's callback and watches for a stop request. The line writers share
 * m_path, m_text and m_text2 as scratch buffers, and the workbook writer keeps its place on the
 * sheet in m_row.
 */
#include "exporters/ZOA_DupExporterSmr.h"

#include "classifier/ZOA_DupCategories.h"
#include "classifier/ZOA_DupClassifier.h"
#include "exporters/ZOA_DupReporter.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/documents/XlsxWorkbook.h"
#include "zoa/documents/ZOA_PdfDocument.h"
#include "zoa/documents/ZOA_PdfPieChart.h"
#include "zoa/documents/ZOA_PdfTable.h"
#include "zoa/text/Percent.h"
#include "zoa/text/ZOA_CsvText.h"
#include "zoa/text/ZOA_Format.h"
#include "zoa/text/ZOA_HtmlText.h"
#include "zoa/text/ZOA_Text.h"
#include "zoa/text/ZOA_Time.h"
#include "zoa/text/ZOA_XmlText.h"
#include "zum/classify/ZOA_ClsCategory.h"
#include "zum/config/ZUM_Config.h"

#include <xlsxwriter.h>

#include <cinttypes>
#include <cstdio>
#include <memory>

namespace {

// Values a chart of the line formats lists.
constexpr uint32_t kSmrChartLimit = 20;
// Sets the summary lists.
constexpr uint32_t kSmrSetLimit = 20;
// Values a chart and sets the workbook lists.
constexpr uint32_t kSmrXlsLimit = 10;
// Rows from the last data row of a chart table to the next table: the pie lies between.
constexpr int32_t kSmrXlsChartRows = 19;

// The formats written line by line, to a file or a string list.
bool smrIsLineFormat(uint32_t format) {
    // PDF and Excel are absent from this test, so the path overload of DoExport sends them to
    // writers of their own and the string list overload rejects them.
    return format == ZOA_REPORT_FORMAT_HTML || format == ZOA_REPORT_FORMAT_TEXT ||
           format == ZOA_REPORT_FORMAT_CSV || format == ZOA_REPORT_FORMAT_XML;
}

// The selectors have to match the class names written by the HTML functions below. The 10px width
// of div.bar is a default that each bar overrides with an inline width.
constexpr const char* kSmrStyleRules[] = {
    "body { margin: 0; padding: 0; background-color: #FFFFFF; font-family: verdana, arial; font-size: "
    "0.75em; }",
    "a { color: #305070; font-weight: bold;}",
    "div.caption { width: 800px; font-size: 1.1em; font-weight: bold; margin-top: 30px; margin-bottom: "
    "20px;}",
    "table.summary { width: 360px; border: 1px solid #c0c0c0; background: #f0f0f0; margin-bottom: 10px;}",
    "table.summary td { padding: 2px 20px; text-align: left;}",
    "table.dir { width: 980px; border: 1px solid #c0c0c0; background: #f0f0f0; margin-bottom: 10px;}",
    "table.dir th { padding: 10px 10px; color: #203040; background: #d0e0f0; text-align: left;}",
    "table.dir td { padding: 2px 0px 2px 10px; color: #202020; text-align: left; }",
    "tr.er td { background: #f8f8f8; }",
    "tr.fr td { padding-top: 12px; }",
    "tr.lr td { padding-bottom: 12px; }",
    "tr.selected { background: #ffffa0;}",
    "div.bar { width: 10px; height: 12px; border: 1px solid #80A0C0; background: #C8D8E8; }",
    "td.org { padding: 0px; }",
    "td.org div { width: 10px; height: 10px; border: 1px solid #80A0C0; background: #C8D8E8; margin-left: "
    "auto; "
    "margin-right: auto; }",
    "div.header { border-bottom: 1px solid #c0c0c0; background: #f0f0f0; padding: 10px; }",
};

// Shared by the set list and the chart tables, so both take the table.dir rules.
constexpr const char* kSmrDirTable =
    "<table class='dir' border=0 margin=0 padding=0 cellpadding=0 cellspacing=0>";
// Separates the sections in plain text; the CSV output leaves it out.
constexpr const char* kSmrRule = "----------------------------------------------------------------------";

// Counting starts at row 0, so the first, third and fifth rows get the shaded class and the ones
// between get no attribute.
const char* smrRowClass(uint32_t row) {
    return row % 2 == 0 ? " class='er'" : "";
}

// A null value becomes an empty view. The view points into the field and takes its length from the
// field, so it is valid just as long as the field keeps that value.
std::string_view smrFieldValue(const ZOA_Field* field) {
    return field->GetValue() ? std::string_view(field->GetValue(), field->GetValueLength())
                             : std::string_view();
}

// The plain fields of the report's results, in order.
std::vector<const ZOA_Field*> smrResultFields(ZOA_DupReport* report) {
    // The pointers are borrowed from the report's result object, so the vector must not outlive
    // the report or a change to its results.
    std::vector<const ZOA_Field*> fields;
    for (const ZOA_Field* field = report->GetResults()->GetHead(); field; field = field->GetNext())
        if (!field->IsObject()) fields.push_back(field);
    return fields;
}

// The prefix brings its own trailing space: "Disk Space Usage Per " and "File Size" give "Disk
// Space Usage Per File Size".
std::string smrChartTitle(const char* prefix, const char* title) {
    return std::string(prefix) + title;
}

// Space is formatted as a size and anything else as a file count. The values 0 and 1 both take the
// singular " File"; 2 and above take " Files".
void smrValueText(bool space, uint64_t value, char* text, size_t size) {
    if (space)
        ZOA_FormatSize(value, text, size);
    else
        ZOA_FormatCount(value, value <= 1 ? " File" : " Files", text, size);
}

} // namespace

ZOA_DupExporterSmr::ZOA_DupExporterSmr(ZOA_DupReporter* owner) : ZOA_DupLineExporter(owner) {}

ZOA_DupExporterSmr::~ZOA_DupExporterSmr() {
    ClearCharts();
}

// Appends one chart at the end of m_charts, and that order is the order in the output. The title
// is copied into the record, with null stored as an empty string. The result is 0 when the vector
// cannot grow.
int ZOA_DupExporterSmr::AddChart(uint32_t mode, const char* title) {
    tagZOA_SUMMARY_REPORT_CHART chart{};
    chart.mode = mode;
    norv::CopyText(chart.title, title ? title : "");
    try {
        m_charts.push_back(chart);
    } catch (const std::bad_alloc&) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupExporterSmr::AddChart: cannot alloc chart structure");
        return 0;
    }
    return 1;
}

// Clears the list first, so a second call for the same export replaces the charts instead of
// doubling them. The table gives eleven charts; the user chart comes last as a twelfth, when the
// report shows users. A null report gets the eleven.
int ZOA_DupExporterSmr::InitCharts(const ZOA_DupReport* report) {
    ClearCharts();
    static constexpr struct {
        uint32_t mode;
        const char* title;
    } kCharts[] = {
        {ZOA_CLS_MODE_EXTENSION, "File Extension"},
        {ZOA_CLS_MODE_PLUGIN, "File Category"},
        {ZOA_CLS_MODE_SIZE, "File Size"},
        {ZOA_CLS_MODE_ATTRIBUTES, "File Attribute"},
        {ZOA_CLS_MODE_DIRECTORY, "Top Directory"},
        {ZOA_CLS_MODE_CREATION_TIME, "Creation Time"},
        {ZOA_CLS_MODE_MODIFICATION_TIME, "Modification Time"},
        {ZOA_CLS_MODE_ACCESS_TIME, "Last Access Time"},
        {ZOA_CLS_MODE_CREATION_YEAR, "Creation Year"},
        {ZOA_CLS_MODE_MODIFICATION_YEAR, "Modification Year"},
        {ZOA_CLS_MODE_ACCESS_YEAR, "Last Access Year"},
    };
    for (const auto& chart : kCharts)
        AddChart(chart.mode, chart.title);
    if (report && report->GetShowUsers()) AddChart(ZOA_CLS_MODE_USER, "User Name");
    return 1;
}

// Turns one classification into two lists of the same categories, one sorted by space and one by
// file count, plus the totals that percentages are measured against. Returns 0 on failure or stop,
// and 1 with empty lists when the report has no categories.
int ZOA_DupExporterSmr::ClassifyReport(ZOA_DupReport* report, uint32_t mode, norv::SummaryValueList* space,
                                       norv::SummaryValueList* count, uint64_t* totalSpace,
                                       uint64_t* totalFiles) {
    // The outputs are reset before anything can fail, because ForEachChart passes the same
    // structure for each chart and an early return must not leave the previous chart's figures in
    // it.
    space->clear();
    count->clear();
    *totalSpace = 0;
    *totalFiles = 0;
    ZOA_DupReporter* owner = GetOwner();
    // A new classifier for each call keeps the categories of one mode from mixing with those of
    // the next.
    ZOA_DupClassifier classifier(owner->GetConfig(), owner->GetUserConfig(), owner->GetParams(), nullptr);
    classifier.SetClock(owner->GetClock());
    if (!classifier.Init()) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupExporterSmr::ClassifyReport: cannot init size classifier");
        return 0;
    }
    // Classifies on the exporter's own thread; the owner's stop ends it after the current set.
    const int classified = classifier.DoClassify(report, mode, 1, nullptr, owner->GetStopEvent());
    // The stop is tested before the lists are filled, so figures from a classification cut short
    // do not reach them.
    if (owner->IsStopRequested(0)) return 0;
    if (!classified) return 0;
    const uint32_t categories = classifier.GetCatCount();
    // Having nothing to classify is no error: the lists stay empty, and ForEachChart passes over
    // the chart.
    if (categories == 0) return 1;
    std::vector<tagZOA_CLS_CATEGORY*> array;
    try {
        // The slots start as null and the copy loops below test for it, so a slot left unfilled
        // adds no entry. Each list gets at most one entry per category, so the reserved room is
        // enough and the vectors do not grow later.
        array.assign(categories, nullptr);
        space->reserve(categories);
        count->reserve(categories);
    } catch (const std::bad_alloc&) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupExporterSmr::ClassifyReport: Cannot alloc category list");
        return 0;
    }
    ZOA_CollectCategories(classifier.GetCatHash(), array.data(), categories);
    // One array serves both orders, so the space list must be filled before the second sort
    // rearranges it. The names are stored in the list entries, since the classifier ends with this
    // call while the lists go on to the writer.
    ZOA_SortCategories(array.data(), categories, ZOA_CAT_SORT_SPACE);
    for (const tagZOA_CLS_CATEGORY* category : array)
        if (category) space->push_back({category->name ? category->name : "", category->space});
    ZOA_SortCategories(array.data(), categories, ZOA_CAT_SORT_FILES);
    for (const tagZOA_CLS_CATEGORY* category : array)
        if (category) count->push_back({category->name ? category->name : "", category->fileCount});
    *totalSpace = classifier.GetTotalSpace();
    *totalFiles = classifier.GetTotalFiles();
    return 1;
}

// Folds the tail of a long list into one "Other" entry so that at most limit entries remain. With
// a limit of 20, a list of 25 is cut to 19, the 6 removed values are added up, and "Other" becomes
// the 20th. A list of exactly 20 stays as it is. Entries are taken from the end, so the list must
// be sorted with its largest values first if "Other" is to hold the small ones.
int ZOA_DupExporterSmr::NormalizeValueList(norv::SummaryValueList* list, uint32_t limit) {
    if (!list || limit == 0 || list->size() <= limit) return 1;
    uint64_t other = 0;
    while (list->size() > limit - 1) {
        other += list->back().value;
        list->pop_back();
    }
    // When the removed values add up to zero there is no "Other" entry, and the list ends one
    // short of the limit.
    if (other != 0) list->push_back({"Other", other});
    return 1;
}

// Classifies the report once per chart and passes the result to write, in the order of m_charts. A
// chart whose classification fails or yields no categories is left out and the loop goes on; a
// false from write or a stop request ends it with 0.
template <class Write> int ZOA_DupExporterSmr::ForEachChart(ZOA_DupReport* report, Write&& write) {
    const size_t records = m_charts.size();
    size_t done = 0;
    // One structure is reused for all charts, so a callback must copy whatever it wants to change
    // or keep after it returns.
    ChartData data{};
    for (const tagZOA_SUMMARY_REPORT_CHART& chart : m_charts) {
        data.chart = &chart;
        if (ClassifyReport(report, chart.mode, &data.space, &data.count, &data.totalSpace,
                           &data.totalFiles) &&
            !data.space.empty() && !write(data))
            return 0;
        // A stop also ends a classification early: what was written is not a whole summary.
        if (IsStopRequested()) return 0;
        // Progress is a whole percentage of finished charts, including those left out. With eleven
        // charts the first gives 100 / 11 = 9, the second 18 and the last 100. The divisor cannot
        // be zero here, since the loop body runs just when there is a chart.
        GetOwner()->SetProgress(static_cast<uint32_t>(++done * 100 / records));
    }
    return 1;
}

// Gives the disk space that counts as a full bar in the set lists. Under an active filter it is
// the largest filtered space; otherwise it is the space of the first set in the list, or 0 when
// the list is empty. Unfiltered bars are therefore relative to the first set, not to the whole
// report.
uint64_t ZOA_DupExporterSmr::GetSetReference(const ZOA_DupReport* report) const {
    if (IsFilterActive()) return GetOwner()->GetMaxFilteredSpace();
    ZOA_DupSet* head = nullptr;
    return report->GetSetList()->GetHeadItem(&head) && head ? head->GetDiskSpace() : 0;
}

// Prepares a value for the text or CSV writer according to m_format and returns out, so the call
// can be passed on directly. The buffer is cleared first, so text must not point into it, and two
// values for the same line need two buffers.
const std::string& ZOA_DupExporterSmr::PlainField(std::string_view text, std::string& out) const {
    out.clear();
    if (m_format == ZOA_REPORT_FORMAT_CSV) {
        norv::AppendCsvField(out, text, ',');
        return out;
    }
    norv::AppendPlainText(out, text);
    return out;
}

// ---- Entry points ----

int ZOA_DupExporterSmr::DoExport(ZOA_DupReport* report, uint32_t format, const char* path) {
    if (!report) return 0;
    // Must be stored before the base class export starts, because ExportReport, PlainField and the
    // text writer read it to choose their output.
    m_format = format;
    InitCharts(report);
    if (smrIsLineFormat(format)) return ZOA_DupLineExporter::DoExport(report, path);
    if (format == ZOA_REPORT_FORMAT_PDF) return DoExportPdf(report, path);
    if (format == ZOA_REPORT_FORMAT_EXCEL) return DoExportXls(report, path);
    ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupExporterSmr::DoExport: invalid report format - %" PRIu32, format);
    return Failed(path, "invalid report format");
}

void ZOA_DupExporterSmr::ReportCannotCreate(const char* path, uint32_t error) const {
    ZOA_REPORT(ZOA_LEVEL_ERROR,
               "ZOA_DupExporterSmr::DoExport: cannot create report file (ERR:%" PRIu32 ") - %s", error, path);
}

// The list receives lines of text, so PDF and Excel end here in the same error as an unknown
// format.
int ZOA_DupExporterSmr::DoExport(ZOA_DupReport* report, uint32_t format, ZOA_StringList* list) {
    if (!report) return 0;
    m_format = format;
    InitCharts(report);
    if (smrIsLineFormat(format)) return ZOA_DupLineExporter::DoExport(report, list);
    ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupExporterSmr::DoExport: invalid report format - %" PRIu32, format);
    return Failed(nullptr, "invalid report format");
}

int ZOA_DupExporterSmr::ExportReport(ZOA_DupReport* report) {
    // The PDF and Excel writers do not pass through here and set their own limit.
    InitSetLimit(report, kSmrSetLimit);
    switch (m_format) {
    case ZOA_REPORT_FORMAT_HTML:
        return DoExportHtml(report);
    // Text and CSV share one writer, whose methods branch on m_format where the two differ.
    case ZOA_REPORT_FORMAT_TEXT:
    case ZOA_REPORT_FORMAT_CSV:
        return DoExportText(report);
    case ZOA_REPORT_FORMAT_XML:
        return DoExportXml(report);
    default:
        return 0;
    }
}

// ---- HTML ----

int ZOA_DupExporterSmr::DoExportHtml(ZOA_DupReport* report) {
    // The parts are chained so that the first failed write ends the export and nothing further is
    // written after it.
    if (!ExportHeaderHtml(report) || !ExportSummaryHtml(report) || !ExportSetListHtml(report)) return 0;
    const int charts = ForEachChart(report, [&](const ChartData& data) {
        const char* title = data.chart->title;
        // The callback gets the lists as const, so the shortening works on copies. The totals are
        // passed on unchanged, which keeps each percentage, that of "Other" included, relative to
        // all classified files and not just to the rows shown.
        norv::SummaryValueList space = data.space, count = data.count;
        NormalizeValueList(&space, kSmrChartLimit);
        NormalizeValueList(&count, kSmrChartLimit);
        return AddPieChartHtml(smrChartTitle("Disk Space Usage Per ", title).c_str(), title, true, space,
                               data.totalSpace) &&
               AddPieChartHtml(smrChartTitle("Number of Files Per ", title).c_str(), title, false, count,
                               data.totalFiles);
    });
    return charts && WriteString("</center>") && WriteString("</body>") && WriteString("</html>");
}

int ZOA_DupExporterSmr::ExportHeaderHtml(ZOA_DupReport* report) {
    return WriteHtmlHead(report->GetReportTitle(), kSmrStyleRules);
}

int ZOA_DupExporterSmr::ExportSummaryHtml(ZOA_DupReport* report) {
    if (!WriteStringEx("<div class='caption'>%s</div>", norv::HtmlEscape(report->GetReportTitle()).c_str()) ||
        !WriteString("<table class='summary' border=0 margin=0 padding=0 cellpadding=0 cellspacing=0>"))
        return 0;
    const std::vector<const ZOA_Field*> fields = smrResultFields(report);
    for (size_t i = 0; i < fields.size(); ++i) {
        // The padding sets the first and last rows off from the table border. A single field
        // counts as the first row and gets the top padding alone.
        const char* style = i == 0                   ? " style='padding-top: 10px;'"
                            : i + 1 == fields.size() ? " style='padding-bottom: 10px;'"
                                                     : "";
        // Name and value need separate buffers, since both pointers are used in the same
        // formatting call.
        m_text = norv::HtmlEscape(fields[i]->GetName());
        m_text2 = norv::HtmlEscape(smrFieldValue(fields[i]));
        if (!WriteStringEx("<tr><td%s>%s</td><td%s>%s</td></tr>", style, m_text.c_str(), style,
                           m_text2.c_str()))
            return 0;
    }
    return WriteString("</table>");
}

int ZOA_DupExporterSmr::ExportSetListHtml(ZOA_DupReport* report) {
    // With no sets to show, the section is left out, headline included. The result is still 1, so
    // the charts that follow are written.
    if (GetShownSets() == 0) return 1;
    if (!WriteStringEx("<div class='caption'>%s</div>", BuildSetHeadlineShort().c_str()) ||
        !WriteString(kSmrDirTable) ||
        !WriteString("<tr><th>Original File</th><th width='100px'>Duplicate Files</th><th width='100px'>Disk "
                     "Space</th><th width='104px'></th></tr>"))
        return 0;
    // Fetched once before the loop, so all bars share the same scale.
    const uint64_t reference = GetSetReference(report);
    uint32_t row = 0;
    const bool done = ForEachChosenSet(report, false, [&](const ZOA_DupSet* set, uint32_t) {
        char space[ZOA_MAX_NAME], shortName[ZOA_MAX_NAME];
        ZOA_FormatSize(set->GetDiskSpace(), space, sizeof space);
        BuildFullPath(report, GetOriginal(set), &m_path);
        // The path is shortened first and escaped afterwards; the other way round, the cut could
        // fall inside an HTML entity.
        ZOA_BuildShortName(m_path.c_str(), 80, shortName, sizeof shortName);
        // The percentage doubles as the bar width in pixels, with the fraction cut off: 25.9
        // percent gives 25px. A set equal to the reference gets 100px, which with its two 1px
        // borders makes 102, hence the 104px column.
        return WriteStringEx(
                   "<tr%s><td>%s</td><td>%" PRIu32 "</td><td>%s</td><td><div class='bar' style='width: "
                   "%" PRId64 "px;'></div></td></tr>",
                   smrRowClass(row++), norv::HtmlEscape(shortName).c_str(), set->GetFileCount(), space,
                   static_cast<int64_t>(norv::PercentOf(set->GetDiskSpace(), reference))) != 0;
    });
    return done && WriteString("</table>");
}

// In HTML a chart is a table with one bar per value rather than a drawn pie. The space flag picks
// the column heading and the unit, and total is the whole that the percentages refer to.
int ZOA_DupExporterSmr::AddPieChartHtml(const char* title, const char* modeTitle, bool space,
                                        const norv::SummaryValueList& values, uint64_t total) {
    if (!WriteStringEx("<div class='caption'>%s</div>", norv::HtmlEscape(title).c_str()) ||
        !WriteString(kSmrDirTable) ||
        !WriteStringEx("<tr><th>%s</th><th width='100px'>%s</th><th width='100px'>Percent</th><th "
                       "width='104px'></th></tr>",
                       norv::HtmlEscape(modeTitle).c_str(), space ? "Disk Space" : "File Count"))
        return 0;
    uint32_t row = 0;
    for (const norv::SummaryValue& value : values) {
        char text[ZOA_MAX_NAME], share[ZOA_MAX_NAME];
        // Kept as a double for the Percent column; the cast to whole pixels happens just for the
        // bar.
        const double percent = norv::PercentOf(value.value, total);
        smrValueText(space, value.value, text, sizeof text);
        ZOA_FormatPercent(percent, share, sizeof share);
        if (!WriteStringEx(
                "<tr%s><td>%s</td><td>%s</td><td>%s</td><td><div class='bar' style='width: %" PRId64
                "px;'></div></td></tr>",
                smrRowClass(row++), norv::HtmlEscape(value.name).c_str(), text, share,
                static_cast<int64_t>(percent)))
            return 0;
    }
    return WriteString("</table>");
}

// ---- Text and CSV ----

int ZOA_DupExporterSmr::DoExportText(ZOA_DupReport* report) {
    if (!ExportSummaryText(report) || !ExportSetListText(report)) return 0;
    // Each callback writes the space table first and goes on to the count table just if that
    // succeeded; a false from either ends the whole export.
    return ForEachChart(report, [&](const ChartData& data) {
        const char* title = data.chart->title;
        norv::SummaryValueList space = data.space, count = data.count;
        NormalizeValueList(&space, kSmrChartLimit);
        NormalizeValueList(&count, kSmrChartLimit);
        return AddPieChartText(smrChartTitle("Disk Space Usage Per ", title).c_str(), true, space,
                               data.totalSpace) &&
               AddPieChartText(smrChartTitle("Number of Files Per ", title).c_str(), false, count,
                               data.totalFiles);
    });
}

int ZOA_DupExporterSmr::ExportSummaryText(ZOA_DupReport* report) {
    char generator[ZOA_MAX_PATH];
    // The line is cut to the buffer if the product strings are too long. It then goes through
    // PlainField as one value, so in CSV it makes a single field even if it contains a comma.
    std::snprintf(generator, sizeof generator, "GENERATOR: %s v%s - %s", GetProductName(),
                  ZOA_DUP_EXPORT_VERSION, GetProductUrl());
    if (!WriteString(PlainField(generator, m_text)) || !WriteString("") ||
        !WriteString(PlainField(report->GetReportTitle(), m_text)) || !WriteString("") ||
        !WriteString("Summary:") || !WriteString(""))
        return 0;
    const bool csv = m_format == ZOA_REPORT_FORMAT_CSV;
    for (const ZOA_Field* field : smrResultFields(report)) {
        PlainField(field->GetName(), m_text);
        PlainField(smrFieldValue(field), m_text2);
        // In plain text the name is padded to 16 characters. That is a minimum width, so a longer
        // name is not cut but pushes its value to the right.
        if (!(csv ? WriteStringEx("%s,%s", m_text.c_str(), m_text2.c_str())
                  : WriteStringEx("%-16s %s", m_text.c_str(), m_text2.c_str())))
            return 0;
    }
    return WriteString("");
}

int ZOA_DupExporterSmr::ExportSetListText(ZOA_DupReport* report) {
    if (GetShownSets() == 0) return 1;
    const bool csv = m_format == ZOA_REPORT_FORMAT_CSV;
    // The dashed rule and the blank line after it are for readers of plain text and would be stray
    // records in CSV.
    if (!csv && (!WriteString(kSmrRule) || !WriteString(""))) return 0;
    if (!WriteString(BuildSetHeadlineShort()) || !WriteString("")) return 0;
    const uint64_t reference = GetSetReference(report);
    const bool done = ForEachChosenSet(report, false, [&](const ZOA_DupSet* set, uint32_t) {
        char shortName[ZOA_MAX_NAME];
        BuildFullPath(report, GetOriginal(set), &m_path);
        ZOA_BuildShortName(m_path.c_str(), 80, shortName, sizeof shortName);
        PlainField(shortName, m_text);
        const double share = norv::PercentOf(set->GetDiskSpace(), reference);
        // CSV gets the bare byte count and a share with two decimals, so that another program can
        // calculate with them. Plain text gets the formatted size and percentage instead.
        if (csv)
            return WriteStringEx("%s,%" PRIu32 ",%" PRIu64 ",%s", m_text.c_str(), set->GetFileCount(),
                                 set->GetDiskSpace(), norv::FormatFixed(share, 2).c_str()) != 0;
        char space[ZOA_MAX_NAME], percent[ZOA_MAX_NAME];
        ZOA_FormatSize(set->GetDiskSpace(), space, sizeof space);
        ZOA_FormatPercent(share, percent, sizeof percent);
        // The widths line up the columns for short values and do not cut long ones: a name of more
        // than 44 characters shifts the rest of its row.
        return WriteStringEx("%-44s %-4" PRIu32 " %-10s %s", m_text.c_str(), set->GetFileCount(), space,
                             percent) != 0;
    });
    return done && WriteString("");
}

// Writes one value list as lines of name, value and share. The space flag matters in plain text,
// where it picks the unit; a CSV line holds the bare number either way.
int ZOA_DupExporterSmr::AddPieChartText(const char* title, bool space, const norv::SummaryValueList& values,
                                        uint64_t total) {
    const bool csv = m_format == ZOA_REPORT_FORMAT_CSV;
    if (!csv && (!WriteString(kSmrRule) || !WriteString(""))) return 0;
    // The title is written without PlainField. It is put together from fixed words that contain no
    // comma, so it stays one field in CSV as well.
    if (!WriteString(title) || !WriteString("")) return 0;
    for (const norv::SummaryValue& value : values) {
        const double share = norv::PercentOf(value.value, total);
        PlainField(value.name, m_text);
        if (csv) {
            if (!WriteStringEx("%s,%" PRIu64 ",%s", m_text.c_str(), value.value,
                               norv::FormatFixed(share, 2).c_str()))
                return 0;
            continue;
        }
        char text[ZOA_MAX_NAME], percent[ZOA_MAX_NAME];
        smrValueText(space, value.value, text, sizeof text);
        ZOA_FormatPercent(share, percent, sizeof percent);
        if (!WriteStringEx("%-42s %-18s %s", m_text.c_str(), text, percent)) return 0;
    }
    // The blank line sets this chart off from the next section.
    return WriteString("");
}

// ---- XML ----

int ZOA_DupExporterSmr::DoExportXml(ZOA_DupReport* report) {
    // ExportSummaryXml opens the report element and it is closed here after the last chart, so the
    // sets and the categories both lie inside it.
    if (!ExportSummaryXml(report) || !ExportSetListXml(report)) return 0;
    const int charts = ForEachChart(report, [&](const ChartData& data) {
        const char* title = data.chart->title;
        norv::SummaryValueList space = data.space, count = data.count;
        NormalizeValueList(&space, kSmrChartLimit);
        NormalizeValueList(&count, kSmrChartLimit);
        return AddPieChartXml(smrChartTitle("Disk Space Usage Per ", title).c_str(), true, space,
                              data.totalSpace) &&
               AddPieChartXml(smrChartTitle("Number of Files Per ", title).c_str(), false, count,
                              data.totalFiles);
    });
    return charts && WriteString("</report>");
}

int ZOA_DupExporterSmr::ExportSummaryXml(ZOA_DupReport* report) {
    // An XML comment may not contain two hyphens in a row and does not expand entities, so the
    // product strings go through XmlCommentText here and not XmlEscape.
    if (!WriteString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") ||
        !WriteStringEx("<!-- %s v%s - %s -->", norv::XmlCommentText(GetProductDisplayName()).c_str(),
                       ZOA_DUP_EXPORT_VERSION, norv::XmlCommentText(GetProductUrl()).c_str()) ||
        !WriteString("") || !WriteString("<report>") || !WriteString("") || !WriteString("<summary>") ||
        !WriteStringEx("\t<title>%s</title>", norv::XmlEscape(report->GetReportTitle()).c_str()))
        return 0;
    for (const ZOA_Field* field : smrResultFields(report)) {
        // Field names are display text and may hold characters, such as spaces, that an XML
        // element name cannot, so the name is converted first. The result is kept in a string
        // because the opening and closing tags must match.
        const std::string element = norv::XmlElementName(field->GetName() ? field->GetName() : "");
        if (!WriteStringEx("\t<%s>%s</%s>", element.c_str(), norv::XmlEscape(smrFieldValue(field)).c_str(),
                           element.c_str()))
            return 0;
    }
    return WriteString("</summary>") && WriteString("");
}

int ZOA_DupExporterSmr::ExportSetListXml(ZOA_DupReport* report) {
    if (GetShownSets() == 0) return 1;
    if (!WriteStringEx("<sets description='%s'>", norv::XmlEscape(BuildSetHeadlineShort()).c_str())) return 0;
    const bool done = ForEachChosenSet(report, false, [&](const ZOA_DupSet* set, uint32_t) {
        // XML keeps the whole path and the plain byte count, where the HTML and text lists shorten
        // the path and format the size.
        BuildFullPath(report, GetOriginal(set), &m_path);
        return WriteStringEx("\t<set duplicate-files='%" PRIu32 "' disk-space='%" PRIu64 "'>%s</set>",
                             set->GetFileCount(), set->GetDiskSpace(), norv::XmlEscape(m_path).c_str()) != 0;
    });
    return done && WriteString("</sets>") && WriteString("");
}

int ZOA_DupExporterSmr::AddPieChartXml(const char* title, bool space, const norv::SummaryValueList& values,
                                       uint64_t total) {
    if (!WriteStringEx("<categories description='%s'>", norv::XmlEscape(title).c_str())) return 0;
    // The attribute that carries the value is named after the measure, disk-space or file-count,
    // so a reader can tell the two lists of a mode apart without parsing the description.
    for (const norv::SummaryValue& value : values)
        if (!WriteStringEx("\t<category %s='%" PRIu64 "' percent='%s'>%s</category>",
                           space ? "disk-space" : "file-count", value.value,
                           norv::FormatFixed(norv::PercentOf(value.value, total), 2).c_str(),
                           norv::XmlEscape(value.name).c_str()))
            return 0;
    return WriteString("</categories>") && WriteString("");
}

// ---- PDF ----

int ZOA_DupExporterSmr::DoExportPdf(ZOA_DupReport* report, const char* path) {
    // This writer is called straight from DoExport and not through ExportReport, so it sets the
    // limit itself before the set list is written.
    InitSetLimit(report, kSmrSetLimit);
    ZOA_PdfDocument document;
    // DoExport has already built this list; building it again replaces it with the same charts.
    InitCharts(report);
    char today[ZOA_MAX_NAME], footer[ZOA_MAX_PATH];
    ZOA_GetDateStringEx(today, sizeof today, "-");
    std::snprintf(footer, sizeof footer, "%s v%s", GetProductDisplayName(), ZOA_DUP_EXPORT_VERSION);
    document.SetHeaderLeft(report->GetReportTitle());
    document.SetHeaderRight(today);
    document.SetFooterLeft(footer);
    document.SetFooterRight(GetProductUrl());
    if (!document.Init(ZOA_PDF_LANDSCAPE, report->GetReportTitle(), GetProductDisplayName(),
                       "Duplicate Files, Disk Space Analysis, Disk Space Usage")) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupExporterSmr::DoExportPdf: Cannot init PDF document.");
        return Failed(path, "cannot start the PDF document");
    }
    if (!ExportSummaryPdf(&document, report) || !ExportSetListPdf(&document, report)) return 0;
    // The charts start on a page of their own, after the two tables.
    document.AddPage();
    const int charts = ForEachChart(report, [&](const ChartData& data) {
        const char* title = data.chart->title;
        // The full lists are passed without a limit or an "Other" entry, so no copies are needed.
        // The results are not used: a chart that cannot be closed is logged by AddPieChartPdf and
        // the export goes on to the next one.
        AddPieChartPdf(&document, smrChartTitle("Disk Space Usage Per ", title).c_str(),
                       ZOA_PDF_MEASURE_BYTES, data.space);
        AddPieChartPdf(&document, smrChartTitle("Number of Files Per ", title).c_str(), ZOA_PDF_MEASURE_COUNT,
                       data.count);
        return true;
    });
    // Since the callback returns true in each case, 0 here means that a stop was requested. The
    // function then returns before Save.
    if (!charts) return 0;
    uint32_t error = 0;
    // Until this point the document is built in memory, so path is first used for output here.
    if (!document.Save(path, &error)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupExporterSmr::DoExportPdf: Cannot save PDF document - %s",
                   path ? path : "");
        return Failed(path, error);
    }
    return 1;
}

int ZOA_DupExporterSmr::ExportSummaryPdf(ZOA_PdfDocument* document, ZOA_DupReport* report) {
    // Cells are added from left to right in the order of the columns declared in the header, so
    // the two must be changed together.
    ZOA_PdfTable table(document, report->GetReportTitle(), 0);
    if (!table.OpenHeader(18) || !table.AddColumn(160, "Property") || !table.AddColumn(160, "Value") ||
        !table.CloseHeader()) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupExporterSmr::ExportSummary: Cannot open PDF table header.");
        return 0;
    }
    for (const ZOA_Field* field : smrResultFields(report)) {
        // The view from smrFieldValue need not end in a null character, and AddDataText takes a C
        // string, so the value is copied into a string first.
        const std::string value(smrFieldValue(field));
        if (!table.OpenRow() || !table.AddDataText(field->GetName()) || !table.AddDataText(value.c_str()) ||
            !table.CloseRow()) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupExporterSmr::ExportSummary: Cannot open PDF table row.");
            return 0;
        }
    }
    if (!table.Close()) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupExporterSmr::ExportSummary: Cannot close PDF table.");
        return 0;
    }
    return 1;
}

int ZOA_DupExporterSmr::ExportSetListPdf(ZOA_PdfDocument* document, ZOA_DupReport* report) {
    if (GetShownSets() == 0) return 1;
    ZOA_PdfTable table(document, BuildSetHeadlineShort().c_str(), 1);
    if (!table.OpenHeader(18) || !table.AddColumn(400, "Original File") ||
        !table.AddColumn(80, "Duplicates") || !table.AddColumn(80, "Disk Space") ||
        !table.AddColumn(80, "Disk Space (%)") || !table.CloseHeader()) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupExporterSmr::ExportSetListPdf: Cannot open PDF table header.");
        return 0;
    }
    const uint64_t reference = GetSetReference(report);
    // The first failed cell is logged and makes the callback return false. The table is then not
    // closed and the PDF export ends with 0.
    const bool done = ForEachChosenSet(report, false, [&](const ZOA_DupSet* set, uint32_t) {
        char shortName[ZOA_MAX_NAME], space[ZOA_MAX_NAME];
        BuildFullPath(report, GetOriginal(set), &m_path);
        ZOA_BuildShortName(m_path.c_str(), 80, shortName, sizeof shortName);
        ZOA_FormatSize(set->GetDiskSpace(), space, sizeof space);
        if (!table.OpenRow() || !table.AddDataText(shortName) ||
            !table.AddDataString("%" PRIu32, set->GetFileCount()) || !table.AddDataText(space) ||
            !table.AddDataProgress(68, norv::PercentOf(set->GetDiskSpace(), reference)) ||
            !table.CloseRow()) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupExporterSmr::ExportSetListPdf: Cannot open PDF table row.");
            return false;
        }
        return true;
    });
    if (!done) return 0;
    if (!table.Close()) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupExporterSmr::ExportSetListPdf: Cannot close PDF table.");
        return 0;
    }
    return 1;
}

int ZOA_DupExporterSmr::AddPieChartPdf(ZOA_PdfDocument* document, const char* title, uint32_t measure,
                                       const norv::SummaryValueList& values) {
    // Nothing to draw counts as success.
    if (values.empty()) return 1;
    ZOA_PdfPieChart chart(document, title, measure, 0, 75);
    // Every category has its legend line (as far as a page holds them), none summed up.
    chart.SetMaxLegendItems(static_cast<uint32_t>(values.size()));
    // Zero values would have no slice, so they are left out. The legend limit above still counts
    // them, which makes it at least as large as the number of values added.
    for (const norv::SummaryValue& value : values)
        if (value.value != 0) chart.AddValue(value.name.c_str(), static_cast<double>(value.value), 0.0);
    if (!chart.Close()) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupExporterSmr::AddPieChartPdf: cannot close PDF pie chart");
        return 0;
    }
    return 1;
}

// ---- Excel ----

int ZOA_DupExporterSmr::DoExportXls(ZOA_DupReport* report, const char* path) {
    if (!path) return 0;
    // The workbook uses its own limit of 10 sets, where the other formats use 20.
    InitSetLimit(report, kSmrXlsLimit);
    uint32_t error = 0;
    // The callback fills the workbook with all its content, using the cell formats in m_formats.
    if (norv::WriteXlsReport(
            "ZOA_DupExporterSmr", path, report->GetReportTitle(), GetProductDisplayName(), "Duplicate Files",
            &m_formats, [&](norv::XlsxWorkbook* workbook) { return ExportWorkbook(report, workbook); },
            &error))
        return 1;
    // An error code is reported together with the path. Without one there is no system error to
    // pass on, and the failure is returned as a plain 0.
    return error ? Failed(path, error) : 0;
}

int ZOA_DupExporterSmr::AddWorksheet(ZOA_DupReport* report, const char* name, norv::XlsxWorkbook* workbook,
                                     lxw_worksheet** worksheet) {
    *worksheet = norv::AddXlsReportSheet("ZOA_DupExporterSmr", workbook, name, report->GetReportTitle(),
                                         GetProductDisplayName(), 2, m_formats.headerLine, &m_sheetName);
    if (!*worksheet) return 0;
    // Rows and columns count from 0 in libxlsxwriter, so writing starts on the third row of the
    // sheet. The tables then move m_row downwards as they are written.
    m_row = 2;
    return 1;
}

// Puts everything on one sheet, one table below the other. Each section must leave m_row at the
// row where the next title belongs, so the order of the calls sets the layout.
int ZOA_DupExporterSmr::ExportWorkbook(ZOA_DupReport* report, norv::XlsxWorkbook* workbook) {
    lxw_worksheet* sheet = nullptr;
    if (!AddWorksheet(report, "Summary", workbook, &sheet)) return 0;
    // Column A is a narrow margin. Names go into column B, and C and D hold the values, which is
    // why the tables write to columns 1 to 3.
    worksheet_set_column(sheet, 0, 0, 3, nullptr);
    worksheet_set_column(sheet, 1, 1, 52, nullptr);
    worksheet_set_column(sheet, 2, 3, 24, nullptr);
    if (!ExportSummaryXls(report, sheet) || !ExportSetListXls(report, sheet)) return 0;
    return ForEachChart(report, [&](const ChartData& data) {
        const char* title = data.chart->title;
        norv::SummaryValueList space = data.space, count = data.count;
        NormalizeValueList(&space, kSmrXlsLimit);
        NormalizeValueList(&count, kSmrXlsLimit);
        return AddPieChartXls(workbook, sheet, smrChartTitle("Disk Space Usage Per ", title).c_str(), title,
                              true, data.totalSpace, space) &&
               AddPieChartXls(workbook, sheet, smrChartTitle("Number of Files Per ", title).c_str(), title,
                              false, data.totalFiles, count);
    });
}

// Writes a title and a heading row and leaves m_row on the first data row. Starting at row 2, the
// title goes to row 2, the headings to row 4 and the data begins at row 5.
int ZOA_DupExporterSmr::WriteTableTopXls(lxw_worksheet* worksheet, const char* title,
                                         std::initializer_list<const char*> headings) {
    if (!norv::XlsxWorkbook::WriteText(worksheet, m_row, 1, title, m_formats.title)) return 0;
    m_row += 2;
    uint16_t column = 1;
    for (const char* heading : headings)
        if (!norv::XlsxWorkbook::WriteText(worksheet, m_row, column++, heading, m_formats.heading)) return 0;
    ++m_row;
    return 1;
}

int ZOA_DupExporterSmr::ExportSummaryXls(ZOA_DupReport* report, lxw_worksheet* worksheet) {
    if (!WriteTableTopXls(worksheet, report->GetReportTitle(), {"Status", "Value"})) return 0;
    for (const ZOA_Field* field : smrResultFields(report)) {
        const std::string value(smrFieldValue(field));
        if (!norv::XlsxWorkbook::WriteText(worksheet, m_row, 1, field->GetName(), m_formats.text) ||
            !norv::XlsxWorkbook::WriteText(worksheet, m_row, 2, value.c_str(), m_formats.text))
            return 0;
        ++m_row;
    }
    // This row closes the table and carries the bottom-row formats, so the loop above needs no
    // test for its last field. It is written even when there are no fields.
    if (!norv::XlsxWorkbook::WriteText(worksheet, m_row, 1, "File Filter", m_formats.lastText) ||
        !norv::XlsxWorkbook::WriteText(worksheet, m_row, 2, IsFilterActive() ? "On" : "Off",
                                       m_formats.lastText))
        return 0;
    // Leaves one blank row before the next title. With 8 fields in rows 5 to 12, the filter row is
    // 13 and the next table starts at 15.
    m_row += 2;
    return 1;
}

int ZOA_DupExporterSmr::ExportSetListXls(ZOA_DupReport* report, lxw_worksheet* worksheet) {
    // Also serves below to recognize the last row, so it must equal the number of sets the loop
    // really visits.
    const uint32_t shown = GetShownSets();
    if (shown == 0) return 1;
    if (!WriteTableTopXls(worksheet, BuildSetHeadlineShort().c_str(),
                          {"Original File", "Duplicates", "Disk Space"}))
        return 0;
    const bool done = ForEachChosenSet(report, false, [&](const ZOA_DupSet* set, uint32_t number) {
        // The last row written closes the table, whether the list, the filter or the limit ends it.
        const bool last = number == shown;
        BuildFullPath(report, GetOriginal(set), &m_path);
        // Both figures of the row share this format. They are written as doubles, the number type
        // of an Excel cell, which holds whole numbers exactly up to 2 to the power of 53.
        lxw_format* figure = last ? m_formats.lastNumber : m_formats.number;
        const bool ok = norv::XlsxWorkbook::WriteText(worksheet, m_row, 1, m_path.c_str(),
                                                      last ? m_formats.lastText : m_formats.text) &&
                        norv::XlsxWorkbook::WriteNumber(worksheet, m_row, 2, set->GetFileCount(), figure) &&
                        norv::XlsxWorkbook::WriteNumber(worksheet, m_row, 3,
                                                        static_cast<double>(set->GetDiskSpace()), figure);
        ++m_row;
        return ok;
    });
    if (!done) return 0;
    // The loop has already moved past the last set, so one more step leaves a blank row before the
    // first chart table.
    ++m_row;
    return 1;
}

// Writes the values as a table and, from two values up, a pie below it that takes its data from
// those cells. On return m_row is at the place for the next table.
int ZOA_DupExporterSmr::AddPieChartXls(norv::XlsxWorkbook* workbook, lxw_worksheet* worksheet,
                                       const char* title, const char* modeTitle, bool space, uint64_t total,
                                       const norv::SummaryValueList& values) {
    if (!WriteTableTopXls(worksheet, title, {modeTitle, space ? "Disk Space" : "File Count", "Percent"}))
        return 0;
    // The first and last data rows are remembered because the pie refers to this range of cells.
    const int32_t firstRow = m_row;
    for (size_t i = 0; i < values.size(); ++i) {
        const bool last = i + 1 == values.size();
        if (!norv::XlsxWorkbook::WriteText(worksheet, m_row, 1, values[i].name.c_str(),
                                           last ? m_formats.lastText : m_formats.text) ||
            !norv::XlsxWorkbook::WriteNumber(worksheet, m_row, 2, static_cast<double>(values[i].value),
                                             last ? m_formats.lastNumber : m_formats.number) ||
            !norv::XlsxWorkbook::WriteNumber(worksheet, m_row, 3, norv::PercentOf(values[i].value, total),
                                             last ? m_formats.lastDecimal : m_formats.decimal))
            return 0;
        ++m_row;
    }
    const int32_t lastRow = m_row - 1;
    // A single value would make a pie of one full circle, so just the table is written, followed
    // by one blank row. The test also covers an empty list, for which lastRow would lie above
    // firstRow.
    if (values.size() < 2) {
        ++m_row;
        return 1;
    }
    // The pie is anchored two rows below the table and finds its cells through m_sheetName, so
    // AddWorksheet must have run before.
    if (!norv::InsertXlsPieChart(workbook, worksheet, m_sheetName, title, firstRow, lastRow, lastRow + 2,
                                 1.49, 1.112))
        return 0;
    // Skips the rows the pie covers. With the title in row 20, ten values fill rows 23 to 32, the
    // pie starts at row 34 and the next table at 32 + 19 = 51.
    m_row = lastRow + kSmrXlsChartRows;
    return 1;
}
