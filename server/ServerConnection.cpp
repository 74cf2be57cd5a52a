/*
 * Answers the requests of one client connection. LoginEx2 decrypts the login data, lets
 * Authenticate prove the user and keeps the account in m_account; the later operations pass
 * through Allowed, which renews that copy, and then hand the work to the accounts, commands or
 * configuration in the shared ServerState. A 0 means refused or failed. Operations that return a
 * ZOA_ConfigObj give it to the caller on success and destroy it themselves when it cannot be
 * filled.
 */
#include "server/ServerConnection.h"

#include "model/ZOA_DupReport.h"
#include "protocol/LoginKeys.h"
#include "reports/ZOA_DupReportManager.h"
#include "server/CommandReportFile.h"
#include "server/CommandStore.h"
#include "server/ServerState.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_System.h"
#include "zoa/net/NetFrame.h"
#include "zoa/net/ZOA_NetLink.h"
#include "zoa/net/ZOA_NetServerAgent.h"
#include "zoa/net/ZOA_NetTransport.h"
#include "zoa/text/Utf8.h"
#include "zoa/text/ZOA_Text.h"
#include "zum/records/ZOA_ZumUser.h"
#include "zum/records/ZOA_ZumUserList.h"

#include <openssl/crypto.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <pwd.h>
#include <thread>

namespace norv {
ServerConnection::ServerConnection(ServerState* state, ZOA_NetServerAgent* agent)
    : m_state(state), m_agent(agent) {
    m_valid = 1;
}

// Returns 0 so that an operation can pass this result straight on as its own answer.
int ServerConnection::Unbacked(const char* operation) {
    m_state->Debug(4, "%s: this server does not provide the operation", operation);
    return 0;
}

// Every bit asked for must be held: with bits 0x6 and permissions 0x4 the mask gives 0x4, which is
// not 0x6, so the operation is refused. Callers must ask this before they use m_account, since it
// is renewed here.
int ServerConnection::Allowed(uint32_t bits, const char* operation) {
    if (m_loggedIn) {
        // Rights are read afresh for every operation: a deleted account's session ends here, and
        // a changed one works with its new rights.
        Account now;
        // The id is compared as well as the name, so a session does not carry over to a different
        // account created later under the same name.
        if (!m_state->Accounts().Find(m_account.name, &now) || now.id != m_account.id) {
            m_state->Debug(4, "%s refused: user %s no longer exists, session from %s ended", operation,
                           m_account.name.c_str(), m_agent->GetPeerAddress().c_str());
            m_loggedIn = 0;
            m_agent->RequestClose();
            return 0;
        }
        m_account = now;
        if ((m_account.permissions & bits) == bits) return 1;
    }
    // Reached without a login too, not only when a right is missing.
    m_state->Debug(4, "%s refused: user %s lacks the permission", operation, m_account.name.c_str());
    return 0;
}

// Proves the user by the transport's login mode: 0 by the peer of a Unix socket, 1 by a password,
// 2 by a proof computed from the stored secret. Any other mode leaves ok at 0 and fails. The
// account may be used only when the result is 1. Modes other than 0 run between BeginLoginAttempt
// and EndLoginAttempt, which keep the delay after failures.
int ServerConnection::Authenticate(uint32_t mode, const char* userName, ZOA_ConfigObj* data,
                                   Account* account) {
    ZOA_NetTransport* transport = m_agent->GetTransport();
    if (mode == 0) {
        // No proof crosses: the Unix socket's peer must be the account of that name.
        uint32_t uid = 0;
        // Mode 0 on a link that is not a Unix socket ends here, since there is no peer uid to
        // compare.
        if (!transport->GetLink()->IsUnix() || !transport->GetLink()->GetPeerUid(&uid)) return 0;
        passwd entry{};
        passwd* found = nullptr;
        char buffer[4096];
        // getpwuid_r returns 0 with a null result when the uid has no entry, so both are tested.
        // The entry's strings lie in buffer, which must outlive the name comparison; an entry too
        // long for it is an error and refuses the login.
        if (getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) != 0 || !found ||
            std::string(found->pw_name) != userName)
            return 0;
        return m_state->Accounts().Find(userName, account);
    }
    uint32_t wait = 0, priority = 0;
    // An attempt still inside its delay returns before anything is checked and is not passed to
    // EndLoginAttempt. An attempt that gets past this point must reach that call, so no return
    // belongs in between.
    if (!m_state->BeginLoginAttempt(m_agent->GetPeerAddress(), userName, &wait, &priority)) {
        m_state->Debug(4, "login of user %s from %s not checked: %u s of its delay after failures left",
                       userName, m_agent->GetPeerAddress().c_str(), wait);
        return 0;
    }
    int ok = 0;
    if (mode == 1) {
        char password[260] = {};
        if (data->GetField("Password", password, sizeof password))
            ok = m_state->Accounts().Verify(userName, password, account, priority);
        // A plain memset on a buffer that is not read again could be optimized away;
        // OPENSSL_cleanse is not.
        OPENSSL_cleanse(password, sizeof password);
    } else if (mode == 2) {
        char proof[260] = {};
        std::string password;
        if (data->GetField("AuthSig", proof, sizeof proof) &&
            m_state->Accounts().Secret(userName, &password)) {
            // The client sends only the proof; the server computes the same value from this
            // transport, the name and its stored secret, and wipes its copy of the secret straight
            // after.
            std::string expected = LoginProof(*transport, userName, password.c_str());
            OPENSSL_cleanse(password.data(), password.size());
            // The lengths must agree first, because CRYPTO_memcmp reads expected.size() bytes from
            // both sides. An empty expected value is refused, since comparing zero bytes would
            // count as equal. CRYPTO_memcmp takes the same time wherever the first difference
            // lies. The account is fetched only after the proof matches.
            ok = !expected.empty() && expected.size() == std::strlen(proof) &&
                 CRYPTO_memcmp(expected.data(), proof, expected.size()) == 0 &&
                 m_state->Accounts().Find(userName, account);
        }
    }
    m_state->EndLoginAttempt(m_agent->GetPeerAddress(), userName, ok);
    return ok;
}

