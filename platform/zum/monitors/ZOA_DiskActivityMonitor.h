// Watches the activity of the machine's disks once a second on its own thread, from the kernel's
// counters in /proc/diskstats: whole disks only (partitions, loop and RAM devices left out), and a
// first entry "All Disks" (id 0) over all of them. Rates need two samples, so the process status
// stays 14 (loading) until the second one.
//
// Threads: the figures are kept under a lock and handed out as copies (GetDiskStats); the disk
// list is found once, before the thread starts. StopAll joins the thread.
#pragma once

#include "zoa/threads/ZOA_ThreadObj.h"
#include "zum/monitors/ZOA_DiskActivityStat.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

class ZUM_ConfigUser;

namespace norv {

// One line of /proc/diskstats: the counters a monitor uses.
struct DiskCounters {
    std::string name;
    uint64_t sectorsRead = 0;
    uint64_t sectorsWritten = 0;
    uint64_t busyMs = 0;
};

// The whole disks of a /proc/diskstats text, in its order.
std::vector<DiskCounters> ParseDiskStats(const std::string& text);

} // namespace norv

class ZOA_DiskActivityMonitor : public ZOA_ThreadObj {
public:
    explicit ZOA_DiskActivityMonitor(ZUM_ConfigUser* userConfig);
    ~ZOA_DiskActivityMonitor() override;

    // Reads the disk list and starts sampling; 0 with a code in *error when the counters cannot be
    // read or the thread does not start.
    int StartProcess(uint32_t* error);
    int StopAll();

    uint32_t GetProcessStatus() const { return m_status.load(); }
    std::vector<ZOA_DiskActivityStat> GetDiskStats() const;

protected:
    uint32_t ThreadFunc() override;

private:
    using Clock = std::chrono::steady_clock;
    // Reads the counters and turns the difference to the last reading into rates.
    void Sample();

    ZUM_ConfigUser* m_userConfig;
    std::atomic<uint32_t> m_status{ZOA_STATUS_IDLE};
    mutable std::mutex m_lock;
    std::vector<ZOA_DiskActivityStat> m_stats; // "All Disks" first
    // Touched by the sampling thread only (and before it starts).
    std::vector<norv::DiskCounters> m_last;
    Clock::time_point m_lastTime;
};
