/*
 * Builds the multi-report summary as an Excel workbook: a first sheet for the overview, then one
 * sheet per report, each filled from top to bottom. Init creates the workbook, its formats and the
 * first sheet; BeginReport moves the current sheet, its name and the next free row on to a new
 * sheet, and the block methods that follow write there. Each block starts at the shared row
 * counter and, when it succeeds, leaves the counter where the next block may begin, so blocks land
 * in call order. Close turns the workbook into a file unless the caller has asked to stop.
 */
#include "exporters/ZOA_DupReportSummaryExcel.h"

#include "model/ZOA_DupReport.h"
#include "model/ZOA_DupStats.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/text/Utf8.h"
#include "zoa/text/ZOA_Text.h"
#include "zoa/text/ZOA_XmlText.h"

#include <xlsxwriter.h>

#include <cinttypes>
#include <cstdio>

namespace {

constexpr const char* kExcelClass = "ZOA_DupReportSummaryExcel";
constexpr const char* kSummarySheet = "Summary";
// Characters of a command name that a sheet name keeps.
constexpr size_t kSheetNameChars = 26;
// Rows that a chart takes below its table: the hosts pie and a category pie.
constexpr uint32_t kHostsChartRows = 21;
constexpr uint32_t kCategoryChartRows = 17;

// ASCII letters and digits, space, hyphen and underscore. This keeps out the characters that Excel
// refuses in a sheet name (colon, slash, backslash, question mark, asterisk, square brackets) and
// the apostrophe, which it refuses at either end.
bool excelNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' ||
           c == '-' || c == '_';
}

// A field without a value gives an empty view. The null test has to come first, and the view takes
// its length from the field instead of searching for a terminator.
std::string_view excelFieldValue(const ZOA_Field* field) {
    return field->GetValue() ? std::string_view(field->GetValue(), field->GetValueLength())
                             : std::string_view();
}

} // namespace

ZOA_DupReportSummaryExcel::ZOA_DupReportSummaryExcel(ZUM_Config* config, ZOA_DupConfigUser* userConfig,
                                                     ZOA_ConfigObj* params, ZOA_VirtualEvent* stopEvent)
    : ZOA_DupReportSummary(config, userConfig, params, stopEvent) {}

// Runs after a successful Close as well, so Discard must leave a finished file alone and drop just
// a workbook that was never ended.
ZOA_DupReportSummaryExcel::~ZOA_DupReportSummaryExcel() {
    m_workbook.Discard();
}

int ZOA_DupReportSummaryExcel::Init(const char* file, const char* title, uint32_t flags, uint32_t days) {
    SetChartFlags(flags);
    SetHistoryDays(days);
    // A second Init on the same writer starts from nothing. Names left over from an earlier
    // workbook would count as taken and give the first report of the new one a needless number.
    m_workbook.Discard();
    m_names.clear();
    m_path = file ? file : "";
    uint32_t error = 0;
    if (!m_workbook.Create(m_path.c_str(), &error)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR,
                   "ZOA_DupReportSummaryExcel::DoExport: cannot create Excel workbook file - %s",
                   m_path.c_str());
        return 0;
    }
    const char* name = title ? title : "";
    // Formats belong to the workbook they were added to, so they are made anew after each Create.
    // They must exist before the first sheet, because AddWorksheet already passes one of them on.
    if (!m_workbook.SetProperties(name, name, GetProductDisplayName(), "Duplicate Files",
                                  "Duplicate Files, Duplicate Disk Space, Disk Space Analysis") ||
        !InitFormats()) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportSummaryExcel::Init: cannot set up Excel workbook - %s",
                   m_path.c_str());
        m_workbook.Discard();
        return 0;
    }
    // Reserves the name of the overview sheet, so a command called "Summary" gets the sheet
    // "Summary_1".
    m_names.emplace_back(kSummarySheet);
    // The order matters: AddWorksheet sets m_worksheet, and the right side of the || reads it only
    // after that call has succeeded.
    if (!AddWorksheet(name, kSummarySheet, &m_worksheet, &m_row) ||
        !SetColumns(m_worksheet, {3, 40, 30, 20, 20, 20, 20})) {
        m_workbook.Discard();
        return 0;
    }
    m_worksheetName = kSummarySheet;
    return 1;
}