// A refused login still returns 1, with encrypted results whose LoginStatus is 0, so the client
// learns the outcome before the connection closes. The result is 0 only when the login data cannot
// be decrypted or the results cannot be encrypted.
int ServerConnection::LoginEx2(ZOA_ConfigObj* loginData, ZOA_ConfigObj** loginResults) {
    ZOA_NetTransport* transport = m_agent->GetTransport();
    uint32_t mode = transport->GetServerLoginMode();
    // Login data and results use separate keys, both derived from this transport. Data that does
    // not decrypt gets no results object, only the close.
    if (!loginData->Decrypt(LoginDataKey(*transport).c_str(), 0, nullptr)) {
        m_state->Debug(4, "login data from connection %u cannot be read", m_agent->GetId());
        m_agent->RequestClose();
        return 0;
    }
    char userName[260] = {}, hostName[260] = {};
    loginData->GetField("HostName", hostName, sizeof hostName);
    // An empty user name counts as missing, and Authenticate is then not called. A missing host
    // name does no harm, as it is used only in the log.
    int named = loginData->GetField("UserName", userName, sizeof userName) && userName[0];
    Account account;
    int ok = named && Authenticate(mode, userName, loginData, &account);
    // In mode 1 the data holds the password, so it is emptied as soon as the check is over.
    loginData->Clear();
    const char* address = m_agent->GetPeerAddress().c_str();
    // Asked only after the user is proven, so failed logins do not claim a session's room. A
    // refusal here turns ok back to 0 and takes the same path as a wrong password, including the
    // pause and the close.
    if (ok && !m_agent->Admit()) {
        m_state->Debug(4, "login of user %s from %s refused: the server has no room for another session",
                       userName, address);
        ok = 0;
    }
    if (ok) {
        m_account = account;
        m_loggedIn = 1;
        m_state->Debug(3, "user %s logged in from %s (host name given: %s, mode %u)", userName, address,
                       hostName, mode);
    } else {
        m_state->Debug(4, "login refused for user %s from %s (host name given: %s, mode %u)", userName,
                       address, hostName, mode);
        // Slows guessing down; the connection is closed after the answer.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        m_agent->RequestClose();
    }
    auto* results = new ZOA_ConfigObj("LoginResults");
    results->AddField("LoginStatus", uint32_t(ok ? 1 : 0));
    // A refused login carries all ones as the user id and no permissions, so m_account is not read
    // for it.
    results->AddField("ClientUserId", ok ? m_account.id : 0xFFFFFFFFu);
    results->AddField("Permissions", ok ? m_account.permissions : 0u);
    if (!results->Encrypt(LoginResultsKey(*transport).c_str(), 0, nullptr)) {
        ZOA_Destroy(results);
        return 0;
    }
    *loginResults = results;
    return 1;
}

