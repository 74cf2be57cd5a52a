// What a progress dialog polls while a classifier or a filter thread works on a report.
//
// A pure interface: the classes that implement it already are ZOA_Objects through their thread
// base, so it carries no object state of its own (Destroy is theirs).
#pragma once

#include <cstdint>

class ZOA_ViewClassifier {
public:
    virtual ~ZOA_ViewClassifier() = default;
    // 10 idle, 11 running, 1 completed, 0 failed.
    virtual uint32_t GetProcessStatus() const = 0;
    // Percent done, 0-100.
    virtual uint32_t GetProgress() const = 0;
    virtual void Destroy() = 0;
};
