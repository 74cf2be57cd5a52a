/*
 * Turns the growing counters of /proc/diskstats into read and write rates and busy shares.
 * StartProcess takes the first reading, fixes the disk list from it and starts the thread, whose
 * loop calls Sample until a stop is requested. Sample compares a new reading with m_last and
 * publishes the result under m_lock. Slot i of m_last belongs to slot i + 1 of m_stats, because
 * slot 0 holds the total.
 */
#include "zum/monitors/ZOA_DiskActivityMonitor.h"

#include "zoa/core/ZOA_Report.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <sstream>

namespace norv {

namespace {

constexpr uint32_t kSampleMs = 1000;
// The kernel counts sectors of 512 bytes here, whatever the sector size of the device.
constexpr double kSectorBytes = 512.0;

bool IsVirtualDevice(const std::string& name) {
    return name.rfind("loop", 0) == 0 || name.rfind("ram", 0) == 0 || name.rfind("zram", 0) == 0;
}

// "sda1" of "sda", "nvme0n1p2" of "nvme0n1", "mmcblk0p1" of "mmcblk0".
bool IsPartitionOf(const std::string& name, const std::string& disk) {
    if (name.size() <= disk.size() || name.compare(0, disk.size(), disk) != 0) return false;
    size_t at = disk.size();
    // The 'p' is skipped only after a disk name that ends in a digit, so "nvme0n1p2" leaves "2" to
    // check. "sdaa" leaves "a" after "sda" and stays a disk of its own.
    if (name[at] == 'p' && std::isdigit(static_cast<unsigned char>(disk.back()))) ++at;
    return at < name.size() &&
           std::all_of(name.begin() + at, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string ReadText(const char* path) {
    std::ifstream in(path);
    if (!in) return {};
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

std::vector<DiskCounters> ParseDiskStats(const std::string& text) {
    std::vector<DiskCounters> all;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        uint64_t major = 0, minor = 0, v[11] = {};
        DiskCounters disk;
        if (!(fields >> major >> minor >> disk.name)) continue;
        int n = 0;
        while (n < 11 && fields >> v[n])
            ++n;
        // The highest counter used is v[9], so ten are enough. In "8 0 sda 10 0 2048 5 4 0 1024 3
        // 0 700 8" the values taken are 2048 sectors read, 1024 written and 700 ms busy.
        if (n < 10) continue;
        disk.sectorsRead = v[2];
        disk.sectorsWritten = v[6];
        disk.busyMs = v[9];
        if (!IsVirtualDevice(disk.name)) all.push_back(std::move(disk));
    }
    // Partitions are sorted out in a second pass because the test needs the names of all lines. A
    // partition whose disk has no line stays in the list.
    std::vector<DiskCounters> disks;
    for (const DiskCounters& d : all) {
        const bool partition = std::any_of(all.begin(), all.end(), [&](const DiskCounters& other) {
            return &other != &d && IsPartitionOf(d.name, other.name);
        });
        if (!partition) disks.push_back(d);
    }
    return disks;
}

} // namespace norv

ZOA_DiskActivityMonitor::ZOA_DiskActivityMonitor(ZUM_ConfigUser* userConfig) : m_userConfig(userConfig) {
    m_valid = 1;
}

ZOA_DiskActivityMonitor::~ZOA_DiskActivityMonitor() {
    // The thread uses members of this class, so it must end before they are destroyed; a base
    // destructor would run too late.
    StopAll();
}

int ZOA_DiskActivityMonitor::StartProcess(uint32_t* error) {
    const std::string text = norv::ReadText("/proc/diskstats");
    if (text.empty()) {
        if (error) *error = errno ? static_cast<uint32_t>(errno) : ENOENT;
        return 0;
    }
    m_last = norv::ParseDiskStats(text);
    m_lastTime = Clock::now();
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stats.clear();
        m_stats.emplace_back();
        m_stats.back().SetDisk(0, "All Disks");
        // Ids follow the position in m_stats: the first disk gets id 1 at index 1.
        uint32_t id = 0;
        for (const norv::DiskCounters& disk : m_last) {
            m_stats.emplace_back();
            m_stats.back().SetDisk(++id, disk.name);
        }
    }
    // Set before the thread starts, so that it cannot overwrite the running status stored by
    // Sample.
    m_status.store(ZOA_MONITOR_LOADING);
    uint32_t code = 0;
    if (!Lock(&code)) {
        m_status.store(ZOA_STATUS_IDLE);
        if (error) *error = code;
        return 0;
    }
    return 1;
}

int ZOA_DiskActivityMonitor::StopAll() {
    Unlock("ZOA_DiskActivityMonitor::StopAll");
    // Stored after the thread has ended, or a last Sample could set the status back to running.
    m_status.store(ZOA_STATUS_IDLE);
    return 1;
}

std::vector<ZOA_DiskActivityStat> ZOA_DiskActivityMonitor::GetDiskStats() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_stats;
}

void ZOA_DiskActivityMonitor::Sample() {
    const std::vector<norv::DiskCounters> now = norv::ParseDiskStats(norv::ReadText("/proc/diskstats"));
    const Clock::time_point time = Clock::now();
    const double seconds = std::chrono::duration<double>(time - m_lastTime).count();
    if (seconds <= 0.0) return;
    std::vector<tagZOA_DISK_ACTIVITY_VALUE> values(m_last.size());
    tagZOA_DISK_ACTIVITY_VALUE all;
    for (size_t i = 0; i < m_last.size(); ++i) {
        auto it = std::find_if(now.begin(), now.end(),
                               [&](const norv::DiskCounters& d) { return d.name == m_last[i].name; });
        // A disk missing from this reading keeps its zero values, and the other disks keep their
        // slots.
        if (it == now.end()) continue;
        // Counters only grow; a wrap or a reset counts as no activity.
        auto delta = [](uint64_t after, uint64_t before) { return after >= before ? after - before : 0; };
        tagZOA_DISK_ACTIVITY_VALUE& v = values[i];
        // 4096 sectors in one second are 2097152 bytes, about 2.1 MB per second.
        v.readRate = delta(it->sectorsRead, m_last[i].sectorsRead) * norv::kSectorBytes / 1e6 / seconds;
        v.writeRate =
            delta(it->sectorsWritten, m_last[i].sectorsWritten) * norv::kSectorBytes / 1e6 / seconds;
        // Busy milliseconds over the interval in percent: 450 ms in 1.5 s give 450 / 15 = 30. The
        // cap absorbs small timing differences between counter and clock.
        v.activity = std::min(100.0, delta(it->busyMs, m_last[i].busyMs) / (seconds * 10.0));
        all.readRate += v.readRate;
        all.writeRate += v.writeRate;
        // Rates add up over the disks, but activity takes the busiest one: 30% and 80% give 80%.
        all.activity = std::max(all.activity, v.activity);
        m_last[i] = *it;
    }
    m_lastTime = time;
    std::lock_guard<std::mutex> lock(m_lock);
    m_stats[0].SetValue(all);
    for (size_t i = 0; i < values.size() && i + 1 < m_stats.size(); ++i)
        m_stats[i + 1].SetValue(values[i]);
    m_status.store(ZOA_STATUS_RUNNING);
}

uint32_t ZOA_DiskActivityMonitor::ThreadFunc() {
    // The wait comes first, so the first rates already cover an interval since StartProcess.
    while (!IsStopRequested(norv::kSampleMs))
        Sample();
    return 1;
}
