#include "server/CommandStore.h"

#include "engine/ZOA_DupManager.h"
#include "model/ZOA_DupCommand.h"
#include "model/ZOA_DupConfigUser.h"
#include "reports/ZOA_DupReportManager.h"
#include "server/ServerState.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zum/config/ZUM_Config.h"
#include "zum/logs/ZOA_ProcessLog.h"

namespace norv {

CommandStore::CommandStore(ServerState* state) : m_state(state) {}

CommandStore::~CommandStore() {
    StopAll();
    m_stop = true;
    m_wake.notify_all();
    if (m_watcher.joinable()) m_watcher.join();
}

void CommandStore::StartWatcher() {
    m_watcher = std::thread([this] { Watch(); });
}

void CommandStore::Watch() {
    while (!m_stop) {
        {
            std::unique_lock<std::mutex> lock(m_wakeLock);
            m_wake.wait_for(lock, std::chrono::milliseconds(100), [this] { return m_stop.load(); });
        }
        FinishEnded();
    }
}

void CommandStore::FinishEnded() {
    std::vector<std::pair<std::string, Run*>> ended;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (auto& [name, run] : m_runs) {
            uint32_t status = run->engine->GetProcessStatus();
            if (status != ZOA_STATUS_RUNNING && status != ZOA_STATUS_PAUSED &&
                run->engine->WaitForEnd(0) == 1)
                ended.emplace_back(name, run.get());
        }
    }
    // Only this thread (or StopAll, which waits its turn on the same steps) removes runs, so the
    // pointers stay valid; the run stays listed as running until its report is stored.
    for (auto& [name, run] : ended)
        Finish(name, *run);
}

void CommandStore::Finish(const std::string& name, Run& run) {
    ZOA_DupManager& engine = *run.engine;
    // The engine builds its sets and results when it is stopped after its thread has ended.
    bool stopped;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        stopped = run.stopped;
        run.stopped = true;
    }
    if (!stopped) engine.StopProcess(0);
    Last last;
    last.status.status = engine.GetProcessStatus();
    last.status.lastTaskId = run.taskId;
    last.status.errorCount = engine.GetProcessLog()->GetErrorCount();
    last.results = std::make_unique<ZOA_ConfigObj>("ResultsObj");
    if (engine.GetResults()) last.results->Load(engine.GetResults());
    last.errors = std::make_unique<ZOA_ConfigObj>("ErrorsObj");
    engine.GetProcessLog()->Serialize(last.errors.get());
    if (last.status.status == ZOA_STATUS_COMPLETED || last.status.status == ZOA_STATUS_COMPLETED_ERRORS) {
        ZOA_DupReport* report = engine.GetDupReport();
        last.status.dupFiles = report->GetDupFiles();
        uint32_t reportId = ZOA_NO_ID;
        if (m_state->Reports() &&
            m_state->Reports()->AddReport(engine.GetDupCommand(), report, &reportId, nullptr))
            last.status.lastReportId = reportId;
        else
            m_state->Debug(5, "command %s: its report cannot be stored", name.c_str());
    }
    m_state->Debug(3, "command %s ended with status %u (task %u, %u duplicate files, report %d, %u inputs)",
                   name.c_str(), last.status.status, run.taskId, last.status.dupFiles,
                   static_cast<int>(last.status.lastReportId), engine.GetDupCommand()->GetInputs()->Count());
    std::unique_ptr<Run> gone;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_last[name] = std::move(last);
        auto it = m_runs.find(name);
        if (it != m_runs.end()) {
            gone = std::move(it->second);
            m_runs.erase(it);
        }
    }
}

int CommandStore::Start(const std::string& name, uint32_t debugLevel, uint32_t* taskId) {
    (void)debugLevel;
    auto run = std::make_unique<Run>();
    run->params = std::make_unique<ZOA_ConfigObj>("Options");
    std::unique_ptr<ZOA_DupCommand> command;
    // A private copy of the configuration and the command: changes made while it runs do not reach it.
    if (!m_state->CopyForRun(name, &run->config, &run->userConfig, run->params.get(), &command)) return 0;
    run->engine =
        std::make_unique<ZOA_DupManager>(run->config.get(), run->userConfig.get(), run->params.get());
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_runs.count(name)) return 0;
    if (!run->engine->IsValid() || !run->engine->Init(command.get()) || !run->engine->StartProcess()) {
        m_state->Debug(5, "command %s cannot be started", name.c_str());
        return 0;
    }
    run->taskId = m_nextTaskId++;
    *taskId = run->taskId;
    m_state->Debug(3, "command %s started (task %u)", name.c_str(), run->taskId);
    m_runs[name] = std::move(run);
    return 1;
}

int CommandStore::Stop(const std::string& name) {
    std::lock_guard<std::mutex> lock(m_lock);
    auto it = m_runs.find(name);
    if (it == m_runs.end() || it->second->stopped) return 0;
    it->second->stopped = true;
    return it->second->engine->StopProcess(1);
}

int CommandStore::StopTask(uint32_t taskId) {
    std::lock_guard<std::mutex> lock(m_lock);
    for (auto& [name, run] : m_runs)
        if (run->taskId == taskId && !run->stopped) {
            run->stopped = true;
            return run->engine->StopProcess(1);
        }
    return 0;
}

int CommandStore::PauseTask(uint32_t taskId, int pause) {
    std::lock_guard<std::mutex> lock(m_lock);
    for (auto& [name, run] : m_runs)
        if (run->taskId == taskId) return pause ? run->engine->Pause() : run->engine->Continue();
    return 0;
}

int CommandStore::StopAll() {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (auto& [name, run] : m_runs) {
            if (run->stopped) continue;
            run->stopped = true;
            run->engine->StopProcess(1);
        }
    }
    // The watcher stores what ended; wait for it to empty the table.
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (m_runs.empty()) return 1;
        }
        if (!m_watcher.joinable() || m_stop) FinishEnded();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

CommandStatus CommandStore::Status(const std::string& name) {
    std::lock_guard<std::mutex> lock(m_lock);
    CommandStatus s;
    auto last = m_last.find(name);
    if (last != m_last.end()) s = last->second.status;
    auto it = m_runs.find(name);
    if (it != m_runs.end()) {
        // A run that has ended but is not stored yet still counts as running: its report follows.
        uint32_t status = it->second->engine->GetProcessStatus();
        s.status = status == ZOA_STATUS_PAUSED ? ZOA_STATUS_PAUSED : ZOA_STATUS_RUNNING;
        s.taskId = it->second->taskId;
    } else {
        s.taskId = ZOA_NO_ID;
    }
    return s;
}

int CommandStore::IsRunning(const std::string& name) {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_runs.count(name) ? 1 : 0;
}

int CommandStore::Results(const std::string& name, ZOA_ConfigObj* out) {
    std::lock_guard<std::mutex> lock(m_lock);
    auto it = m_last.find(name);
    return it != m_last.end() && it->second.results && out->Load(it->second.results.get());
}

int CommandStore::Errors(const std::string& name, ZOA_ConfigObj* out) {
    std::lock_guard<std::mutex> lock(m_lock);
    auto it = m_last.find(name);
    return it != m_last.end() && it->second.errors && out->Load(it->second.errors.get());
}

void CommandStore::Forget(const std::string& name) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_last.erase(name);
}

} // namespace norv
