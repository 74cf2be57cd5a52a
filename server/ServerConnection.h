// One client connection of norvsrv: it authenticates the login itself (mode 0 by the Unix
// socket's peer, mode 1 by the password's verifier, mode 2 by the proof over the kept password),
// checks the account's permission bits for every operation family, and backs the operations the
// server implements. Every other operation answers "ERR" and says why in the debug log.
#pragma once

#include "protocol/NorvaleUnbacked.h"
#include "server/AccountStore.h"

#include <map>
#include <memory>
#include <string>

// Declares the object that answers one client's protocol requests. Command administration, report,
// job, batch, share and monitor operations first ask Allowed for the account's bits, then work
// through the ServerState the connection points to, and hand results back through out-parameters.
// A return of 1 means the request was answered and 0 that it was refused or failed; where an
// operation also has a status parameter, a 1 may still carry a negative answer there. Reply
// objects are allocated per call and pass to the caller. Uploads are tied to the agent's id, and
// report views are held per connection.
class ZOA_DupReportView;
class ZOA_NetServerAgent;

namespace norv {

class ServerState;

class ServerConnection : public NorvaleUnbacked {
public:
    // Takes bare pointers, and the class declares no destructor that would delete them, so the
    // state and the agent both have to live as long as the connection uses them.
    ServerConnection(ServerState* state, ZOA_NetServerAgent* agent);

    int Unbacked(const char* operation) override;

