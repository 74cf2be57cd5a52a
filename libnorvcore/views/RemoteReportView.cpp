/*
 * Fetches a report view from a server as a config object and reads it into the caller's view,
 * reporting which of the two steps failed.
 */
#include "views/RemoteReportView.h"

#include "protocol/ZOA_NorvaleInterface.h"
#include "views/ZOA_DupReportView.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_Report.h"

#include <cinttypes>

namespace norv {

int GetRemoteReportView(ZOA_NorvaleInterface* client, uint32_t viewId, ZOA_DupReportView* view) {
    ZOA_ConfigObj* object = nullptr;
    if (!client || !client->GetReportViewObj(viewId, &object) || !object) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_NorvaleInterface::GetReportView: cannot get report view - %" PRIu32,
                   viewId);
        return 0;
    }
    // A null view gives 0 here without returning early, so the fetched object is still destroyed
    // below.
    const int read = view && view->Deserialize(object);
    ZOA_Destroy(object);
    if (!read)
        ZOA_REPORT(ZOA_LEVEL_ERROR,
                   "ZOA_NorvaleInterface::GetReportView: cannot deserialize report view - %" PRIu32, viewId);
    return read;
}

} // namespace norv
