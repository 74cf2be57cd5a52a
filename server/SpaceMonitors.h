// The disk space monitors of norvsrv: each enabled monitor's path is examined with statvfs every
// Frequency seconds (60 when 0); the reading (total and free bytes, free percent, time, status)
// is kept with the monitor in the server's user configuration, in memory only, and counted in
// the list's change mark. A path that cannot be examined counts an error; with AutoDisable set, a
// monitor is switched off after MaxErrorCount errors in a row.
//
// Actions: an action holds when the free space is below its value (CondType 0) or above it
// (CondType 1), in percent (CondUnits 0) or in MB (CondUnits 1) or GB (CondUnits 2). When it
// starts to hold it is marked triggered and counted, and with ExecuteCommand set it starts the
// stored search command CommandName. E-mail actions are logged, not sent.
#pragma once

#include "zoa/core/ZOA_Types.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ZOA_ConfigObj;
class ZOA_SpaceMon;

namespace norv {

class ServerState;

class SpaceMonitors {
public:
    explicit SpaceMonitors(ServerState* state);
    ~SpaceMonitors();

    void Start();

    int List(ZOA_ConfigObj* out, int addRuntimeData);
    // "MonitorsStatus" (the change mark), "MonitorCount", "EnabledMonitors", and one child per
    // monitor named by its id with its latest reading.
    int StatusObj(ZOA_ConfigObj* out);
    // A new monitor under a new id; 0 for an empty or watched path or a form that does not read.
    int Add(ZOA_ConfigObj* in);
    int Set(uint32_t id, ZOA_ConfigObj* in);
    int Get(uint32_t id, int addRuntimeData, ZOA_ConfigObj* out);
    int Enable(uint32_t id, int enabled);
    int EnableAll(int enabled, uint32_t* count);
    int MoveUp(uint32_t id);
    int MoveDown(uint32_t id);
    int Delete(uint32_t id);
    int DeleteAll();

private:
    struct Reading {
        int error = 0; // errno of a path that cannot be read
        uint64_t total = 0, free = 0;
        bool readOnly = false;
    };
    static Reading Read(const std::string& path);
    // Stores a reading in its monitor and applies its actions; commands to start go to starts.
    static void Apply(ZOA_SpaceMon* monitor, const Reading& reading, uint64_t now,
                      std::vector<std::string>* starts);
    void Run();
    void Wake();
    // Examines the monitors whose time came; the wait until the next one.
    std::chrono::milliseconds CheckDue();

    ServerState* m_state;
    std::map<uint32_t, std::chrono::steady_clock::time_point> m_next; // this thread's only
    std::atomic<bool> m_stop{false};
    std::mutex m_wakeLock;
    std::condition_variable m_wake;
    bool m_changed = false;
    std::thread m_thread;
};

} // namespace norv
