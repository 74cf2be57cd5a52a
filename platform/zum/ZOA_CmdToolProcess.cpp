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
        if (norv::EscapePressed() || norv::StopSignalled()) {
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
    // Every run is stopped, a failed one too: stopping joins the work's thread and gives the final
    // status and text, so an aborted run shows its reason rather than its last progress text.
    process->StopProcess(cancel);
    status = process->GetProcessStatus();
    progress.Finish(process->GetStatusString());
    if (cancel) std::printf("Operation Canceled.\n");
    return status == ZOA_STATUS_COMPLETED || status == ZOA_STATUS_COMPLETED_ERRORS ? 1 : 0;
}
