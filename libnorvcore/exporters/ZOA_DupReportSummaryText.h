// The multi-report summary as plain text for reading: each block a title underlined with as many
// dashes as it has characters, an empty line, a heading, the rows in left-aligned columns padded
// with spaces (a longer text pushes the rest of its row to the right), and an empty line.
//
// Names are written as their bytes except control characters, shown as '?', so that a name can
// never break a line or forge one. Counts and sizes are the readable texts ("1,234", "1.50 GB").
#pragma once

#include "exporters/ZOA_DupReportSummaryLines.h"

#include <string>
#include <string_view>

class ZOA_DupReportSummaryText : public ZOA_DupReportSummaryLines {
public:
    ZOA_DupReportSummaryText(ZUM_Config* config, ZOA_DupConfigUser* userConfig, ZOA_ConfigObj* params,
                             ZOA_VirtualEvent* stopEvent);

protected:
    const char* GetClassName() const override { return "ZOA_DupReportSummaryText"; }
    bool UsesUtf8Mark() const override { return true; }
    int AddHeader(const char* title) override;
    int AddSummary(const char* title, ZOA_ConfigObj* object) override;
    int AddHosts(const char* title, ZOA_DupStats* stats) override;
    int AddReports(const char* title, ZOA_List<ZOA_DupReportInfo*>* reports) override;
    int AddDupSetList(ZOA_DupReport* report, uint32_t count) override;
    int AddPieChart(const char* title, uint32_t measure, ZOA_List<uint64_t>* list) override;

    // The title, a line of as many dashes as it has characters, and an empty line.
    int AddTitle(std::string_view title);

private:
    // The text with control characters as '?'; each call returns a buffer of its own slot.
    const char* Plain(std::string_view text, int slot);

    std::string m_plain[4];
};
