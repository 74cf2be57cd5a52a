// The task of one host in a batch run: which stored command it runs, its process status and the
// report it produced (all ones when none).
#pragma once

#include "zoa/core/ZOA_List.h"

class ZOA_ConfigObj;

class ZOA_BatchTask : public ZOA_Object {
public:
    ZOA_BatchTask() { m_valid = 1; }

    uint32_t GetBatchTaskId() const { return m_batchTaskId; }
    void SetBatchTaskId(uint32_t id) { m_batchTaskId = id; }
    uint32_t GetProcessTaskId() const { return m_processTaskId; }
    void SetProcessTaskId(uint32_t id) { m_processTaskId = id; }
    uint32_t GetProcessStatus() const { return m_processStatus; }
    void SetProcessStatus(uint32_t status) { m_processStatus = status; }
    uint32_t GetBatchCommandId() const { return m_batchCommandId; }
    void SetBatchCommandId(uint32_t id) { m_batchCommandId = id; }
    uint32_t GetProcessCommandId() const { return m_processCommandId; }
    void SetProcessCommandId(uint32_t id) { m_processCommandId = id; }
    uint32_t GetReportId() const { return m_reportId; }
    void SetReportId(uint32_t id) { m_reportId = id; }
    uint32_t GetParentCommandId() const { return m_parentCommandId; }
    void SetParentCommandId(uint32_t id) { m_parentCommandId = id; }
    const char* GetParentCommandName() const { return m_parentCommandName; }
    void SetParentCommandName(const char* name);
    uint32_t GetHostId() const { return m_hostId; }
    void SetHostId(uint32_t id) { m_hostId = id; }
    const char* GetHostName() const { return m_hostName; }
    void SetHostName(const char* name);
    ZOA_List<uint32_t>* GetShareList() { return &m_shareList; }
    uint32_t GetShareCount() const { return m_shareCount; }
    void SetShareCount(uint32_t count) { m_shareCount = count; }
    // Why the task ended as it did, when it did not simply complete; empty otherwise.
    const char* GetStatusText() const { return m_statusText; }
    void SetStatusText(const char* text);

    // 1 once the task has ended: ZOA_STATUS_ERROR, ZOA_STATUS_COMPLETED, ZOA_STATUS_CANCELED,
    // ZOA_STATUS_COMPLETED_ERRORS or ZOA_STATUS_ABORTED.
    int IsCompleted() const;

    // Keys named after the fields ("BatchTaskId", ..., "ShareCount", "StatusText") and the child
    // "ShareList".
    int Serialize(ZOA_ConfigObj* obj) const;
    // Empties the share list first; absent keys leave their fields.
    int Deserialize(ZOA_ConfigObj* obj);

private:
    uint32_t m_batchTaskId = ZOA_NO_ID;
    uint32_t m_processTaskId = ZOA_NO_ID;
    uint32_t m_processStatus = ZOA_STATUS_IDLE;
    uint32_t m_batchCommandId = ZOA_NO_ID;
    uint32_t m_processCommandId = ZOA_NO_ID;
    uint32_t m_reportId = ZOA_NO_ID;
    uint32_t m_parentCommandId = ZOA_NO_ID;
    char m_parentCommandName[ZOA_MAX_NAME] = {};
    uint32_t m_hostId = ZOA_NO_ID;
    char m_hostName[ZOA_MAX_NAME] = {};
    ZOA_List<uint32_t> m_shareList;
    uint32_t m_shareCount = 0;
    char m_statusText[ZOA_MAX_NAME] = {};
};
