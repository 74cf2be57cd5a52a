// Watches processor and memory use once a second on its own thread, from /proc/stat and
// /proc/meminfo. Processor use needs two readings, so the process status stays 14 (loading) until
// the second one.
//
// Threads: the figures are kept under a lock and handed out as a copy (GetReport). StopAll joins
// the thread.
#pragma once

#include "zoa/threads/ZOA_ThreadObj.h"
#include "zum/monitors/ZOA_SystemStatusReport.h"

#include <atomic>
#include <mutex>
#include <string>

class ZUM_ConfigUser;

namespace norv {

// The "cpu" line of /proc/stat: all time and idle time (idle and I/O wait), in clock ticks.
struct CpuTimes {
    uint64_t total = 0;
    uint64_t idle = 0;
};
bool ParseCpuTimes(const std::string& statText, CpuTimes* out);
// Memory use in percent and available memory in MB from /proc/meminfo.
bool ParseMemInfo(const std::string& text, double* usage, double* freeMb);

} // namespace norv

class ZOA_SystemStatusMonitor : public ZOA_ThreadObj {
public:
    explicit ZOA_SystemStatusMonitor(ZUM_ConfigUser* userConfig);
    ~ZOA_SystemStatusMonitor() override;

    // Takes the first reading and starts sampling; 0 with a code in *error when /proc/stat cannot
    // be read or the thread does not start.
    int StartProcess(uint32_t* error);
    int StopAll();

    uint32_t GetProcessStatus() const { return m_status.load(); }
    ZOA_SystemStatusReport GetReport() const;

protected:
    uint32_t ThreadFunc() override;

private:
    void Sample();

    ZUM_ConfigUser* m_userConfig;
    std::atomic<uint32_t> m_status{ZOA_STATUS_IDLE};
    mutable std::mutex m_lock;
    ZOA_SystemStatusReport m_report;
    norv::CpuTimes m_last; // the sampling thread's own (and before it starts)
};
