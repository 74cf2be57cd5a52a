// The user's disk space monitors ("SpaceMonitors"): item name = watched path, item id = monitor
// id. The list owns its monitors and an event, so it is never copied member by member;
// SetContent and Clone copy through the configuration-object form.
#pragma once

#include "zoa/threads/ZOA_Event.h"
#include "zum/records/OwningRecordList.h"
#include "zum/records/ZOA_SpaceMon.h"

class ZOA_SpaceMonList : public norv::OwningRecordList<ZOA_SpaceMonList, ZOA_SpaceMon> {
public:
    // Valid only when its event could be created.
    ZOA_SpaceMonList();

    int IsMonitorExists(const char* name) const { return name && GetListItem(name) ? 1 : 0; }
    int GetMonitor(const char* name, ZOA_SpaceMon** out) const { return name ? GetItem(name, out) : 0; }
    int GetMonitor(uint32_t id, ZOA_SpaceMon** out) const { return GetItem(id, out); }
    // Appends a monitor named by its path with its monitor id; owned on success.
    int AddMonitor(ZOA_SpaceMon* monitor);

    // The list's own value: the id the next new monitor receives.
    uint32_t GetNextMonitorId() const { return m_nextMonitorId; }
    void SetNextMonitorId(uint32_t id) { m_nextMonitorId = id; }
    // A change counter of the monitors' states: a reader that remembers the last value sees that
    // something changed.
    uint32_t GetMonitorsStatus() const { return m_monitorsStatus; }
    void SetMonitorsStatus(uint32_t status) { m_monitorsStatus = status; }
    void UpdateMonitorsStatus() { ++m_monitorsStatus; }
    // Manual-reset event, not set at first; the monitoring side sets it when the monitors are
    // ready to be read.
    ZOA_Event* GetReady() { return &m_ready; }

    // Field "NextMonitorId" (and "MonitorsStatus" with addRuntimeData) and one child per monitor
    // (ZOA_SpaceMon::Serialize with the same flag). Deserialize empties the list first (empty again
    // after a bad child, result 0).
    int Serialize(ZOA_ConfigObj* obj, int addRuntimeData) const;
    int Deserialize(ZOA_ConfigObj* obj, int addRuntimeData);
    // Copies everything, run-time state included.
    int SetContent(const ZOA_SpaceMonList* other);

private:
    uint32_t m_nextMonitorId = 0;
    uint32_t m_monitorsStatus = 0;
    ZOA_Event m_ready;
};
