// Picks network shares from an enumeration as a tree: each server or NAS device found, with its
// shares under it. A server row checks or unchecks all its shares.
#pragma once

#include "zumgui/network/ZOA_SharesDlg.h"

class ZOA_NetworkDlg : public ZOA_SharesDlg {
public:
    ZOA_NetworkDlg(QWidget* parent, ZUM_Config* config, ZUM_ConfigUser* user, ZOA_NetEnumManager* manager,
                   const char* icon, const char* buttonText, const char* title);

protected:
    void FillRows() override;
};
