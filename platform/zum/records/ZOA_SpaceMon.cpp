/*
 * Stores one disk space monitor with its actions and writes or reads the whole as a configuration
 * object. The settings are handled on every call, the run-time readings only under addRuntimeData,
 * and the same flag is passed down to the actions. SetContent and Clone build on this pair: they
 * write the source into a temporary form and read it back, so the new monitor gets action objects
 * of its own. A member left out of Serialize or Deserialize is therefore also lost in copies.
 */
#include "zum/records/ZOA_SpaceMon.h"

#include "zoa/core/ZOA_Report.h"
#include "zum/records/RecordForm.h"

#include <new>

// The list holds plain pointers, so the actions are destroyed here, before the list member itself
// goes away.
ZOA_SpaceMon::~ZOA_SpaceMon() {
    ClearActions();
}

void ZOA_SpaceMon::SetPath(const char* text) {
    norv::CopyText(m_path, sizeof m_path, text);
}

void ZOA_SpaceMon::SetStatusString(const char* text) {
    norv::CopyText(m_statusString, sizeof m_statusString, text);
}

// Set the action id before this call, as it becomes the item id here. On 0 the caller still owns
// the action. m_nextActionId is not advanced; that is left to the caller.
int ZOA_SpaceMon::AddAction(ZOA_SpaceMonAction* action) {
    if (!action) return 0;
    return m_actionList.AddItemToTail(action, action->GetActionId());
}

// Pointers obtained earlier from GetAction must not be used after this.
void ZOA_SpaceMon::ClearActions() {
    norv::DestroyRecordElements(m_actionList);
}

int ZOA_SpaceMon::Serialize(ZOA_ConfigObj* obj, int addRuntimeData) const {
    if (!obj) return 0;
    if (!obj->AddField("MonitorId", m_monitorId) || !obj->AddField("Enabled", int32_t(m_enabled)) ||
        !obj->AddField("Path", m_path) || !obj->AddField("Frequency", m_frequency) ||
        !obj->AddField("AutoDisable", int32_t(m_autoDisable)) ||
        !obj->AddField("MaxErrorCount", m_maxErrorCount) || !obj->AddField("NextActionId", m_nextActionId))
        return 0;
    if (addRuntimeData &&
        (!obj->AddField("Status", m_status) || !obj->AddField("RepStatus", m_repStatus) ||
         !obj->AddField("StatusString", m_statusString) || !obj->AddField("UpdateTime", m_updateTime) ||
         !obj->AddField("TotalDiskSpace", m_totalDiskSpace) ||
         !obj->AddField("FreeDiskSpace", m_freeDiskSpace) ||
         !obj->AddField("FreeSpacePercent", m_freeSpacePercent) ||
         !obj->AddField("ErrorCount", m_errorCount) || !obj->AddField("ReadOnly", int32_t(m_readOnly))))
        return 0;
    // The child is added even when there are no actions, and then simply has no records.
    ZOA_ConfigObj* actions = obj->AddConfigObj("ActionList");
    if (!actions) return 0;
    return norv::WriteRecordList(m_actionList, actions,
                                 [addRuntimeData](const ZOA_SpaceMonAction* action, ZOA_ConfigObj* child) {
                                     return action->Serialize(child, addRuntimeData);
                                 });
}

int ZOA_SpaceMon::Deserialize(ZOA_ConfigObj* obj, int addRuntimeData) {
    if (!obj) return 0;
    // Comes after the null check, so a null obj leaves the monitor and its actions as they were.
    ClearActions();
    obj->GetField("MonitorId", &m_monitorId);
    obj->GetField("Enabled", &m_enabled);
    norv::ReadRecordText(obj, "Path", m_path, sizeof m_path);
    obj->GetField("Frequency", &m_frequency);
    obj->GetField("AutoDisable", &m_autoDisable);
    obj->GetField("MaxErrorCount", &m_maxErrorCount);
    obj->GetField("NextActionId", &m_nextActionId);
    if (addRuntimeData) {
        obj->GetField("Status", &m_status);
        obj->GetField("RepStatus", &m_repStatus);
        norv::ReadRecordText(obj, "StatusString", m_statusString, sizeof m_statusString);
        obj->GetField("UpdateTime", &m_updateTime);
        obj->GetField("TotalDiskSpace", &m_totalDiskSpace);
        obj->GetField("FreeDiskSpace", &m_freeDiskSpace);
        obj->GetField("FreeSpacePercent", &m_freeSpacePercent);
        obj->GetField("ErrorCount", &m_errorCount);
        obj->GetField("ReadOnly", &m_readOnly);
    }
    ZOA_ConfigObj* actions = nullptr;
    // A record without the child is accepted: the result is 1 and the monitor has no actions,
    // since the old ones were cleared above.
    if (!obj->GetField("ActionList", &actions)) return 1;
    int ok = norv::ReadRecordList(
        m_actionList, actions, [] { return new (std::nothrow) ZOA_SpaceMonAction(); },
        [addRuntimeData](ZOA_SpaceMonAction* action, ZOA_ConfigObj* child) {
            return action->Deserialize(child, addRuntimeData);
        });
    if (!ok) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_SpaceMon::Deserialize: Cannot read space monitor action");
        // Only the actions are dropped. The settings read above stay, so after a result of 0 the
        // monitor may hold new settings and no actions.
        ClearActions();
    }
    return ok;
}

int ZOA_SpaceMon::SetContent(const ZOA_SpaceMon* other) {
    if (!other) return 0;
    if (other == this) return 1;
    ZOA_ConfigObj form("SpaceMon");
    // When writing the source fails, this monitor has not been changed yet.
    if (!other->Serialize(&form, 1)) return 0;
    return Deserialize(&form, 1);
}

ZOA_SpaceMon* ZOA_SpaceMon::Clone() const {
    ZOA_SpaceMon* copy = new (std::nothrow) ZOA_SpaceMon();
    if (!copy) return nullptr;
    if (!copy->SetContent(this)) {
        copy->Destroy();
        return nullptr;
    }
    return copy;
}
