// What norvsrv keeps for all connections: its configuration, accounts, debug log and the login
// throttle. Connection objects on many agent threads share it; each part has its own guard.
#pragma once

#include "AccountStore.h"
#include "ZOA_DebugLog.h"
#include "ZOA_DupConfigUser.h"
#include "ZUM_Config.h"

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace norv {

struct ServerSettings {
    std::string home;
    std::string configDir, dataDir, stateDir;
    uint32_t tcpLoginMode = 1; // 1, or 2 when asked for
};

class ServerState {
public:
    explicit ServerState(ServerSettings settings);
    ~ServerState();

    // Loads configuration and accounts; 0 with why.
    int Open(std::string* why);

    const ServerSettings& Settings() const { return m_settings; }
    AccountStore& Accounts() { return *m_accounts; }
    ZOA_DebugLog& DebugLog() { return m_debugLog; }
    uint64_t StartTime() const { return m_startTime; }

    // Adds a line to the debug log and the server's log file. Never pass a secret.
    void Debug(uint32_t level, const char* format, ...) __attribute__((format(printf, 3, 4)));

    // The product configuration and the server's user configuration in their stored forms.
    int GetProductConfig(ZOA_ConfigObj* out);
    // The user configuration without any password field (exports never carry secrets).
    int GetUserConfig(ZOA_ConfigObj* out);
    // Applies a user configuration (absent keys keep their values) and saves it.
    int SetUserConfig(ZOA_ConfigObj* in, uint32_t flags);
    uint32_t ProductType();

    // Stops every running command run; 1 (no command runs on this server yet).
    int StopAllCommands() { return 1; }

    // Login throttle: 1 while the name is locked out after repeated failures.
    int IsLockedOut(const std::string& name);
    void NoteFailure(const std::string& name);
    void NoteSuccess(const std::string& name);

private:
    ServerSettings m_settings;
    std::unique_ptr<AccountStore> m_accounts;
    ZOA_DebugLog m_debugLog;
    uint64_t m_startTime;

    std::mutex m_configLock;
    ZUM_Config m_productConfig;
    std::unique_ptr<ZOA_DupConfigUser> m_userConfig;

    struct Failures {
        uint32_t count = 0;
        std::chrono::steady_clock::time_point until;
    };
    std::mutex m_throttleLock;
    std::map<std::string, Failures> m_failures;
};

} // namespace norv
