// One timed phase of a benchmark with the peak resident memory the process reached during it.
#pragma once

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <string>

namespace norv::bench {

struct PhaseResult {
    bool ok = false;
    double seconds = 0;
    double peakMiB = 0;
};

// Resets the peak RSS to the current RSS (Linux 4.0 and later).
inline void ResetPeakRss() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

inline double PeakRssMiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return 0;
}

// Freed memory goes back first, so that the phase's peak is its own.
template <class Work> PhaseResult RunPhase(Work work) {
    malloc_trim(0);
    ResetPeakRss();
    const auto t0 = std::chrono::steady_clock::now();
    PhaseResult result;
    result.ok = work();
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    result.peakMiB = PeakRssMiB();
    return result;
}

} // namespace norv::bench
