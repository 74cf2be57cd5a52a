// First-in first-out queue on a list: Push adds at the head, Pop takes from the tail.
// Not thread-safe by itself (ZOA_DataQueue guards one). Never frees the elements it carries.
#pragma once

#include "zoa/core/ZOA_List.h"

template <class T> class ZOA_Queue : public ZOA_List<T> {
public:
    ZOA_Queue() : ZOA_List<T>(0) {}

    // 1 stored, 0 when the item cannot be allocated.
    virtual int Push(T element) { return this->AddItemToHead(element); }
    // 1 with the oldest element taken, 0 when the queue is empty.
    virtual int Pop(T* element) {
        ZOA_ListItem<T>* tail = this->GetTail();
        if (!tail) return 0;
        if (element) *element = tail->GetData();
        return this->DeleteListItem(tail);
    }
};
