/*
 * Keeps named batches in memory and runs each on a worker thread of its own. Start expands a
 * batch's commands, hosts and shares into tasks; RunTasks takes them one by one, and RunTask
 * searches one share with a fresh engine and stores the report. m_lock guards the map and the
 * batches' contents but is not held during a search, so status calls and stops get through. A
 * batch's joinLock is taken before m_lock, and a worker is joined without m_lock, which it needs
 * to finish.
 */
#include "server/BatchStore.h"

#include "engine/ZOA_DupManager.h"
#include "model/ZOA_DupCommand.h"
#include "model/ZOA_DupConfigUser.h"
#include "reports/ZOA_DupReportManager.h"
#include "server/ServerState.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zum/config/ZUM_Config.h"
#include "zum/logs/ZOA_ProcessLog.h"
#include "zum/logs/ZOA_ProcessOp.h"
#include "zum/records/ZOA_BatchCommand.h"

#include <new>

namespace norv {

// Held by shared pointer, so a caller that has found a batch can go on using it after Delete has
// taken it out of the map.
struct BatchStore::Batch {
    ZOA_BatchCommand command; // guarded by the store's lock
    bool running = false;     // guarded by the store's lock
    bool deleted = false;     // guarded by the store's lock
    // Atomic because RunTask reads it during a search without the store's lock.
    std::atomic<bool> stop{false};
    std::mutex joinLock; // one start or halt at a time
    std::thread worker;
    // A std::thread destroyed while joinable ends the program, and the worker uses this object
    // through a raw pointer, so it must be over first.
    ~Batch() {
        if (worker.joinable()) worker.join();
    }
};

BatchStore::BatchStore(ServerState* state) : m_state(state) {}

// Marking the batches deleted under the lock makes a Start that already holds one refuse to launch
// it. Halting comes after the lock is released, because the workers need it to end.
BatchStore::~BatchStore() {
    std::map<std::string, std::shared_ptr<Batch>> all;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        all.swap(m_batches);
        for (auto& [name, batch] : all)
            batch->deleted = true;
    }
    for (auto& [name, batch] : all)
        Halt(batch.get());
}

std::shared_ptr<BatchStore::Batch> BatchStore::Find(const std::string& name) {
    std::lock_guard<std::mutex> lock(m_lock);
    auto it = m_batches.find(name);
    return it == m_batches.end() ? nullptr : it->second;
}

int BatchStore::Exists(const std::string& name) {
    return Find(name) ? 1 : 0;
}

// Entries come in name order, as the map keeps them. Each is labelled with its first command only,
// or with an empty text if it has none. On failure, out may already hold some entries.
int BatchStore::Index(ZOA_ConfigObj* out) {
    std::lock_guard<std::mutex> lock(m_lock);
    for (auto& [name, batch] : m_batches) {
        ZOA_BatchCommand& c = batch->command;
        ZOA_ConfigObj* entry = out->AddConfigObj(name.c_str());
        const char* search = c.GetCommandList()->GetHead() ? c.GetCommandList()->GetHead()->GetName() : "";
        if (!entry || !entry->AddField("CommandName", search ? search : "") ||
            !entry->AddField("ShareCount", c.GetShareCount()) ||
            !entry->AddField("ProcessStatus", c.GetProcessStatus()) ||
            !entry->AddField("SubmittedTasks", c.GetSubmittedTasks()) ||
            !entry->AddField("CompletedTasks", c.GetCompletedTasks()) ||
            !entry->AddField("ErrorTasks", c.GetErrorTasks()))
            return 0;
    }
    return 1;
}

// The input is read into a new batch before the lock is taken, so a bad one leaves the store
// untouched.
int BatchStore::Add(const std::string& name, ZOA_ConfigObj* in) {
    if (name.empty() || name.size() >= ZOA_MAX_NAME) return 0;
    auto batch = std::make_shared<Batch>();
    if (!batch->command.Deserialize(in)) return 0;
    // What a client sends describes the work; the run's state is the server's own.
    batch->command.SetCommandName(name.c_str());
    batch->command.GetTaskList()->ClearAll();
    batch->command.SetProcessStatus(ZOA_STATUS_IDLE);
    batch->command.SetSubmittedTasks(0);
    batch->command.SetCompletedTasks(0);
    batch->command.SetErrorTasks(0);
    std::lock_guard<std::mutex> lock(m_lock);
    // emplace does not replace: a name already in use gives 0 and the existing batch stays.
    return m_batches.emplace(name, std::move(batch)).second ? 1 : 0;
}

int BatchStore::Get(const std::string& name, ZOA_ConfigObj* out) {
    std::lock_guard<std::mutex> lock(m_lock);
    auto it = m_batches.find(name);
    return it != m_batches.end() && it->second->command.Serialize(out);
}

