// The newest figures of the system status monitor: processor use, memory use and free memory, and
// a report status from the busier of the two. A plain value: the monitor hands out copies.
#pragma once

#include "zum/monitors/ZOA_DiskSpaceStat.h"

#include <cstdint>

struct tagZOA_SYSTEM_STATUS_VALUE {
    double cpuUsage = 0.0;    // percent of all processors
    double memoryUsage = 0.0; // percent of the memory in use (not available)
    double freeMemory = 0.0;  // MB available without swapping
};

class ZOA_SystemStatusReport {
public:
    double GetCpuUsage() const { return m_hasSample ? m_value.cpuUsage : 0.0; }
    double GetMemoryUsage() const { return m_hasSample ? m_value.memoryUsage : 0.0; }
    double GetFreeMemory() const { return m_hasSample ? m_value.freeMemory : 0.0; }
    uint32_t GetRepStatus() const { return m_repStatus; }
    bool HasSample() const { return m_hasSample; }

    // Above 90% processor or memory use is critical, above 70% a warning.
    void SetValue(const tagZOA_SYSTEM_STATUS_VALUE& value) {
        m_value = value;
        m_hasSample = true;
        const double load = value.cpuUsage > value.memoryUsage ? value.cpuUsage : value.memoryUsage;
        m_repStatus = load > 90.0   ? ZOA_MONITOR_STATUS_CRITICAL
                      : load > 70.0 ? ZOA_MONITOR_STATUS_WARNING
                                    : ZOA_MONITOR_STATUS_NORMAL;
    }

private:
    tagZOA_SYSTEM_STATUS_VALUE m_value;
    uint32_t m_repStatus = ZOA_MONITOR_STATUS_NORMAL;
    bool m_hasSample = false;
};
