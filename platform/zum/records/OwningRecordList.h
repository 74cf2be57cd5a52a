// Base of the platform's record lists that own their elements (users, drives, shares, sounds,
// jobs, monitors, plug-in descriptions): the list destroys its elements in ClearAll, Clear and its
// destructor. Such a list is never copied member by member (the items would be shared and freed
// twice): SetContent and Clone copy through the configuration-object form of Derived, whose
// Serialize(ZOA_ConfigObj*) const and Deserialize(ZOA_ConfigObj*) they call.
//
// Remove single elements only through the derived list's own operations or after taking the
// element out (DeleteItem(id, &element), then Destroy it): the base list's delete operations free
// the item, not the element.
#pragma once

#include "zum/records/RecordForm.h"

#include <new>

namespace norv {

template <class Derived, class T> class OwningRecordList : public ZOA_List<T*> {
public:
    OwningRecordList() = default;
    ~OwningRecordList() override { ClearAll(); }

    // Destroys every element and empties the list; returns 1.
    int ClearAll() {
        DestroyRecordElements<T>(*this);
        return 1;
    }
    int Clear() { return ClearAll(); }

    // Replaces the elements with copies of the other list's; 0 (and an empty list) when the copy
    // fails.
    int SetContent(const Derived* other) {
        if (!other) return 0;
        if (other == this) return 1;
        ZOA_ConfigObj form("Copy");
        if (!other->Serialize(&form)) {
            ClearAll();
            return 0;
        }
        return static_cast<Derived*>(this)->Deserialize(&form);
    }
    // A new copy, or null; the caller owns it.
    Derived* Clone() const {
        Derived* copy = new (std::nothrow) Derived();
        if (!copy) return nullptr;
        if (!copy->IsValid() || !copy->SetContent(static_cast<const Derived*>(this))) {
            copy->Destroy();
            return nullptr;
        }
        return copy;
    }
};

} // namespace norv
