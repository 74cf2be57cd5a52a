// The polling interface of long-running workers: progress percentage, process status and status
// text, read by progress dialogs and the console from other threads. No data of its own.
//
// Process status codes (ZOA_Types.h) and the texts the workers set when they reach them:
//   0 failed "Operation Failed", 1 completed "Operation Successfully Completed", 10 idle "Idle",
//   11 running (the worker's own text), 12 paused (servers only), 17 "Operation Canceled",
//   22 "Operation Completed With Errors", 24 "%s, Operation Aborted" with the error's description.
#pragma once

#include "zoa/core/ZOA_Types.h"

// Status codes in the progress dialogs' terms (GetRepStatus).
inline constexpr uint32_t ZOA_REP_STATUS_COMPLETED = 1;
inline constexpr uint32_t ZOA_REP_STATUS_IDLE = 3;
inline constexpr uint32_t ZOA_REP_STATUS_IN_PROGRESS = 4;
inline constexpr uint32_t ZOA_REP_STATUS_OTHER = 5;

// The final status texts.
inline constexpr const char* ZOA_STATUS_TEXT_FAILED = "Operation Failed";
inline constexpr const char* ZOA_STATUS_TEXT_COMPLETED = "Operation Successfully Completed";
inline constexpr const char* ZOA_STATUS_TEXT_IDLE = "Idle";
inline constexpr const char* ZOA_STATUS_TEXT_CANCELED = "Operation Canceled";
inline constexpr const char* ZOA_STATUS_TEXT_COMPLETED_ERRORS = "Operation Completed With Errors";
inline constexpr const char* ZOA_STATUS_TEXT_ABORTED = "%s, Operation Aborted";

namespace norv {

// GetRepStatus's default mapping: completed -> completed, idle -> idle; running, canceled and
// completed with errors -> in progress; anything else -> other.
inline uint32_t RepStatusDefault(uint32_t status) {
    switch (status) {
    case ZOA_STATUS_COMPLETED:
        return ZOA_REP_STATUS_COMPLETED;
    case ZOA_STATUS_IDLE:
        return ZOA_REP_STATUS_IDLE;
    case ZOA_STATUS_RUNNING:
    case ZOA_STATUS_CANCELED:
    case ZOA_STATUS_COMPLETED_ERRORS:
        return ZOA_REP_STATUS_IN_PROGRESS;
    default:
        return ZOA_REP_STATUS_OTHER;
    }
}

// The mapping of the report loader, report worker, batch reporter and SQL reporter, where only a
// running worker is in progress: completed -> completed, idle -> idle, running -> in progress,
// anything else -> other.
inline uint32_t RepStatusStrict(uint32_t status) {
    switch (status) {
    case ZOA_STATUS_COMPLETED:
        return ZOA_REP_STATUS_COMPLETED;
    case ZOA_STATUS_IDLE:
        return ZOA_REP_STATUS_IDLE;
    case ZOA_STATUS_RUNNING:
        return ZOA_REP_STATUS_IN_PROGRESS;
    default:
        return ZOA_REP_STATUS_OTHER;
    }
}

} // namespace norv

// A worker lists this class as its first base and ZOA_ThreadObj as its second; it then overrides
// Destroy to settle which base's Destroy callers reach.
class ZOA_ProgressObj {
public:
    virtual ~ZOA_ProgressObj() = default;

    virtual uint32_t GetProgress() = 0;
    virtual void SetProgress(uint32_t progress) = 0;
    virtual uint32_t GetProcessStatus() = 0;
    virtual void SetProcessStatus(uint32_t) {}
    virtual const char* GetStatusString() = 0;
    virtual void SetStatusString(const char*) {}
    virtual void Destroy() { delete this; }
    virtual uint32_t GetReservedValue1() { return 0; }
    virtual uint32_t GetReservedValue2() { return 0; }
    virtual uint64_t GetStartTime() { return 0; }
    virtual const char* GetStatusStringEx() { return ""; }
    virtual uint32_t GetTotalFiles() { return 0; }
    virtual uint64_t GetTotalSpace() { return 0; }
    virtual void ReservedHook1() {}
    virtual void ReservedHook2() {}
    virtual int IsProcessCompleted() { return GetProcessStatus() == ZOA_STATUS_COMPLETED ? 1 : 0; }
    virtual int IsProcessSucceeded() { return GetProcessStatus() == ZOA_STATUS_COMPLETED ? 1 : 0; }
    // Workers whose dialogs treat only a running state as work override this with
    // norv::RepStatusStrict.
    virtual uint32_t GetRepStatus() { return norv::RepStatusDefault(GetProcessStatus()); }
};
