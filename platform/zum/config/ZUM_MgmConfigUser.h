// A user configuration for programs that only manage a configuration (no commands, no
// shortcuts of their own): the platform part with every product question answered neutrally.
#pragma once

#include "zum/config/ZUM_ConfigUser.h"

class ZUM_MgmConfigUser : public ZUM_ConfigUser {
public:
    ZUM_MgmConfigUser(ZUM_Config* config, ZOA_ConfigObj* params) : ZUM_ConfigUser(config, params) {}

    int InitDefConfig(ZUM_Config*) override { return 1; }
    int ValidateShortcuts(uint32_t, int) override { return 1; }
    uint32_t GetCommandCount() override { return 0; }
    const char* GetKeyDescription(uint32_t) override { return ""; }
};
