// The process-manager interface of long-running work (a search, a run of duplicate actions, ...):
// what the progress dialogs and the console poll while the work runs on its own thread.
//
// Status rows: GetStatusCount rows, each with a label, a value and an icon name. The label and
// value buffers that callers pass hold at least ZUM_PROC_STATUS_TEXT bytes; implementations write
// no more than that.
#pragma once

#include "zoa/core/ZOA_System.h"
#include "zoa/core/ZOA_Types.h"

class ZOA_ConfigObj;
class ZOA_ProcessLog;
class ZUM_Command;

inline constexpr size_t ZUM_PROC_STATUS_TEXT = ZOA_MAX_NAME;

class ZUM_ProcManager {
public:
    virtual ~ZUM_ProcManager() = default;

    virtual int StartProcess() = 0;
    virtual int Pause() = 0;
    virtual int Continue() = 0;
    // The caller's last step, for a finished run as for a canceled one; sets the final status.
    virtual int StopProcess(int cancel) = 0;
    virtual int IsProgressReported() = 0;
    // Percent.
    virtual uint32_t GetProgress() = 0;
    virtual uint32_t GetProcessStatus() = 0;
    virtual const char* GetStatusString() = 0;
    virtual int UpdateStatusString() = 0;
    virtual ZOA_ProcessLog* GetProcessLog() = 0;
    virtual ZUM_Command* GetCommand() = 0;
    virtual ZOA_ConfigObj* GetResults() = 0;
    virtual uint32_t GetTotalFiles() = 0;
    virtual uint64_t GetTotalSpace() = 0;
    virtual uint32_t GetStatusCount() = 0;
    // Writes the row's label and its first value; 0 (both "NA") for a row that does not exist.
    virtual int GetStatusInfo(uint32_t row, char* label, char* value) = 0;
    // Writes the row's current value; 0 ("NA") for a row that does not exist.
    virtual int GetStatusValue(uint32_t row, char* value) = 0;
    virtual const char* GetStatusIcon(uint32_t row) {
        (void)row;
        return "ask_16px.png";
    }
    // Waits up to timeout ms for the work's thread to end: 1 when it has ended, 15 otherwise. A
    // manager without a thread of its own just lets the time pass.
    virtual uint32_t WaitForEnd(uint32_t timeout) {
        ZOA_Sleep(timeout);
        return ZOA_WAIT_TIMEOUT;
    }
    virtual void Destroy() = 0;
};