int BatchStore::Set(const std::string& name, ZOA_ConfigObj* in) {
    ZOA_BatchCommand read;
    if (!read.Deserialize(in)) return 0;
    std::lock_guard<std::mutex> lock(m_lock);
    auto it = m_batches.find(name);
    // A running batch is refused because its worker walks the task list and holds a pointer to a
    // task while the lock is free.
    if (it == m_batches.end() || it->second->running) return 0;
    ZOA_BatchCommand& c = it->second->command;
    // The work changes; the name, the session and the last run's tasks stay.
    const uint32_t session = c.GetSessionId();
    ZOA_ConfigObj tasks("TaskList");
    // The tasks are set aside before SetContent brings in the new work, and are read back at the
    // end.
    if (!c.GetTaskList()->Serialize(&tasks) || !c.SetContent(read)) return 0;
    c.SetCommandName(name.c_str());
    c.SetSessionId(session);
    return c.GetTaskList()->Deserialize(&tasks);
}

// Holds joinLock throughout, so a second Start or a Halt of the same batch waits until this one
// has finished.
int BatchStore::Start(const std::string& name, ZOA_ConfigObj* out) {
    std::shared_ptr<Batch> batch = Find(name);
    if (!batch) return 0;
    std::lock_guard<std::mutex> starting(batch->joinLock);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // A running batch must be turned away here, or the join below would wait for its whole
        // run.
        if (batch->running || batch->deleted) return 0;
    }
    // A thread of an earlier run has ended (it clears "running" last); collect it.
    if (batch->worker.joinable()) batch->worker.join();
    std::lock_guard<std::mutex> lock(m_lock);
    // The lock was free during the join, so a Delete may have come in between. Running needs no
    // second look: only Start sets it, and joinLock keeps other starts out.
    if (batch->deleted) return 0;
    ZOA_BatchCommand& c = batch->command;
    c.GetTaskList()->ClearAll();
    c.SetSubmittedTasks(0);
    c.SetCompletedTasks(0);
    c.SetErrorTasks(0);
    uint32_t nextId = 1;
    // One task per command, host and share, numbered from 1. Two commands over a host with three
    // shares and a host with one give 2 * (3 + 1) = 8 tasks, those of the first command first.
    for (auto& command : *c.GetCommandList()) {
        for (auto& host : *c.GetHostList()) {
            for (auto& share : *host.GetData()->GetShareList()) {
                auto* task = new (std::nothrow) ZOA_BatchTask();
                if (!task) return 0;
                task->SetBatchTaskId(nextId++);
                // UpdateSessionId is called only further down, once the tasks exist, so the
                // current id is still the earlier run's.
                task->SetBatchCommandId(c.GetSessionId() + 1);
                task->SetParentCommandId(command.GetId());
                task->SetParentCommandName(command.GetName());
                task->SetHostId(host.GetData()->GetHostId());
                task->SetHostName(host.GetData()->GetHostName());
                task->GetShareList()->AddItemToTail(share.GetId(), share.GetName(), share.GetData());
                task->SetShareCount(1);
                task->SetProcessStatus(ZOA_STATUS_IDLE);
                if (!c.GetTaskList()->AddTask(task)) return 0;
                c.AddSubmittedTask();
            }
        }
    }
    if (c.GetSubmittedTasks() == 0) {
        m_state->Debug(4, "batch %s: no share to search", name.c_str());
        return 0;
    }
    // The caller gets the tasks as they stand before the run, all idle. A failure here returns
    // with no thread started.
    if (!c.GetTaskList()->Serialize(out)) return 0;
    c.UpdateSessionId();
    c.UpdateTasksStatus();
    c.SetProcessStatus(ZOA_STATUS_RUNNING);
    batch->running = true;
    // Clears the stop of an earlier run. Both flags change under m_lock, where Stop also works, so
    // a Stop that finds the batch running cannot have its request wiped out here.
    batch->stop = false;
    Batch* raw = batch.get();
    // The raw pointer stays good because Halt and the destructor of Batch join the thread before
    // the batch goes away. The worker's first step waits for m_lock, so it begins after Start has
    // let go.
    batch->worker = std::thread([this, raw] { RunTasks(raw); });
    m_state->Debug(3, "batch %s started (%u tasks)", name.c_str(), c.GetSubmittedTasks());
    return 1;
}

