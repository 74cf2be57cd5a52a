// The product's part of the database back-up and restore worker (ZOA_SqlReporter) for duplicate
// reports: one database report becomes a native report file (backup, export), one native report
// file becomes a database report (restore, import) unless the database already holds a report of
// the same date, time and host, which is then passed over with a notice.
//
// Both steps run on the worker's thread and wait for a reporter's thread (ZOA_DupReporter) that
// does the database load or save, showing that reporter's progress.
#pragma once

#include "ZOA_SqlReporter.h"

class ZOA_DupReporterSql : public ZOA_SqlReporter {
public:
    // The four pointers are kept, not owned.
    ZOA_DupReporterSql(ZUM_Config* config, ZUM_ConfigUser* userConfig, ZOA_ConfigObj* params,
                       ZOA_SqlManager* sql);
    ~ZOA_DupReporterSql() override;

    // A duplicate report (type 201) loaded from the database and saved into the file; 1 without
    // writing for a report of another type.
    int DoExportReport(ZOA_SqlReportInfo* info, const char* fileName) override;
    // The file loaded with its sets and saved into the database as a new report; 1 without adding
    // for a report already there (notice "This report (%lu) is already in the database.") and for
    // another report type; 0 for a file that is not a readable native report.
    int DoImportReport(uint32_t reportType, const char* fileName) override;
};
