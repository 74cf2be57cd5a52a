// The process-manager interface of long-running work (a search, an action run): the progress
// dialogs, the desktop program's timer and the console poll it for the status, the status text,
// the status rows and the counters, and start, pause, continue and stop the work through it.
//
// Texts written into label and value buffers fit ZOA_MAX_NAME bytes.
#pragma once

#include "ZOA_Types.h"

class ZOA_ConfigObj;
class ZOA_ProcessLog;
class ZUM_Command;

class ZUM_ProcManager {
public:
    virtual ~ZUM_ProcManager() = default;

    virtual int StartProcess() = 0;
    virtual int Pause() = 0;
    virtual int Continue() = 0;
    // Ends the work (cancel: stop before it is complete) and gives it its final status.
    virtual int StopProcess(int cancel) = 0;
    // 1 when GetProgress gives a percentage.
    virtual int IsProgressReported() = 0;
    virtual uint32_t GetProgress() = 0;
    virtual uint32_t GetProcessStatus() = 0;
    virtual const char* GetStatusString() = 0;
    // Replaces the status text with a line of the current counters.
    virtual int UpdateStatusString() = 0;
    virtual ZOA_ProcessLog* GetProcessLog() = 0;
    virtual ZUM_Command* GetCommand() = 0;
    virtual ZOA_ConfigObj* GetResults() = 0;
    virtual uint32_t GetTotalFiles() = 0;
    virtual uint64_t GetTotalSpace() = 0;
    // Status rows: a label, a value text and an icon name per row.
    virtual uint32_t GetStatusCount() = 0;
    virtual int GetStatusInfo(uint32_t row, char* label, char* value) = 0;
    virtual int GetStatusValue(uint32_t row, char* value) = 0;
    virtual const char* GetStatusIcon(uint32_t) { return "ask_16px.png"; }
    virtual void Destroy() = 0;
};
