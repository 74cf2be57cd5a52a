// The report operations of a norvsrv connection: the index, headers and whole reports of the
// store, adds and imports (behind the store's lock), deletes, and the file transfers that go
// with them (downloads of stored report files, uploads under names this server issued).
#include "model/ZOA_DupReport.h"
#include "reports/ZOA_DupReportManager.h"
#include "server/ReportStore.h"
#include "server/ServerConnection.h"
#include "server/ServerState.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/net/ZOA_NetServerAgent.h"
#include "zoa/text/ZOA_Text.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace norv {
namespace {

// Reports mode 0 is the report files under the home; mode 1 the report database, which the server
// keeps only when its configuration enables it.
int ReportsModeServed(ServerState* state, uint32_t mode, const char* operation) {
    // Mode 0 needs no look at the configuration.
    if (mode == 0) return 1;
    // With the database disabled, mode 1 falls through to the refusal below, as does a mode such
    // as 2 in either case.
    if (mode == 1 && state->Store().DatabaseEnabled()) return 1;
    state->Debug(4, "%s: reports mode %u is not provided by this server (is the report database enabled?)",
                 operation, mode);
    return 0;
}

} // namespace

int ServerConnection::GetReportIndexObj(uint32_t reportsMode, ZOA_ConfigObj** index) {
    if (!Allowed(kPermReports, "GetReportIndexObj") ||
        !ReportsModeServed(m_state, reportsMode, "GetReportIndexObj"))
        return 0;
    auto* object = new ZOA_ConfigObj("ReportsIndexObj");
    int ok;
    {
        // The lock covers the serialization, since the index is shared and another connection
        // could change it meanwhile. The inner block releases it before the reply is finished.
        auto lock = m_state->Reports()->LockIndex();
        ok = m_state->Reports()->GetReportIndex()->Serialize(reportsMode, object);
    }
    // Nothing has been handed out yet, so the object is still this method's to destroy.
    if (!ok) {
        ZOA_Destroy(object);
        return 0;
    }
    *index = object;
    return 1;
}

int ServerConnection::GetReportInfoObj(uint32_t reportId, ZOA_ConfigObj** header) {
    if (!Allowed(kPermReports, "GetReportInfoObj")) return 0;
    ZOA_DupReportInfo info;
    // Works on a copy of the header, so serializing it below needs no index lock here.
    if (!m_state->Reports()->GetReportInfoCopy(0, reportId, &info)) return 0;
    auto* object = new ZOA_ConfigObj("ReportInfoObj");
    if (!info.Serialize(object)) {
        ZOA_Destroy(object);
        return 0;
    }
    *header = object;
    return 1;
}

int ServerConnection::GetReportObj(uint32_t reportsMode, uint32_t reportId, ZOA_ConfigObj** report) {
    if (!Allowed(kPermReports, "GetReportObj") || !ReportsModeServed(m_state, reportsMode, "GetReportObj"))
        return 0;
    std::unique_ptr<ZOA_DupReport> loaded = m_state->NewReport();
    // Loads the complete report, not just its header; GetReportInfoObj is the lighter request when
    // the header is enough.
    if (!m_state->Reports()->LoadReport(reportsMode, reportId, loaded.get(), nullptr)) return 0;
    auto* object = new ZOA_ConfigObj("ReportObj");
    // Save writes the report into the reply object, the same form that AddReportObj reads with
    // Load.
    if (!loaded->Save(object, nullptr)) {
        ZOA_Destroy(object);
        return 0;
    }
    *report = object;
    return 1;
}

int ServerConnection::GetReportFileName(uint32_t reportId, char* fileName) {
    if (!Allowed(kPermReports, "GetReportFileName")) return 0;
    char name[4096] = {};
    // The path is built in a larger buffer so that its real length can be tested: 259 characters
    // plus the terminator fit the caller's 260 bytes, while 260 characters are refused instead of
    // being cut to a wrong name.
    if (!m_state->Reports()->IsReportExists(0, reportId) ||
        !m_state->Reports()->BuildReportFileName(reportId, name, sizeof name) || std::strlen(name) >= 260)
        return 0;
    CopyText(fileName, 260, name);
    return 1;
}

int ServerConnection::GetReportInfo(uint32_t reportsMode, uint32_t reportId, uint32_t* status, char* date,
                                    char* time, uint32_t* dupFiles) {
    if (!Allowed(kPermReports, "GetReportInfo") || !ReportsModeServed(m_state, reportsMode, "GetReportInfo"))
        return 0;
    ZOA_DupReportInfo info;
    // Filled before status, date, time or the count is written, so an unknown id leaves all four
    // alone.
    if (!m_state->Reports()->GetReportInfoCopy(reportsMode, reportId, &info)) return 0;
    *status = 1;
    CopyText(date, 260, info.GetDate());
    CopyText(time, 260, info.GetTime());
    *dupFiles = info.GetDupFiles();
    return 1;
}

int ServerConnection::DeleteReport(uint32_t reportsMode, uint32_t reportId) {
    if (!Allowed(kPermReports, "DeleteReport") || !ReportsModeServed(m_state, reportsMode, "DeleteReport"))
        return 0;
    // The log line below is reached only after a successful delete, so the log names the account
    // for real removals only.
    if (!m_state->Reports()->DeleteReport(reportsMode, reportId, 1)) return 0;
    m_state->Debug(3, "report %u deleted by %s", reportId, m_account.name.c_str());
    return 1;
}

