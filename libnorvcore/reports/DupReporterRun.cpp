/*
 * Blocks its caller for one database load or save: a local reporter does the work on its own
 * thread, and its outcome is read only once that thread has ended.
 */
#include "DupReporterRun.h"

#include "ZOA_DupReporter.h"

namespace norv {

ReporterRunResult RunReporterDatabase(ZUM_Config* config, ZUM_ConfigUser* userConfig, ZOA_ConfigObj* params,
                                      ZOA_SqlManager* sql, ZOA_DupReport* report, uint32_t reportId,
                                      uint32_t operation, ZOA_ProgressObj* follow) {
    ReporterRunResult result;
    ZOA_DupReporter reporter(config, userConfig, params);
    if (!reporter.IsValid() || !reporter.StartProcess(sql, report, reportId, operation)) return result;
    result.started = true;
    // Woken by the thread's end; the slices only pace the progress copies.
    while (reporter.WaitForExport(200) == ZOA_WAIT_TIMEOUT)
        if (follow) follow->SetProgress(reporter.GetProgress());
    // Copies the last value too: a run that ends within the first 200 ms never enters the loop
    // body.
    if (follow) follow->SetProgress(reporter.GetProgress());
    result.done = reporter.GetProcessStatus() == ZOA_STATUS_COMPLETED;
    result.reportId = reporter.GetReportId();
    return result;
}

} // namespace norv
