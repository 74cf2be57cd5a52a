// Writes one duplicate report as a PDF document: a summary table, the category pie charts (space
// and file count) with, under an active filter, a table of the selected categories, a table of the
// duplicate sets with bars and, in the full report mode, one table of files per set.
//
// Writes to a file only, never compressed: the reporter's compress flag is not read. The document
// is built in memory and only a complete one is written (through a temporary file beside the
// target), so a failed export leaves nothing at the target.
#pragma once

#include "exporters/ZOA_DupExporter.h"

#include <cstdint>

class ZOA_PdfDocument;

class ZOA_DupExporterPdf : public ZOA_DupExporter {
public:
    explicit ZOA_DupExporterPdf(ZOA_DupReporter* owner);
    ~ZOA_DupExporterPdf() override;

    // 1 when the document was saved at path.
    int DoExport(ZOA_DupReport* report, const char* path);

protected:
    int ExportSummary(ZOA_DupReport* report, ZOA_PdfDocument* document);
    int ExportSetList(ZOA_DupReport* report, ZOA_PdfDocument* document);
    int ExportCategories(ZOA_DupReport* report, ZOA_PdfDocument* document);
    // One pie of the categories by measure (3 space, 1 file count); sorts the array for it.
    int AddPieChart(ZOA_PdfDocument* document, tagZOA_CLS_CATEGORY** categories, uint32_t count,
                    uint32_t measure);
    int ExportSelectedCategories(ZOA_PdfDocument* document, tagZOA_CLS_CATEGORY** categories, uint32_t count);

private:
    int ExportSetTable(ZOA_DupReport* report, ZOA_PdfDocument* document);
    int ExportFileTables(ZOA_DupReport* report, ZOA_PdfDocument* document);
};
