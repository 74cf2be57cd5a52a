// The configuration-object form of a ZOA_List<uint32_t> (id lists, inputs, shares): a child object
// named `name`, holding one child per item in list order, named by the item's decimal id (by its
// position when it has none), with the fields
//   "Value" (32-bit), "Id" (32-bit, absent for an item without id), "Name" (text, absent without name).
// Readers do not rely on the children's names.
#pragma once

#include "ZOA_List.h"

class ZOA_ConfigObj;

namespace norv {

// 1, or 0 when the child or a field cannot be added.
int SerializeIdList(ZOA_ConfigObj* obj, const char* name, const ZOA_List<uint32_t>& list);
// Empties the list, then appends the items of the child `name`; without that child the list
// stays empty and the result is 1. The list's next item id ends above every id read. 0 on a malformed child
// (a plain field in place of an item) or without memory; the items read so far stay.
int DeserializeIdList(ZOA_ConfigObj* obj, const char* name, ZOA_List<uint32_t>* list);

} // namespace norv
