// norvsrv's report store as the connections see it: the report manager (report files and their
// index under the server's home) and the uploads waiting to be imported. Adding a report asks
// and stores under one lock, so two clients that send the same report at once store it once.
#pragma once

#include "server/ServerTransfer.h"

#include <cstdint>
#include <mutex>
#include <string>

class ZOA_ConfigObj;
class ZOA_DupConfigUser;
class ZOA_DupReport;
class ZOA_DupReportManager;
class ZUM_Config;

namespace norv {

// Status of an add or import when an equal report is already stored.
inline constexpr uint32_t kReportAlreadyStored = 100145;

class ReportStore {
public:
    // The pointers are kept, not owned: the manager and the configuration it works on (for the
    // report database of reports mode 1, used when the server's configuration enables it).
    ReportStore(ZOA_DupReportManager* manager, ZUM_Config* config, ZOA_DupConfigUser* userConfig,
                ZOA_ConfigObj* params, std::string transferDir, uint64_t maxUpload);

    int Open(std::string* why);
    ZOA_DupReportManager* Manager() { return m_manager; }
    ServerTransfer& Transfer() { return m_transfer; }
    // 1 when the server's configuration enables the report database (reports mode 1).
    int DatabaseEnabled() const;

    // The id of the report of a reports mode (0 files, 1 database) with these five header texts,
    // or all ones; 0 when the mode's store cannot be read.
    int Find(uint32_t reportsMode, const char* date, const char* time, const char* hostName,
             const char* label, const char* inputSignature, uint32_t* reportId);
    // Stores the report unless an equal one is stored: status 1 and the new id, or
    // kReportAlreadyStored and the stored one's id. 0 when it cannot be stored.
    int Add(uint32_t reportsMode, ZOA_DupReport* report, uint32_t* status, uint32_t* reportId);

private:
    int AddToDatabase(ZOA_DupReport* report, uint32_t* reportId);

    ZOA_DupReportManager* m_manager;
    ZUM_Config* m_config;
    ZOA_DupConfigUser* m_userConfig;
    ZOA_ConfigObj* m_params;
    ServerTransfer m_transfer;
    std::mutex m_addLock;
};

} // namespace norv
