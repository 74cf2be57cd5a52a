// norvsrv's report store as the connections see it: the report manager (report files and their
// index under the server's home) and the uploads waiting to be imported. Adding a report asks
// and stores under one lock, so two clients that send the same report at once store it once.
#pragma once

#include "server/ServerTransfer.h"

#include <cstdint>
#include <mutex>
#include <string>

class ZOA_DupReport;
class ZOA_DupReportManager;

namespace norv {

// Status of an add or import when an equal report is already stored.
inline constexpr uint32_t kReportAlreadyStored = 100145;

class ReportStore {
public:
    // The manager is kept, not owned.
    ReportStore(ZOA_DupReportManager* manager, std::string transferDir, uint64_t maxUpload);

    int Open(std::string* why);
    ZOA_DupReportManager* Manager() { return m_manager; }
    ServerTransfer& Transfer() { return m_transfer; }

    // The id of the stored report with these five header texts, or all ones. 1.
    int Find(const char* date, const char* time, const char* hostName, const char* label,
             const char* inputSignature, uint32_t* reportId);
    // Stores the report unless an equal one is stored: status 1 and the new id, or
    // kReportAlreadyStored and the stored one's id. 0 when it cannot be stored.
    int Add(ZOA_DupReport* report, uint32_t* status, uint32_t* reportId);

private:
    ZOA_DupReportManager* m_manager;
    ServerTransfer m_transfer;
    std::mutex m_addLock;
};

} // namespace norv
