// The actions of a file-search command, in order; item id = the action's id. The list owns its
// actions (OwningRecordList): copies go through the stored form (SetContent, Clone).
//
// Stored form: one child per action (RecordForm.h, record list), each with "ItemId" and the
// action's own fields.
#pragma once

#include "zum/records/OwningRecordList.h"
#include "zum/search/ZOA_SearchAction.h"

class ZOA_SearchActionList : public norv::OwningRecordList<ZOA_SearchActionList, ZOA_SearchAction> {
public:
    // The enabled actions whose trigger value is at least n.
    uint32_t GetTriggeredActionCount(uint32_t n) const;

    // A copy of the action appended with the next item id; *out (may be null) gets the copy.
    // 0 for a null action or without memory.
    int AddAction(const ZOA_SearchAction* action, ZOA_SearchAction** out = nullptr);

    // Appends one child per action; 0 for a null object or when a child cannot be written.
    int Serialize(ZOA_ConfigObj* obj) const;
    // Replaces the actions with those of the object's children. 0 (list empty) for a null object
    // or without memory.
    int Deserialize(ZOA_ConfigObj* obj);
};
