// The installed classification plug-in modules: item name = module name, item id = module id.
// The list owns its descriptions; it is copied only through SetContent/Clone.
#pragma once

#include "zum/records/OwningRecordList.h"
#include "zum/records/ZOA_ClsModuleInfo.h"

class ZOA_ClsModuleList : public norv::OwningRecordList<ZOA_ClsModuleList, ZOA_ClsModuleInfo> {
public:
    ZOA_ClsModuleList() = default;

    int IsModuleExists(const char* name) const { return name && GetListItem(name) ? 1 : 0; }
    int GetModule(const char* name, ZOA_ClsModuleInfo** out) const { return name ? GetItem(name, out) : 0; }
    // Appends a description named by its module name with its module id; owned on success.
    int AddModule(ZOA_ClsModuleInfo* module);
    // Takes the description of that name off the list and destroys it. 0 when there is none.
    int RemoveModule(const char* name);

    // One child per module; Deserialize empties the list first (empty again after a bad child).
    int Serialize(ZOA_ConfigObj* obj) const;
    int Deserialize(ZOA_ConfigObj* obj);
};
