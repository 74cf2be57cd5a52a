// The periodic jobs and batch commands of a connection: permission checks and replies; the work is
// the scheduler's and the batch store's.
#include "server/BatchStore.h"
#include "server/JobScheduler.h"
#include "server/ServerConnection.h"
#include "server/ServerState.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/text/Utf8.h"

namespace norv {
namespace {

// A reply object under its protocol name, filled by fill; the caller owns it on 1.
template <class Fill> int JobsReply(const char* name, ZOA_ConfigObj** out, Fill fill) {
    // fill runs before this function returns, which is why the callers' lambdas may capture their
    // arguments by reference.
    auto* object = new ZOA_ConfigObj(name);
    // A fill that returns 0 has its half-built object destroyed here, and out is not written, so
    // the caller must not read it after a 0.
    if (!fill(object)) {
        ZOA_Destroy(object);
        return 0;
    }
    *out = object;
    return 1;
}

} // namespace

int ServerConnection::IsPeriodicJobExists(const char* jobName, uint32_t* status) {
    if (!Allowed(kPermCommands, "IsPeriodicJobExists")) return 0;
    // Return value and status both come from the scheduler, unlike IsBatchCommandExists, which
    // sets status itself and returns 1.
    return m_state->Jobs().Exists(jobName, status);
}

int ServerConnection::GetPeriodicJobsObj(ZOA_ConfigObj** jobs) {
    if (!Allowed(kPermCommands, "GetPeriodicJobsObj")) return 0;
    // A List that returns 0 fails the whole request instead of sending a partly filled list.
    return JobsReply("PeriodicJobs", jobs, [&](ZOA_ConfigObj* o) { return m_state->Jobs().List(o); });
}

int ServerConnection::AddPeriodicJobObj(const char* jobName, ZOA_ConfigObj* job) {
    if (!Allowed(kPermCommands, "AddPeriodicJobObj")) return 0;
    // The scheduler gives one 0 for several causes, so the log line names them together and the
    // client sees only the failure.
    if (!m_state->Jobs().Add(jobName, job)) {
        m_state->Debug(4, "AddPeriodicJobObj %s: the name is empty or taken, or the job does not read",
                       jobName);
        return 0;
    }
    return 1;
}

int ServerConnection::GetPeriodicJobObj(uint32_t jobId, ZOA_ConfigObj** job) {
    if (!Allowed(kPermCommands, "GetPeriodicJobObj")) return 0;
    // An id for which the scheduler's Get returns 0 yields no object at all, not an empty one.
    return JobsReply("PeriodicJob", job, [&](ZOA_ConfigObj* o) { return m_state->Jobs().Get(jobId, o); });
}

int ServerConnection::SetPeriodicJobObj(uint32_t jobId, ZOA_ConfigObj* job) {
    if (!Allowed(kPermCommands, "SetPeriodicJobObj")) return 0;
    // The job is addressed by its id, while adding one goes by name; a 0 from the scheduler is
    // logged and passed on.
    if (!m_state->Jobs().Set(jobId, job)) {
        m_state->Debug(4, "SetPeriodicJobObj %u: unknown job or a form that does not read", jobId);
        return 0;
    }
    return 1;
}

int ServerConnection::DeletePeriodicJob(uint32_t jobId) {
    if (!Allowed(kPermCommands, "DeletePeriodicJob")) return 0;
    // The scheduler's result is the reply, and a failed delete leaves no line in the log from
    // here.
    return m_state->Jobs().Delete(jobId);
}

int ServerConnection::DeleteAllPeriodicJobs() {
    if (!Allowed(kPermCommands, "DeleteAllPeriodicJobs")) return 0;
    // Takes no name or id: one call with the command right covers the scheduler's whole job list.
    return m_state->Jobs().DeleteAll();
}

int ServerConnection::GetBatchCommandsIndex(ZOA_ConfigObj** index) {
    if (!Allowed(kPermCommands, "GetBatchCommandsIndex")) return 0;
    // The index is built afresh in a new object on each request, so the client's copy does not
    // follow later changes.
    return JobsReply("BatchCommandsIndex", index,
                     [&](ZOA_ConfigObj* o) { return m_state->Batches().Index(o); });
}

int ServerConnection::IsBatchCommandExists(const char* commandName, uint32_t* status) {
    if (!Allowed(kPermCommands, "IsBatchCommandExists")) return 0;
    *status = m_state->Batches().Exists(commandName);
    return 1;
}

int ServerConnection::AddBatchCommandObj(const char* commandName, ZOA_ConfigObj* command) {
    if (!Allowed(kPermCommands, "AddBatchCommandObj")) return 0;
    // Tested before the store sees the name, so a name with, say, a line break never becomes a
    // batch that later replies and log lines would have to carry.
    if (!IsPrintableName(commandName)) {
        m_state->Debug(4,
                       "AddBatchCommandObj %s: a command name must be valid UTF-8 without control characters",
                       commandName);
        return 0;
    }
    // Whether the name is free and the object readable is left to the store, which answers both in
    // one call; a separate test beforehand could be outdated by the time of the add.
    if (!m_state->Batches().Add(commandName, command)) {
        m_state->Debug(4, "AddBatchCommandObj %s: the name is empty or taken, or the command does not read",
                       commandName);
        return 0;
    }
    // Logged only after the store accepted the batch, with the account that added it.
    m_state->Debug(3, "batch %s added by %s", commandName, m_account.name.c_str());
    return 1;
}

int ServerConnection::GetBatchCommandObj(const char* commandName, ZOA_ConfigObj** command) {
    if (!Allowed(kPermCommands, "GetBatchCommandObj")) return 0;
    // The reply is named BatchCommand for a single batch, as opposed to BatchCommandsIndex for the
    // list.
    return JobsReply("BatchCommand", command,
                     [&](ZOA_ConfigObj* o) { return m_state->Batches().Get(commandName, o); });
}

int ServerConnection::SetBatchCommandObj(const char* commandName, ZOA_ConfigObj* command) {
    if (!Allowed(kPermCommands, "SetBatchCommandObj")) return 0;
    // A running batch is refused as well, so a client has to stop it or wait for its end before
    // changing it.
    if (!m_state->Batches().Set(commandName, command)) {
        m_state->Debug(4, "SetBatchCommandObj %s: unknown, running, or a form that does not read",
                       commandName);
        return 0;
    }
    return 1;
}

int ServerConnection::StartBatchCommand(const char* commandName, ZOA_ConfigObj** tasks) {
    if (!Allowed(kPermCommands, "StartBatchCommand")) return 0;
    // Start both launches the batch and fills the reply, so the client learns the tasks from the
    // same call. GetBatchCommandTasks gives a reply of the same kind later without starting
    // anything.
    return JobsReply("TaskListObj", tasks,
                     [&](ZOA_ConfigObj* o) { return m_state->Batches().Start(commandName, o); });
}

int ServerConnection::StopBatchCommand(const char* commandName) {
    if (!Allowed(kPermCommands, "StopBatchCommand")) return 0;
    // Returns what the store says about the stop; the progress of the tasks is read through
    // GetBatchCommandStatus.
    return m_state->Batches().Stop(commandName);
}

int ServerConnection::GetBatchCommandTasks(const char* commandName, ZOA_ConfigObj** tasks) {
    if (!Allowed(kPermCommands, "GetBatchCommandTasks")) return 0;
    // Shares the reply name TaskListObj with StartBatchCommand, so a client can read both with the
    // same code.
    return JobsReply("TaskListObj", tasks,
                     [&](ZOA_ConfigObj* o) { return m_state->Batches().Tasks(commandName, o); });
}

int ServerConnection::GetBatchCommandStatus(const char* commandName, uint32_t* sessionId,
                                            uint32_t* processStatus, uint32_t* tasksStatus,
                                            uint32_t* submittedTasks, uint32_t* completedTasks,
                                            uint32_t* errorTasks) {
    if (!Allowed(kPermCommands, "GetBatchCommandStatus")) return 0;
    BatchStatus s;
    // The store fills a local copy first; if it returns 0, the six out-parameters stay untouched.
    if (!m_state->Batches().Status(commandName, &s)) return 0;
    *sessionId = s.sessionId;
    *processStatus = s.processStatus;
    *tasksStatus = s.tasksStatus;
    *submittedTasks = s.submitted;
    *completedTasks = s.completed;
    *errorTasks = s.errors;
    return 1;
}

int ServerConnection::DeleteBatchCommand(const char* commandName) {
    if (!Allowed(kPermCommands, "DeleteBatchCommand")) return 0;
    // Deletes by name and passes the store's result on without a log line.
    return m_state->Batches().Delete(commandName);
}

int ServerConnection::DeleteAllBatchCommands() {
    if (!Allowed(kPermCommands, "DeleteAllBatchCommands")) return 0;
    // The store alone decides the outcome for the whole set; its result is returned unchanged.
    return m_state->Batches().DeleteAll();
}

} // namespace norv
