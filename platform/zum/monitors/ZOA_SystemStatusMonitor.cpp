/*
 * Derives processor use from two readings of /proc/stat and memory use from a single reading of
 * /proc/meminfo. StartProcess stores the first processor reading in m_last before the thread
 * exists; each Sample then measures against it, replaces it and publishes a whole report under
 * m_lock. The two parsers work on plain text and touch no monitor state.
 */
#include "zum/monitors/ZOA_SystemStatusMonitor.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <sstream>

namespace norv {

namespace {

constexpr uint32_t kSampleMs = 1000;

std::string ReadProcText(const char* path) {
    std::ifstream in(path);
    if (!in) return {};
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

bool ParseCpuTimes(const std::string& statText, CpuTimes* out) {
    std::istringstream lines(statText);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string name;
        // The exact match picks the line for all processors together and passes over "cpu0",
        // "cpu1" and so on.
        if (!(fields >> name) || name != "cpu") continue;
        // user nice system idle iowait irq softirq steal (guest time is inside user already)
        uint64_t v[8] = {};
        int n = 0;
        while (n < 8 && fields >> v[n])
            ++n;
        // Idle is the fourth value, so fewer are no use; later ones may be absent.
        if (n < 4) return false;
        out->total = 0;
        for (int i = 0; i < n; ++i)
            out->total += v[i];
        // For "cpu 100 0 50 800 50" total is 1000 and idle is 800 + 50 = 850.
        out->idle = v[3] + (n > 4 ? v[4] : 0);
        return true;
    }
    return false;
}

bool ParseMemInfo(const std::string& text, double* usage, double* freeMb) {
    uint64_t total = 0, available = 0, free = 0;
    bool haveAvailable = false;
    std::istringstream lines(text);
    std::string key;
    uint64_t value = 0;
    std::string unit;
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        if (!(fields >> key >> value)) continue;
        if (key == "MemTotal:") total = value;
        if (key == "MemFree:") free = value;
        if (key == "MemAvailable:") {
            available = value;
            haveAvailable = true;
        }
    }
    if (total == 0) return false;
    // Kernels without MemAvailable fall back to MemFree. Values are in kB: 8192000 total with
    // 2048000 available give 75% use and 2000 MB.
    if (!haveAvailable) available = free;
    *usage = 100.0 * static_cast<double>(total - std::min(available, total)) / static_cast<double>(total);
    *freeMb = static_cast<double>(available) / 1024.0;
    return true;
}

} // namespace norv

ZOA_SystemStatusMonitor::ZOA_SystemStatusMonitor(ZUM_ConfigUser* userConfig) : m_userConfig(userConfig) {
    m_valid = 1;
}

ZOA_SystemStatusMonitor::~ZOA_SystemStatusMonitor() {
    StopAll();
}

int ZOA_SystemStatusMonitor::StartProcess(uint32_t* error) {
    if (!norv::ParseCpuTimes(norv::ReadProcText("/proc/stat"), &m_last)) {
        if (error) *error = ENOENT;
        return 0;
    }
    // Must precede the thread start, or it could replace the running status set by Sample.
    m_status.store(ZOA_MONITOR_LOADING);
    uint32_t code = 0;
    if (!Lock(&code)) {
        m_status.store(ZOA_STATUS_IDLE);
        if (error) *error = code;
        return 0;
    }
    return 1;
}

int ZOA_SystemStatusMonitor::StopAll() {
    Unlock("ZOA_SystemStatusMonitor::StopAll");
    m_status.store(ZOA_STATUS_IDLE);
    return 1;
}

ZOA_SystemStatusReport ZOA_SystemStatusMonitor::GetReport() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_report;
}

void ZOA_SystemStatusMonitor::Sample() {
    norv::CpuTimes now;
    // A failed reading leaves the last report and m_last in place, so the next difference spans
    // the longer time.
    if (!norv::ParseCpuTimes(norv::ReadProcText("/proc/stat"), &now)) return;
    tagZOA_SYSTEM_STATUS_VALUE value;
    // A counter that went backwards counts as no progress. If total grew by 400 ticks and idle by
    // 300, use is 25%.
    const uint64_t total = now.total > m_last.total ? now.total - m_last.total : 0;
    const uint64_t idle = now.idle > m_last.idle ? now.idle - m_last.idle : 0;
    value.cpuUsage =
        total ? 100.0 * static_cast<double>(total - std::min(idle, total)) / static_cast<double>(total) : 0.0;
    m_last = now;
    // When this fails, the memory figures stay at their initial 0.
    norv::ParseMemInfo(norv::ReadProcText("/proc/meminfo"), &value.memoryUsage, &value.freeMemory);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_report.SetValue(value);
    }
    m_status.store(ZOA_STATUS_RUNNING);
}

uint32_t ZOA_SystemStatusMonitor::ThreadFunc() {
    while (!IsStopRequested(norv::kSampleMs))
        Sample();
    return 1;
}
