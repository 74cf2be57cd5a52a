/*
 * Files disk space monitors under both path and id and moves the list to and from a configuration
 * object. SetContent writes the source, run-time state included, into a temporary form and reads
 * it back, so the monitors are new objects. The event is not part of that form: the target keeps
 * its own event, in whatever state it is.
 */
#include "zum/records/ZOA_SpaceMonList.h"

#include "zoa/core/ZOA_Report.h"

ZOA_SpaceMonList::ZOA_SpaceMonList() : m_ready(1, 0) {
    m_valid = m_ready.IsValid();
}

int ZOA_SpaceMonList::AddMonitor(ZOA_SpaceMon* monitor) {
    if (!monitor) return 0;
    // Path and id must be set on the monitor beforehand, as both are taken here. m_nextMonitorId
    // is not advanced.
    return AddItemToTail(monitor, monitor->GetPath(), monitor->GetMonitorId());
}

int ZOA_SpaceMonList::Serialize(ZOA_ConfigObj* obj, int addRuntimeData) const {
    if (!obj || !obj->AddField("NextMonitorId", m_nextMonitorId)) return 0;
    if (addRuntimeData && !obj->AddField("MonitorsStatus", m_monitorsStatus)) return 0;
    return norv::WriteRecordList(*this, obj,
                                 [addRuntimeData](const ZOA_SpaceMon* monitor, ZOA_ConfigObj* child) {
                                     return monitor->Serialize(child, addRuntimeData);
                                 });
}

int ZOA_SpaceMonList::Deserialize(ZOA_ConfigObj* obj, int addRuntimeData) {
    // Emptied before the null check, so a null obj gives 0 and an empty list.
    ClearAll();
    if (!obj) return 0;
    obj->GetField("NextMonitorId", &m_nextMonitorId);
    if (addRuntimeData) obj->GetField("MonitorsStatus", &m_monitorsStatus);
    int ok = norv::ReadRecordList(
        *this, obj, [] { return new (std::nothrow) ZOA_SpaceMon(); },
        [addRuntimeData](ZOA_SpaceMon* monitor, ZOA_ConfigObj* child) {
            return monitor->Deserialize(child, addRuntimeData);
        });
    if (!ok) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_SpaceMonList::Deserialize: Cannot read space monitor");
        ClearAll();
    }
    return ok;
}

int ZOA_SpaceMonList::SetContent(const ZOA_SpaceMonList* other) {
    if (!other) return 0;
    if (other == this) return 1;
    ZOA_ConfigObj form("SpaceMonitors");
    if (!other->Serialize(&form, 1)) {
        // A failed write empties the list just as a failed read does; only a null other gives 0
        // and leaves the monitors in place.
        ClearAll();
        return 0;
    }
    return Deserialize(&form, 1);
}
