// The product-update check. Updates come from the system's package manager, so the check looks
// nowhere and downloads nothing: Check fills the update record with this program's own version
// and ends at once; a caller that reads a newer absolute version from it shows the notice.
#pragma once

#include "zoa/core/ZOA_Types.h"
#include "zoa/threads/ZOA_Event.h"
#include "zum/records/ZUM_Update.h"

// The running version, which the check records.
inline constexpr const char* ZUM_UPDATE_OWN_VERSION = "16.9.26";

#include <atomic>

class ZUM_UpdateManager {
public:
    // productType: the running product's type, which the record names.
    explicit ZUM_UpdateManager(uint32_t productType) : m_productType(productType) {}

    // Records the installed version in update and sets the status to 1. 1.
    int Check(ZUM_Update* update);
    // Nothing runs in the background; status 10 afterwards. 1.
    int StopAll();

    uint32_t GetProcessStatus() const { return m_processStatus.load(); }
    void SetProcessStatus(uint32_t status) { m_processStatus.store(status); }
    uint32_t GetProcessMode() const { return m_processMode; }
    void SetProcessMode(uint32_t mode) { m_processMode = mode; }
    double GetPerformance() const { return m_performance; }
    void SetPerformance(double performance) { m_performance = performance; }
    const char* GetStatusString() const { return m_statusString; }
    void SetStatusString(const char* text);
    ZOA_Event* GetReadyEvent() { return &m_readyEvent; }

private:
    uint32_t m_productType;
    uint32_t m_processMode = 0;
    double m_performance = 0.0;
    char m_statusString[ZOA_MAX_NAME] = "Idle";
    ZOA_Event m_readyEvent{1, 0};
    std::atomic<uint32_t> m_processStatus{ZOA_STATUS_IDLE};
};
