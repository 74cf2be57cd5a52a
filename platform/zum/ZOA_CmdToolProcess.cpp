// Following a running process on the console.
#include "ZOA_CmdTool.h"

#include "ZOA_System.h"
#include "ZUM_ProcManager.h"

#include <cstdio>
#include <string>

int ZOA_CmdTool::DoProcess(ZUM_ProcManager* process) {
    if (!process) return 0;
    norv::InPlaceText progress;
    int cancel = 0;
    uint32_t status = process->GetProcessStatus();
    while (status == ZOA_STATUS_RUNNING || status == ZOA_STATUS_PAUSED) {
        // Once the work's thread has ended, its status is final: no need to wait out the interval.
        const bool ended = process->WaitForEnd(ZOA_CMD_POLL_INTERVAL) == ZOA_WAIT_SIGNALED;
        if (norv::EscapePressed()) {
            cancel = 1;
            break;
        }
        if (progress.IsLive()) {
            process->UpdateStatusString();
            progress.Show(process->GetStatusString());
        }
        status = process->GetProcessStatus();
        if (ended) break;
    }
    // A run that failed before its end keeps its error status; any other run is stopped, which
    // gives it its final status and results.
    if (!cancel && process->GetProcessStatus() == ZOA_STATUS_ERROR) {
        progress.Finish(process->GetStatusString());
        return 0;
    }
    process->StopProcess(cancel);
    status = process->GetProcessStatus();
    progress.Finish(process->GetStatusString());
    if (cancel) std::printf("Operation Canceled.\n");
    return status == ZOA_STATUS_COMPLETED || status == ZOA_STATUS_COMPLETED_ERRORS ? 1 : 0;
}
