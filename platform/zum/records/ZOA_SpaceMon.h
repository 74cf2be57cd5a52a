// One disk space monitor: the disk or directory it watches, how often, its last readings and its
// actions (item id = action id). The monitor owns its actions, so it is not copyable member by
// member; Clone and SetContent copy through the configuration-object form.
#pragma once

#include "zoa/core/ZOA_List.h"
#include "zum/records/ZOA_SpaceMonAction.h"

class ZOA_SpaceMon : public ZOA_Object {
public:
    ZOA_SpaceMon() { m_valid = 1; }
    ~ZOA_SpaceMon() override;

    uint32_t GetMonitorId() const { return m_monitorId; }
    void SetMonitorId(uint32_t id) { m_monitorId = id; }
    int IsEnabled() const { return m_enabled; }
    void SetEnabled(int value) { m_enabled = value; }
    const char* GetPath() const { return m_path; }
    void SetPath(const char* text);
    uint32_t GetFrequency() const { return m_frequency; }
    void SetFrequency(uint32_t frequency) { m_frequency = frequency; }
    int GetAutoDisable() const { return m_autoDisable; }
    void SetAutoDisable(int value) { m_autoDisable = value; }
    uint32_t GetMaxErrorCount() const { return m_maxErrorCount; }
    void SetMaxErrorCount(uint32_t count) { m_maxErrorCount = count; }
    // The id the next new action receives (the platform's own value of the record).
    uint32_t GetNextActionId() const { return m_nextActionId; }
    void SetNextActionId(uint32_t id) { m_nextActionId = id; }
    uint32_t GetStatus() const { return m_status; }
    void SetStatus(uint32_t status) { m_status = status; }
    uint32_t GetRepStatus() const { return m_repStatus; }
    void SetRepStatus(uint32_t status) { m_repStatus = status; }
    const char* GetStatusString() const { return m_statusString; }
    void SetStatusString(const char* text);
    uint64_t GetUpdateTime() const { return m_updateTime; }
    void SetUpdateTime(uint64_t time) { m_updateTime = time; }
    uint64_t GetTotalDiskSpace() const { return m_totalDiskSpace; }
    void SetTotalDiskSpace(uint64_t bytes) { m_totalDiskSpace = bytes; }
    uint64_t GetFreeDiskSpace() const { return m_freeDiskSpace; }
    void SetFreeDiskSpace(uint64_t bytes) { m_freeDiskSpace = bytes; }
    double GetFreeSpacePercent() const { return m_freeSpacePercent; }
    void SetFreeSpacePercent(double percent) { m_freeSpacePercent = percent; }
    uint32_t GetErrorCount() const { return m_errorCount; }
    void SetErrorCount(uint32_t count) { m_errorCount = count; }
    void AddError() { ++m_errorCount; }
    int GetReadOnly() const { return m_readOnly; }
    void SetReadOnly(int value) { m_readOnly = value; }

    ZOA_List<ZOA_SpaceMonAction*>* GetActionList() { return &m_actionList; }
    uint32_t GetActionCount() const { return m_actionList.Count(); }
    // The first action whose item id equals id; 0 with out untouched when none.
    int GetAction(uint32_t id, ZOA_SpaceMonAction** out) const { return m_actionList.GetItem(id, out); }
    // Appends an action with its action id as item id; the monitor owns it on success.
    int AddAction(ZOA_SpaceMonAction* action);
    // Destroys every action.
    void ClearActions();

    // Settings fields named as the members, and the child "ActionList". The run-time state
    // (Status, RepStatus, StatusString, UpdateTime, disk figures, ErrorCount, ReadOnly, and the
    // actions' trigger state) is written and read only with addRuntimeData set. Deserialize
    // replaces the actions with the stored ones.
    int Serialize(ZOA_ConfigObj* obj, int addRuntimeData) const;
    int Deserialize(ZOA_ConfigObj* obj, int addRuntimeData);
    // Copies everything, run-time state included.
    int SetContent(const ZOA_SpaceMon* other);
    ZOA_SpaceMon* Clone() const;

private:
    uint32_t m_monitorId = 0;
    int m_enabled = 0;
    char m_path[ZOA_MAX_NAME] = {};
    uint32_t m_frequency = 0;
    int m_autoDisable = 0;
    uint32_t m_maxErrorCount = 0;
    uint32_t m_nextActionId = 0;
    uint32_t m_status = 0;
    uint32_t m_repStatus = 0;
    char m_statusString[ZOA_MAX_NAME] = {};
    uint64_t m_updateTime = 0;
    uint64_t m_totalDiskSpace = 0;
    uint64_t m_freeDiskSpace = 0;
    double m_freeSpacePercent = 0.0;
    uint32_t m_errorCount = 0;
    int m_readOnly = 0;
    ZOA_List<ZOA_SpaceMonAction*> m_actionList;
};
