/*
 * Builds the command and host lists of a batch command, derives its overall status from its task
 * counters, and writes it to or reads it from a configuration object. Hosts are heap objects held
 * by pointer, so a failed append has to delete its host and ClearAll deletes the listed ones.
 * Copying runs Serialize into a temporary form and Deserialize out of it, which gives the copy its
 * own hosts and tasks.
 */
#include "zum/records/ZOA_BatchCommand.h"

#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/text/ZOA_Text.h"
#include "zum/records/RecordForm.h"

#include <new>
#include <string>

void ZOA_BatchCommand::SetCommandName(const char* name) {
    norv::CopyText(m_commandName, sizeof m_commandName, name);
}

int ZOA_BatchCommand::AddCommand(uint32_t commandId, const char* commandName) {
    return m_commandList.AddItemToTail(commandId, commandName ? commandName : "", commandId);
}

int ZOA_BatchCommand::AddHost(const char* name, ZOA_BatchHost** out) {
    if (!name || !*name) return 0;
    // A repeated name counts as success and yields the host already listed, so callers can add
    // hosts without testing first; out may be null in either case.
    if (ZOA_BatchHost* existing = nullptr; m_hostList.GetItem(name, &existing)) {
        if (out) *out = existing;
        return 1;
    }
    auto* host = new (std::nothrow) ZOA_BatchHost();
    if (!host) return 0;
    uint32_t id = m_hostList.GetNextItemId();
    if (!m_hostList.AddItemToTail(host, name, &id)) {
        delete host;
        return 0;
    }
    host->SetHostId(id);
    host->SetHostName(name);
    if (out) *out = host;
    return 1;
}

uint32_t ZOA_BatchCommand::GetShareCount() const {
    uint32_t shares = 0;
    for (const ZOA_ListItem<ZOA_BatchHost*>& item : m_hostList)
        shares += item.GetData()->GetShareCount();
    return shares;
}

// A failed task has to be counted as completed as well as in error, since the two counters are
// compared. With 4 submitted and 4 completed, 1 error gives ZOA_STATUS_COMPLETED_ERRORS and 4
// errors give ZOA_STATUS_ERROR; with only 3 completed the method returns early.
void ZOA_BatchCommand::UpdateProcessStatus() {
    if (m_submittedTasks == 0 || m_completedTasks != m_submittedTasks) return;
    if (m_errorTasks == 0)
        m_processStatus = ZOA_STATUS_COMPLETED;
    else if (m_errorTasks < m_completedTasks)
        m_processStatus = ZOA_STATUS_COMPLETED_ERRORS;
    else if (m_errorTasks == m_completedTasks)
        m_processStatus = ZOA_STATUS_ERROR;
}

int ZOA_BatchCommand::ClearAll() {
    // Hosts are deleted while the items still hold their pointers; after Clear the list could no
    // longer reach them.
    for (ZOA_ListItem<ZOA_BatchHost*>& item : m_hostList)
        delete item.GetData();
    m_hostList.Clear();
    m_commandList.Clear();
    m_taskList.ClearAll();
    return 1;
}

int ZOA_BatchCommand::Serialize(ZOA_ConfigObj* obj) const {
    if (!obj) return 0;
    if (!obj->AddField("CommandName", m_commandName) || !obj->AddField("CommandId", m_commandId) ||
        !obj->AddField("ProcessMode", m_processMode) || !obj->AddField("SessionId", m_sessionId) ||
        !obj->AddField("ProcessStatus", m_processStatus) || !obj->AddField("TasksStatus", m_tasksStatus) ||
        !obj->AddField("SubmittedTasks", m_submittedTasks) ||
        !obj->AddField("CompletedTasks", m_completedTasks) || !obj->AddField("ErrorTasks", m_errorTasks))
        return 0;
    if (!norv::SerializeIdList(obj, "CommandList", m_commandList)) return 0;
    ZOA_ConfigObj* hosts = obj->AddConfigObj("HostList");
    if (!hosts) return 0;
    for (const ZOA_ListItem<ZOA_BatchHost*>& item : m_hostList) {
        ZOA_ConfigObj* child = hosts->AddConfigObj(std::to_string(item.GetId()).c_str());
        if (!child || !item.GetData()->Serialize(child)) return 0;
    }
    ZOA_ConfigObj* tasks = obj->AddConfigObj("TaskList");
    return tasks && m_taskList.Serialize(tasks) ? 1 : 0;
}

int ZOA_BatchCommand::Deserialize(ZOA_ConfigObj* obj) {
    if (!obj) return 0;
    ClearAll();
    obj->GetField("CommandName", m_commandName, sizeof m_commandName);
    obj->GetField("CommandId", &m_commandId);
    obj->GetField("ProcessMode", &m_processMode);
    obj->GetField("SessionId", &m_sessionId);
    obj->GetField("ProcessStatus", &m_processStatus);
    obj->GetField("TasksStatus", &m_tasksStatus);
    obj->GetField("SubmittedTasks", &m_submittedTasks);
    obj->GetField("CompletedTasks", &m_completedTasks);
    obj->GetField("ErrorTasks", &m_errorTasks);
    if (!norv::DeserializeIdList(obj, "CommandList", &m_commandList)) return 0;
    ZOA_ConfigObj* hosts = nullptr;
    if (obj->GetField("HostList", &hosts)) {
        for (ZOA_Field* field = hosts->GetHead(); field; field = field->GetNext()) {
            if (!field->IsObject()) continue;
            auto* host = new (std::nothrow) ZOA_BatchHost();
            if (!host) return 0;
            // The host's own name and id decide its item, not the child's name.
            if (!host->Deserialize(static_cast<ZOA_ConfigObj*>(field)) || !*host->GetHostName() ||
                m_hostList.GetListItem(host->GetHostName()) ||
                !m_hostList.AddItemToTail(host, host->GetHostName(), host->GetHostId())) {
                // The report reads the host's name, so it comes before the delete. One bad or
                // repeated host fails the whole read, and hosts appended before it stay in the
                // list.
                ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_BatchCommand::Deserialize: invalid host - %s",
                           host->GetHostName());
                delete host;
                return 0;
            }
            // Restored hosts keep their saved ids, so the next id must move past them or AddHost
            // could give one out twice: a host with id 7 while the next id is 5 moves it to 8.
            // ZOA_NO_ID is left out because it is all ones and adding 1 would wrap to 0.
            if (host->GetHostId() != ZOA_NO_ID && host->GetHostId() >= m_hostList.GetNextItemId())
                m_hostList.SetNextItemId(host->GetHostId() + 1);
        }
    }
    ZOA_ConfigObj* tasks = nullptr;
    if (obj->GetField("TaskList", &tasks) && !m_taskList.Deserialize(tasks)) return 0;
    return 1;
}

int ZOA_BatchCommand::SetContent(const ZOA_BatchCommand& other) {
    if (&other == this) return 1;
    ZOA_ConfigObj form("BatchCommand");
    // The form is complete before this command is changed, so a failed Serialize leaves it as it
    // was; a failed Deserialize can leave it partly filled.
    return other.Serialize(&form) && Deserialize(&form) ? 1 : 0;
}

ZOA_BatchCommand* ZOA_BatchCommand::Clone() const {
    auto* copy = new (std::nothrow) ZOA_BatchCommand();
    if (!copy || !copy->SetContent(*this)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_BatchCommand::Clone: Cannot create batch command object");
        delete copy;
        return nullptr;
    }
    return copy;
}
