// A batch command of a server: stored search commands run over the shares of a list of hosts,
// one task per host and run.
//
// Command list: item id = the stored command's id, item name = its name, value = the id.
// Host list: item name = host name, item id = the host's id. The command owns its hosts and tasks,
// so it is never copied member by member: SetContent and Clone copy through the
// configuration-object form ("BatchCommand" of the protocol):
//   "CommandName", "CommandId", "ProcessMode", "SessionId", "ProcessStatus", "TasksStatus",
//   "SubmittedTasks", "CompletedTasks", "ErrorTasks"; the children "CommandList" (the id list of
//   RecordForm.h), "HostList" (one child per host named by its decimal id, the ZOA_BatchHost form) and
//   "TaskList" (the ZOA_BatchTaskList form).
#pragma once

#include "zum/records/ZOA_BatchHost.h"
#include "zum/records/ZOA_BatchTaskList.h"

class ZOA_BatchCommand : public ZOA_Object {
public:
    ZOA_BatchCommand() { m_valid = 1; }
    ~ZOA_BatchCommand() override { ClearAll(); }

    const char* GetCommandName() const { return m_commandName; }
    void SetCommandName(const char* name);
    uint32_t GetCommandId() const { return m_commandId; }
    void SetCommandId(uint32_t id) { m_commandId = id; }
    uint32_t GetProcessMode() const { return m_processMode; }
    void SetProcessMode(uint32_t mode) { m_processMode = mode; }
    uint32_t GetSessionId() const { return m_sessionId; }
    void SetSessionId(uint32_t id) { m_sessionId = id; }
    uint32_t GetProcessStatus() const { return m_processStatus; }
    void SetProcessStatus(uint32_t status) { m_processStatus = status; }
    uint32_t GetTasksStatus() const { return m_tasksStatus; }
    void SetTasksStatus(uint32_t status) { m_tasksStatus = status; }
    uint32_t GetSubmittedTasks() const { return m_submittedTasks; }
    void SetSubmittedTasks(uint32_t count) { m_submittedTasks = count; }
    uint32_t GetCompletedTasks() const { return m_completedTasks; }
    void SetCompletedTasks(uint32_t count) { m_completedTasks = count; }
    uint32_t GetErrorTasks() const { return m_errorTasks; }
    void SetErrorTasks(uint32_t count) { m_errorTasks = count; }

    ZOA_List<uint32_t>* GetCommandList() { return &m_commandList; }
    ZOA_List<ZOA_BatchHost*>* GetHostList() { return &m_hostList; }
    ZOA_BatchTaskList* GetTaskList() { return &m_taskList; }

    void UpdateSessionId() { ++m_sessionId; }
    void UpdateTasksStatus() { ++m_tasksStatus; }
    void AddSubmittedTask() { ++m_submittedTasks; }
    void AddCompletedTask() { ++m_completedTasks; }
    void AddErrorTask() { ++m_errorTasks; }

    // Appends a stored command (id and name). 1, or 0 without memory.
    int AddCommand(uint32_t commandId, const char* commandName);
    // Appends a host under the next host id, or hands out the host of that name when there is
    // one already. 1, or 0 for a null or empty name or without memory.
    int AddHost(const char* name, ZOA_BatchHost** out);
    int GetHost(uint32_t id, ZOA_BatchHost** out) const { return m_hostList.GetItem(id, out); }
    // By exact, case-sensitive name; a null name gives 0.
    int GetHost(const char* name, ZOA_BatchHost** out) const {
        return name ? m_hostList.GetItem(name, out) : 0;
    }
    int IsHostExists(const char* name) const { return name && m_hostList.GetListItem(name) ? 1 : 0; }
    // Shares of all hosts.
    uint32_t GetShareCount() const;

    // Once every submitted task is complete: no errors gives ZOA_STATUS_COMPLETED, some errors
    // ZOA_STATUS_COMPLETED_ERRORS, only errors ZOA_STATUS_ERROR; more errors than completed tasks
    // leaves the status. Nothing changes while tasks
    // are outstanding or none was submitted.
    void UpdateProcessStatus();

    // Destroys hosts and tasks and empties the three lists; the other fields stay. 1.
    int ClearAll();

    int Serialize(ZOA_ConfigObj* obj) const;
    // Empties the lists first; absent keys leave their fields.
    int Deserialize(ZOA_ConfigObj* obj);
    int SetContent(const ZOA_BatchCommand& other);
    // A copy that the caller owns; null on failure.
    ZOA_BatchCommand* Clone() const;

private:
    char m_commandName[ZOA_MAX_NAME] = {};
    uint32_t m_commandId = ZOA_NO_ID;
    uint32_t m_processMode = 0;
    ZOA_List<uint32_t> m_commandList;
    ZOA_List<ZOA_BatchHost*> m_hostList;
    ZOA_BatchTaskList m_taskList;
    uint32_t m_sessionId = 0;
    uint32_t m_processStatus = ZOA_STATUS_IDLE;
    uint32_t m_tasksStatus = 0;
    uint32_t m_submittedTasks = 0;
    uint32_t m_completedTasks = 0;
    uint32_t m_errorTasks = 0;
};
