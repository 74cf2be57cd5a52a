// The owner names of the current report's files, looked up on a worker thread under a progress
// window before the category panel sorts by user name.
#include "desktop/ZOA_DupGui.h"
#include "views/ZOA_DupReportLoader.h"
#include "zoa/core/ZOA_Report.h"
#include "zumgui/progress/ZOA_ProgressDlgEx.h"

#include <cinttypes>

int ZOA_DupGui::LoadUserNames() {
    ZOA_DupReportLoader loader(GetConfig(), &m_userConfig, GetParams(), nullptr);
    loader.SetStatusString("Scanning Duplicate Files User Names ...");
    if (!loader.LoadUsers(m_report)) return 0;
    ZOA_ProgressDlgEx progress(this, &loader, 1, 1);
    if (!progress.StartProcess()) return 0;
    progress.exec();
    const uint32_t status = loader.GetProcessStatus();
    if (status == ZOA_STATUS_RUNNING) {
        // Closed while the names were still loading.
        loader.StopAll();
        return 0;
    }
    if (status == ZOA_STATUS_COMPLETED) return 1;
    ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupGui::LoadUserNames: Cannot load user names (ERR:%" PRIu32 ")",
               loader.GetStatusCode());
    return 0;
}
