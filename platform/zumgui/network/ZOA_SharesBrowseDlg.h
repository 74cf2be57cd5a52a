// Picks network shares of an enumeration to add to a profile's inputs: the share list of
// ZOA_SharesDlg, handing out the chosen share paths as directory inputs.
#pragma once

#include "zumgui/network/ZOA_SharesDlg.h"

#include <cstdint>

class ZOA_SharesBrowseDlg : public ZOA_SharesDlg {
public:
    ZOA_SharesBrowseDlg(QWidget* parent, ZUM_Config* config, ZUM_ConfigUser* user,
                        ZOA_NetEnumManager* manager);

    using ZOA_SharesDlg::GetSelectedShares;
    // Appends each checked share as an item named by its path with the value 0 (a directory). 1.
    int GetSelectedShares(ZOA_List<uint32_t>* paths);
};
