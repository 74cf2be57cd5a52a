// A duplicate report as one HTML 4.01 Transitional page with its own style sheet: a header bar with
// the generator and the date, the report's summary, the category table with bars, the table of the
// duplicate sets and, in the full mode, one table of files per set linked from the set table.
//
// Every text taken from the report or the configuration is HTML-escaped (ZOA_HtmlText.h), so no
// name can add markup to the page; bytes that are not UTF-8 show as U+FFFD. No UTF-8 mark: the
// page declares its character set.
#pragma once

#include "exporters/ZOA_DupLineExporter.h"

class ZOA_DupExporterHtml : public ZOA_DupLineExporter {
public:
    explicit ZOA_DupExporterHtml(ZOA_DupReporter* owner);

protected:
    int ExportReport(ZOA_DupReport* report) override;
    const char* GetClassName() const override { return "ZOA_DupExporterHtml"; }

    int ExportHeader(ZOA_DupReport* report);
    int ExportSummary(ZOA_DupReport* report);
    int ExportSetList(ZOA_DupReport* report);
    int ExportFooter();

private:
    int ExportCategories();
    int ExportSetTable(ZOA_DupReport* report);
    int ExportFileTables(ZOA_DupReport* report);
    // The original's full path shortened to maxChars and escaped, into m_text.
    const std::string& ShortEscapedPath(ZOA_DupReport* report, const ZOA_DupFile* file, size_t maxChars);

    std::string m_path;
    std::string m_text;
    std::string m_text2;
};
