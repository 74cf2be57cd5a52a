// The summary form (report mode 0) of one duplicate report: the report's summary, its largest
// sets, and for each of up to twelve classification modes a disk-space and a file-count chart of
// the report's categories, found by running the classifier over every file of the report.
//
// Formats: 0 HTML, 1 text, 2 CSV and 5 XML to a file or a string list (an e-mail body); 6 PDF and
// 9 Excel to a file. The line formats go through the sinks of ZOA_DupLineExporter (temporary file
// beside the target, renamed only when complete); the PDF document and the workbook are saved the
// same way.
//
// Each mode runs a classifier on its own thread while the export thread waits on it; a stop of
// the owner's export stops the classifier and fails the export, so a stopped summary never
// reports success. A mode whose classification fails or finds nothing is left out.
//
// The line formats list at most 20 values a chart and the workbook 10, the smallest beyond the
// limit less one summed into "Other"; the PDF pie lists every category. The workbook has one
// "Summary" sheet: the summary table, the ten largest sets and a table per chart, each with two
// or more rows followed by a pie of its shares. CSV always separates with a comma and quotes a field that
// holds a comma, a quote or a line break.
#pragma once

#include "exporters/XlsReportFormats.h"

#include "exporters/ZOA_DupLineExporter.h"

#include <initializer_list>
#include <string>
#include <vector>

class ZOA_PdfDocument;
struct lxw_worksheet;
namespace norv {
class XlsxWorkbook;
}

// One chart of the summary: the classification mode and its title ("File Extension").
typedef struct tagZOA_SUMMARY_REPORT_CHART {
    uint32_t mode;
    char title[ZOA_MAX_NAME];
} ZOA_SUMMARY_REPORT_CHART;

namespace norv {
// One value of a chart: a category name and its bytes or files.
struct SummaryValue {
    std::string name;
    uint64_t value = 0;
};
using SummaryValueList = std::vector<SummaryValue>;
} // namespace norv

class ZOA_DupExporterSmr : public ZOA_DupLineExporter {
public:
    explicit ZOA_DupExporterSmr(ZOA_DupReporter* owner);
    ~ZOA_DupExporterSmr() override;

    // File export in format 0, 1, 2, 5, 6 or 9; 1 when the file was written. A failure leaves no new
    // file and an existing one unchanged.
    int DoExport(ZOA_DupReport* report, uint32_t format, const char* path);
    // String-list export in format 0, 1, 2 or 5.
    int DoExport(ZOA_DupReport* report, uint32_t format, ZOA_StringList* list);

    // The chart list: modes and titles in export order (user names only when the report
    // recorded owners).
    int InitCharts(const ZOA_DupReport* report);
    int AddChart(uint32_t mode, const char* title);
    void ClearCharts() { m_charts.clear(); }
    const std::vector<tagZOA_SUMMARY_REPORT_CHART>& GetCharts() const { return m_charts; }

    // Classifies every file of the report by mode: the categories by space (largest first) and by
    // file count (most first), and the classifier's totals. 1 when the run completed (the lists
    // may be empty); 0 when it failed or was stopped.
    int ClassifyReport(ZOA_DupReport* report, uint32_t mode, norv::SummaryValueList* space,
                       norv::SummaryValueList* count, uint64_t* totalSpace, uint64_t* totalFiles);
    // Keeps at most limit items: past limit - 1 the tail is summed into a last item "Other".
    // Limit 0 keeps all. 1.
    static int NormalizeValueList(norv::SummaryValueList* list, uint32_t limit);

protected:
    int ExportReport(ZOA_DupReport* report) override;
    const char* GetClassName() const override { return "ZOA_DupExporterSmr"; }
    bool UsesUtf8Mark() const override { return m_format == 1 || m_format == 2; }
    void ReportCannotCreate(const char* path, uint32_t error) const override;

    int DoExportHtml(ZOA_DupReport* report);
    int DoExportText(ZOA_DupReport* report);
    int DoExportXml(ZOA_DupReport* report);
    int DoExportPdf(ZOA_DupReport* report, const char* path);
    int DoExportXls(ZOA_DupReport* report, const char* path);

private:
    struct ChartData {
        const tagZOA_SUMMARY_REPORT_CHART* chart;
        norv::SummaryValueList space;
        norv::SummaryValueList count;
        uint64_t totalSpace;
        uint64_t totalFiles;
    };
    // Classifies each chart's mode and calls write for the modes that found categories; the
    // owner's progress follows the charts done. 0 when write fails or the export was stopped.
    template <class Write> int ForEachChart(ZOA_DupReport* report, Write&& write);
    // The reference of the set shares: the largest filtered set under a filter, else the first.
    uint64_t GetSetReference(const ZOA_DupReport* report) const;

    int ExportHeaderHtml(ZOA_DupReport* report);
    int ExportSummaryHtml(ZOA_DupReport* report);
    int ExportSetListHtml(ZOA_DupReport* report);
    int AddPieChartHtml(const char* title, const char* modeTitle, bool space,
                        const norv::SummaryValueList& values, uint64_t total);
    int ExportSummaryText(ZOA_DupReport* report);
    int ExportSetListText(ZOA_DupReport* report);
    int AddPieChartText(const char* title, bool space, const norv::SummaryValueList& values, uint64_t total);
    int ExportSummaryXml(ZOA_DupReport* report);
    int ExportSetListXml(ZOA_DupReport* report);
    int AddPieChartXml(const char* title, bool space, const norv::SummaryValueList& values, uint64_t total);
    int ExportSummaryPdf(ZOA_PdfDocument* document, ZOA_DupReport* report);
    int ExportSetListPdf(ZOA_PdfDocument* document, ZOA_DupReport* report);
    int AddPieChartPdf(ZOA_PdfDocument* document, const char* title, uint32_t measure,
                       const norv::SummaryValueList& values);

    // The eleven cell formats of the workbook. 1.
    // A sheet with the header line in row 0; the row counter then stands on row 2.
    int AddWorksheet(ZOA_DupReport* report, const char* name, norv::XlsxWorkbook* workbook,
                     lxw_worksheet** worksheet);
    int ExportWorkbook(ZOA_DupReport* report, norv::XlsxWorkbook* workbook);
    int ExportSummaryXls(ZOA_DupReport* report, lxw_worksheet* worksheet);
    int ExportSetListXls(ZOA_DupReport* report, lxw_worksheet* worksheet);
    int AddPieChartXls(norv::XlsxWorkbook* workbook, lxw_worksheet* worksheet, const char* title,
                       const char* modeTitle, bool space, uint64_t total,
                       const norv::SummaryValueList& values);
    // Title, an empty row and the headings from column 1; the counter then stands on the first
    // data row.
    int WriteTableTopXls(lxw_worksheet* worksheet, const char* title,
                         std::initializer_list<const char*> headings);

    // A CSV field (quoted when it must be) or, in text, the text with control characters as '?'.
    const std::string& PlainField(std::string_view text, std::string& out) const;

    uint32_t m_format = 0;
    std::vector<tagZOA_SUMMARY_REPORT_CHART> m_charts;
    std::string m_path;
    std::string m_text;
    std::string m_text2;

    // The workbook: the row counter, the cell formats and the name the summary sheet got.
    int32_t m_row = 0;
    norv::XlsReportFormats m_formats;
    std::string m_sheetName;
};
