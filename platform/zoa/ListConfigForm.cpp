/*
 * Stores a list of 32-bit values as nested configuration objects and rebuilds it from them.
 * Writing adds one child per item with its value and, where present, its id and name; reading
 * walks those children in order and restores the same items. The field names are the contract
 * between both directions.
 */
#include "ListConfigForm.h"

#include "ZOA_ConfigObj.h"

#include <string>

namespace norv {

int SerializeIdList(ZOA_ConfigObj* obj, const char* name, const ZOA_List<uint32_t>& list) {
    if (!obj) return 0;
    ZOA_ConfigObj* child = obj->AddConfigObj(name);
    if (!child) return 0;
    uint32_t position = 0;
    for (const ZOA_ListItem<uint32_t>& item : list) {
        // Items without an id are named by position: ids 7, none, 9 give the children "7", "1" and
        // "9".
        uint32_t key = item.GetId() != ZOA_NO_ID ? item.GetId() : position;
        ++position;
        ZOA_ConfigObj* entry = child->AddConfigObj(std::to_string(key).c_str());
        if (!entry || !entry->AddField("Value", item.GetData())) return 0;
        if (item.GetId() != ZOA_NO_ID && !entry->AddField("Id", item.GetId())) return 0;
        if (item.GetName() && !entry->AddField("Name", item.GetName())) return 0;
    }
    return 1;
}

int DeserializeIdList(ZOA_ConfigObj* obj, const char* name, ZOA_List<uint32_t>* list) {
    if (!obj || !list) return 0;
    list->Clear();
    ZOA_ConfigObj* child = nullptr;
    if (!obj->GetField(name, &child)) return 1;
    for (ZOA_Field* field = child->GetHead(); field; field = field->GetNext()) {
        if (!field->IsObject()) return 0;
        auto* entry = static_cast<ZOA_ConfigObj*>(field);
        uint32_t value = 0, id = ZOA_NO_ID;
        entry->GetField("Value", &value);
        entry->GetField("Id", &id);
        ZOA_Field* itemName = nullptr;
        // A "Name" that is itself an object counts as no name.
        const char* text = entry->GetFieldByName("Name", &itemName) && !itemName->IsObject()
                               ? itemName->GetValue()
                               : nullptr;
        if (!list->AddItemToTail(value, text, id)) return 0;
        // Ids handed out later must not repeat one read here.
        if (id != ZOA_NO_ID && id >= list->GetNextItemId()) list->SetNextItemId(id + 1);
    }
    return 1;
}

} // namespace norv
