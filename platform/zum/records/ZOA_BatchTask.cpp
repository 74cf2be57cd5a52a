/*
 * Stores the texts of a batch task in fixed buffers, tells whether the task has ended, and moves
 * the whole task to and from a configuration object. IsCompleted looks only at the process status,
 * so whoever runs the task has to set that status for the end to show. Serialize and Deserialize
 * use the same keys, and both hand the share list to the helpers of RecordForm.h.
 */
#include "zum/records/ZOA_BatchTask.h"

#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/text/ZOA_Text.h"
#include "zum/records/RecordForm.h"

void ZOA_BatchTask::SetParentCommandName(const char* name) {
    norv::CopyText(m_parentCommandName, sizeof m_parentCommandName, name);
}

void ZOA_BatchTask::SetHostName(const char* name) {
    norv::CopyText(m_hostName, sizeof m_hostName, name);
}

void ZOA_BatchTask::SetStatusText(const char* text) {
    norv::CopyText(m_statusText, sizeof m_statusText, text);
}

int ZOA_BatchTask::IsCompleted() const {
    switch (m_processStatus) {
    case ZOA_STATUS_ERROR:
    case ZOA_STATUS_COMPLETED:
    case ZOA_STATUS_CANCELED:
    case ZOA_STATUS_COMPLETED_ERRORS:
    case ZOA_STATUS_ABORTED:
        return 1;
    // A new task starts at ZOA_STATUS_IDLE and so lands here, as does a value outside the cases
    // above; a further end status would need its own case.
    default:
        return 0;
    }
}

int ZOA_BatchTask::Serialize(ZOA_ConfigObj* obj) const {
    if (!obj) return 0;
    if (!obj->AddField("BatchTaskId", m_batchTaskId) || !obj->AddField("ProcessTaskId", m_processTaskId) ||
        !obj->AddField("ProcessStatus", m_processStatus) ||
        !obj->AddField("BatchCommandId", m_batchCommandId) ||
        !obj->AddField("ProcessCommandId", m_processCommandId) || !obj->AddField("ReportId", m_reportId) ||
        !obj->AddField("ParentCommandId", m_parentCommandId) ||
        !obj->AddField("ParentCommandName", m_parentCommandName) || !obj->AddField("HostId", m_hostId) ||
        !obj->AddField("HostName", m_hostName) || !obj->AddField("ShareCount", m_shareCount) ||
        !obj->AddField("StatusText", m_statusText))
        return 0;
    // The ShareCount field written above is a separate number set through SetShareCount, not the
    // size of this list, so filling the list does not change it.
    return norv::SerializeIdList(obj, "ShareList", m_shareList);
}

int ZOA_BatchTask::Deserialize(ZOA_ConfigObj* obj) {
    if (!obj) return 0;
    m_shareList.Clear();
    obj->GetField("BatchTaskId", &m_batchTaskId);
    obj->GetField("ProcessTaskId", &m_processTaskId);
    obj->GetField("ProcessStatus", &m_processStatus);
    obj->GetField("BatchCommandId", &m_batchCommandId);
    obj->GetField("ProcessCommandId", &m_processCommandId);
    obj->GetField("ReportId", &m_reportId);
    obj->GetField("ParentCommandId", &m_parentCommandId);
    obj->GetField("ParentCommandName", m_parentCommandName, sizeof m_parentCommandName);
    obj->GetField("HostId", &m_hostId);
    obj->GetField("HostName", m_hostName, sizeof m_hostName);
    obj->GetField("ShareCount", &m_shareCount);
    obj->GetField("StatusText", m_statusText, sizeof m_statusText);
    return norv::DeserializeIdList(obj, "ShareList", &m_shareList);
}
