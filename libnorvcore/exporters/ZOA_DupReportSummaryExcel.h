// The multi-report summary as an Excel workbook: a sheet "Summary" with the overview (summary,
// hosts with a pie of their shares when there are two or more, reports), then one sheet per
// report with its summary, its largest sets and per chart flag a category table with a pie.
//
// Sheet names. A report's sheet is named after its command: at most 26 characters, letters,
// digits, space, '-' and '_' kept and any other character '_'; a name already given, ignoring
// case ("Summary" included), takes "_1", "_2", ... So "Docs" and "DOCS" get two sheets, and no
// name can reach Excel's 31-character limit or be refused.
//
// Every library call is checked: a refused sheet, format or chart fails its step instead of
// leaving a null for the next call. The workbook goes to a temporary file beside the target and is
// renamed over it by Close; nothing appears before, and a failed, stopped or abandoned workbook
// leaves nothing (XlsxWorkbook.h).
#pragma once

#include "exporters/XlsReportFormats.h"
#include "exporters/ZOA_DupReportSummary.h"
#include "zoa/documents/XlsxWorkbook.h"

#include <initializer_list>
#include <string>
#include <vector>

struct lxw_worksheet;

class ZOA_DupReportSummaryExcel : public ZOA_DupReportSummary {
public:
    ZOA_DupReportSummaryExcel(ZUM_Config* config, ZOA_DupConfigUser* userConfig, ZOA_ConfigObj* params,
                              ZOA_VirtualEvent* stopEvent);
    ~ZOA_DupReportSummaryExcel() override;

    // Starts the workbook with its properties, formats and the "Summary" sheet. 0 (reported) when
    // any of them fails; nothing is left then.
    int Init(const char* file, const char* title, uint32_t flags, uint32_t days);
    // Writes the workbook and puts it in place. 0 (reported) when there is none, the library fails
    // or a stop was asked for; no file then.
    int Close();

    int Start(const char* file, const char* title, uint32_t flags, uint32_t days) override {
        return Init(file, title, flags, days);
    }
    int Finish(const char*) override { return Close(); }

    // The sheet name for a command (see above), recorded as given. 1.
    int BuildWorksheetName(const char* commandName, char* buffer, size_t capacity);

protected:
    const char* GetClassName() const override { return "ZOA_DupReportSummaryExcel"; }
    // The report's sheet; the blocks after it go there.
    int BeginReport(ZOA_DupReport* report, const char* title) override;
    int AddSummary(const char* title, ZOA_ConfigObj* object) override;
    int AddHosts(const char* title, ZOA_DupStats* stats) override;
    int AddReports(const char* title, ZOA_List<ZOA_DupReportInfo*>* reports) override;
    int AddDupSetList(ZOA_DupReport* report, uint32_t count) override;
    int AddPieChart(const char* title, uint32_t measure, ZOA_List<uint64_t>* list) override;

    // The blocks on a given sheet from row *row on; *row then stands on the next block's row.
    int AddSummary(lxw_worksheet* worksheet, const char* title, ZOA_ConfigObj* object, uint32_t* row);
    int AddHosts(lxw_worksheet* worksheet, const char* title, ZOA_DupStats* stats, uint32_t* row);
    int AddReports(lxw_worksheet* worksheet, const char* title, ZOA_List<ZOA_DupReportInfo*>* reports,
                   uint32_t* row);
    int AddDupSetList(lxw_worksheet* worksheet, ZOA_DupReport* report, uint32_t count, uint32_t* row);
    int AddPieChart(lxw_worksheet* worksheet, const std::string& worksheetName, const char* title,
                    uint32_t measure, ZOA_List<uint64_t>* list, uint32_t* row);
    // A sheet with the header line in row 0; its next row is 2.
    int AddWorksheet(const char* title, const char* name, lxw_worksheet** worksheet, uint32_t* row);
    int InitFormats();

private:
    // Caption in column B of row, headings from column B two rows lower; the data starts below.
    int WriteTableTop(lxw_worksheet* worksheet, uint32_t row, const char* caption,
                      std::initializer_list<const char*> headings);
    int SetColumns(lxw_worksheet* worksheet, std::initializer_list<double> widths);

    norv::XlsxWorkbook m_workbook;
    norv::XlsReportFormats m_formats;
    // The sheet the blocks go to (the summary sheet, then each report's), its name and next row.
    lxw_worksheet* m_worksheet = nullptr;
    std::string m_worksheetName;
    uint32_t m_row = 1;
    std::string m_path;
    // The sheet names given out, compared ignoring case.
    std::vector<std::string> m_names;
};
