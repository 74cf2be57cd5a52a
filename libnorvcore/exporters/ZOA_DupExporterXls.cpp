/*
 * Builds a workbook from a duplicate report: a summary sheet with the result fields and a category
 * table with its pie, a sheet of sets, and in full report mode a sheet that lists the files of
 * each set. DoExport passes norv::WriteXlsReport a callback that runs ExportWorksheets, which adds
 * and fills the sheets in that order. The table writers share m_row, the next row to write:
 * AddWorksheet resets it and every table moves it on, so a sheet has to be filled before the next
 * one is added. They also share the cell formats in m_formats, whose "last" variants go to the
 * closing row of a table.
 */
#include "exporters/ZOA_DupExporterXls.h"

#include "exporters/ZOA_DupReporter.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/documents/XlsxWorkbook.h"
#include "zoa/text/ZOA_Format.h"
#include "zoa/text/ZOA_Time.h"
#include "zum/classify/ZOA_ClsCategory.h"
#include "zum/config/ZUM_ConfigUser.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <new>
#include <string>

namespace {

constexpr const char* kXlsExpCategory = "Duplicate Files";
// Tables start in column 1 and leave column 0 as a narrow margin. Only titles and headings use
// this constant; the data rows write to columns 1 to 4 by number, so the two must be changed
// together.
constexpr uint16_t kXlsExpFirstColumn = 1;

// Column indexes count from 0 and widths are in characters. The second argument sizes column 1,
// which holds the names or paths: 40 on the summary sheet, 60 on the other two.
void XlsExpSetWidths(lxw_worksheet* worksheet, double second) {
    worksheet_set_column(worksheet, 0, 0, 3, nullptr);
    worksheet_set_column(worksheet, 1, 1, second, nullptr);
    worksheet_set_column(worksheet, 2, 4, 20, nullptr);
}

} // namespace

ZOA_DupExporterXls::ZOA_DupExporterXls(ZOA_DupReporter* owner) : ZOA_DupExporter(owner) {}

ZOA_DupExporterXls::~ZOA_DupExporterXls() = default;

int ZOA_DupExporterXls::DoExport(ZOA_DupReport* report, const char* path) {
    if (!report || !path) return 0;
    InitSetLimit(report);
    uint32_t error = 0;
    if (norv::WriteXlsReport(
            "ZOA_DupExporterXls", path, report->GetReportTitle(), GetProductDisplayName(), kXlsExpCategory,
            &m_formats, [&](norv::XlsxWorkbook* workbook) { return ExportWorksheets(report, workbook); },
            &error))
        return 1;
    // A failure that came with an error code goes through Failed together with the path; one that
    // left error at 0 just returns 0.
    return error ? Failed(path, error) : 0;
}

int ZOA_DupExporterXls::AddWorksheet(ZOA_DupReport* report, const char* name, norv::XlsxWorkbook* workbook,
                                     lxw_worksheet** worksheet) {
    *worksheet = norv::AddXlsReportSheet("ZOA_DupExporterXls", workbook, name, report->GetReportTitle(),
                                         GetProductDisplayName(), 3, m_formats.headerLine);
    if (!*worksheet) return 0;
    // The counter moves only when the sheet was created. Every sheet starts its first table at row
    // 2, whatever the previous sheet left in m_row.
    m_row = 2;
    return 1;
}

int ZOA_DupExporterXls::ExportWorksheets(ZOA_DupReport* report, norv::XlsxWorkbook* workbook) {
    lxw_worksheet* summary = nullptr;
    if (!AddWorksheet(report, "Summary", workbook, &summary)) return 0;
    // The name is taken from the workbook instead of repeating the literal, and it must be read
    // before another sheet is added, while this one is still the last in the list. The pie chart
    // needs it later.
    m_summarySheet = workbook->GetSheetNames().back();
    XlsExpSetWidths(summary, 40);
    if (!ExportSummary(report, summary)) return 0;
    // A failed category table does not stop the export.
    ExportCategories(report, workbook, summary);

    lxw_worksheet* sets = nullptr;
    if (!AddWorksheet(report, "Duplicate File Sets", workbook, &sets)) return 0;
    XlsExpSetWidths(sets, 60);
    if (!ExportSetList(report, sets)) return 0;

    if (GetOwner()->GetReportMode() != ZOA_REPORT_MODE_FULL) return 1;
    lxw_worksheet* files = nullptr;
    if (!AddWorksheet(report, "Duplicate Files", workbook, &files)) return 0;
    XlsExpSetWidths(files, 60);
    ZUM_ConfigUser* user = GetUserConfig();
    // Without a user configuration the limit is 0, and the sheet, already added by then, stays
    // without tables.
    return ExportFileList(report, user ? user->GetMaxExcelLevelItems() : 0, files);
}

