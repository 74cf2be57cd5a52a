// Writes one duplicate report as an Excel workbook (.xlsx): a "Summary" sheet with the report's
// summary and, when categories are saved, the category table with a pie chart; a "Duplicate File
// Sets" sheet with one row per set; in the full report mode a "Duplicate Files" sheet with one table
// per set, for at most the user's "items per level of Excel exports" sets.
//
// Every table is its title row, an empty row, a heading row and the data rows, the last of which
// carries a bottom border. Column A stays empty as a margin; data sits in columns B to E. Sizes and
// counts are number cells, file times date cells.
//
// Writes to a file only, never compressed, and reports no progress. Nothing appears at the target
// unless the whole workbook was written.
#pragma once

#include "exporters/XlsReportFormats.h"

#include "exporters/ZOA_DupExporter.h"

#include <cstdint>
#include <initializer_list>
#include <string>

struct lxw_worksheet;
namespace norv {
class XlsxWorkbook;
}

class ZOA_DupExporterXls : public ZOA_DupExporter {
public:
    explicit ZOA_DupExporterXls(ZOA_DupReporter* owner);
    ~ZOA_DupExporterXls() override;

    // 1 when the workbook was written at path.
    int DoExport(ZOA_DupReport* report, const char* path);

protected:
    // A sheet with the report's header line in row 0; the row counter then stands on row 2.
    int AddWorksheet(ZOA_DupReport* report, const char* name, norv::XlsxWorkbook* workbook,
                     lxw_worksheet** worksheet);
    int ExportWorksheets(ZOA_DupReport* report, norv::XlsxWorkbook* workbook);
    int ExportSummary(ZOA_DupReport* report, lxw_worksheet* worksheet);
    int ExportCategories(ZOA_DupReport* report, norv::XlsxWorkbook* workbook, lxw_worksheet* worksheet);
    int ExportSetList(ZOA_DupReport* report, lxw_worksheet* worksheet);
    int ExportFileList(ZOA_DupReport* report, uint32_t setCount, lxw_worksheet* worksheet);

private:
    // Title, an empty row and the headings in columns 1 on; the counter then stands on the first
    // data row.
    int WriteTableTop(lxw_worksheet* worksheet, const char* title,
                      std::initializer_list<const char*> headings);

    int32_t m_row = 0;
    norv::XlsReportFormats m_formats;
    // The name the summary sheet got (the chart's ranges point into it).
    std::string m_summarySheet;
};