// Each pass picks the first idle task under the lock, searches with the lock released, then
// records the outcome under the lock again.
void BatchStore::RunTasks(Batch* batch) {
    for (;;) {
        std::string command, share;
        ZOA_BatchTask* task = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            ZOA_BatchCommand& c = batch->command;
            for (auto& item : *c.GetTaskList()) {
                ZOA_BatchTask* t = item.GetData();
                if (t->GetProcessStatus() != ZOA_STATUS_IDLE) continue;
                // After a stop, the loop goes through the remaining idle tasks in one pass. If 8
                // tasks are stopped during the third, that one ends canceled in RunTask and tasks
                // 4 to 8 here; with two good ones before, the counts are 8 completed and 6 failed.
                if (batch->stop) {
                    // Tasks not begun when the batch is stopped are canceled.
                    t->SetProcessStatus(ZOA_STATUS_CANCELED);
                    c.AddCompletedTask();
                    c.AddErrorTask();
                    continue;
                }
                task = t;
                break;
            }
            // No idle task is left, so the run is over. A stopped batch ends as canceled, whatever
            // its tasks reached.
            if (!task) {
                if (batch->stop)
                    c.SetProcessStatus(ZOA_STATUS_CANCELED);
                else
                    c.UpdateProcessStatus();
                c.UpdateTasksStatus();
                // From here on Start and Set accept the batch again, once the lock is released.
                batch->running = false;
                // Called with m_lock held, as in Start, so Debug must not call back into this
                // store: the mutex is not recursive.
                m_state->Debug(3, "batch %s ended with status %u (%u of %u tasks failed)", c.GetCommandName(),
                               c.GetProcessStatus(), c.GetErrorTasks(), c.GetSubmittedTasks());
                return;
            }
            task->SetProcessStatus(ZOA_STATUS_RUNNING);
            // The names are copied because RunTask works without the lock. The task pointer itself
            // stays good, as Start and Set leave a running batch's list alone.
            command = task->GetParentCommandName();
            if (auto* first = task->GetShareList()->GetHead()) share = first->GetName();
            c.UpdateTasksStatus();
        }
        uint32_t reportId = ZOA_NO_ID;
        std::string reason;
        const uint32_t status = RunTask(batch, command, share, &reportId, &reason);
        std::lock_guard<std::mutex> lock(m_lock);
        task->SetProcessStatus(status);
        task->SetReportId(reportId);
        task->SetStatusText(reason.c_str());
        batch->command.AddCompletedTask();
        // A search that completed with errors still has a report, so it does not count as failed.
        if (status != ZOA_STATUS_COMPLETED && status != ZOA_STATUS_COMPLETED_ERRORS)
            batch->command.AddErrorTask();
        batch->command.UpdateTasksStatus();
    }
}

namespace {

// The first entry of a search's process log ("smb://host/B: Directory Does Not Exist"), and how
// many more there were.
std::string BatchFirstError(ZOA_DupManager& engine) {
    ZOA_ProcessLog* log = engine.GetProcessLog();
    auto* first = log ? log->GetOperationList()->GetHead() : nullptr;
    if (!first) return {};
    const ZOA_ProcessOp* op = first->GetData();
    std::string text = std::string(op->GetName()) + ": " + op->GetDescription();
    if (log->GetErrorCount() > 1)
        text += " (and " + std::to_string(log->GetErrorCount() - 1) + " more errors)";
    return text;
}

} // namespace