int ServerConnection::CanDownload(const char* remoteName, std::string* path) {
    if (!Allowed(kPermReports, "DownloadFile")) return 0;
    // Only a name the store itself gives for a report it holds: "<dir>/report_NNNNNN.kvr".
    const char* base = std::strrchr(remoteName, '/');
    // Without a slash the whole name is the base; with one, only the part after the last slash is
    // parsed.
    base = base ? base + 1 : remoteName;
    unsigned id = 0;
    char tail = 0;
    // The last letter is read with %c because sscanf does not report a mismatch in trailing
    // literal text. "report_000012.kvr" gives 2 conversions, id 12 and tail 'r';
    // "report_000012.kv" gives only 1 and is refused.
    if (std::sscanf(base, "report_%u.kv%c", &id, &tail) != 2 || tail != 'r' ||
        !m_state->Reports()->IsReportExists(0, id))
        return 0;
    char name[4096] = {};
    // The parsed id is only a hint: the store builds its own name for it, and the request must
    // equal that name exactly. A different directory, other zero padding or extra text after
    // ".kvr" passes sscanf but fails here.
    if (!m_state->Reports()->BuildReportFileName(id, name, sizeof name) || std::strcmp(name, remoteName) != 0)
        return 0;
    *path = name;
    return 1;
}

} // namespace norv

namespace norv {

int ServerConnection::GetNextReportFileName(char* fileName) {
    if (!Allowed(kPermReports, "GetNextReportFileName")) return 0;
    // Issued under the agent's id, which OpenUpload and TakeUpload are given again later.
    std::string name = m_state->Store().Transfer().IssueName(m_agent->GetId());
    // An empty name means that none could be issued, and fileName is then not written.
    if (name.empty()) return 0;
    CopyText(fileName, 260, name.c_str());
    return 1;
}

int ServerConnection::IsReportExists(uint32_t reportsMode, const char* date, const char* time,
                                     const char* hostName, const char* label, const char* inputSignature,
                                     uint32_t* reportId) {
    if (!Allowed(kPermReports, "IsReportExists") ||
        !ReportsModeServed(m_state, reportsMode, "IsReportExists"))
        return 0;
    // The store's result and reportId go back unchanged; the attributes are compared there, not
    // here.
    return m_state->Store().Find(reportsMode, date, time, hostName, label, inputSignature, reportId);
}

int ServerConnection::AddReportObj(uint32_t reportsMode, ZOA_ConfigObj* report, uint32_t* status,
                                   uint32_t* reportId) {
    if (!Allowed(kPermReports, "AddReportObj") || !ReportsModeServed(m_state, reportsMode, "AddReportObj"))
        return 0;
    std::unique_ptr<ZOA_DupReport> loaded = m_state->NewReport();
    // The null test comes first because Load is handed the object directly.
    if (!report || !loaded->Load(report, nullptr)) {
        m_state->Debug(4, "AddReportObj: the report object does not read");
        return 0;
    }
    // Reading and storing fail separately: an unreadable object was logged above, while this line
    // tells of a store that did not take a valid report.
    if (!m_state->Store().Add(reportsMode, loaded.get(), status, reportId)) {
        m_state->Debug(5, "AddReportObj: the report cannot be stored");
        return 0;
    }
    // The request returns 1 whatever status Add set, but only status 1 is logged as an added
    // report.
    if (*status == 1) m_state->Debug(3, "report %u added by %s", *reportId, m_account.name.c_str());
    return 1;
}

int ServerConnection::ImportReport(uint32_t reportsMode, const char* fileName, uint32_t* status,
                                   uint32_t* reportId) {
    if (!Allowed(kPermReports, "ImportReport") || !ReportsModeServed(m_state, reportsMode, "ImportReport"))
        return 0;
    // Only a file this connection uploaded under a name it was given; the name is spent here.
    ServerTransfer& transfer = m_state->Store().Transfer();
    std::string path;
    // The client's name serves only as a key; the file is opened by the path the transfer returns.
    if (!transfer.TakeUpload(m_agent->GetId(), fileName, &path)) {
        m_state->Debug(4, "ImportReport: %s is not an upload of this connection", fileName);
        return 0;
    }
    std::unique_ptr<ZOA_DupReport> loaded = m_state->NewReport();
    uint32_t error = 0;
    // Must run before Discard, as it reads the uploaded file; from then on only the loaded report
    // is used.
    int ok = loaded->Load(path.c_str(), nullptr, 1, &error);
    // Called whether or not the load worked, so a bad upload does not stay behind. After a failure
    // the client needs a new name and a new upload.
    transfer.Discard(path);
    if (!ok) {
        m_state->Debug(4, "ImportReport: the uploaded file is not a report (ERR:%u)", error);
        return 0;
    }
    // Adds the report the same way as AddReportObj, so both routes give the same status and id.
    if (!m_state->Store().Add(reportsMode, loaded.get(), status, reportId)) {
        m_state->Debug(5, "ImportReport: the report cannot be stored");
        return 0;
    }
    if (*status == 1) m_state->Debug(3, "report %u imported by %s", *reportId, m_account.name.c_str());
    return 1;
}

int ServerConnection::CanUpload(const char* remoteName, uint64_t size, int* fd) {
    if (!Allowed(kPermReports, "UploadFile")) return 0;
    // Checks name, owner and size before any data is accepted; on success the transfer supplies
    // the descriptor to write to.
    if (!m_state->Store().Transfer().OpenUpload(m_agent->GetId(), remoteName, size, fd)) {
        // The log gives the three possible causes together with the size limit, while the client
        // gets only the 0.
        m_state->Debug(4, "UploadFile: %s refused (not issued to this connection, used, or over %llu bytes)",
                       remoteName, static_cast<unsigned long long>(m_state->Store().Transfer().MaxSize()));
        return 0;
    }
    return 1;
}

} // namespace norv
