// The newest activity sample of one disk (or of all disks together): the share of the time it was
// busy and its read and write rates, with the disk's id, name and a report status from its load.
// A plain value: the monitor hands out copies.
#pragma once

#include "zum/monitors/ZOA_DiskSpaceStat.h"

#include <cstdint>
#include <string>

struct tagZOA_DISK_ACTIVITY_VALUE {
    double activity = 0.0;  // percent of the interval with I/O in flight
    double readRate = 0.0;  // MB per second
    double writeRate = 0.0; // MB per second
};

class ZOA_DiskActivityStat {
public:
    uint32_t GetDiskId() const { return m_diskId; }
    const char* GetDiskName() const { return m_diskName.c_str(); }
    uint32_t GetRepStatus() const { return m_repStatus; }
    double GetDiskActivity() const { return m_hasSample ? m_value.activity : 0.0; }
    double GetReadRate() const { return m_hasSample ? m_value.readRate : 0.0; }
    double GetWriteRate() const { return m_hasSample ? m_value.writeRate : 0.0; }
    bool HasSample() const { return m_hasSample; }

    void SetDisk(uint32_t id, const std::string& name) {
        m_diskId = id;
        m_diskName = name;
    }
    // Takes a sample; busy above 90% is critical, above 60% a warning.
    void SetValue(const tagZOA_DISK_ACTIVITY_VALUE& value) {
        m_value = value;
        m_hasSample = true;
        m_repStatus = value.activity > 90.0   ? ZOA_MONITOR_STATUS_CRITICAL
                      : value.activity > 60.0 ? ZOA_MONITOR_STATUS_WARNING
                                              : ZOA_MONITOR_STATUS_NORMAL;
    }

private:
    uint32_t m_diskId = 0;
    std::string m_diskName;
    uint32_t m_repStatus = ZOA_MONITOR_STATUS_NORMAL;
    tagZOA_DISK_ACTIVITY_VALUE m_value;
    bool m_hasSample = false;
};
