/*
 * Writes lists of 32-bit values as child objects and reads them back. Both directions use the item
 * helpers of the header, and a reader takes the id from the "Id" field, not from the child's name.
 */
#include "zum/records/RecordForm.h"

namespace norv {

int SerializeIdList(ZOA_ConfigObj* obj, const char* name, const ZOA_List<uint32_t>& list) {
    if (!obj) return 0;
    ZOA_ConfigObj* child = obj->AddConfigObj(name);
    if (!child) return 0;
    uint32_t position = 0;
    auto childName = [&position](const ZOA_ListItem<uint32_t>& item) {
        // The position advances for items with an id too: ids 7, none, 9 give the names "7", "1",
        // "9".
        uint32_t key = item.GetId() != ZOA_NO_ID ? item.GetId() : position;
        ++position;
        return std::to_string(key);
    };
    return WriteItemChildren(list, child, childName,
                             [](const ZOA_ListItem<uint32_t>& item, ZOA_ConfigObj* entry) {
                                 if (!entry->AddField("Value", item.GetData())) return false;
                                 if (item.GetId() != ZOA_NO_ID && !entry->AddField("Id", item.GetId()))
                                     return false;
                                 // A null name writes no field, while an empty one is stored.
                                 return !item.GetName() || entry->AddField("Name", item.GetName());
                             });
}

int DeserializeIdList(ZOA_ConfigObj* obj, const char* name, ZOA_List<uint32_t>* list) {
    if (!obj || !list) return 0;
    list->Clear();
    ZOA_ConfigObj* child = nullptr;
    if (!obj->GetField(name, &child)) return 1;
    return ReadItemChildren(child, true, [list](ZOA_ConfigObj* entry) {
        // An entry without "Value" reads as 0, and one without "Id" keeps ZOA_NO_ID.
        uint32_t value = 0, id = ZOA_NO_ID;
        entry->GetField("Value", &value);
        entry->GetField("Id", &id);
        ZOA_Field* itemName = PlainRecordField(entry, "Name");
        if (!list->AddItemToTail(value, itemName ? itemName->GetValue() : nullptr, id)) return false;
        // Ids handed out later must not repeat one read here.
        if (id != ZOA_NO_ID && id >= list->GetNextItemId()) list->SetNextItemId(id + 1);
        return true;
    });
}

} // namespace norv
