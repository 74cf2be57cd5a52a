#include "ServerConnection.h"

#include "LoginKeys.h"
#include "NetFrame.h"
#include "ServerState.h"
#include "ZOA_ConfigObj.h"
#include "ZOA_NetLink.h"
#include "ZOA_NetServerAgent.h"
#include "ZOA_NetTransport.h"
#include "ZOA_System.h"
#include "ZOA_Text.h"
#include "ZOA_ZumUser.h"
#include "ZOA_ZumUserList.h"

#include <openssl/crypto.h>

#include <chrono>
#include <cstring>
#include <pwd.h>
#include <thread>

namespace norv {
ServerConnection::ServerConnection(ServerState* state, ZOA_NetServerAgent* agent) : m_state(state), m_agent(agent) {
    m_valid = 1;
}

int ServerConnection::Unbacked(const char* operation) {
    m_state->Debug(4, "%s: this server does not provide the operation", operation);
    return 0;
}

int ServerConnection::Allowed(uint32_t bits, const char* operation) {
    if (m_loggedIn && (m_account.permissions & bits) == bits) return 1;
    m_state->Debug(4, "%s refused: user %s lacks the permission", operation, m_account.name.c_str());
    return 0;
}

int ServerConnection::Authenticate(uint32_t mode, const char* userName, ZOA_ConfigObj* data, Account* account) {
    ZOA_NetTransport* transport = m_agent->GetTransport();
    if (mode == 0) {
        // No proof crosses: the Unix socket's peer must be the account of that name.
        uint32_t uid = 0;
        if (!transport->GetLink()->IsUnix() || !transport->GetLink()->GetPeerUid(&uid)) return 0;
        passwd entry{};
        passwd* found = nullptr;
        char buffer[4096];
        if (getpwuid_r(uid, &entry, buffer, sizeof buffer, &found) != 0 || !found || std::string(found->pw_name) != userName)
            return 0;
        return m_state->Accounts().Find(userName, account);
    }
    if (m_state->IsLockedOut(userName)) return 0;
    if (mode == 1) {
        char password[260] = {};
        if (!data->GetField("Password", password, sizeof password)) return 0;
        int ok = m_state->Accounts().Verify(userName, password, account);
        OPENSSL_cleanse(password, sizeof password);
        return ok;
    }
    if (mode == 2) {
        char proof[260] = {};
        std::string password;
        if (!data->GetField("AuthSig", proof, sizeof proof) || !m_state->Accounts().Secret(userName, &password)) return 0;
        std::string expected = LoginProof(*transport, userName, password.c_str());
        OPENSSL_cleanse(password.data(), password.size());
        return !expected.empty() && expected.size() == std::strlen(proof) &&
               CRYPTO_memcmp(expected.data(), proof, expected.size()) == 0 && m_state->Accounts().Find(userName, account);
    }
    return 0;
}

int ServerConnection::LoginEx2(ZOA_ConfigObj* loginData, ZOA_ConfigObj** loginResults) {
    ZOA_NetTransport* transport = m_agent->GetTransport();
    uint32_t mode = transport->GetServerLoginMode();
    if (!loginData->Decrypt(LoginDataKey(*transport).c_str(), 0, nullptr)) {
        m_state->Debug(4, "login data from connection %u cannot be read", m_agent->GetId());
        m_agent->RequestClose();
        return 0;
    }
    char userName[260] = {}, hostName[260] = {};
    loginData->GetField("HostName", hostName, sizeof hostName);
    int named = loginData->GetField("UserName", userName, sizeof userName) && userName[0];
    Account account;
    int ok = named && Authenticate(mode, userName, loginData, &account);
    loginData->Clear();
    if (ok) {
        m_account = account;
        m_loggedIn = 1;
        m_agent->SetAuthenticated(1);
        m_state->NoteSuccess(userName);
        m_state->Debug(3, "user %s logged in from %s (mode %u)", userName, hostName, mode);
    } else {
        if (named) m_state->NoteFailure(userName);
        m_state->Debug(4, "login refused for user %s from %s (mode %u)", userName, hostName, mode);
        // Slows guessing down; the connection is closed after the answer.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        m_agent->RequestClose();
    }
    auto* results = new ZOA_ConfigObj("LoginResults");
    results->AddField("LoginStatus", uint32_t(ok ? 1 : 0));
    results->AddField("ClientUserId", ok ? m_account.id : 0xFFFFFFFFu);
    results->AddField("Permissions", ok ? m_account.permissions : 0u);
    if (!results->Encrypt(LoginResultsKey(*transport).c_str(), 0, nullptr)) {
        ZOA_Destroy(results);
        return 0;
    }
    *loginResults = results;
    return 1;
}

int ServerConnection::GetDebugLog(uint32_t lastMessageId, uint32_t count, uint32_t* logSessionId, ZOA_ConfigObj** log) {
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

int ServerConnection::ClearDebugLog() {
    if (!Allowed(kPermControl, "ClearDebugLog")) return 0;
    m_state->DebugLog().ClearAll();
    return 1;
}

int ServerConnection::GetStatus(uint32_t* status) {
    if (!Allowed(kPermStatus, "GetStatus")) return 0;
    *status = ZOA_STATUS_RUNNING;
    return 1;
}

int ServerConnection::GetStatusObj(ZOA_ConfigObj** status) {
    if (!Allowed(kPermStatus, "GetStatusObj")) return 0;
    char host[260] = {};
    ZOA_GetHostName(host, sizeof host);
    uint64_t seconds = (FileTimeNow() - m_state->StartTime()) / 10000000;
    char uptime[64];
    std::snprintf(uptime, sizeof uptime, "%llu:%02llu:%02llu", static_cast<unsigned long long>(seconds / 3600),
                  static_cast<unsigned long long>(seconds / 60 % 60), static_cast<unsigned long long>(seconds % 60));
    auto* object = new ZOA_ConfigObj("StatusObj");
    object->AddField("Server", "Norvale Server");
    object->AddField("Version", "16.9.26");
    object->AddField("Host Name", host);
    object->AddField("Status", "Running");
    object->AddField("Up Time", uptime);
    object->AddField("Login Mode", std::to_string(m_state->Settings().tcpLoginMode).c_str());
    object->AddField("User Accounts", std::to_string(m_state->Accounts().List().size()).c_str());
    object->AddField("Logged In User", m_account.name.c_str());
    *status = object;
    return 1;
}

int ServerConnection::GetServerInfo(char* version, char* hostName) {
    if (!Allowed(kPermStatus, "GetServerInfo")) return 0;
    CopyText(version, 260, "16.9.26");
    ZOA_GetHostName(hostName, 260);
    return 1;
}

int ServerConnection::GetServerInfoEx(char* version, char* hostName, uint32_t* enableOsLogon, uint32_t* logonMode) {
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

int ServerConnection::GetUserListObj(ZOA_ConfigObj** list) {
    if (!Allowed(kPermUsers, "GetUserListObj")) return 0;
    ZOA_ZumUserList users;
    for (const Account& a : m_state->Accounts().List()) {
        auto* user = new ZOA_ZumUser();
        user->SetUserId(a.id);
        user->SetUserName(a.name.c_str());
        user->SetPermissions(a.permissions);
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

int ServerConnection::IsUserExists(const char* userName, uint32_t* status) {
    if (!Allowed(kPermUsers, "IsUserExists")) return 0;
    *status = m_state->Accounts().Exists(userName);
    return 1;
}

int ServerConnection::AddUser(const char* userName, const char* password, uint32_t permissions, uint32_t* userId) {
    if (!Allowed(kPermUsers, "AddUser")) return 0;
    std::string why;
    if (!m_state->Accounts().Add(userName, password, permissions, userId, &why)) {
        m_state->Debug(4, "AddUser %s: %s", userName, why.c_str());
        return 0;
    }
    m_state->Debug(3, "user %s added by %s", userName, m_account.name.c_str());
    return 1;
}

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

int ServerConnection::DeleteUser(const char* userName) {
    if (!Allowed(kPermUsers, "DeleteUser")) return 0;
    if (!m_state->Accounts().Delete(userName)) return 0;
    m_state->Debug(3, "user %s deleted by %s", userName, m_account.name.c_str());
    return 1;
}

int ServerConnection::DeleteAllUsers() {
    if (!Allowed(kPermUsers, "DeleteAllUsers")) return 0;
    if (!m_state->Accounts().DeleteAll()) return 0;
    m_state->Debug(3, "all users deleted by %s", m_account.name.c_str());
    return 1;
}

} // namespace norv
