// The multi-report summary as comma-separated values, one block after another: a title line, an
// empty line, a heading line and an empty line (not in summary blocks), the rows, an empty line.
//
// Fields are separated by a comma alone and written as RFC 4180 has them: a field holding a comma,
// a double quote or a line break is quoted with its quotes doubled, so host, command, path and
// category names come back from any CSV reader exactly as they are. Disk space is a plain number
// of bytes, shares have two decimals (C locale).
#pragma once

#include "exporters/ZOA_DupReportSummaryLines.h"

#include <initializer_list>
#include <string>
#include <string_view>

class ZOA_DupReportSummaryCsv : public ZOA_DupReportSummaryLines {
public:
    ZOA_DupReportSummaryCsv(ZUM_Config* config, ZOA_DupConfigUser* userConfig, ZOA_ConfigObj* params,
                            ZOA_VirtualEvent* stopEvent);

protected:
    const char* GetClassName() const override { return "ZOA_DupReportSummaryCsv"; }
    bool PlainSummaryNumbers() const override { return true; }
    bool UsesUtf8Mark() const override { return true; }
    int AddHeader(const char* title) override;
    int AddSummary(const char* title, ZOA_ConfigObj* object) override;
    int AddHosts(const char* title, ZOA_DupStats* stats) override;
    int AddReports(const char* title, ZOA_List<ZOA_DupReportInfo*>* reports) override;
    int AddDupSetList(ZOA_DupReport* report, uint32_t count) override;
    int AddPieChart(const char* title, uint32_t measure, ZOA_List<uint64_t>* list) override;

private:
    // One record of the fields, each quoted when it must be.
    int WriteRecord(std::initializer_list<std::string_view> fields);
    // A title or heading record followed by an empty line.
    int WriteBlockLine(std::initializer_list<std::string_view> fields);

    std::string m_record;
};