int ZOA_DupReportSummaryExcel::InitFormats() {
    return m_formats.Add(m_workbook.Get());
}

int ZOA_DupReportSummaryExcel::Close() {
    // Without an open workbook, for example when Init was never called, there is nothing to write
    // and the end call reports failure.
    if (!m_workbook.IsOpen()) return 0;
    // The last look at the stop event comes before the workbook is closed, since closing is what
    // produces the file.
    if (IsStopRequested()) {
        ZOA_REPORT(ZOA_LEVEL_WARNING,
                   "ZOA_DupReportSummaryExcel::Close: stopped, no summary report file written - %s",
                   m_path.c_str());
        m_workbook.Discard();
        return 0;
    }
    uint32_t error = 0;
    if (!m_workbook.Close(&error)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR,
                   "ZOA_DupReportSummaryExcel::DoExport: cannon close Excel workbook file (ERR:%" PRIu32 ")",
                   error);
        return 0;
    }
    return 1;
}

// Makes a sheet name from the command name: at most 26 characters, each character outside the
// permitted set replaced by one underscore, then a number if the name is taken. "Müller:Docs"
// gives "M_ller_Docs", and a second report of that command gives "M_ller_Docs_1". Excel allows 31
// characters, so 26 leave room for an underscore and four digits. A null or empty command name
// becomes "Report".
int ZOA_DupReportSummaryExcel::BuildWorksheetName(const char* commandName, char* buffer, size_t capacity) {
    std::string base;
    std::string_view name(commandName ? commandName : "");
    size_t chars = 0;
    // Counts characters, not bytes: a multi-byte UTF-8 character is one step and yields one
    // underscore. Where no sequence length is found, the step is one byte, so the loop moves on
    // even over malformed text.
    for (size_t at = 0; at < name.size() && chars < kSheetNameChars; ++chars) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(name.data()) + at;
        const size_t length = norv::Utf8SequenceLength(bytes, name.size() - at);
        base.push_back(length == 1 && excelNameChar(name[at]) ? name[at] : '_');
        at += length ? length : 1;
    }
    if (base.empty()) base = "Report";
    // Two sources are checked: the names handed out here, and the names of sheets the workbook
    // already holds, which can differ from those asked for. SameSheetName does the comparing
    // because Excel does not accept two names that differ just in case.
    auto taken = [this](const std::string& candidate) {
        for (const std::string& used : m_names)
            if (norv::XlsxWorkbook::SameSheetName(used, candidate)) return true;
        for (const std::string& used : m_workbook.GetSheetNames())
            if (norv::XlsxWorkbook::SameSheetName(used, candidate)) return true;
        return false;
    };
    std::string candidate = base;
    for (uint32_t number = 1; taken(candidate); ++number)
        candidate = base + "_" + std::to_string(number);
    // The name is reserved at once, before its sheet exists, so it is not handed out again even if
    // adding the sheet fails.
    m_names.push_back(candidate);
    norv::CopyText(buffer, capacity, candidate);
    return 1;
}

// Adds a sheet and makes it the current one for charts. When this fails, *worksheet is null while
// the row and the stored sheet name keep their old values.
int ZOA_DupReportSummaryExcel::AddWorksheet(const char* title, const char* name, lxw_worksheet** worksheet,
                                            uint32_t* row) {
    std::string used;
    *worksheet = norv::AddXlsReportSheet(kExcelClass, &m_workbook, name, title, GetProductDisplayName(), 3,
                                         m_formats.headerLine, &used);
    if (!*worksheet) return 0;
    // Keeps the name reported back for the sheet, not the one asked for: charts in a workbook
    // refer to their cells by sheet name, so it has to match exactly.
    m_worksheetName = used;
    *row = 2;
    return 1;
}

