// A window for the side bar in tests: real product and user configurations (with the default
// profile), a plain widget as the window, and a search that is only a flag.
#pragma once

#include "dialogs/panes/SideBarHost.h"
#include "model/ZOA_DupConfigUser.h"
#include "zum/config/ZUM_Config.h"

#include <QWidget>

#include <vector>

namespace norv::test {

class SideBarTestHost : public norv::SideBarHost {
public:
    SideBarTestHost() { user.InitDefConfig(&config); }

    QWidget* HostWindow() override { return &window; }
    ZUM_Config* HostConfig() override { return &config; }
    ZOA_DupConfigUser* HostUserConfig() override { return &user; }
    ZOA_ConfigObj* HostParams() override { return nullptr; }
    ZUM_ProcManager* HostProcess() override { return nullptr; }
    int HostCurrentProfileId() override { return current; }
    void HostSetCurrentProfileId(int id) override { current = id; }
    int HostSearchRunning() override { return running; }
    int HostStopSearchIfRunning() override {
        ++stopQuestions;
        if (running && stopAnswer) running = 0;
        return running ? 0 : 1;
    }
    int HostRunProfile(uint32_t id) override {
        runs.push_back(id);
        return 1;
    }

    ZUM_Config config{ZUM_PRODUCT_DESKTOP};
    ZOA_DupConfigUser user{&config, nullptr};
    QWidget window;
    int current = -1;
    int running = 0;
    int stopAnswer = 1;
    int stopQuestions = 0;
    std::vector<uint32_t> runs;
};

} // namespace norv::test
