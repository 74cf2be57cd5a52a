// The batch commands of norvsrv: a stored search command run over many network shares, one task
// per share (and per command, when a batch names several). A started batch runs its tasks one
// after another on a thread of its own; each task runs the stored command with the share as its
// only input on a private copy of the configuration, and a finished search's report goes to the
// report store, its id into the task. The task list's change mark ("TasksStatus") moves whenever a
// task changes, so a client knows when to fetch the list again.
//
// Batch commands live in memory only: they are made for one run and deleted after it. Deleting a
// running batch stops its current search and waits for its thread.
#pragma once

#include "zoa/core/ZOA_Types.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class ZOA_BatchCommand;
class ZOA_BatchTask;
class ZOA_ConfigObj;

namespace norv {

class ServerState;

struct BatchStatus {
    uint32_t sessionId = 0;
    uint32_t processStatus = ZOA_STATUS_IDLE;
    uint32_t tasksStatus = 0;
    uint32_t submitted = 0;
    uint32_t completed = 0;
    uint32_t errors = 0;
};

class BatchStore {
public:
    explicit BatchStore(ServerState* state);
    ~BatchStore();

    int Exists(const std::string& name);
    // One child per batch command, named after it, with its command, status and task counts.
    int Index(ZOA_ConfigObj* out);
    // 0 for an empty or taken name or a form that does not read.
    int Add(const std::string& name, ZOA_ConfigObj* in);
    int Get(const std::string& name, ZOA_ConfigObj* out);
    // 0 while the batch runs.
    int Set(const std::string& name, ZOA_ConfigObj* in);
    // Makes the tasks and starts them; the submitted task list goes to out. 0 when the batch is
    // unknown, running, or has no share.
    int Start(const std::string& name, ZOA_ConfigObj* out);
    int Stop(const std::string& name);
    int Tasks(const std::string& name, ZOA_ConfigObj* out);
    int Status(const std::string& name, BatchStatus* out);
    // Stops a running batch first.
    int Delete(const std::string& name);
    int DeleteAll();

private:
    struct Batch;
    std::shared_ptr<Batch> Find(const std::string& name);
    void RunTasks(Batch* batch);
    // Runs one task's search; its final status, the stored report's id or none, and why it did not
    // simply complete (empty when it did).
    uint32_t RunTask(Batch* batch, const std::string& command, const std::string& share, uint32_t* reportId,
                     std::string* reason);
    // Ends a batch's thread (stopping its search) and waits for it.
    void Halt(Batch* batch);

    ServerState* m_state;
    std::mutex m_lock;
    std::map<std::string, std::shared_ptr<Batch>> m_batches;
};

} // namespace norv
