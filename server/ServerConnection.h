// One client connection of norvsrv: it authenticates the login itself (mode 0 by the Unix
// socket's peer, mode 1 by the password's verifier, mode 2 by the proof over the kept password),
// checks the account's permission bits for every operation family, and backs the operations the
// server implements. Every other operation answers "ERR" and says why in the debug log.
#pragma once

#include "protocol/NorvaleUnbacked.h"
#include "server/AccountStore.h"

#include <string>

class ZOA_NetServerAgent;

namespace norv {

class ServerState;

class ServerConnection : public NorvaleUnbacked {
public:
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
    int PauseCommand(const char* name) override;
    int ResumeCommand(const char* name) override;
    int GetCommandStatusFull(const char* name, uint32_t* status, uint32_t* lastTaskId, uint32_t* lastReportId,
                             uint32_t* dupFiles, uint32_t* errorCount, uint32_t* perfMode,
                             ZOA_ConfigObj** statusList) override;
    int GetCommandReportObj(const char* name, ZOA_ConfigObj** report) override;
    int SetCommandPerfMode(const char* name, uint32_t perfMode) override;
    int GetReportIndexObj(uint32_t reportsMode, ZOA_ConfigObj** index) override;
    int GetReportInfoObj(uint32_t reportId, ZOA_ConfigObj** header) override;
    int GetReportObj(uint32_t reportsMode, uint32_t reportId, ZOA_ConfigObj** report) override;
    int GetReportFileName(uint32_t reportId, char* fileName) override;
    int GetReportInfo(uint32_t reportsMode, uint32_t reportId, uint32_t* status, char* date, char* time,
                      uint32_t* dupFiles) override;
    int DeleteReport(uint32_t reportsMode, uint32_t reportId) override;
    // A download request: only the file of a stored report, for an account with report rights.
    int CanDownload(const char* remoteName, std::string* path);
    int GetUserListObj(ZOA_ConfigObj** list) override;
    int IsUserExists(const char* userName, uint32_t* status) override;
    int AddUser(const char* userName, const char* password, uint32_t permissions, uint32_t* userId) override;
    int GetUserObj(const char* userName, ZOA_ConfigObj** user) override;
    int DeleteUser(const char* userName) override;
    int DeleteAllUsers() override;

private:
    // 1 when the logged-in account holds every bit; else a debug-log line and 0.
    int Allowed(uint32_t bits, const char* operation);
    int Authenticate(uint32_t mode, const char* userName, ZOA_ConfigObj* data, Account* account);

    ServerState* m_state;
    ZOA_NetServerAgent* m_agent;
    Account m_account;
    int m_loggedIn = 0;
};

} // namespace norv
