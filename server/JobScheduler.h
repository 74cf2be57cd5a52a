// The periodic jobs of norvsrv: a job starts its stored search commands at its time. The jobs live
// in the server's user configuration, with the time each last started, so a restart neither
// repeats a start nor loses one (a start missed while the server was down is made up once).
//
// One thread waits on the steady clock for the next due job, never longer than a few seconds, and
// reads the wall clock again each time it wakes, so a change of the system time is followed. Each
// change of the jobs wakes it at once.
#pragma once

#include "zoa/core/ZOA_Types.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class ZOA_ConfigObj;

namespace norv {

class ServerState;

class JobScheduler {
public:
    explicit JobScheduler(ServerState* state);
    ~JobScheduler();

    // Starts the jobs that are due now, then the thread that waits for the others.
    void Start();

    int Exists(const std::string& name, uint32_t* status);
    int List(ZOA_ConfigObj* out);
    // Adds a job under a new id; 0 for an empty or taken name or a form that does not read. A
    // daily or weekly job that never ran first starts at its next time, not at once.
    int Add(const std::string& name, ZOA_ConfigObj* in);
    int Get(uint32_t id, ZOA_ConfigObj* out);
    // Replaces a job's schedule and commands; its id, name and last start stay the server's.
    int Set(uint32_t id, ZOA_ConfigObj* in);
    int Delete(uint32_t id);
    int DeleteAll();

private:
    void Run(std::chrono::milliseconds wait);
    // Starts the due jobs' commands; the time until the next job is due.
    std::chrono::milliseconds StartDue();
    void Wake();

    ServerState* m_state;
    std::atomic<bool> m_stop{false};
    std::mutex m_wakeLock;
    std::condition_variable m_wake;
    bool m_changed = false;
    std::thread m_thread;
};

} // namespace norv