    int LoginEx2(ZOA_ConfigObj* loginData, ZOA_ConfigObj** loginResults) override;
    int GetDebugLog(uint32_t lastMessageId, uint32_t count, uint32_t* logSessionId,
                    ZOA_ConfigObj** log) override;
    int ClearDebugLog() override;
    int GetStatus(uint32_t* status) override;
    int GetStatusObj(ZOA_ConfigObj** status) override;
    int GetServerInfo(char* version, char* hostName) override;
    int GetServerInfoEx(char* version, char* hostName, uint32_t* enableOsLogon, uint32_t* logonMode) override;
    int GetServiceInfo(char* hostName, char* userName) override;
    int GetProductConfig(ZOA_ConfigObj** config) override;
    int GetUserConfig(ZOA_ConfigObj** config) override;
    int SetUserConfig(ZOA_ConfigObj* config, uint32_t flags) override;
    int StopAllTasks() override;
    int GetCommandCount(uint32_t* count) override;
    int GetCommandInfo(uint32_t index, char* name, uint32_t* status) override;
    int GetCommandStatus(const char* name, uint32_t* status, uint32_t* taskId) override;
    int GetCommandStatusEx(const char* name, uint32_t* status, uint32_t* lastTaskId, uint32_t* lastReportId,
                           uint32_t* dupFiles, uint32_t* errorCount) override;
    int IsCommandExists(const char* name, uint32_t* status, uint32_t* commandId) override;
    int GetCommandInfoList(ZOA_ConfigObj** list) override;
    int AddCommand(const char* name) override;
    int DeleteCommand(const char* name) override;
    int GetCommandObj(const char* name, ZOA_ConfigObj** command) override;
    int SetCommandObj(const char* name, ZOA_ConfigObj* command) override;
    int StartCommand(const char* name, uint32_t startMode, uint32_t debugLevel, uint32_t* taskId) override;
    int StopCommand(const char* name) override;
    int PauseTask(uint32_t taskId) override;
    int ResumeTask(uint32_t taskId) override;
    int StopTask(uint32_t taskId) override;
    int GetCommandResultsObj(const char* name, ZOA_ConfigObj** results) override;
    int GetCommandErrorsObj(const char* name, ZOA_ConfigObj** errors) override;
    // Command administration beyond the basics (ServerConnectionCommands.cpp).
    int GetCommandDebugStatus(const char* name, ZOA_ConfigObj** status) override;
    // Pausing and resuming here go by the command's name, unlike PauseTask and ResumeTask, which
    // take a task id.
    int PauseCommand(const char* name) override;
    int ResumeCommand(const char* name) override;
    // The seven out-parameters are written together after the checks have passed; on 0 they keep
    // what the caller had in them.
    int GetCommandStatusFull(const char* name, uint32_t* status, uint32_t* lastTaskId, uint32_t* lastReportId,
                             uint32_t* dupFiles, uint32_t* errorCount, uint32_t* perfMode,
                             ZOA_ConfigObj** statusList) override;
    // Takes the report id from the command's own status and loads it in reports mode 0, so the
    // caller has no id or mode to pass.
    int GetCommandReportObj(const char* name, ZOA_ConfigObj** report) override;
    int SetCommandPerfMode(const char* name, uint32_t perfMode) override;
    // From here to ImportReport, an operation that takes reportsMode ends with 0 before touching
    // the store when the server does not serve that mode.
    int GetReportIndexObj(uint32_t reportsMode, ZOA_ConfigObj** index) override;
    // Has no reportsMode: it looks in mode 0 only, as GetReportFileName does.
    int GetReportInfoObj(uint32_t reportId, ZOA_ConfigObj** header) override;
    int GetReportObj(uint32_t reportsMode, uint32_t reportId, ZOA_ConfigObj** report) override;
    // fileName needs room for 260 bytes, terminator included; a report whose name would not fit
    // makes the call fail.
    int GetReportFileName(uint32_t reportId, char* fileName) override;
    // date and time are each written with a limit of 260, so both buffers must be that large.
    int GetReportInfo(uint32_t reportsMode, uint32_t reportId, uint32_t* status, char* date, char* time,
                      uint32_t* dupFiles) override;
    int DeleteReport(uint32_t reportsMode, uint32_t reportId) override;
    // First step of an import: the client gets a name here, uploads a file under it (CanUpload),
    // then passes the same name to ImportReport. The name works only on the connection that
    // received it.
    int GetNextReportFileName(char* fileName) override;
    int IsReportExists(uint32_t reportsMode, const char* date, const char* time, const char* hostName,
                       const char* label, const char* inputSignature, uint32_t* reportId) override;
    // The report arrives as a config object inside the request; ImportReport takes it as an
    // uploaded file instead. Both end in the store's Add and give back its status and id.
    int AddReportObj(uint32_t reportsMode, ZOA_ConfigObj* report, uint32_t* status,
                     uint32_t* reportId) override;
    int ImportReport(uint32_t reportsMode, const char* fileName, uint32_t* status,
                     uint32_t* reportId) override;
    // A download request: only the file of a stored report, for an account with report rights.
    int CanDownload(const char* remoteName, std::string* path);
    // An upload request: only under a name issued to this connection (server/ServerTransfer.h).
    int CanUpload(const char* remoteName, uint64_t size, int* fd);
    // Browsing the server's files: administrators only.
    int GetDirectory(const char* path, const char* filter, uint32_t flags, uint32_t level,
                     uint32_t updateAttributes, uint32_t* statusCode, ZOA_ConfigObj** directory) override;
    // ---- Report views (ServerConnectionViews.cpp): this connection's own analyses ----
    int AddReportView(uint32_t reportsMode, uint32_t filterActive, uint32_t filterMode,
                      uint32_t filterOperator, const char* filterValue, uint32_t* viewId) override;
    int AnalyzeReports(uint32_t viewId, uint32_t analysisMode) override;
    int GetReportViewObj(uint32_t viewId, ZOA_ConfigObj** view) override;
    int DeleteReportView(uint32_t viewId) override;

    int GetUserListObj(ZOA_ConfigObj** list) override;
    int IsUserExists(const char* userName, uint32_t* status) override;
    int AddUser(const char* userName, const char* password, uint32_t permissions, uint32_t* userId) override;
    int GetUserObj(const char* userName, ZOA_ConfigObj** user) override;
    int DeleteUser(const char* userName) override;
    int DeleteAllUsers() override;

