/*
 * Records the program's own version as the update result, with no background work. Check stores
 * the completed status before it sets the ready event, so a thread woken by the event reads the
 * final status.
 */
#include "zum/tasks/ZUM_UpdateManager.h"

#include "zoa/text/ZOA_Text.h"

int ZUM_UpdateManager::Check(ZUM_Update* update) {
    if (update) {
        update->SetProductType(m_productType);
        update->SetVersion(ZUM_UPDATE_OWN_VERSION);
        update->SetAbsVersion(ZOA_GetAbsVersion(ZUM_UPDATE_OWN_VERSION));
    }
    SetStatusString("Updates come from the system's package manager");
    m_processStatus.store(ZOA_STATUS_COMPLETED);
    m_readyEvent.Set();
    return 1;
}

int ZUM_UpdateManager::StopAll() {
    m_processStatus.store(ZOA_STATUS_IDLE);
    return 1;
}

void ZUM_UpdateManager::SetStatusString(const char* text) {
    norv::CopyText(m_statusString, sizeof m_statusString, text ? text : "");
}
