/*
 * Runs stored commands, each on an engine of its own, and keeps what the last run of each left
 * behind. Start puts a run into m_runs; the watcher polls that table, and Finish turns an ended
 * run into a Last entry in m_last and frees it. Both tables are guarded by m_lock, while slow work
 * such as stopping an engine or storing a report is done outside it. The flags stopAsked and
 * stopDone make that possible: one party claims the stop, and the run stays in the table until
 * that stop has returned.
 */
#include "server/CommandStore.h"

#include "engine/ZOA_DupManager.h"
#include "model/ZOA_DupCommand.h"
#include "model/ZOA_DupConfigUser.h"
#include "reports/ZOA_DupReportManager.h"
#include "server/ServerState.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/text/ZOA_Time.h"
#include "zum/cmdtool/ZOA_CmdTool.h"
#include "zum/config/ZUM_Config.h"
#include "zum/logs/ZOA_ProcessLog.h"

namespace norv {
namespace {

// A local date and time of day, "" for no time.
std::string TimeText(uint64_t absTime) {
    ZOA_DATE date{};
    ZOA_TIME time{};
    if (absTime == 0 || !ZOA_ConvertAbsTime(absTime, &date, &time)) return "";
    char day[64], clock[64];
    ZOA_FormatDateString(&date, ZOA_DATE_FORMAT_YMD, "-", day, sizeof day);
    ZOA_FormatTimeString(&time, clock, sizeof clock);
    return std::string(day) + " " + clock;
}

std::string IdText(uint32_t id) {
    return id == ZOA_NO_ID ? "None" : std::to_string(id);
}

} // namespace

CommandStore::CommandStore(ServerState* state) : m_state(state) {}

// The order matters: StopAll relies on the watcher to finish the stopped runs, so the watcher is
// told to leave only when the table is empty.
CommandStore::~CommandStore() {
    StopAll();
    m_stop = true;
    m_wake.notify_all();
    if (m_watcher.joinable()) m_watcher.join();
}

void CommandStore::StartWatcher() {
    m_watcher = std::thread([this] { Watch(); });
}

// The 100 ms timeout is the polling interval for ended runs; the notification from the destructor
// only shortens the last wait. FinishEnded is called after the inner block, with m_wakeLock
// released.
void CommandStore::Watch() {
    while (!m_stop) {
        {
            std::unique_lock<std::mutex> lock(m_wakeLock);
            m_wake.wait_for(lock, std::chrono::milliseconds(100), [this] { return m_stop.load(); });
        }
        FinishEnded();
    }
}

// Works in two passes: the ended runs are collected under m_lock, then finished without it,
// because Finish takes the lock itself and m_lock is not recursive. A run whose stop is claimed
// but not done is passed over and picked up by a later round. Names are copied, since the map's
// key disappears when Finish erases the entry.
void CommandStore::FinishEnded() {
    std::vector<std::pair<std::string, Run*>> ended;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (auto& [name, run] : m_runs) {
            // A stopped run was joined by its stop (its thread is gone, so there is nothing to
            // wait for); a run no one stops has ended once its thread is done.
            uint32_t status = run->engine->GetProcessStatus();
            if (status != ZOA_STATUS_RUNNING && status != ZOA_STATUS_PAUSED &&
                (run->stopDone || (!run->stopAsked && run->engine->WaitForEnd(0) == 1)))
                ended.emplace_back(name, run.get());
        }
    }
    // Only this thread (or StopAll, which waits its turn on the same steps) removes runs, so the
    // pointers stay valid; the run stays listed as running until its report is stored.
    for (auto& [name, run] : ended)
        Finish(name, *run);
}

