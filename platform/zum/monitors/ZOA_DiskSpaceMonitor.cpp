/*
 * Samples the space of each mounted volume with statvfs and reports changes in free space. Init
 * must come first: it builds the disk list and takes a first sample, which gives later ones
 * something to compare with. StartProcess then runs the thread that repeats Sample. Sample updates
 * the disks and their total under m_lock, which the getters also take to copy figures out, and
 * calls the callback once the lock is released.
 */
#include "zum/monitors/ZOA_DiskSpaceMonitor.h"

#include "zoa/core/ZOA_Report.h"
#include "zoa/files/ZOA_DiskVolumes.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <set>

namespace {

constexpr uint32_t kSampleMs = 1000;

bool ReadSpace(const std::string& mountPoint, tagZOA_DISK_SPACE_VALUE* value) {
    struct statvfs fs {};
    if (::statvfs(mountPoint.c_str(), &fs) != 0) return false;
    // Block counts are in units of f_frsize; f_bsize stands in when a file system reports that as
    // 0.
    const uint64_t unit = fs.f_frsize ? fs.f_frsize : fs.f_bsize;
    value->total = static_cast<uint64_t>(fs.f_blocks) * unit;
    // Used counts from f_bfree but free from f_bavail, so blocks reserved for root are in neither.
    // With 1000 blocks, 300 free and 250 available, used is 700 and free is 250.
    value->used = static_cast<uint64_t>(fs.f_blocks - fs.f_bfree) * unit;
    value->free = static_cast<uint64_t>(fs.f_bavail) * unit;
    return true;
}

} // namespace

ZOA_DiskSpaceMonitor::ZOA_DiskSpaceMonitor(ZUM_ConfigUser* userConfig) : m_userConfig(userConfig) {
    m_all.SetDisk(0, "All Disks");
    m_valid = 1;
}

ZOA_DiskSpaceMonitor::~ZOA_DiskSpaceMonitor() {
    StopAll();
}

int ZOA_DiskSpaceMonitor::Init(uint32_t* error) {
    ZOA_List<tagZOA_DISK_VOLUME*> volumes;
    ZOA_GetDiskVolumeList(&volumes);
    std::vector<Disk> disks;
    std::set<uint32_t> devices;
    uint32_t id = 0;
    for (ZOA_ListItem<tagZOA_DISK_VOLUME*>& item : volumes) {
        const tagZOA_DISK_VOLUME* volume = item.GetData();
        // Memory-backed file systems are no disks; a file system mounted twice counts once.
        if (volume->type == ZOA_VOLUME_RAMDISK || !devices.insert(volume->serialNumber).second) continue;
        tagZOA_DISK_SPACE_VALUE value;
        // A mount point this user cannot reach is no disk of theirs.
        if (!ReadSpace(volume->path, &value) || value.total == 0) continue;
        Disk disk;
        disk.mountPoint = volume->path;
        // The id grows only for a disk that is kept, so ids have no gaps.
        disk.stat.SetDisk(++id, volume->path);
        disks.push_back(std::move(disk));
    }
    // The disks hold their own copies of the paths, so the volume list can go now.
    ZOA_FreeDiskVolumeList(&volumes);
    if (disks.empty()) {
        if (error) *error = ENOENT;
        return 0;
    }
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_disks = std::move(disks);
    }
    m_status.store(ZOA_MONITOR_LOADING);
    // The new disks have no sample yet, so this call reports no change.
    return Sample();
}

int ZOA_DiskSpaceMonitor::SetChangeCallback(ZOA_DiskSpaceChangeFunc callback, void* context) {
    m_callback = callback;
    m_context = context;
    return 1;
}

int ZOA_DiskSpaceMonitor::StartProcess() {
    uint32_t error = 0;
    if (!Lock(&error)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR,
                   "ZOA_DiskSpaceMonitor::StartProcess: cannot start the monitor thread (ERR:%u)", error);
        return 0;
    }
    m_status.store(ZOA_STATUS_RUNNING);
    return 1;
}

int ZOA_DiskSpaceMonitor::StopAll() {
    // Ends the thread before the status turns idle; the destructor relies on this too, since the
    // thread uses this object's members.
    Unlock("ZOA_DiskSpaceMonitor::StopAll");
    m_status.store(ZOA_STATUS_IDLE);
    return 1;
}

ZOA_DiskSpaceStat ZOA_DiskSpaceMonitor::GetAllDisksStats() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_all;
}

std::vector<ZOA_DiskSpaceStat> ZOA_DiskSpaceMonitor::GetDiskStats() const {
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<ZOA_DiskSpaceStat> stats;
    stats.reserve(m_disks.size());
    for (const Disk& disk : m_disks)
        stats.push_back(disk.stat);
    return stats;
}

int ZOA_DiskSpaceMonitor::Sample() {
    struct Change {
        std::string name;
        tagZOA_DISK_SPACE_VALUE before, after;
    };
    // Changes are collected with copied names and figures, so the callbacks need nothing that
    // m_lock guards. The mutex is not recursive: a callback that called GetDiskStats under it
    // would deadlock.
    std::vector<Change> changes;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        tagZOA_DISK_SPACE_VALUE all;
        for (Disk& disk : m_disks) {
            tagZOA_DISK_SPACE_VALUE value;
            // A disk that cannot be read keeps its previous figures and is left out of this total.
            if (!ReadSpace(disk.mountPoint, &value)) continue;
            // Without the HasSample test, the first sample would report a jump from 0 free bytes.
            if (disk.stat.HasSample() && disk.stat.GetFreeDiskSpace() != value.free)
                changes.push_back({disk.mountPoint,
                                   {disk.stat.GetTotalDiskSpace(), disk.stat.GetUsedDiskSpace(),
                                    disk.stat.GetFreeDiskSpace()},
                                   value});
            disk.stat.SetValue(value);
            all.total += value.total;
            all.used += value.used;
            all.free += value.free;
        }
        m_all.SetValue(all);
    }
    // Outside the lock: the callback may read the figures itself.
    if (m_callback)
        for (const Change& c : changes)
            m_callback(1, c.name.c_str(), c.after.total, c.after.used, c.before.free, c.after.free,
                       m_context);
    return 1;
}

uint32_t ZOA_DiskSpaceMonitor::ThreadFunc() {
    while (!IsStopRequested(kSampleMs))
        Sample();
    return 1;
}
