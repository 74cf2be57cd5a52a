// A stopwatch on the steady clock: immune to changes of the wall clock.
#pragma once

#include <chrono>

class ZOA_PerfCounter {
public:
    ZOA_PerfCounter() : m_start(std::chrono::steady_clock::now()) {}

    void Start() { m_start = std::chrono::steady_clock::now(); }
    // Milliseconds since the last Start (or the construction).
    double GetTime() const {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_start).count();
    }

private:
    std::chrono::steady_clock::time_point m_start;
};