// lastMessageId and count go to the log unchanged. The two outputs are set only once the messages
// are serialized.
int ServerConnection::GetDebugLog(uint32_t lastMessageId, uint32_t count, uint32_t* logSessionId,
                                  ZOA_ConfigObj** log) {
    if (!Allowed(kPermStatus, "GetDebugLog")) return 0;
    auto* object = new ZOA_ConfigObj("DebugLogObj");
    if (!m_state->DebugLog().Serialize(object, lastMessageId, count)) {
        ZOA_Destroy(object);
        return 0;
    }
    *logSessionId = m_state->DebugLog().GetSessionId();
    *log = object;
    return 1;
}

// Needs the control right, while reading the log needs only the status right: the log belongs to
// the shared state, so clearing it empties it for the other connections too.
int ServerConnection::ClearDebugLog() {
    if (!Allowed(kPermControl, "ClearDebugLog")) return 0;
    m_state->DebugLog().ClearAll();
    return 1;
}

// The value is constant, since a server able to answer is running.
int ServerConnection::GetStatus(uint32_t* status) {
    if (!Allowed(kPermStatus, "GetStatus")) return 0;
    *status = ZOA_STATUS_RUNNING;
    return 1;
}

int ServerConnection::GetStatusObj(ZOA_ConfigObj** status) {
    if (!Allowed(kPermStatus, "GetStatusObj")) return 0;
    char host[260] = {};
    ZOA_GetHostName(host, sizeof host);
    // File times count 100-nanosecond steps, so 10,000,000 of them make one second. Hours are not
    // wrapped into days: 90061 seconds give 25:01:01.
    uint64_t seconds = (FileTimeNow() - m_state->StartTime()) / 10000000;
    char uptime[64];
    std::snprintf(
        uptime, sizeof uptime, "%llu:%02llu:%02llu", static_cast<unsigned long long>(seconds / 3600),
        static_cast<unsigned long long>(seconds / 60 % 60), static_cast<unsigned long long>(seconds % 60));
    auto* object = new ZOA_ConfigObj("StatusObj");
    object->AddField("Server", "Norvale Server");
    object->AddField("Version", "16.9.26");
    object->AddField("Host Name", host);
    object->AddField("Status", "Running");
    object->AddField("Up Time", uptime);
    // This is the mode configured for TCP; the mode of the present connection may differ and is
    // what GetServerInfoEx reports.
    object->AddField("Login Mode", std::to_string(m_state->Settings().tcpLoginMode).c_str());
    object->AddField("User Accounts", std::to_string(m_state->Accounts().List().size()).c_str());
    object->AddField("Logged In User", m_account.name.c_str());
    *status = object;
    return 1;
}

// Both buffers must have room for 260 characters, as no size is passed.
int ServerConnection::GetServerInfo(char* version, char* hostName) {
    if (!Allowed(kPermStatus, "GetServerInfo")) return 0;
    CopyText(version, 260, "16.9.26");
    ZOA_GetHostName(hostName, 260);
    return 1;
}

// The rights check and the two texts come from GetServerInfo, with its buffer sizes. OS logon is
// reported as off in every case.
int ServerConnection::GetServerInfoEx(char* version, char* hostName, uint32_t* enableOsLogon,
                                      uint32_t* logonMode) {
    if (!GetServerInfo(version, hostName)) return 0;
    *enableOsLogon = 0;
    *logonMode = m_agent->GetTransport()->GetServerLoginMode();
    return 1;
}

int ServerConnection::GetServiceInfo(char* hostName, char* userName) {
    if (!Allowed(kPermStatus, "GetServiceInfo")) return 0;
    ZOA_GetHostName(hostName, 260);
    ZOA_GetUserName(userName, 260);
    return 1;
}

