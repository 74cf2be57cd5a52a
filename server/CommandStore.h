// The stored search commands of norvsrv (kept in the server's user configuration) and their
// runs: each start builds one engine on its own thread with a private copy of the configuration;
// a watcher thread stores each finished run's report in the report store and keeps its results
// and errors for the results operations.
#pragma once

#include "zoa/core/ZOA_Types.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ZOA_ConfigObj;
class ZOA_DupCommand;
class ZOA_DupConfigUser;
class ZOA_DupManager;
class ZOA_DupReportManager;
class ZUM_Config;

namespace norv {

class ServerState;

struct CommandStatus {
    uint32_t status = ZOA_STATUS_IDLE;
    uint32_t taskId = ZOA_NO_ID;
    uint32_t lastTaskId = ZOA_NO_ID;
    uint32_t lastReportId = ZOA_NO_ID;
    uint32_t dupFiles = 0;
    uint32_t errorCount = 0;
};

class CommandStore {
public:
    explicit CommandStore(ServerState* state);
    ~CommandStore();

    void StartWatcher();
    // Stops every run and waits for it; 1.
    int StopAll();

    // Starts a run of a stored command; 0 when it is unknown, already running or cannot start.
    // The start mode and debug level are kept for the run's debug status.
    int Start(const std::string& name, uint32_t debugLevel, uint32_t* taskId, uint32_t startMode = 0);
    int Stop(const std::string& name);
    int StopTask(uint32_t taskId);
    int PauseTask(uint32_t taskId, int pause);
    // Pauses (pause 1) or resumes (0) the named command's run; 0 when it has none.
    int Pause(const std::string& name, int pause);
    CommandStatus Status(const std::string& name);
    int IsRunning(const std::string& name);
    // Copies of the last finished run's results and errors; 0 when none.
    int Results(const std::string& name, ZOA_ConfigObj* out);
    int Errors(const std::string& name, ZOA_ConfigObj* out);
    // Fills a flat object of text fields: the command's state, its current or last run, and the
    // engine's counters of that run (read live while it runs).
    void DebugStatus(const std::string& name, ZOA_ConfigObj* out);
    // Forgets a command's runs (after it was deleted).
    void Forget(const std::string& name);

private:
    struct Run {
        uint32_t taskId = 0;
        uint32_t startMode = 0;
        uint32_t debugLevel = 0;
        uint64_t started = 0;
        // Held by a client's pause (the engine's own status stays running meanwhile).
        bool paused = false;
        // A stop is claimed under the lock (by a client, StopAll or the finish of a run that ended
        // by itself) and carried out outside it; stopDone tells that StopProcess has returned.
        // Only a claimed and done run may be finished and freed.
        bool stopAsked = false;
        bool stopDone = false;
        std::unique_ptr<ZOA_ConfigObj> params;
        std::unique_ptr<ZOA_DupConfigUser> userConfig;
        std::unique_ptr<ZUM_Config> config;
        std::unique_ptr<ZOA_DupManager> engine;
    };
    // The engine's status rows (label, value) as a run left them.
    using StatusRows = std::vector<std::pair<std::string, std::string>>;
    struct Last {
        CommandStatus status;
        uint32_t startMode = 0;
        uint32_t debugLevel = 0;
        uint64_t started = 0;
        uint64_t ended = 0;
        std::string statusText;
        StatusRows rows;
        std::unique_ptr<ZOA_ConfigObj> results;
        std::unique_ptr<ZOA_ConfigObj> errors;
    };
    void Watch();
    // Moves ended runs out of the table (under the lock) and finishes them outside it.
    void FinishEnded();
    void Finish(const std::string& name, Run& run);
    static StatusRows EngineRows(ZOA_DupManager& engine);
    int PauseLocked(Run& run, int pause);
    // Stops a run whose stop the caller claimed; 1 when the engine stopped.
    int StopClaimed(Run& run);
    // Status() with m_lock held.
    CommandStatus StatusLocked(const std::string& name);

    ServerState* m_state;
    std::mutex m_lock;
    std::map<std::string, std::unique_ptr<Run>> m_runs;
    std::map<std::string, Last> m_last;
    uint32_t m_nextTaskId = 1;
    std::atomic<bool> m_stop{false};
    std::mutex m_wakeLock;
    std::condition_variable m_wake;
    std::thread m_watcher;
};

} // namespace norv