// Sets the widths from column 0 onwards. The narrow first column is a left margin; tables begin in
// column 1.
int ZOA_DupReportSummaryExcel::SetColumns(lxw_worksheet* worksheet, std::initializer_list<double> widths) {
    lxw_col_t column = 0;
    for (double width : widths) {
        if (worksheet_set_column(worksheet, column, column, width, nullptr) != LXW_NO_ERROR) return 0;
        ++column;
    }
    return 1;
}

// Report sheets need five columns, margin included, as their widest tables have four. As in Init,
// the widths may be set only once AddWorksheet has filled m_worksheet.
int ZOA_DupReportSummaryExcel::BeginReport(ZOA_DupReport* report, const char* title) {
    char name[ZOA_MAX_NAME];
    BuildWorksheetName(report->GetCommandName(), name, sizeof name);
    return AddWorksheet(title, name, &m_worksheet, &m_row) && SetColumns(m_worksheet, {3, 40, 30, 30, 30});
}

// Fixes the layout that the blocks rely on: caption at row, an empty row, headings at row + 2, so
// data begins at row + 3. Rows count from 0; on a new sheet, where row is 2, the headings are in
// row 4 and the first data is in row 5.
int ZOA_DupReportSummaryExcel::WriteTableTop(lxw_worksheet* worksheet, uint32_t row, const char* caption,
                                             std::initializer_list<const char*> headings) {
    if (!norv::XlsxWorkbook::WriteText(worksheet, row, 1, caption, m_formats.title)) return 0;
    lxw_col_t column = 1;
    for (const char* heading : headings)
        if (!norv::XlsxWorkbook::WriteText(worksheet, row + 2, column++, heading, m_formats.heading))
            return 0;
    return 1;
}

// This and the next four overrides pass the current sheet and row counter to the overload that
// does the work. Those overloads move the counter themselves, so a caller must not advance it
// again.
int ZOA_DupReportSummaryExcel::AddSummary(const char* title, ZOA_ConfigObj* object) {
    return AddSummary(m_worksheet, title, object, &m_row);
}

int ZOA_DupReportSummaryExcel::AddHosts(const char* title, ZOA_DupStats* stats) {
    return AddHosts(m_worksheet, title, stats, &m_row);
}

int ZOA_DupReportSummaryExcel::AddReports(const char* title, ZOA_List<ZOA_DupReportInfo*>* reports) {
    return AddReports(m_worksheet, title, reports, &m_row);
}

int ZOA_DupReportSummaryExcel::AddDupSetList(ZOA_DupReport* report, uint32_t count) {
    return AddDupSetList(m_worksheet, report, count, &m_row);
}

int ZOA_DupReportSummaryExcel::AddPieChart(const char* title, uint32_t measure, ZOA_List<uint64_t>* list) {
    return AddPieChart(m_worksheet, m_worksheetName, title, measure, list, &m_row);
}

// A null object gives a table with headings alone. With three plain fields and *row at 2, the data
// fills rows 5 to 7 and *row becomes 9, which leaves row 8 empty before the next block.
int ZOA_DupReportSummaryExcel::AddSummary(lxw_worksheet* worksheet, const char* title, ZOA_ConfigObj* object,
                                          uint32_t* row) {
    if (!WriteTableTop(worksheet, *row, title, {"Status", "Value"})) return 0;
    uint32_t at = *row + 3;
    for (const ZOA_Field* field = object ? object->GetHead() : nullptr; field; field = field->GetNext()) {
        // Nested objects have no single value to show; they are passed over without using up a
        // row.
        if (field->IsObject()) continue;
        // The copy supplies the terminating null that c_str() needs and a view does not promise.
        const std::string value(excelFieldValue(field));
        lxw_format* format = field->GetNext() ? m_formats.text : m_formats.lastText;
        if (!norv::XlsxWorkbook::WriteText(worksheet, at, 1, field->GetName(), format) ||
            !norv::XlsxWorkbook::WriteText(worksheet, at, 2, value.c_str(), format))
            return 0;
        ++at;
    }
    *row = at + 1;
    return 1;
}