// Writes the title at m_row, leaves one row empty, writes the headings and stops on the first data
// row. Called with m_row at 2, it puts the title in row 2 and the headings in row 4, and data
// starts in row 5.
int ZOA_DupExporterXls::WriteTableTop(lxw_worksheet* worksheet, const char* title,
                                      std::initializer_list<const char*> headings) {
    if (!norv::XlsxWorkbook::WriteText(worksheet, m_row, kXlsExpFirstColumn, title, m_formats.title))
        return 0;
    m_row += 2;
    uint16_t column = kXlsExpFirstColumn;
    for (const char* heading : headings)
        if (!norv::XlsxWorkbook::WriteText(worksheet, m_row, column++, heading, m_formats.heading)) return 0;
    ++m_row;
    return 1;
}

int ZOA_DupExporterXls::ExportSummary(ZOA_DupReport* report, lxw_worksheet* worksheet) {
    if (!WriteTableTop(worksheet, report->GetReportTitle(), {"Status", "Value"})) return 0;
    std::string value;
    for (const ZOA_Field* field = report->GetResults()->GetHead(); field; field = field->GetNext()) {
        if (field->IsObject()) continue;
        // The field value carries its own length, so it is copied into a string to get a
        // terminated text for the cell. A missing value becomes an empty cell text and the row is
        // still written.
        value.assign(field->GetValue() ? field->GetValue() : "",
                     field->GetValue() ? field->GetValueLength() : 0);
        if (!norv::XlsxWorkbook::WriteText(worksheet, m_row, 1, field->GetName(), m_formats.text) ||
            !norv::XlsxWorkbook::WriteText(worksheet, m_row, 2, value.c_str(), m_formats.text))
            return 0;
        ++m_row;
    }
    // This row is written even when the report has no fields, so it can always take the closing
    // formats.
    if (!norv::XlsxWorkbook::WriteText(worksheet, m_row, 1, "File Filter", m_formats.lastText) ||
        !norv::XlsxWorkbook::WriteText(worksheet, m_row, 2, IsFilterActive() ? "On" : "Off",
                                       m_formats.lastText))
        return 0;
    // Leaves one empty row before the title of the category table.
    m_row += 2;
    return 1;
}

int ZOA_DupExporterXls::ExportCategories(ZOA_DupReport* report, norv::XlsxWorkbook* workbook,
                                         lxw_worksheet* worksheet) {
    (void)report;
    Categories categories;
    // Running out of memory while choosing categories is caught here, so it costs only this table
    // and not the whole workbook.
    try {
        if (!ChooseCategories(&categories)) return 1;
    } catch (const std::bad_alloc&) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupExporterXls::ExportCategories: Cannot alloc category list");
        return 0;
    }
    if (!WriteTableTop(worksheet, categories.title.c_str(),
                       {"Category", "Duplicate Files", "Disk Space", "Disk Space (%)"}))
        return 0;
    const int32_t firstRow = m_row;
    // The chart's slices: the leading rows with space (the categories are sorted by space, so the
    // rows without any come last and stay out of the pie).
    size_t slices = 0;
    const size_t count = categories.chosen.size();
    for (size_t i = 0; i < count; ++i) {
        const tagZOA_CLS_CATEGORY* category = categories.chosen[i];
        const bool last = i + 1 == count;
        const char* name = category && category->name ? category->name : "";
        const uint32_t files = category ? category->fileCount : 0;
        const uint64_t space = category ? category->space : 0;
        // Worksheet numbers are doubles, so byte counts are exact up to 2 to the power of 53 and
        // rounded beyond that.
        if (!norv::XlsxWorkbook::WriteText(worksheet, m_row, 1, name,
                                           last ? m_formats.lastText : m_formats.text) ||
            !norv::XlsxWorkbook::WriteNumber(worksheet, m_row, 2, files,
                                             last ? m_formats.lastNumber : m_formats.number) ||
            !norv::XlsxWorkbook::WriteNumber(worksheet, m_row, 3, static_cast<double>(space),
                                             last ? m_formats.lastNumber : m_formats.number) ||
            !norv::XlsxWorkbook::WriteNumber(worksheet, m_row, 4, GetCategoryShare(category),
                                             last ? m_formats.lastDecimal : m_formats.decimal))
            return 0;
        // Counts only the unbroken run of rows with space from the top. With spaces 500, 200 and 0
        // it ends at 2; after the first empty row slices lags behind i and can no longer grow.
        if (space > 0 && slices == i) ++slices;
        ++m_row;
    }
    const int32_t lastRow = m_row - 1;
    m_row += 1;
    // A pie needs at least two table rows and one slice with space. Without them the table alone
    // is a complete result.
    if (count < 2 || slices == 0) return 1;
    // Rows are inclusive, hence the minus 1: a table starting in row 20 with 2 slices charts rows
    // 20 to 21. If it has 3 rows, lastRow is 22 and the pie is given row 25, two rows clear of the
    // table.
    const int32_t lastSlice = firstRow + static_cast<int32_t>(slices) - 1;

    return norv::InsertXlsPieChart(workbook, worksheet, m_summarySheet, categories.title.c_str(), firstRow,
                                   lastSlice, lastRow + 3, 1.5, 1.4);
}

