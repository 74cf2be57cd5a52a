/*
 * Hands out the checked shares as path items of value 0. The share overload runs first and so also
 * sets each listed share's selection flag; a failed append returns 0 with the earlier paths left
 * in the list.
 */
#include "zumgui/network/ZOA_SharesBrowseDlg.h"

#include "zum/net/ZOA_NetEnumManager.h"

ZOA_SharesBrowseDlg::ZOA_SharesBrowseDlg(QWidget* parent, ZUM_Config* config, ZUM_ConfigUser* user,
                                         ZOA_NetEnumManager* manager)
    : ZOA_SharesDlg(parent, config, user, manager, ":/images/add_blue_16px.png", "Add",
                    "Add Network Shares") {}

int ZOA_SharesBrowseDlg::GetSelectedShares(ZOA_List<uint32_t>* paths) {
    if (!paths) return 0;
    ZOA_List<ZOA_NetEnumShare*> shares(0);
    if (!GetSelectedShares(&shares)) return 0;
    for (ZOA_ListItem<ZOA_NetEnumShare*>& item : shares)
        if (!paths->AddItemToTail(0, item.GetData()->GetPath())) return 0;
    return 1;
}