// Runs one stored command over one share and returns the task's final status. The report id is
// left as the caller set it unless a report is stored, and reason is filled for the failures. No
// store lock is held on entry, since a search may take long.
uint32_t BatchStore::RunTask(Batch* batch, const std::string& command, const std::string& share,
                             uint32_t* reportId, std::string* reason) {
    // Declared before the engine, which is given plain pointers to them, so they are destroyed
    // after it.
    std::unique_ptr<ZUM_Config> config;
    std::unique_ptr<ZOA_DupConfigUser> userConfig;
    ZOA_ConfigObj params("Options");
    std::unique_ptr<ZOA_DupCommand> search;
    if (!m_state->CopyForRun(command, &config, &userConfig, &params, &search)) {
        m_state->Debug(4, "batch task over %s: there is no stored command %s", share.c_str(),
                       command.c_str());
        *reason = "There is no stored search command - " + command;
        return ZOA_STATUS_ERROR;
    }
    // The stored command's own inputs give way to the task's single share; its other settings
    // stay.
    search->GetInputs()->Clear();
    search->GetInputs()->SetNextItemId(0);
    ZOA_DupManager engine(config.get(), userConfig.get(), &params);
    // The order counts: the share must be among the inputs before Init, and the process starts
    // last. The first step that fails skips the rest.
    if (share.empty() || !search->AddInputDir(share.c_str()) || !engine.IsValid() ||
        !engine.Init(search.get()) || !engine.StartProcess()) {
        *reason = BatchFirstError(engine);
        // The log may have no entry, for instance when the share name is empty.
        if (reason->empty()) *reason = "The search could not be started";
        m_state->Debug(5, "batch task over %s cannot be started", share.c_str());
        return ZOA_STATUS_ERROR;
    }
    for (;;) {
        const uint32_t status = engine.GetProcessStatus();
        // The status alone does not end the wait: it may change before the engine's thread is
        // over, so WaitForEnd must confirm it too.
        if (status != ZOA_STATUS_RUNNING && status != ZOA_STATUS_PAUSED && engine.WaitForEnd(0) == 1) break;
        if (batch->stop) {
            engine.StopProcess(1);
            *reason = "The batch was stopped";
            return ZOA_STATUS_CANCELED;
        }
        // Waiting in short turns, not for the whole search, lets batch->stop be seen between them.
        engine.WaitForEnd(200);
    }
    // The engine builds its sets and results when it is stopped after its thread has ended.
    engine.StopProcess(0);
    // Read again, since the results were only built by the StopProcess just above.
    const uint32_t status = engine.GetProcessStatus();
    if (status != ZOA_STATUS_COMPLETED) {
        // An ended run's status text carries its reason ("Operation Aborted: ...").
        *reason = BatchFirstError(engine);
        const std::string statusText = engine.GetStatusString();
        if (status != ZOA_STATUS_COMPLETED_ERRORS && !statusText.empty())
            *reason = reason->empty() ? statusText : statusText + "; " + *reason;
    }
    if (status == ZOA_STATUS_COMPLETED || status == ZOA_STATUS_COMPLETED_ERRORS) {
        // Only completed searches leave a report. If it cannot be stored, the task counts as an
        // error although the search itself succeeded, as its result would be out of reach.
        if (!m_state->Reports() || !m_state->Reports()->AddReport(engine.GetDupCommand(),
                                                                  engine.GetDupReport(), reportId, nullptr)) {
            m_state->Debug(5, "batch task over %s: its report cannot be stored", share.c_str());
            *reportId = ZOA_NO_ID;
            *reason = "Its report could not be stored";
            return ZOA_STATUS_ERROR;
        }
    }
    m_state->Debug(3, "batch task over %s ended with status %u (report %d)", share.c_str(), status,
                   static_cast<int>(*reportId));
    return status;
}

// Only asks for the stop and returns at once. The worker cancels the tasks later, so the batch
// still shows as running for a while.
int BatchStore::Stop(const std::string& name) {
    std::shared_ptr<Batch> batch = Find(name);
    if (!batch) return 0;
    std::lock_guard<std::mutex> lock(m_lock);
    if (!batch->running) return 0;
    batch->stop = true;
    return 1;
}

// Written out under the lock, so a list read during a run shows no half-recorded task.
int BatchStore::Tasks(const std::string& name, ZOA_ConfigObj* out) {
    std::lock_guard<std::mutex> lock(m_lock);
    auto it = m_batches.find(name);
    return it != m_batches.end() && it->second->command.GetTaskList()->Serialize(out);
}

// All the numbers are taken under one lock and so belong to the same moment. An unknown name
// leaves out untouched.
int BatchStore::Status(const std::string& name, BatchStatus* out) {
    std::lock_guard<std::mutex> lock(m_lock);
    auto it = m_batches.find(name);
    if (it == m_batches.end()) return 0;
    const ZOA_BatchCommand& c = it->second->command;
    out->sessionId = c.GetSessionId();
    out->processStatus = c.GetProcessStatus();
    out->tasksStatus = c.GetTasksStatus();
    out->submitted = c.GetSubmittedTasks();
    out->completed = c.GetCompletedTasks();
    out->errors = c.GetErrorTasks();
    return 1;
}

// Waits until the worker is gone, so it must be called without m_lock. Callers mark the batch
// deleted first, which keeps a later Start from launching a new worker.
void BatchStore::Halt(Batch* batch) {
    std::lock_guard<std::mutex> halting(batch->joinLock);
    batch->stop = true;
    if (batch->worker.joinable()) batch->worker.join();
}

int BatchStore::Delete(const std::string& name) {
    std::shared_ptr<Batch> batch;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        auto it = m_batches.find(name);
        if (it == m_batches.end()) return 0;
        batch = it->second;
        batch->deleted = true;
        // The name is free for a new batch from here on, even while the old one's search is still
        // ending; the local pointer keeps that one alive.
        m_batches.erase(it);
    }
    Halt(batch.get());
    m_state->Debug(3, "batch %s deleted", name.c_str());
    return 1;
}

int BatchStore::DeleteAll() {
    std::map<std::string, std::shared_ptr<Batch>> all;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Swapping empties the store in one step, and the batches are then halted outside the
        // lock. An empty store also gives 1.
        all.swap(m_batches);
        for (auto& [name, batch] : all)
            batch->deleted = true;
    }
    for (auto& [name, batch] : all)
        Halt(batch.get());
    return 1;
}

} // namespace norv
