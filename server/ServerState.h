// What norvsrv keeps for all connections: its configuration, accounts, debug log and the login
// throttle. Connection objects on many agent threads share it; each part has its own guard.
#pragma once

#include "model/ZOA_DupConfigUser.h"
#include "server/AccountStore.h"
#include "zum/config/ZUM_Config.h"
#include "zum/logs/ZOA_DebugLog.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

class ZOA_DupCommand;
class ZOA_DupReport;
class ZOA_DupReportManager;

namespace norv {

class CommandStore;
class ReportStore;
class BatchStore;
class JobScheduler;
class SpaceMonitors;

struct ServerSettings {
    std::string home;
    std::string configDir, dataDir, stateDir;
    uint32_t tcpLoginMode = 1; // 1, or 2 when asked for
    // The largest file a client may upload.
    uint64_t maxUpload = uint64_t(1) << 30;
    // Where stored commands write their report files; "" for the reports directory.
    std::string commandReportsDir;
    // Password checks (scrypt, 32 MiB each) running at once; later logins queue for a turn.
    uint32_t loginChecksAtOnce = 4;
    // Entries of the failed-login table (source address and name); the oldest go first.
    uint32_t loginTableCap = 4096;
};

class ServerState {
public:
    explicit ServerState(ServerSettings settings);
    ~ServerState();

    // Loads configuration and accounts; 0 with why.
    int Open(std::string* why);
    // Starts the periodic jobs and the space monitors: only a serving process runs them, not one
    // that adds an account and ends.
    void StartServices();

    const ServerSettings& Settings() const { return m_settings; }
    AccountStore& Accounts() { return *m_accounts; }
    ZOA_DebugLog& DebugLog() { return m_debugLog; }
    uint64_t StartTime() const { return m_startTime; }
    CommandStore& Commands() { return *m_commands; }
    ZOA_DupReportManager* Reports() { return m_reports.get(); }
    ReportStore& Store() { return *m_store; }

    BatchStore& Batches() { return *m_batches; }
    JobScheduler& Jobs() { return *m_jobs; }
    SpaceMonitors& Monitors() { return *m_monitors; }
    // Runs edit on the server's user configuration under its lock and saves the configuration when
    // edit returned 1 and save is set; edit's result. Keep edit short: every connection waits on it.
    int EditUserConfig(const std::function<int(ZOA_DupConfigUser*)>& edit, bool save);
    // The name of the stored command with that id; 0 when there is none.
    int CommandNameById(uint32_t id, std::string* name);

    // An empty report on the server's configuration.
    std::unique_ptr<ZOA_DupReport> NewReport();

    // ---- Stored commands (kept in the user configuration; each change is saved) ----
    uint32_t CommandCount();
    int CommandName(uint32_t index, std::string* name);
    int CommandId(const std::string& name, uint32_t* id);
    int AddCommand(const std::string& name);
    int DeleteCommand(const std::string& name);
    int GetCommand(const std::string& name, ZOA_ConfigObj* out);
    int SetCommand(const std::string& name, ZOA_ConfigObj* in);
    int CommandList(ZOA_ConfigObj* out);
    // Private copies for one run: product and user configuration and the command.
    int CopyForRun(const std::string& name, std::unique_ptr<ZUM_Config>* config,
                   std::unique_ptr<ZOA_DupConfigUser>* userConfig, ZOA_ConfigObj* params,
                   std::unique_ptr<ZOA_DupCommand>* command);

    // Adds a line to the debug log and the server's log file. Never pass a secret.
    void Debug(uint32_t level, const char* format, ...) __attribute__((format(printf, 3, 4)));

    // The product configuration and the server's user configuration in their stored forms.
    int GetProductConfig(ZOA_ConfigObj* out);
    // The user configuration without any password field (exports never carry secrets).
    int GetUserConfig(ZOA_ConfigObj* out);
    // Applies a user configuration (absent keys keep their values) and saves it.
    int SetUserConfig(ZOA_ConfigObj* in, uint32_t flags);
    uint32_t ProductType();
    // Changes the user configuration in place under its lock and saves it; 0 (nothing saved) when
    // edit returns 0.
    int EditUserConfig(const std::function<int(ZOA_DupConfigUser*)>& edit);

    // Stops every running command run and waits for them; 1.
    int StopAllCommands();

    // Login throttle, by source address and user name together: a failure makes that pair wait
    // before its next check, longer with each failure after the first few, so a guesser slows
    // down and a user elsewhere is not locked out. BeginLoginAttempt counts the attempt before its
    // check: a pair has no more checks under way than it has failures left before its delay
    // (later attempts wait for their turn), so a burst sent at once meets the delay that the
    // first failures set. 0 (nothing to check) while the pair's delay runs, with the seconds left
    // in *wait. Every 1 is ended by EndLoginAttempt with the check's result; *priority then holds
    // the pair's failures and checks under way before this one (for the order of password checks).
    int BeginLoginAttempt(const std::string& address, const std::string& name, uint32_t* wait,
                          uint32_t* priority);
    void EndLoginAttempt(const std::string& address, const std::string& name, int succeeded);

    // At the start of a serving process: removes the temporary files of interrupted saves and the
    // empty report files that the index does not name, in the reports directory only.
    void RemoveSaveDebris();

private:
    ServerSettings m_settings;
    std::unique_ptr<AccountStore> m_accounts;
    ZOA_DebugLog m_debugLog;
    uint64_t m_startTime;

    std::mutex m_configLock;
    ZUM_Config m_productConfig;
    std::unique_ptr<ZOA_DupConfigUser> m_userConfig;
    ZOA_ConfigObj m_params{"Options"};
    std::unique_ptr<ZOA_DupReportManager> m_reports;
    std::unique_ptr<ReportStore> m_store;
    std::unique_ptr<CommandStore> m_commands;
    std::unique_ptr<BatchStore> m_batches;
    std::unique_ptr<JobScheduler> m_jobs;
    std::unique_ptr<SpaceMonitors> m_monitors;

    struct Failures {
        uint32_t count = 0;
        uint32_t checking = 0;                        // checks under way
        std::chrono::steady_clock::time_point until;  // no check before this
        std::chrono::steady_clock::time_point forget; // the entry goes after this
    };
    void PruneLoginTable(std::chrono::steady_clock::time_point now);
    std::mutex m_throttleLock;
    std::map<std::string, Failures> m_failures;
    std::condition_variable m_throttleTurn;
};

} // namespace norv
