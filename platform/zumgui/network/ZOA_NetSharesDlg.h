// Picks from a given list of shares of an enumeration (the shares of named servers): accepting
// sets the selection flag of every listed share to its row's state.
#pragma once

#include "zumgui/network/ZOA_SharesDlg.h"

class ZOA_NetSharesDlg : public ZOA_SharesDlg {
public:
    ZOA_NetSharesDlg(QWidget* parent, ZOA_NetEnumManager* manager, ZOA_List<ZOA_NetEnumShare*>* shares);

protected:
    void FillRows() override;

private:
    ZOA_List<ZOA_NetEnumShare*>* m_shares;
};
