// Watches the free space of the disk volumes (ZOA_DiskVolumes.h: no /proc, /sys, /dev, /run, no
// kernel file systems; RAM disks and second mounts of one file system left out) once a second on
// its own thread, through statvfs. Each disk gets an id from 1 in mount order and the mount point as its
// name; id 0 is all disks together. When a disk's free space changes between two samples, the
// change callback runs on the monitor's thread with (1, disk name, total, used, old free, new free).
//
// Threads: the figures are kept under a lock and handed out as copies (GetDiskStats,
// GetAllDisksStats), so a reader on another thread never sees a sample half written. The callback
// is set before StartProcess and never changes while the thread runs. StopAll joins the thread;
// no callback runs after it returns.
#pragma once

#include "zoa/threads/ZOA_ThreadObj.h"
#include "zum/monitors/ZOA_DiskSpaceStat.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

class ZUM_ConfigUser;

// The change notification: code, disk name, then total, used, previous free and new free bytes.
typedef int (*ZOA_DiskSpaceChangeFunc)(uint32_t code, const char* diskName, uint64_t value1, uint64_t value2,
                                       uint64_t value3, uint64_t value4, void* context);

class ZOA_DiskSpaceMonitor : public ZOA_ThreadObj {
public:
    explicit ZOA_DiskSpaceMonitor(ZUM_ConfigUser* userConfig);
    ~ZOA_DiskSpaceMonitor() override;

    // Finds the disks and takes the first sample; 0 with a code in *error when no data file
    // system can be found.
    int Init(uint32_t* error);
    int SetChangeCallback(ZOA_DiskSpaceChangeFunc callback, void* context);
    // Starts the sampling thread; 1 when it runs.
    int StartProcess();
    // Stops and joins the thread. 1.
    int StopAll();

    uint32_t GetProcessStatus() const { return m_status.load(); }
    ZOA_DiskSpaceStat GetAllDisksStats() const;
    std::vector<ZOA_DiskSpaceStat> GetDiskStats() const;
    // Samples every disk now (the thread does it once a second); 1.
    int Sample();

protected:
    uint32_t ThreadFunc() override;

private:
    struct Disk {
        std::string mountPoint;
        ZOA_DiskSpaceStat stat;
    };

    ZUM_ConfigUser* m_userConfig;
    std::atomic<uint32_t> m_status{ZOA_STATUS_IDLE};
    mutable std::mutex m_lock;
    std::vector<Disk> m_disks;
    ZOA_DiskSpaceStat m_all;
    ZOA_DiskSpaceChangeFunc m_callback = nullptr;
    void* m_context = nullptr;
};
