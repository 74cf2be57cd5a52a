/*
 * Moves module descriptions in and out of an owning list, and hands the per-item work of storing
 * to small lambdas passed to the shared record-list helpers.
 */
#include "zum/records/ZOA_ClsModuleList.h"

#include "zoa/core/ZOA_Report.h"

int ZOA_ClsModuleList::AddModule(ZOA_ClsModuleInfo* module) {
    if (!module) return 0;
    return AddItemToTail(module, module->GetModuleName(), module->GetModuleId());
}

int ZOA_ClsModuleList::RemoveModule(const char* name) {
    ZOA_ListItem<ZOA_ClsModuleInfo*>* item = name ? GetListItem(name) : nullptr;
    if (!item) return 0;
    // Taken out before the item is deleted, because the item is gone afterwards and the
    // description still has to be destroyed.
    ZOA_ClsModuleInfo* module = item->GetData();
    DeleteListItem(item);
    ZOA_Destroy(module);
    return 1;
}

int ZOA_ClsModuleList::Serialize(ZOA_ConfigObj* obj) const {
    if (!obj) return 0;
    return norv::WriteRecordList(*this, obj, [](const ZOA_ClsModuleInfo* module, ZOA_ConfigObj* child) {
        return module->Serialize(child);
    });
}

int ZOA_ClsModuleList::Deserialize(ZOA_ConfigObj* obj) {
    // Runs before the null check, so a null object also leaves an empty list.
    ClearAll();
    if (!obj) return 0;
    int ok = norv::ReadRecordList(
        *this, obj, [] { return new (std::nothrow) ZOA_ClsModuleInfo(); },
        [](ZOA_ClsModuleInfo* module, ZOA_ConfigObj* child) { return module->Deserialize(child); });
    if (!ok) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_ClsModuleList::Deserialize: Cannot read plug-in module description");
        ClearAll();
    }
    return ok;
}
