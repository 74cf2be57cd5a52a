// A database load or save of one report run on a reporter's thread while the caller waits for it:
// the shared step of the report manager's database reads and of the database back-up and restore.
#pragma once

#include <cstdint>

class ZOA_ConfigObj;
class ZOA_DupReport;
class ZOA_ProgressObj;
class ZOA_SqlManager;
class ZUM_Config;
class ZUM_ConfigUser;

namespace norv {

struct ReporterRunResult {
    bool started = false;            // the reporter's thread could be started
    bool done = false;               // and it ended with status 1
    uint32_t reportId = 0xFFFFFFFFu; // the database id of a saved report
};

// Runs ZOA_DupReporter::StartProcess(sql, report, reportId, operation) (8 load, 16 save) and waits
// for its thread to end, copying the reporter's progress into follow (may be null) every 200 ms.
ReporterRunResult RunReporterDatabase(ZUM_Config* config, ZUM_ConfigUser* userConfig, ZOA_ConfigObj* params,
                                      ZOA_SqlManager* sql, ZOA_DupReport* report, uint32_t reportId,
                                      uint32_t operation, ZOA_ProgressObj* follow);

} // namespace norv