int ZOA_DupExporterXls::ExportSetList(ZOA_DupReport* report, lxw_worksheet* worksheet) {
    const uint32_t shown = GetShownSets();
    // With nothing to show the sheet keeps only its header line, and the export still succeeds.
    if (shown == 0) return 1;
    if (!WriteTableTop(worksheet, BuildSetHeadline().c_str(),
                       {"Original File", "Duplicate Files", "File Size", "Disk Space"}))
        return 0;
    std::string path;
    return ForEachChosenSet(
               report, false,
               [&](const ZOA_DupSet* set, uint32_t number) {
                   // The last row written closes the table, whether the list ends
                   // there or the limit does.
                   const bool last = number == shown;
                   BuildFullPath(report, GetOriginal(set), &path);
                   lxw_format* text = last ? m_formats.lastText : m_formats.text;
                   lxw_format* figure = last ? m_formats.lastNumber : m_formats.number;
                   const bool ok =
                       norv::XlsxWorkbook::WriteText(worksheet, m_row, 1, path.c_str(), text) &&
                       norv::XlsxWorkbook::WriteNumber(worksheet, m_row, 2, set->GetFileCount(), figure) &&
                       norv::XlsxWorkbook::WriteNumber(worksheet, m_row, 3,
                                                       static_cast<double>(set->GetFileSize()), figure) &&
                       norv::XlsxWorkbook::WriteNumber(worksheet, m_row, 4,
                                                       static_cast<double>(set->GetDiskSpace()), figure);
                   ++m_row;
                   return ok;
               })
               ? 1
               : 0;
}

// Writes one table per set for at most setCount sets, each with its own title and headings, so
// m_row runs on through the sheet across all of them.
int ZOA_DupExporterXls::ExportFileList(ZOA_DupReport* report, uint32_t setCount, lxw_worksheet* worksheet) {
    if (std::min(setCount, GetAvailableSets()) == 0) return 1;
    std::string path;
    char space[ZOA_MAX_NAME];
    // The fixed words and two ten-digit numbers take at most 57 characters, so 64 extra bytes hold
    // them around the longest size text.
    char title[ZOA_MAX_NAME + 64];
    bool limitReached = false;
    const bool done = ForEachChosenSet(report, false, [&](const ZOA_DupSet* set, uint32_t number) {
        // Returning false is the only way to end the walk early, and it also signals failure; the
        // flag tells the two apart. With setCount 3 and ten sets, the call for set 4 sets it and
        // the method returns 1, while a failed write leaves it false and gives 0.
        if (number > setCount) {
            limitReached = true;
            return false;
        }
        const uint32_t files = set->GetFileCount();
        ZOA_FormatSize(set->GetDiskSpace(), space, sizeof space);
        std::snprintf(title, sizeof title, "Set #%" PRIu32 " - %" PRIu32 " Duplicate File%s, %s Disk Space",
                      number, files, files == 1 ? "" : "s", space);
        if (!WriteTableTop(worksheet, title, {"File Name", "Original File", "File Size", "Last Modified"}))
            return false;
        const ZOA_DupFile* original = set->GetOriginalFile();
        uint32_t index = 0;
        for (const ZOA_ListItem<ZOA_DupFile*>& item : *set->GetFileList()) {
            const ZOA_DupFile* file = item.GetData();
            // The closing row is found by counting, so it depends on GetFileCount matching the
            // length of the file list.
            const bool last = ++index == files;
            BuildFullPath(report, file, &path);
            ZOA_DATE day{};
            ZOA_TIME clock{};
            // When the file is missing or its time cannot be converted, the year is passed as 0;
            // the other parts come from the zeroed structures unless the conversion filled them.
            const bool dated = file && ZOA_ConvertAbsTime(file->GetModificationDate(), &day, &clock);
            // The original is recognised by comparing pointers, so a set without one shows "---"
            // in every row. The size comes from the set and is the same for all its files.
            const bool ok =
                norv::XlsxWorkbook::WriteText(worksheet, m_row, 1, path.c_str(),
                                              last ? m_formats.lastText : m_formats.text) &&
                norv::XlsxWorkbook::WriteText(worksheet, m_row, 2,
                                              original && file == original ? "Yes" : "---",
                                              last ? m_formats.lastText : m_formats.text) &&
                norv::XlsxWorkbook::WriteNumber(worksheet, m_row, 3, static_cast<double>(set->GetFileSize()),
                                                last ? m_formats.lastNumber : m_formats.number) &&
                norv::XlsxWorkbook::WriteDateTime(
                    worksheet, m_row, 4, dated ? static_cast<int>(day.year) : 0, static_cast<int>(day.month),
                    static_cast<int>(day.day), static_cast<int>(clock.hour), static_cast<int>(clock.minute),
                    static_cast<int>(clock.second), last ? m_formats.lastDate : m_formats.date);
            ++m_row;
            if (!ok) return false;
        }
        // Keeps one empty row between sets: after a last file in row 10 the next title goes to row
        // 12.
        ++m_row;
        return true;
    });
    return done || limitReached ? 1 : 0;
}
