// The newest free-space sample of one disk (a mounted file system) or of all disks together, with
// the disk's id and name and a report status from its free share. A plain value: monitors hand
// out copies.
#pragma once

#include <cstdint>
#include <string>

// Report statuses of the monitors' figures (the value style of the panes).
inline constexpr uint32_t ZOA_MONITOR_STATUS_NORMAL = 1;
inline constexpr uint32_t ZOA_MONITOR_STATUS_WARNING = 4;
inline constexpr uint32_t ZOA_MONITOR_STATUS_CRITICAL = 5;
// Process status of a monitor until its first figures are ready.
inline constexpr uint32_t ZOA_MONITOR_LOADING = 14;

// The bytes of one sample.
struct tagZOA_DISK_SPACE_VALUE {
    uint64_t total = 0;
    uint64_t used = 0;
    uint64_t free = 0; // what an unprivileged user may still write
};

class ZOA_DiskSpaceStat {
public:
    uint32_t GetDiskId() const { return m_diskId; }
    const char* GetDiskName() const { return m_diskName.c_str(); }
    uint32_t GetRepStatus() const { return m_repStatus; }
    uint64_t GetTotalDiskSpace() const { return m_hasSample ? m_value.total : 0; }
    uint64_t GetUsedDiskSpace() const { return m_hasSample ? m_value.used : 0; }
    uint64_t GetFreeDiskSpace() const { return m_hasSample ? m_value.free : 0; }
    // Free space in percent of the total; 0 without a sample.
    double GetFreePercent() const {
        return m_hasSample && m_value.total
                   ? 100.0 * static_cast<double>(m_value.free) / static_cast<double>(m_value.total)
                   : 0.0;
    }
    bool HasSample() const { return m_hasSample; }

    void SetDisk(uint32_t id, const std::string& name) {
        m_diskId = id;
        m_diskName = name;
    }
    // Takes a sample; below 5% free is critical, below 15% a warning.
    void SetValue(const tagZOA_DISK_SPACE_VALUE& value) {
        m_value = value;
        m_hasSample = true;
        const double free = GetFreePercent();
        m_repStatus = free < 5.0    ? ZOA_MONITOR_STATUS_CRITICAL
                      : free < 15.0 ? ZOA_MONITOR_STATUS_WARNING
                                    : ZOA_MONITOR_STATUS_NORMAL;
    }

private:
    uint32_t m_diskId = 0;
    std::string m_diskName;
    uint32_t m_repStatus = ZOA_MONITOR_STATUS_NORMAL;
    tagZOA_DISK_SPACE_VALUE m_value;
    bool m_hasSample = false;
};