// Writes one row per host and, from two hosts on, a pie below the table. The share is the one
// numeric cell in a row; the other figures are readable texts.
int ZOA_DupReportSummaryExcel::AddHosts(lxw_worksheet* worksheet, const char* title, ZOA_DupStats* stats,
                                        uint32_t* row) {
    if (!WriteTableTop(worksheet, *row, title,
                       {"Host Name", "Last Report", "Reports", "Duplicates", "Disk Space", "Disk Space (%)"}))
        return 0;
    const uint32_t first = *row + 3;
    uint32_t at = first;
    for (ZOA_ListItem<ZOA_DupStatsHost*>& item : *stats->GetHostList()) {
        const ZOA_DupStatsHost* host = item.GetData();
        const bool last = !item.GetNext();
        lxw_format* text = last ? m_formats.lastText : m_formats.text;
        const std::string reports = std::to_string(host->GetReportCount());
        if (!norv::XlsxWorkbook::WriteText(worksheet, at, 1, host->GetHostName(), text) ||
            !norv::XlsxWorkbook::WriteText(worksheet, at, 2, LastReportText(host).c_str(), text) ||
            !norv::XlsxWorkbook::WriteText(worksheet, at, 3, reports.c_str(), text) ||
            !norv::XlsxWorkbook::WriteText(worksheet, at, 4, CountText(host->GetDupFiles()).c_str(), text) ||
            !norv::XlsxWorkbook::WriteText(worksheet, at, 5, SizeText(host->GetDupSpace()).c_str(), text) ||
            !norv::XlsxWorkbook::WriteNumber(worksheet, at, 6, HostShare(host, stats),
                                             last ? m_formats.lastDecimal : m_formats.decimal))
            return 0;
        ++at;
    }
    // A pie of a single host would show nothing, so no space is kept for it. This also covers an
    // empty list, for which at - 1 would be a heading row and not data.
    if (stats->GetHostCount() < 2) {
        *row = at + 1;
        return 1;
    }
    // With three hosts and *row at 2, the chart's data is rows 5 to 7, its position is row 9 and
    // the next block starts at row 30. A chart that cannot be inserted fails the whole block here,
    // unlike a category chart.
    if (!norv::InsertXlsPieChart(&m_workbook, worksheet, m_worksheetName, title, static_cast<int32_t>(first),
                                 static_cast<int32_t>(at - 1), static_cast<int32_t>(at + 1), 2.25, 1.4, 6))
        return 0;
    *row = at + 1 + kHostsChartRows;
    return 1;
}

// Date and time are written as the header's own texts, not as Excel date values, so they look the
// same under any regional setting.
int ZOA_DupReportSummaryExcel::AddReports(lxw_worksheet* worksheet, const char* title,
                                          ZOA_List<ZOA_DupReportInfo*>* reports, uint32_t* row) {
    if (!WriteTableTop(
            worksheet, *row, title,
            {"Host Name", "Command Name", "Report Date", "Report Time", "Duplicates", "Disk Space"}))
        return 0;
    uint32_t at = *row + 3;
    for (ZOA_ListItem<ZOA_DupReportInfo*>& item : *reports) {
        const ZOA_DupReportInfo* header = item.GetData();
        lxw_format* text = item.GetNext() ? m_formats.text : m_formats.lastText;
        if (!norv::XlsxWorkbook::WriteText(worksheet, at, 1, header->GetHostName(), text) ||
            !norv::XlsxWorkbook::WriteText(worksheet, at, 2, header->GetCommandName(), text) ||
            !norv::XlsxWorkbook::WriteText(worksheet, at, 3, header->GetDate(), text) ||
            !norv::XlsxWorkbook::WriteText(worksheet, at, 4, header->GetTime(), text) ||
            !norv::XlsxWorkbook::WriteText(worksheet, at, 5, CountText(header->GetDupFiles()).c_str(),
                                           text) ||
            !norv::XlsxWorkbook::WriteText(worksheet, at, 6, SizeText(header->GetDiskSpace()).c_str(), text))
            return 0;
        ++at;
    }
    *row = at + 1;
    return 1;
}