// Settles who stops the engine, gathers everything worth keeping into a Last, then swaps the table
// entries. The engine must be stopped before its results are read, as that is when they are built.
void CommandStore::Finish(const std::string& name, Run& run) {
    ZOA_DupManager& engine = *run.engine;
    // The engine builds its sets and results when it is stopped after its thread has ended.
    bool selfStop;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // A client claimed the stop since the run was seen ending: its stop finishes first.
        if (run.stopAsked && !run.stopDone) return;
        // Claiming the stop here makes a later Stop, StopTask or Pause return 0, so StopProcess is
        // not entered by two threads for this run.
        selfStop = !run.stopAsked;
        run.stopAsked = true;
    }
    if (selfStop) {
        engine.StopProcess(0);
        std::lock_guard<std::mutex> lock(m_lock);
        run.stopDone = true;
    }
    // Starts from a blank record, so a run that did not complete leaves lastReportId at ZOA_NO_ID
    // and dupFiles at 0, even if an earlier run of the command had stored a report.
    Last last;
    last.startMode = run.startMode;
    last.debugLevel = run.debugLevel;
    last.started = run.started;
    last.ended = ZOA_GetAbsTime();
    last.status.status = engine.GetProcessStatus();
    last.status.lastTaskId = run.taskId;
    last.status.errorCount = engine.GetProcessLog()->GetErrorCount();
    last.results = std::make_unique<ZOA_ConfigObj>("ResultsObj");
    // Results and errors are copied into objects of their own because the engine is destroyed at
    // the end of this method.
    if (engine.GetResults()) last.results->Load(engine.GetResults());
    last.errors = std::make_unique<ZOA_ConfigObj>("ErrorsObj");
    engine.GetProcessLog()->Serialize(last.errors.get());
    if (last.status.status == ZOA_STATUS_COMPLETED || last.status.status == ZOA_STATUS_COMPLETED_ERRORS) {
        ZOA_DupReport* report = engine.GetDupReport();
        last.status.dupFiles = report->GetDupFiles();
        uint32_t reportId = ZOA_NO_ID;
        // A report that cannot be stored does not fail the run: its status and results are kept,
        // and only the report id stays ZOA_NO_ID.
        if (m_state->Reports() &&
            m_state->Reports()->AddReport(engine.GetDupCommand(), report, &reportId, nullptr))
            last.status.lastReportId = reportId;
        else
            m_state->Debug(5, "command %s: its report cannot be stored", name.c_str());
    }
    last.rows = EngineRows(engine);
    last.statusText = engine.GetStatusString();
    m_state->Debug(3, "command %s ended with status %u (task %u, %u duplicate files, report %d, %u inputs)",
                   name.c_str(), last.status.status, run.taskId, last.status.dupFiles,
                   static_cast<int>(last.status.lastReportId), engine.GetDupCommand()->GetInputs()->Count());
    // Declared outside the locked block so that the run, with its engine and configuration, is
    // destroyed after m_lock is released. Until then the references run and engine stay valid.
    std::unique_ptr<Run> gone;
    {
        // The Last entry is written and the run removed under one lock, so a client sees the
        // command either still running or finished with its results, never in between.
        std::lock_guard<std::mutex> lock(m_lock);
        m_last[name] = std::move(last);
        auto it = m_runs.find(name);
        if (it != m_runs.end()) {
            gone = std::move(it->second);
            m_runs.erase(it);
        }
    }
}

