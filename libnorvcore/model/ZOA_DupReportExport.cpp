/*
 * Hands the report to whichever exporter function is registered and returns its result; with none
 * registered the export is reported and fails.
 */
#include "model/ZOA_DupReport.h"

#include "model/ReportExportHook.h"
#include "zoa/core/ZOA_Report.h"

int ZOA_DupReport::Export(const char* fileName, uint32_t format, uint32_t mode, uint32_t* error) {
    (void)error;
    const norv::ReportExportFunc exportReport = norv::GetReportExport();
    if (!exportReport) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReport::Export: no report exporter is registered");
        return 0;
    }
    return exportReport(this, fileName, format, mode);
}
