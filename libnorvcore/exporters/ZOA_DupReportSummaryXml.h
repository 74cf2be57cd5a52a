// The multi-report summary as a UTF-8 XML document for other programs: a root <report> holding
// the overview's <summary>, <servers> and <reports>, then per report its <summary>, <sets> and one
// <categories> per chart. One element a line, children indented by a tab, attributes in single
// quotes, numbers in decimal (bytes for disk space, shares with two decimals in the C locale).
//
// Every text taken from the reports is escaped and made valid UTF-8 (ZOA_XmlText.h); element
// names made from field names hold only name characters, so the document is always well formed.
#pragma once

#include "exporters/ZOA_DupReportSummaryLines.h"

class ZOA_DupReportSummaryXml : public ZOA_DupReportSummaryLines {
public:
    ZOA_DupReportSummaryXml(ZUM_Config* config, ZOA_DupConfigUser* userConfig, ZOA_ConfigObj* params,
                            ZOA_VirtualEvent* stopEvent);

protected:
    const char* GetClassName() const override { return "ZOA_DupReportSummaryXml"; }
    bool PlainSummaryNumbers() const override { return true; }
    int AddHeader(const char* title) override;
    int AddTailer() override { return WriteString("</report>"); }
    int AddSummary(const char* title, ZOA_ConfigObj* object) override;
    // The element names say what the blocks hold: the titles are not written.
    int AddHosts(const char* title, ZOA_DupStats* stats) override;
    int AddReports(const char* title, ZOA_List<ZOA_DupReportInfo*>* reports) override;
    int AddDupSetList(ZOA_DupReport* report, uint32_t count) override;
    int AddPieChart(const char* title, uint32_t measure, ZOA_List<uint64_t>* list) override;
};