// Prepares the run outside the lock and takes m_lock only to check the name and start the engine.
// On any failure the unfinished Run is freed on return, and no task id is used up.
int CommandStore::Start(const std::string& name, uint32_t debugLevel, uint32_t* taskId, uint32_t startMode) {
    auto run = std::make_unique<Run>();
    run->startMode = startMode;
    run->debugLevel = debugLevel;
    run->params = std::make_unique<ZOA_ConfigObj>("Options");
    std::unique_ptr<ZOA_DupCommand> command;
    // A private copy of the configuration and the command: changes made while it runs do not reach it.
    if (!m_state->CopyForRun(name, &run->config, &run->userConfig, run->params.get(), &command)) return 0;
    // The engine works on raw pointers to objects that the same Run owns. Run declares engine
    // last, so it is destroyed before the configuration it uses.
    run->engine =
        std::make_unique<ZOA_DupManager>(run->config.get(), run->userConfig.get(), run->params.get());
    run->engine->SetDebugLevel(debugLevel);
    std::lock_guard<std::mutex> lock(m_lock);
    // The lock is held from this check until the run is in the table; otherwise two clients
    // starting the same command could both pass.
    if (m_runs.count(name)) return 0;
    if (!run->engine->IsValid() || !run->engine->Init(command.get()) || !run->engine->StartProcess()) {
        m_state->Debug(5, "command %s cannot be started", name.c_str());
        return 0;
    }
    // Ids are given out under m_lock, beginning at 1, and are shared by all commands, so StopTask
    // and PauseTask can find a run by its id alone.
    run->taskId = m_nextTaskId++;
    run->started = ZOA_GetAbsTime();
    *taskId = run->taskId;
    m_state->Debug(3, "command %s started (task %u, start mode %u, debug level %u)", name.c_str(),
                   run->taskId, startMode, debugLevel);
    m_runs[name] = std::move(run);
    return 1;
}

int CommandStore::StopClaimed(Run& run) {
    // Outside the lock: building a large run's sets takes a while, and other clients keep reading
    // statuses meanwhile. The run cannot go away before stopDone is set.
    const int ok = run.engine->StopProcess(1);
    // Once stopDone is set and the lock released, the watcher may free the run, so nothing may
    // touch it after this block; the result was saved in ok for that reason.
    std::lock_guard<std::mutex> lock(m_lock);
    run.stopDone = true;
    return ok;
}

// Returns 0 for a command without a run and for one whose stop is already claimed. The claim keeps
// the pointer valid after the lock is released, because Finish leaves a claimed run alone until
// stopDone is set.
int CommandStore::Stop(const std::string& name) {
    Run* run = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        auto it = m_runs.find(name);
        if (it == m_runs.end() || it->second->stopAsked) return 0;
        it->second->stopAsked = true;
        run = it->second.get();
    }
    return StopClaimed(*run);
}

// Claims the stop as Stop does, but searches the runs by task id; the claim must be made under the
// same lock as the search.
int CommandStore::StopTask(uint32_t taskId) {
    Run* found = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (auto& [name, run] : m_runs)
            if (run->taskId == taskId && !run->stopAsked) {
                run->stopAsked = true;
                found = run.get();
                break;
            }
    }
    return found ? StopClaimed(*found) : 0;
}

int CommandStore::PauseTask(uint32_t taskId, int pause) {
    std::lock_guard<std::mutex> lock(m_lock);
    for (auto& [name, run] : m_runs)
        if (run->taskId == taskId) return PauseLocked(*run, pause);
    return 0;
}

int CommandStore::Pause(const std::string& name, int pause) {
    std::lock_guard<std::mutex> lock(m_lock);
    auto it = m_runs.find(name);
    if (it == m_runs.end()) return 0;
    return PauseLocked(*it->second, pause);
}

// Needs m_lock held. A run being stopped can be neither paused nor resumed, and the paused flag
// changes only when the engine accepted the request, as StatusLocked reports the pause from this
// flag.
int CommandStore::PauseLocked(Run& run, int pause) {
    if (run.stopAsked) return 0;
    if (!(pause ? run.engine->Pause() : run.engine->Continue())) return 0;
    run.paused = pause != 0;
    return 1;
}

// Claims every unclaimed run under one lock, then stops them one by one outside it. Runs already
// claimed by a client are not stopped twice, but the loop below still waits for them to leave the
// table.
int CommandStore::StopAll() {
    std::vector<Run*> claimed;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        for (auto& [name, run] : m_runs) {
            if (run->stopAsked) continue;
            run->stopAsked = true;
            claimed.push_back(run.get());
        }
    }
    for (Run* run : claimed)
        StopClaimed(*run);
    // The watcher stores what ended; wait for it to empty the table.
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (m_runs.empty()) return 1;
        }
        // Without a working watcher nobody else would empty the table, and this loop would not
        // end, so the runs are finished here.
        if (!m_watcher.joinable() || m_stop) FinishEnded();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

