// What the side bar and its panes need of the window that holds them: the configurations, the
// current profile, the search's running state and its controls. The desktop's main window
// implements it; a test implements it over real configurations without a search engine.
#pragma once

#include <cstdint>

class QWidget;
class ZOA_ConfigObj;
class ZOA_DupConfigUser;
class ZUM_Config;
class ZUM_ProcManager;

namespace norv {

class SideBarHost {
public:
    virtual ~SideBarHost() = default;

    // The window: parent of message boxes and choosers; its title names the current profile.
    virtual QWidget* HostWindow() = 0;
    virtual ZUM_Config* HostConfig() = 0;
    virtual ZOA_DupConfigUser* HostUserConfig() = 0;
    virtual ZOA_ConfigObj* HostParams() = 0;
    // The search engine whose status rows the status panes show; null when there is none.
    virtual ZUM_ProcManager* HostProcess() = 0;

    // The id of the current profile; -1 when none is current.
    virtual int HostCurrentProfileId() = 0;
    virtual void HostSetCurrentProfileId(int id) = 0;
    virtual int HostSearchRunning() = 0;
    // 1 when no search runs any more (none ran, or the user agreed to stop it), 0 when it still runs.
    virtual int HostStopSearchIfRunning() = 0;
    // Queues a run of the profile with the search dialog shown. 1.
    virtual int HostRunProfile(uint32_t id) = 0;
};

} // namespace norv
