// The multi-report summary as a PDF document: the overview (summary, hosts table, a pie of the
// hosts' duplicate space when there are two or more hosts, reports table), then per report a new
// page with its summary, its largest sets, a pie per category chart and, alone among the formats,
// line charts of the duplicates created, modified or accessed over the last days.
//
// The document is built in memory and written only by SaveReport, through a temporary file
// renamed over the target (ZOA_PdfDocument.h); a stopped writer saves nothing.
#pragma once

#include "exporters/ZOA_DupReportSummary.h"
#include "zoa/documents/ZOA_PdfDocument.h"

class ZOA_DupReportSummaryPdf : public ZOA_DupReportSummary {
public:
    ZOA_DupReportSummaryPdf(ZUM_Config* config, ZOA_DupConfigUser* userConfig, ZOA_ConfigObj* params,
                            ZOA_VirtualEvent* stopEvent);
    ~ZOA_DupReportSummaryPdf() override;

    // Stores the flags and days and starts the document with its page texts. 0 (reported) when it
    // cannot be started.
    int Init(const char* title, uint32_t flags, uint32_t days);
    // Writes the document to the file. 0 (reported) when it cannot, or when a stop was asked for;
    // no file then.
    int SaveReport(const char* file);

    int Start(const char*, const char* title, uint32_t flags, uint32_t days) override {
        return Init(title, flags, days);
    }
    int Finish(const char* file) override { return SaveReport(file); }

    ZOA_PdfDocument* GetDocument() { return &m_document; }

protected:
    const char* GetClassName() const override { return "ZOA_DupReportSummaryPdf"; }
    // The summary on the first page, the hosts with their pie, the reports.
    int AddIndex(ZOA_ConfigObj* summary, ZOA_DupStats* stats, ZOA_List<ZOA_DupReportInfo*>* reports) override;
    // A new page, then a table of the object's fields.
    int AddSummary(const char* title, ZOA_ConfigObj* object) override;
    int AddHosts(const char* title, ZOA_DupStats* stats) override;
    int AddReports(const char* title, ZOA_List<ZOA_DupReportInfo*>* reports) override;
    int AddDupSetList(ZOA_DupReport* report, uint32_t count) override;
    // Every category of a non-zero value is a slice.
    int AddPieChart(const char* title, uint32_t measure, ZOA_List<uint64_t>* list) override;
    // The history of one chart step, from today back by days; fewer than two points draw nothing.
    int AddLineChart(const char* title, uint32_t measure, uint32_t days, ZOA_List<uint64_t>* list) override;

private:
    ZOA_PdfDocument m_document;
};