// A report without duplicate sets gets no table at all, yet counts as success and leaves the row
// where it was.
int ZOA_DupReportSummaryExcel::AddDupSetList(lxw_worksheet* worksheet, ZOA_DupReport* report, uint32_t count,
                                             uint32_t* row) {
    const uint32_t sets = report->GetDupSetCount();
    if (sets == 0) return 1;
    if (!WriteTableTop(worksheet, *row, SetListTitle(sets, count, true).c_str(),
                       {"Original File", "Duplicate Files", "File Size", "Disk Space"}))
        return 0;
    const std::vector<SetRow> rows = ChooseSets(report, count);
    uint32_t at = *row + 3;
    for (size_t i = 0; i < rows.size(); ++i) {
        const bool last = i + 1 == rows.size();
        lxw_format* figure = last ? m_formats.lastNumber : m_formats.number;
        const ZOA_DupSet* set = rows[i].set;
        // Count and sizes are numeric cells here, so they can be sorted and summed in Excel. Cells
        // hold doubles, which represent whole numbers exactly up to 2^53.
        if (!norv::XlsxWorkbook::WriteText(worksheet, at, 1, rows[i].path.c_str(),
                                           last ? m_formats.lastText : m_formats.text) ||
            !norv::XlsxWorkbook::WriteNumber(worksheet, at, 2, set->GetFileCount(), figure) ||
            !norv::XlsxWorkbook::WriteNumber(worksheet, at, 3, static_cast<double>(set->GetFileSize()),
                                             figure) ||
            !norv::XlsxWorkbook::WriteNumber(worksheet, at, 4, static_cast<double>(set->GetDiskSpace()),
                                             figure))
            return 0;
        ++at;
    }
    *row = at + 1;
    return 1;
}

// Writes the category table and, from two rows on, its pie. An empty list is a success with
// nothing written. A failure costs just this chart, so once the table has its headings, every way
// out moves *row past what was written.
int ZOA_DupReportSummaryExcel::AddPieChart(lxw_worksheet* worksheet, const std::string& worksheetName,
                                           const char* title, uint32_t measure, ZOA_List<uint64_t>* list,
                                           uint32_t* row) {
    const std::vector<PieRow> rows = BuildPieRows(list);
    if (rows.empty()) return 1;
    const char* name = MeasureName(measure);
    const std::string share = std::string(name) + " (%)";
    if (!WriteTableTop(worksheet, *row, title, {"Category", "", name, share.c_str()})) return 0;
    const uint32_t first = *row + 3;
    uint32_t at = first;
    for (size_t i = 0; i < rows.size(); ++i) {
        // The last row written closes the table.
        const bool last = i + 1 == rows.size();
        lxw_format* text = last ? m_formats.lastText : m_formats.text;
        const std::string value =
            measure == ZOA_SUMMARY_MEASURE_SPACE ? SizeText(rows[i].value) : CountText(rows[i].value);
        // The empty second cell carries the row's format across the gap between the category name
        // and its figures. The && chain stops at the first cell that fails.
        const bool written =
            norv::XlsxWorkbook::WriteText(worksheet, at, 1, rows[i].name.c_str(), text) &&
            norv::XlsxWorkbook::WriteText(worksheet, at, 2, "", text) &&
            norv::XlsxWorkbook::WriteText(worksheet, at, 3, value.c_str(), text) &&
            norv::XlsxWorkbook::WriteNumber(worksheet, at, 4, rows[i].share,
                                            last ? m_formats.lastDecimal : m_formats.decimal);
        // Advances before the result is looked at, so a half-written row counts as used. If row 6
        // fails, at becomes 7 and the next block starts at row 8.
        ++at;
        if (!written) {
            // Only this chart is lost: the next block starts below what was written.
            *row = at + 1;
            return 0;
        }
    }
    if (rows.size() < 2) {
        *row = at;
        return 1;
    }
    // Where the pie goes stays free whether or not the library takes it.
    *row = at + 1 + kCategoryChartRows;
    // For four rows with *row at 10, the data is rows 13 to 16, the chart sits at row 18 and *row
    // is already 35 when this call is made.
    return norv::InsertXlsPieChart(&m_workbook, worksheet, worksheetName, title, static_cast<int32_t>(first),
                                   static_cast<int32_t>(at - 1), static_cast<int32_t>(at + 1), 1.937, 1.11,
                                   4);
}