// The configuration right is enough here, unlike for the user configuration below.
int ServerConnection::GetProductConfig(ZOA_ConfigObj** config) {
    if (!Allowed(kPermConfig, "GetProductConfig")) return 0;
    auto* object = new ZOA_ConfigObj("Config");
    if (!m_state->GetProductConfig(object)) {
        ZOA_Destroy(object);
        return 0;
    }
    *config = object;
    return 1;
}

int ServerConnection::GetUserConfig(ZOA_ConfigObj** config) {
    // The whole configuration leaves the server: administrators only.
    if (!Allowed(kPermAdmin, "GetUserConfig")) return 0;
    auto* object = new ZOA_ConfigObj("Config");
    if (!m_state->GetUserConfig(object)) {
        ZOA_Destroy(object);
        return 0;
    }
    *config = object;
    return 1;
}

// Needs the same administrator right as reading the configuration. The flags are passed on without
// being looked at here.
int ServerConnection::SetUserConfig(ZOA_ConfigObj* config, uint32_t flags) {
    if (!Allowed(kPermAdmin, "SetUserConfig")) return 0;
    if (!m_state->SetUserConfig(config, flags)) {
        m_state->Debug(5, "SetUserConfig: the configuration cannot be applied");
        return 0;
    }
    m_state->Debug(3, "user configuration replaced by %s", m_account.name.c_str());
    return 1;
}

int ServerConnection::StopAllTasks() {
    if (!Allowed(kPermCommands, "StopAllTasks")) return 0;
    return m_state->StopAllCommands();
}

// The entries carry the id, name and permissions, and no password.
int ServerConnection::GetUserListObj(ZOA_ConfigObj** list) {
    if (!Allowed(kPermUsers, "GetUserListObj")) return 0;
    ZOA_ZumUserList users;
    for (const Account& a : m_state->Accounts().List()) {
        auto* user = new ZOA_ZumUser();
        user->SetUserId(a.id);
        user->SetUserName(a.name.c_str());
        user->SetPermissions(a.permissions);
        // The list keeps a user it accepts; one it turns down still belongs to this loop and must
        // be destroyed here.
        if (!users.AddUser(user)) ZOA_Destroy(user);
    }
    auto* object = new ZOA_ConfigObj("UserListObj");
    if (!users.Serialize(object)) {
        ZOA_Destroy(object);
        return 0;
    }
    *list = object;
    return 1;
}

// An unknown name is a successful answer with status 0; the result is 0 only when the caller lacks
// the right.
int ServerConnection::IsUserExists(const char* userName, uint32_t* status) {
    if (!Allowed(kPermUsers, "IsUserExists")) return 0;
    *status = m_state->Accounts().Exists(userName);
    return 1;
}

int ServerConnection::AddUser(const char* userName, const char* password, uint32_t permissions,
                              uint32_t* userId) {
    if (!Allowed(kPermUsers, "AddUser")) return 0;
    // A caller hands out only rights it holds: the users right alone must not make an administrator.
    if ((permissions & ~m_account.permissions) != 0) {
        m_state->Debug(4, "AddUser %s refused: %s may not grant permissions 0x%08X (holds 0x%08X)", userName,
                       m_account.name.c_str(), permissions, m_account.permissions);
        return 0;
    }
    std::string why;
    if (!m_state->Accounts().Add(userName, password, permissions, userId, &why)) {
        m_state->Debug(4, "AddUser %s: %s", userName, why.c_str());
        return 0;
    }
    m_state->Debug(3, "user %s added by %s", userName, m_account.name.c_str());
    return 1;
}

// Unlike IsUserExists, an unknown name fails the call. The field names are written by hand here,
// while GetUserListObj leaves them to ZOA_ZumUser.
int ServerConnection::GetUserObj(const char* userName, ZOA_ConfigObj** user) {
    if (!Allowed(kPermUsers, "GetUserObj")) return 0;
    Account a;
    if (!m_state->Accounts().Find(userName, &a)) return 0;
    auto* object = new ZOA_ConfigObj("UserObj");
    object->AddField("UserId", a.id);
    object->AddField("UserName", a.name.c_str());
    object->AddField("Permissions", a.permissions);
    *user = object;
    return 1;
}

