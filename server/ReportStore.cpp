#include "server/ReportStore.h"

#include "model/ZOA_DupReport.h"
#include "reports/ZOA_DupReportManager.h"
#include "zoa/core/ZOA_Types.h"

namespace norv {

ReportStore::ReportStore(ZOA_DupReportManager* manager, std::string transferDir, uint64_t maxUpload)
    : m_manager(manager), m_transfer(std::move(transferDir), maxUpload) {}

int ReportStore::Open(std::string* why) {
    return m_transfer.Open(why);
}

int ReportStore::Find(const char* date, const char* time, const char* hostName, const char* label,
                      const char* inputSignature, uint32_t* reportId) {
    *reportId = ZOA_NO_ID;
    auto lock = m_manager->LockIndex();
    uint32_t found = ZOA_NO_ID;
    if (m_manager->GetReportIndex()->IsReportExists(0, date, time, hostName, label, inputSignature, &found))
        *reportId = found;
    return 1;
}

int ReportStore::Add(ZOA_DupReport* report, uint32_t* status, uint32_t* reportId) {
    std::lock_guard<std::mutex> adding(m_addLock);
    uint32_t found = ZOA_NO_ID;
    Find(report->GetDate(), report->GetTime(), report->GetHostName(), report->GetLabel(),
         report->GetInputSignature(), &found);
    if (found != ZOA_NO_ID) {
        *status = kReportAlreadyStored;
        *reportId = found;
        return 1;
    }
    uint32_t id = ZOA_NO_ID;
    if (!m_manager->AddReportEx(0, report, &id)) return 0;
    *status = 1;
    *reportId = id;
    return 1;
}

} // namespace norv
