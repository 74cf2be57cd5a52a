/*
 * Looks up and stores finished reports for two reports modes: 0 goes through the report manager's
 * files, 1 through the report database. Add first asks Find for an equal report, then stores
 * through the manager or AddToDatabase, holding one mutex over both steps. A result of 0 means the
 * store could not be used; "not found" and "already stored" are told through the output values.
 */
#include "server/ReportStore.h"

#include "exporters/ZOA_DupReporter.h"
#include "model/ZOA_DupConfigUser.h"
#include "model/ZOA_DupReport.h"
#include "reports/DupReporterRun.h"
#include "reports/ZOA_DupReportManager.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/core/ZOA_Types.h"
#include "zum/sql/ZOA_SqlManager.h"

#include <memory>

namespace norv {

ReportStore::ReportStore(ZOA_DupReportManager* manager, ZUM_Config* config, ZOA_DupConfigUser* userConfig,
                         ZOA_ConfigObj* params, std::string transferDir, uint64_t maxUpload)
    : m_manager(manager), m_config(config), m_userConfig(userConfig), m_params(params),
      m_transfer(std::move(transferDir), maxUpload) {}

int ReportStore::Open(std::string* why) {
    return m_transfer.Open(why);
}

int ReportStore::DatabaseEnabled() const {
    return m_userConfig->GetEnableOdbc() ? 1 : 0;
}

// Returns 1 even when nothing matches, with the id left at ZOA_NO_ID, so callers must test the id
// as well.
int ReportStore::Find(uint32_t reportsMode, const char* date, const char* time, const char* hostName,
                      const char* label, const char* inputSignature, uint32_t* reportId) {
    *reportId = ZOA_NO_ID;
    // The database is there only when the server's configuration enables it.
    if (reportsMode > 1 || (reportsMode == 1 && !DatabaseEnabled())) return 0;
    // Held until the return, because the index is reached through a bare pointer while other
    // connections may use it.
    auto lock = m_manager->LockIndex();
    uint32_t found = ZOA_NO_ID;
    if (m_manager->GetReportIndex()->IsReportExists(reportsMode, date, time, hostName, label, inputSignature,
                                                    &found))
        *reportId = found;
    return 1;
}

int ReportStore::Add(uint32_t reportsMode, ZOA_DupReport* report, uint32_t* status, uint32_t* reportId) {
    std::lock_guard<std::mutex> adding(m_addLock);
    uint32_t found = ZOA_NO_ID;
    if (!Find(reportsMode, report->GetDate(), report->GetTime(), report->GetHostName(), report->GetLabel(),
              report->GetInputSignature(), &found))
        return 0;
    if (found != ZOA_NO_ID) {
        *status = kReportAlreadyStored;
        *reportId = found;
        return 1;
    }
    uint32_t id = ZOA_NO_ID;
    // Find has already refused modes above 1, so what is not 1 here is 0.
    if (reportsMode == 1 ? !AddToDatabase(report, &id) : !m_manager->AddReportEx(0, report, &id)) return 0;
    *status = 1;
    *reportId = id;
    return 1;
}

int ReportStore::AddToDatabase(ZOA_DupReport* report, uint32_t* reportId) {
    if (!DatabaseEnabled()) return 0;
    auto sql = std::make_unique<ZOA_SqlManager>(m_config, m_userConfig, m_params);
    // Starts empty so that the log line below has a valid text even when IsValid fails and Connect
    // is never called.
    char error[ZOA_MAX_PATH] = {};
    if (!sql->IsValid() || !sql->Connect(m_userConfig->GetOdbcDataSource(), m_userConfig->GetOdbcUser(),
                                         m_userConfig->GetOdbcPassword(), error, sizeof error)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ReportStore::AddToDatabase: %s", error);
        return 0;
    }
    // The reporter borrows the connection, which closes with this function whatever the outcome.
    const ReporterRunResult run = RunReporterDatabase(m_config, m_userConfig, m_params, sql.get(), report,
                                                      ZOA_NO_ID, ZOA_REPORT_DB_SAVE, nullptr);
    if (!run.done) return 0;
    *reportId = run.reportId;
    return 1;
}

} // namespace norv
