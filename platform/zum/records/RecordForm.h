// The configuration-object forms of the platform's small records and of their lists.
//
// A list is written as one child object per item, in list order, carrying the item's id and name
// beside its value. Readers never rely on the children's names. Two forms:
// - A record list (users, drives, shares, sounds, jobs, monitors, plug-ins, shortcuts): the child
//   is named by the item's name when it has a non-empty one, else by its decimal item id, and holds
//   "ItemId", "ItemName" (absent without a name), then the element's own fields. Plain fields of
//   the list object itself (a list's own values) are skipped when the items are read.
// - An id list (a ZOA_List<uint32_t>: command ids, shares): the child object `name` holds one child
//   per item, named by the item's decimal id (by its position when it has none), with the fields
//   "Value" (32-bit), "Id" (32-bit, absent for an item without id) and "Name" (text, absent without
//   name). A plain field among the items makes the list malformed.
#pragma once

#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_List.h"
#include "zoa/text/ZOA_Text.h"

#include <cstring>
#include <string>

namespace norv {

inline constexpr const char* kRecordItemId = "ItemId";
inline constexpr const char* kRecordItemName = "ItemName";

// The plain field `name` of obj, or null when it is absent or a child object.
inline ZOA_Field* PlainRecordField(ZOA_ConfigObj* obj, const char* name) {
    ZOA_Field* field = nullptr;
    return obj->GetFieldByName(name, &field) && !field->IsObject() ? field : nullptr;
}

// Copies a text field into a fixed buffer, cut at a whole UTF-8 character and terminated. An
// absent field (or a child object of that name) leaves the buffer as it was.
inline void ReadRecordText(ZOA_ConfigObj* obj, const char* name, char* buffer, size_t capacity) {
    if (ZOA_Field* field = PlainRecordField(obj, name))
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

// Adds one child object per item, in list order, named childName(item); fill(item, child) adds its
// fields. 0 when a child cannot be added or fill fails; the children written before stay.
template <class T, class NameFn, class FillFn>
int WriteItemChildren(const ZOA_List<T>& list, ZOA_ConfigObj* obj, NameFn childName, FillFn fill) {
    for (const ZOA_ListItem<T>& item : list) {
        ZOA_ConfigObj* child = obj->AddConfigObj(childName(item).c_str());
        if (!child || !fill(item, child)) return 0;
    }
    return 1;
}

// Calls read(child) for every child object of obj, in order, until one fails (0). A plain field
// between them is skipped, or fails when strict.
template <class ReadFn> int ReadItemChildren(ZOA_ConfigObj* obj, bool strict, ReadFn read) {
    for (ZOA_Field* field = obj->GetHead(); field; field = field->GetNext()) {
        if (!field->IsObject()) {
            if (strict) return 0;
            continue;
        }
        if (!read(static_cast<ZOA_ConfigObj*>(field))) return 0;
    }
    return 1;
}

// Writes one child per item; write(element, child) adds the element's fields. 0 when a child or
// field cannot be added or write fails; the children written before stay.
template <class T, class WriteFn>
int WriteRecordList(const ZOA_List<T*>& list, ZOA_ConfigObj* obj, WriteFn write) {
    return WriteItemChildren(list, obj, RecordChildName<T*>,
                             [&](const ZOA_ListItem<T*>& item, ZOA_ConfigObj* child) {
                                 if (!child->AddField(kRecordItemId, item.GetId())) return false;
                                 if (item.GetName() && !child->AddField(kRecordItemName, item.GetName()))
                                     return false;
                                 return item.GetData() && write(item.GetData(), child);
                             });
}

// Appends one element per child object, in order: make() gives a new element (null or not valid
// fails), read(element, child) fills it. On failure the element being read is destroyed and 0 is
// returned; the elements read before stay in the list (the caller empties it).
template <class T, class MakeFn, class ReadFn>
int ReadRecordList(ZOA_List<T*>& list, ZOA_ConfigObj* obj, MakeFn make, ReadFn read) {
    return ReadItemChildren(obj, false, [&](ZOA_ConfigObj* child) {
        T* element = make();
        if (!element || !element->IsValid() || !read(element, child)) {
            ZOA_Destroy(element);
            return false;
        }
        uint32_t id = ZOA_NO_ID;
        child->GetField(kRecordItemId, &id);
        ZOA_Field* nameField = PlainRecordField(child, kRecordItemName);
        const char* name = nameField ? (nameField->GetValue() ? nameField->GetValue() : "") : nullptr;
        if (!list.AddItemToTail(element, name, id)) {
            element->Destroy();
            return false;
        }
        return true;
    });
}

// The id-list form of `list` as the child `name` of obj. 1, or 0 when the child or a field cannot
// be added.
int SerializeIdList(ZOA_ConfigObj* obj, const char* name, const ZOA_List<uint32_t>& list);
// Empties the list, then appends the items of the child `name`; without that child the list stays
// empty and the result is 1. The list's next item id ends above every id read. 0 on a malformed
// child (a plain field in place of an item) or without memory; the items read so far stay.
int DeserializeIdList(ZOA_ConfigObj* obj, const char* name, ZOA_List<uint32_t>* list);

} // namespace norv
