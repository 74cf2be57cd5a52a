// A duplicate report as plain text in fixed-width columns, in sections separated by rules of 90
// dashes: the summary, the categories, and the sets with their files (full mode) or their
// originals (compact mode).
//
// Names are written as their bytes, except that control characters (a tab, a line break, ...)
// show as '?', so that a file name can never break a line or forge one.
#pragma once

#include "exporters/ZOA_DupLineExporter.h"

class ZOA_DupExporterText : public ZOA_DupLineExporter {
public:
    explicit ZOA_DupExporterText(ZOA_DupReporter* owner);

protected:
    int ExportReport(ZOA_DupReport* report) override;
    const char* GetClassName() const override { return "ZOA_DupExporterText"; }
    bool UsesUtf8Mark() const override { return true; }

    int ExportSummary(ZOA_DupReport* report);
    int ExportSetList(ZOA_DupReport* report);

private:
    int ExportCategories();
    // The text with control characters shown as '?', into out.
    static const std::string& PlainText(std::string_view text, std::string& out);

    std::string m_path;
    std::string m_text;
    std::string m_text2;
};
