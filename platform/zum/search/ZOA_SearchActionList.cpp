/*
 * Keeps the list the owner of its actions: AddAction stores a copy, and Deserialize builds new
 * actions from the stored children. A failed load ends with an empty list, not a partial one.
 */
#include "zum/search/ZOA_SearchActionList.h"

#include <new>

uint32_t ZOA_SearchActionList::GetTriggeredActionCount(uint32_t n) const {
    uint32_t count = 0;
    for (const ZOA_ListItem<ZOA_SearchAction*>& item : *this) {
        const ZOA_SearchAction* action = item.GetData();
        if (action && action->GetEnable() && action->GetActionTrigger() >= n) ++count;
    }
    return count;
}

int ZOA_SearchActionList::AddAction(const ZOA_SearchAction* action, ZOA_SearchAction** out) {
    if (!action) return 0;
    auto* copy = new (std::nothrow) ZOA_SearchAction(*action);
    if (!copy) return 0;
    uint32_t id = ZOA_NO_ID;
    if (!AddItemToTail(copy, &id)) {
        // The list did not take the copy, so it is still this method's to destroy.
        copy->Destroy();
        return 0;
    }
    // The list still owns the copy handed out here; on failure *out is left untouched.
    if (out) *out = copy;
    return 1;
}

int ZOA_SearchActionList::Serialize(ZOA_ConfigObj* obj) const {
    if (!obj) return 0;
    return norv::WriteRecordList(*this, obj, [](const ZOA_SearchAction* action, ZOA_ConfigObj* child) {
        return action->Serialize(child) != 0;
    });
}

int ZOA_SearchActionList::Deserialize(ZOA_ConfigObj* obj) {
    ClearAll();
    if (!obj) return 0;
    // Each child is read into a fresh action, so a field it lacks gets the default, such as
    // enabled with trigger 0.
    const int ok = norv::ReadRecordList(
        *this, obj, [] { return new (std::nothrow) ZOA_SearchAction(); },
        [](ZOA_SearchAction* action, ZOA_ConfigObj* child) { return action->Deserialize(child) != 0; });
    if (!ok) ClearAll();
    return ok;
}
