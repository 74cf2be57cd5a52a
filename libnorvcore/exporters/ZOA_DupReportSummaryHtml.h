// The multi-report summary as one HTML 4.01 page in UTF-8 with its own style sheet: a header bar,
// then, centred, a caption and a table per block, percentages drawn as bars (sized divs).
//
// Every text taken from the reports (hosts, commands, paths, categories, titles, field names and
// values) is escaped, so no name can become markup.
#pragma once

#include "exporters/ZOA_DupReportSummaryLines.h"

class ZOA_DupReportSummaryHtml : public ZOA_DupReportSummaryLines {
public:
    ZOA_DupReportSummaryHtml(ZUM_Config* config, ZOA_DupConfigUser* userConfig, ZOA_ConfigObj* params,
                             ZOA_VirtualEvent* stopEvent);

protected:
    const char* GetClassName() const override { return "ZOA_DupReportSummaryHtml"; }
    int AddHeader(const char* title) override { return AddHtmlHeader(title); }
    int AddTailer() override { return AddHtmlTailer(); }
    int AddSummary(const char* title, ZOA_ConfigObj* object) override;
    int AddHosts(const char* title, ZOA_DupStats* stats) override;
    int AddReports(const char* title, ZOA_List<ZOA_DupReportInfo*>* reports) override;
    int AddDupSetList(ZOA_DupReport* report, uint32_t count) override;
    int AddPieChart(const char* title, uint32_t measure, ZOA_List<uint64_t>* list) override;

    int AddHtmlHeader(const char* title);
    int AddHtmlTailer();

private:
    int AddCaption(const char* title);
};