    // ---- Periodic jobs and batch commands (ServerConnectionJobs.cpp) ----
    int IsPeriodicJobExists(const char* jobName, uint32_t* status) override;
    int GetPeriodicJobsObj(ZOA_ConfigObj** jobs) override;
    int AddPeriodicJobObj(const char* jobName, ZOA_ConfigObj* job) override;
    int GetPeriodicJobObj(uint32_t jobId, ZOA_ConfigObj** job) override;
    int SetPeriodicJobObj(uint32_t jobId, ZOA_ConfigObj* job) override;
    int DeletePeriodicJob(uint32_t jobId) override;
    int DeleteAllPeriodicJobs() override;
    int GetBatchCommandsIndex(ZOA_ConfigObj** index) override;
    // Returns 1 whether or not the batch exists, as the answer is in status; 0 means only that the
    // account lacks the right.
    int IsBatchCommandExists(const char* commandName, uint32_t* status) override;
    int AddBatchCommandObj(const char* commandName, ZOA_ConfigObj* command) override;
    int GetBatchCommandObj(const char* commandName, ZOA_ConfigObj** command) override;
    int SetBatchCommandObj(const char* commandName, ZOA_ConfigObj* command) override;
    // On 1 the caller owns a new task list; when the batch store does not start the command,
    // nothing is handed out and tasks stays as it was.
    int StartBatchCommand(const char* commandName, ZOA_ConfigObj** tasks) override;
    int StopBatchCommand(const char* commandName) override;
    int GetBatchCommandTasks(const char* commandName, ZOA_ConfigObj** tasks) override;
    int GetBatchCommandStatus(const char* commandName, uint32_t* sessionId, uint32_t* processStatus,
                              uint32_t* tasksStatus, uint32_t* submittedTasks, uint32_t* completedTasks,
                              uint32_t* errorTasks) override;
    int DeleteBatchCommand(const char* commandName) override;
    int DeleteAllBatchCommands() override;

    // ---- Network drives and shares, space monitors (ServerConnectionShares.cpp) ----
    int ConnectNetworkDrive(const char* localName, const char* remoteName, const char* userName,
                            const char* password, uint32_t* status, uint32_t* errorCode) override;
    // force is accepted and ignored. An allowed request returns 1 either way, so the caller must
    // read status to learn whether the share was removed.
    int DisconnectNetworkDrive(const char* resourceName, uint32_t force, uint32_t* status,
                               uint32_t* errorCode) override;
    int GetAvailableDiskLetters(ZOA_ConfigObj** letters) override;
    // The list goes out without passwords, which is why SetNetShareList runs an incoming list
    // through KeepStoredPasswords before it replaces the stored one.
    int GetNetShareList(ZOA_ConfigObj** list) override;
    int SetNetShareList(ZOA_ConfigObj* list) override;
    // Reading monitors (list, status, single monitor) needs kPermStatus, while adding, changing,
    // enabling, moving and deleting them needs kPermConfig.
    int GetSpaceMonitorListObj(ZOA_ConfigObj** list, uint32_t addRuntimeData) override;
    int GetSpaceMonitorsStatusObj(ZOA_ConfigObj** status) override;
    int AddSpaceMonitorObj(ZOA_ConfigObj* monitor) override;
    int SetSpaceMonitorObj(uint32_t monitorId, ZOA_ConfigObj* monitor) override;
    int GetSpaceMonitorObj(uint32_t monitorId, uint32_t addRuntimeData, ZOA_ConfigObj** monitor) override;
    // status is a switch here: a nonzero value is passed on as 1, so 5 enables just as 1 does.
    int EnableSpaceMonitor(uint32_t monitorId, uint32_t status) override;
    int EnableAllSpaceMonitors(uint32_t status, uint32_t* monitorCount) override;
    int MoveSpaceMonitorUp(uint32_t monitorId) override;
    int MoveSpaceMonitorDown(uint32_t monitorId) override;
    int DeleteSpaceMonitor(uint32_t monitorId) override;
    int DeleteAllSpaceMonitors() override;

private:
    // 1 when the logged-in account holds every bit; else a debug-log line and 0.
    int Allowed(uint32_t bits, const char* operation);
    int Authenticate(uint32_t mode, const char* userName, ZOA_ConfigObj* data, Account* account);

    ServerState* m_state;
    // Its id stands for this connection in the upload transfer, so a name issued to one connection
    // does not serve another.
    ZOA_NetServerAgent* m_agent;
    // Its name is what the debug log gives as the author of adds, deletes, imports and share
    // changes.
    Account m_account;
    int m_loggedIn = 0;

    // The views this connection made; they go with it.
    struct ViewDeleter {
        // Only declared here because ZOA_DupReportView is just forward-declared above; the body
        // has to stand where the full class is visible, since deleting an incomplete type would
        // not run its destructor properly.
        void operator()(ZOA_DupReportView* view) const;
    };
    // Keyed by view id. Erasing an entry or destroying the connection destroys the view through
    // ViewDeleter, and the unique_ptr values make the connection impossible to copy.
    std::map<uint32_t, std::unique_ptr<ZOA_DupReportView, ViewDeleter>> m_views;
    uint32_t m_nextViewId = 0;
};

} // namespace norv
