/*
 * Moves one duplicate report between the SQL database and a native report file, with a local
 * ZOA_DupReport as the stage in between. Export fills it from the database and then saves it to
 * the file. Import loads the file first, because the check for an existing report needs its date,
 * time and host name, and only then saves it to the database. Both leave the database half to
 * norv::RunReporterDatabase.
 */
#include "ZOA_DupReporterSql.h"

#include "DupReporterRun.h"
#include "ZOA_DupReport.h"
#include "ZOA_DupReporter.h"
#include "ZOA_Report.h"
#include "ZOA_SqlManager.h"

#include <cinttypes>

ZOA_DupReporterSql::ZOA_DupReporterSql(ZUM_Config* config, ZUM_ConfigUser* userConfig, ZOA_ConfigObj* params,
                                       ZOA_SqlManager* sql)
    : ZOA_SqlReporter(config, userConfig, params, sql) {}

ZOA_DupReporterSql::~ZOA_DupReporterSql() {
    // The thread calls this class's members: it ends before they go.
    StopAll();
}

int ZOA_DupReporterSql::DoExportReport(ZOA_SqlReportInfo* info, const char* fileName) {
    // A null info also counts as nothing to do and gives 1.
    if (!info || info->GetReportType() != ZOA_DUP_REPORT_TYPE) return 1;
    ZOA_DupReport report(GetConfig(), GetUserConfig(), GetParams());
    const norv::ReporterRunResult run =
        norv::RunReporterDatabase(GetConfig(), GetUserConfig(), GetParams(), GetSqlManager(), &report,
                                  info->GetReportId(), ZOA_REPORT_DB_LOAD, this);
    uint32_t code = 0;
    // The file is written only after a finished database load, so a failed load never reaches
    // Save.
    return run.done && report.Save(fileName, nullptr, &code) ? 1 : 0;
}

int ZOA_DupReporterSql::DoImportReport(uint32_t reportType, const char* fileName) {
    if (reportType != ZOA_DUP_REPORT_TYPE) return 1;
    ZOA_DupReport report(GetConfig(), GetUserConfig(), GetParams());
    uint32_t code = 0;
    if (!report.Load(fileName, nullptr, 1, &code)) return 0;
    uint32_t id = ZOA_NO_ID;
    if (GetSqlManager()->IsReportExists(ZOA_DUP_REPORT_TYPE, report.GetDate(), report.GetTime(),
                                        report.GetHostName(), &id)) {
        ZOA_REPORT(ZOA_LEVEL_NOTICE, "This report (%" PRIu32 ") is already in the database.", id);
        // Counted separately, since the return value 1 is the same for a skipped and an added
        // report.
        AddSkippedReport();
        return 1;
    }
    const norv::ReporterRunResult run =
        norv::RunReporterDatabase(GetConfig(), GetUserConfig(), GetParams(), GetSqlManager(), &report,
                                  ZOA_NO_ID, ZOA_REPORT_DB_SAVE, this);
    return run.done ? 1 : 0;
}