// Open sessions of the deleted user are not closed here: Allowed ends each at its next operation
// because the account is no longer found.
int ServerConnection::DeleteUser(const char* userName) {
    if (!Allowed(kPermUsers, "DeleteUser")) return 0;
    if (!m_state->Accounts().Delete(userName)) return 0;
    m_state->Debug(3, "user %s deleted by %s", userName, m_account.name.c_str());
    return 1;
}

int ServerConnection::DeleteAllUsers() {
    if (!Allowed(kPermUsers, "DeleteAllUsers")) return 0;
    if (!m_state->Accounts().DeleteAll()) return 0;
    // m_account is this connection's own copy, so the name can still be logged after the accounts
    // are gone.
    m_state->Debug(3, "all users deleted by %s", m_account.name.c_str());
    return 1;
}

} // namespace norv

namespace norv {

int ServerConnection::GetCommandCount(uint32_t* count) {
    if (!Allowed(kPermCommands, "GetCommandCount")) return 0;
    *count = m_state->CommandCount();
    return 1;
}

// The name buffer must hold 260 characters. The index is resolved to a name first, because the run
// status is kept by name; an index without a command gives 0.
int ServerConnection::GetCommandInfo(uint32_t index, char* name, uint32_t* status) {
    if (!Allowed(kPermCommands, "GetCommandInfo")) return 0;
    std::string found;
    if (!m_state->CommandName(index, &found)) return 0;
    CopyText(name, 260, found.c_str());
    *status = m_state->Commands().Status(found).status;
    return 1;
}

// The id is fetched only to turn away names that are not configured; the status itself is looked
// up by name. The outputs stay untouched on failure.
int ServerConnection::GetCommandStatus(const char* name, uint32_t* status, uint32_t* taskId) {
    uint32_t id = 0;
    if (!Allowed(kPermCommands, "GetCommandStatus") || !m_state->CommandId(name, &id)) return 0;
    CommandStatus s = m_state->Commands().Status(name);
    *status = s.status;
    *taskId = s.taskId;
    return 1;
}

// Reports the last task and report with their counts, where GetCommandStatus gives the current
// task's id. The same test for a configured name applies.
int ServerConnection::GetCommandStatusEx(const char* name, uint32_t* status, uint32_t* lastTaskId,
                                         uint32_t* lastReportId, uint32_t* dupFiles, uint32_t* errorCount) {
    uint32_t id = 0;
    if (!Allowed(kPermCommands, "GetCommandStatusEx") || !m_state->CommandId(name, &id)) return 0;
    CommandStatus s = m_state->Commands().Status(name);
    *status = s.status;
    *lastTaskId = s.lastTaskId;
    *lastReportId = s.lastReportId;
    *dupFiles = s.dupFiles;
    *errorCount = s.errorCount;
    return 1;
}

// Preset to ZOA_NO_ID so that the caller has a defined id when the name is unknown, which is a
// successful answer with status 0.
int ServerConnection::IsCommandExists(const char* name, uint32_t* status, uint32_t* commandId) {
    if (!Allowed(kPermCommands, "IsCommandExists")) return 0;
    *commandId = ZOA_NO_ID;
    *status = m_state->CommandId(name, commandId);
    return 1;
}

int ServerConnection::GetCommandInfoList(ZOA_ConfigObj** list) {
    if (!Allowed(kPermCommands, "GetCommandInfoList")) return 0;
    auto* object = new ZOA_ConfigObj("CommandListObj");
    if (!m_state->CommandList(object)) {
        ZOA_Destroy(object);
        return 0;
    }
    *list = object;
    return 1;
}

// The characters of the name are checked before the shared state is asked, so a name that fails is
// never stored and gets its own log message.
int ServerConnection::AddCommand(const char* name) {
    if (!Allowed(kPermCommands, "AddCommand")) return 0;
    if (!IsPrintableName(name)) {
        m_state->Debug(4, "AddCommand %s: a command name must be valid UTF-8 without control characters",
                       name);
        return 0;
    }
    if (!m_state->AddCommand(name)) {
        m_state->Debug(4, "AddCommand %s: the name is empty or taken, or the configuration cannot be saved",
                       name);
        return 0;
    }
    return 1;
}

int ServerConnection::DeleteCommand(const char* name) {
    if (!Allowed(kPermCommands, "DeleteCommand")) return 0;
    // A running command keeps its configuration until it is stopped.
    if (m_state->Commands().IsRunning(name)) {
        m_state->Debug(4, "DeleteCommand %s: the command is running", name);
        return 0;
    }
    if (!m_state->DeleteCommand(name)) return 0;
    // The run status is dropped only after the command is gone from the configuration, so a failed
    // delete leaves both in place.
    m_state->Commands().Forget(name);
    return 1;
}

int ServerConnection::GetCommandObj(const char* name, ZOA_ConfigObj** command) {
    if (!Allowed(kPermCommands, "GetCommandObj")) return 0;
    auto* object = new ZOA_ConfigObj("CommandObj");
    if (!m_state->GetCommand(name, object)) {
        ZOA_Destroy(object);
        return 0;
    }
    *command = object;
    return 1;
}

// CheckCommandForm comes first because it gives a reason for the log; SetCommand then still
// refuses an unknown name.
int ServerConnection::SetCommandObj(const char* name, ZOA_ConfigObj* command) {
    if (!Allowed(kPermCommands, "SetCommandObj")) return 0;
    std::string why;
    if (!CheckCommandForm(command, &why)) {
        m_state->Debug(4, "SetCommandObj %s refused: %s", name, why.c_str());
        return 0;
    }
    if (!m_state->SetCommand(name, command)) {
        m_state->Debug(4, "SetCommandObj %s: unknown command or a form that does not read", name);
        return 0;
    }
    return 1;
}

int ServerConnection::StartCommand(const char* name, uint32_t startMode, uint32_t debugLevel,
                                   uint32_t* taskId) {
    if (!Allowed(kPermCommands, "StartCommand")) return 0;
    // Start takes the debug level before the task id and the start mode last, unlike this method.
    // Both are uint32_t, so the compiler would not notice a swap.
    return m_state->Commands().Start(name, debugLevel, taskId, startMode);
}

int ServerConnection::StopCommand(const char* name) {
    if (!Allowed(kPermCommands, "StopCommand")) return 0;
    return m_state->Commands().Stop(name);
}

// Pausing and resuming share one call, whose second argument is 1 to pause and 0 to resume.
int ServerConnection::PauseTask(uint32_t taskId) {
    if (!Allowed(kPermCommands, "PauseTask")) return 0;
    return m_state->Commands().PauseTask(taskId, 1);
}

int ServerConnection::ResumeTask(uint32_t taskId) {
    if (!Allowed(kPermCommands, "ResumeTask")) return 0;
    return m_state->Commands().PauseTask(taskId, 0);
}

// Addresses a single task by its id, where StopCommand goes by the command's name.
int ServerConnection::StopTask(uint32_t taskId) {
    if (!Allowed(kPermCommands, "StopTask")) return 0;
    return m_state->Commands().StopTask(taskId);
}

// Commands() fills the object from what it holds under this name; when it has nothing to give, the
// call fails rather than returning an empty object.
int ServerConnection::GetCommandResultsObj(const char* name, ZOA_ConfigObj** results) {
    if (!Allowed(kPermCommands, "GetCommandResultsObj")) return 0;
    auto* object = new ZOA_ConfigObj("ResultsObj");
    if (!m_state->Commands().Results(name, object)) {
        ZOA_Destroy(object);
        return 0;
    }
    *results = object;
    return 1;
}

// Follows the same path as GetCommandResultsObj, but for the errors, so a change in how one hands
// over its object belongs in both.
int ServerConnection::GetCommandErrorsObj(const char* name, ZOA_ConfigObj** errors) {
    if (!Allowed(kPermCommands, "GetCommandErrorsObj")) return 0;
    auto* object = new ZOA_ConfigObj("ErrorsObj");
    if (!m_state->Commands().Errors(name, object)) {
        ZOA_Destroy(object);
        return 0;
    }
    *errors = object;
    return 1;
}

} // namespace norv
