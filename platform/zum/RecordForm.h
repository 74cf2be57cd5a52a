// Shared pieces of the configuration-object forms of the platform's small records and their lists.
//
// A list is written as one child object per item, in list order. A child is named by the item's
// name when it has a non-empty one, else by its decimal item id; readers never rely on that name:
// the item id and name travel in the fields "ItemId" and "ItemName" of the child, beside the
// element's own fields. Plain fields of the list object itself (a list's own values) are skipped
// when the items are read.
#pragma once

#include "ZOA_ConfigObj.h"
#include "ZOA_List.h"
#include "ZOA_Text.h"

#include <cstring>
#include <string>

namespace norv {

inline constexpr const char* kRecordItemId = "ItemId";
inline constexpr const char* kRecordItemName = "ItemName";

// Copies a text field into a fixed buffer, cut at a whole UTF-8 character and terminated. An
// absent field (or a child object of that name) leaves the buffer as it was.
inline void ReadRecordText(ZOA_ConfigObj* obj, const char* name, char* buffer, size_t capacity) {
    ZOA_Field* field = nullptr;
    if (!obj->GetFieldByName(name, &field) || field->IsObject()) return;
    CopyText(buffer, capacity, field->GetValue() ? field->GetValue() : "");
}

// Destroys every element of a list that owns its elements, then empties the list (which also
// sets its next item id back to the first one).
template <class T> void DestroyRecordElements(ZOA_List<T*>& list) {
    for (ZOA_ListItem<T*>& item : list) {
        T* element = item.GetData();
        item.SetData(nullptr);
        ZOA_Destroy(element);
    }
    list.ZOA_List<T*>::Clear();
}

template <class T> std::string RecordChildName(const ZOA_ListItem<T>& item) {
    const char* name = item.GetName();
    return name && *name ? std::string(name) : std::to_string(item.GetId());
}

// Writes one child per item; write(element, child) adds the element's fields. 0 when a child or
// field cannot be added or write fails; the children written before stay.
template <class T, class WriteFn>
int WriteRecordList(const ZOA_List<T*>& list, ZOA_ConfigObj* obj, WriteFn write) {
    for (const ZOA_ListItem<T*>& item : list) {
        ZOA_ConfigObj* child = obj->AddConfigObj(RecordChildName(item).c_str());
        if (!child || !child->AddField(kRecordItemId, item.GetId())) return 0;
        if (item.GetName() && !child->AddField(kRecordItemName, item.GetName())) return 0;
        if (!item.GetData() || !write(item.GetData(), child)) return 0;
    }
    return 1;
}

// Appends one element per child object, in order: make() gives a new element (null or not valid
// fails), read(element, child) fills it. On failure the element being read is destroyed and 0 is
// returned; the elements read before stay in the list (the caller empties it).
template <class T, class MakeFn, class ReadFn>
int ReadRecordList(ZOA_List<T*>& list, ZOA_ConfigObj* obj, MakeFn make, ReadFn read) {
    for (ZOA_Field* field = obj->GetHead(); field; field = field->GetNext()) {
        if (!field->IsObject()) continue;
        ZOA_ConfigObj* child = static_cast<ZOA_ConfigObj*>(field);
        T* element = make();
        if (!element || !element->IsValid() || !read(element, child)) {
            ZOA_Destroy(element);
            return 0;
        }
        uint32_t id = ZOA_NO_ID;
        child->GetField(kRecordItemId, &id);
        ZOA_Field* nameField = nullptr;
        const char* name = nullptr;
        if (child->GetFieldByName(kRecordItemName, &nameField) && !nameField->IsObject())
            name = nameField->GetValue() ? nameField->GetValue() : "";
        if (!list.AddItemToTail(element, name, id)) {
            element->Destroy();
            return 0;
        }
    }
    return 1;
}

} // namespace norv
