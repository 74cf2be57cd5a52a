/*
 * Adds each share of the given list as a top-level row through the base class's AddShareRow. The
 * list is not owned, and a null list adds no rows.
 */
#include "zumgui/network/ZOA_NetSharesDlg.h"

#include "zum/net/ZOA_NetEnumManager.h"

ZOA_NetSharesDlg::ZOA_NetSharesDlg(QWidget* parent, ZOA_NetEnumManager* manager,
                                   ZOA_List<ZOA_NetEnumShare*>* shares)
    : ZOA_SharesDlg(parent, nullptr, nullptr, manager, ":/images/add_blue_16px.png", "Add",
                    "Select Network Shares"),
      m_shares(shares) {}

void ZOA_NetSharesDlg::FillRows() {
    if (!m_shares) return;
    for (ZOA_ListItem<ZOA_NetEnumShare*>& item : *m_shares)
        AddShareRow(nullptr, item.GetData());
}