CommandStatus CommandStore::Status(const std::string& name) {
    std::lock_guard<std::mutex> lock(m_lock);
    return StatusLocked(name);
}

// Starts from the last finished run and overlays the current one. With task 4 finished and task 7
// running, taskId is 7 while lastTaskId stays 4, and the report id and counts are still those of
// task 4.
CommandStatus CommandStore::StatusLocked(const std::string& name) {
    CommandStatus s;
    auto last = m_last.find(name);
    if (last != m_last.end()) s = last->second.status;
    auto it = m_runs.find(name);
    if (it != m_runs.end()) {
        // A run that has ended but is not stored yet still counts as running: its report follows.
        // The engine holds its workers when paused but keeps its running status: the pause is ours.
        s.status = it->second->paused ? ZOA_STATUS_PAUSED : ZOA_STATUS_RUNNING;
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

// While a new run goes on, this still gives the results of the previous one; Finish replaces them.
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

// A row is left out when the engine gives no label or no value for it, so the result may hold
// fewer rows than GetStatusCount.
CommandStore::StatusRows CommandStore::EngineRows(ZOA_DupManager& engine) {
    StatusRows rows;
    // The counters are atomics: safe to read while the run goes on.
    for (uint32_t row = 0; row < engine.GetStatusCount(); ++row) {
        char label[ZUM_PROC_STATUS_TEXT] = {}, value[ZUM_PROC_STATUS_TEXT] = {};
        if (engine.GetStatusInfo(row, label, nullptr) && engine.GetStatusValue(row, value))
            rows.emplace_back(label, value);
    }
    return rows;
}

// Holds m_lock throughout, so the run cannot be freed while its engine is read. That is why it
// calls StatusLocked: Status would lock the same mutex again. A current run takes precedence over
// the last one, and a command that never ran gets only the first six fields.
void CommandStore::DebugStatus(const std::string& name, ZOA_ConfigObj* out) {
    std::lock_guard<std::mutex> lock(m_lock);
    const CommandStatus now = StatusLocked(name);
    out->AddField("Command Name", name.c_str());
    out->AddField("Status", ZOA_CmdTool::GetStatusDescription(now.status));
    out->AddField("Process Status", std::to_string(now.status).c_str());
    out->AddField("Task Id", IdText(now.taskId).c_str());
    out->AddField("Last Task Id", IdText(now.lastTaskId).c_str());
    out->AddField("Last Report Id", IdText(now.lastReportId).c_str());
    auto it = m_runs.find(name);
    auto last = m_last.find(name);
    if (it != m_runs.end()) {
        Run& run = *it->second;
        out->AddField("Start Mode", std::to_string(run.startMode).c_str());
        out->AddField("Debug Level", std::to_string(run.debugLevel).c_str());
        out->AddField("Started", TimeText(run.started).c_str());
        out->AddField("Status Text", run.engine->GetStatusString());
        for (const auto& [label, value] : EngineRows(*run.engine))
            out->AddField(label.c_str(), value.c_str());
    } else if (last != m_last.end()) {
        const Last& done = last->second;
        out->AddField("Start Mode", std::to_string(done.startMode).c_str());
        out->AddField("Debug Level", std::to_string(done.debugLevel).c_str());
        out->AddField("Started", TimeText(done.started).c_str());
        out->AddField("Ended", TimeText(done.ended).c_str());
        out->AddField("Status Text", done.statusText.c_str());
        for (const auto& [label, value] : done.rows)
            out->AddField(label.c_str(), value.c_str());
    }
}

// Drops only the kept outcome; a run still in m_runs is not touched.
void CommandStore::Forget(const std::string& name) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_last.erase(name);
}

} // namespace norv
