// A free-standing list of fields linked through the fields' own next/previous links. The list
// owns its fields: deleting an item or the list deletes them. A field is in one list at a time.
#pragma once

#include "zoa/config/ZOA_Field.h"

class ZOA_FieldList : public ZOA_Object {
public:
    ZOA_FieldList();
    ~ZOA_FieldList() override;

    // Adds return 0 for a null field or one already in a list.
    int AddItemToHead(ZOA_Field* field);
    int AddItemToTail(ZOA_Field* field);
    int InsertItemBefore(ZOA_Field* field, ZOA_Field* anchor);
    int InsertItemAfter(ZOA_Field* field, ZOA_Field* anchor);

    int GetHeadItem(ZOA_Field** out) const;
    // First field of that name (exact, case-sensitive).
    int GetItem(const char* name, ZOA_Field** out) const;
    ZOA_Field* GetListItem(const char* name) const;
    int GetItemByPos(uint32_t pos, ZOA_Field** out) const;
    ZOA_Field* GetListItemByPos(uint32_t pos) const;
    // Null when pos is not below the count.
    const char* GetNameByPos(uint32_t pos) const;
    // 1 when a field has that non-empty name.
    int IsItemValid(const char* name) const;

    // Unlink and delete.
    int DeleteHeadItem();
    int DeleteTailItem();
    int DeleteItem(const char* name);
    int DeleteItemByPos(uint32_t pos);
    int DeleteListItem(ZOA_Field* field);

    // Unlink without deleting; the caller owns the field from then on.
    int RemoveItem(const char* name);
    int RemoveListItem(ZOA_Field* field);

    // 1 also when the field is already where it should go.
    int MoveItemToHead(const char* name);
    int MoveItemToTail(const char* name);
    int MoveItemUp(const char* name);
    int MoveItemDown(const char* name);

    // Deletes every field; returns 1.
    int Clear();

    ZOA_Field* GetHead() const { return m_head; }
    ZOA_Field* GetTail() const { return m_tail; }
    uint32_t GetCount() const { return m_count; }

private:
    bool Contains(const ZOA_Field* field) const;
    bool IsFree(const ZOA_Field* field) const;
    void LinkBefore(ZOA_Field* field, ZOA_Field* anchor);
    void LinkAfter(ZOA_Field* field, ZOA_Field* anchor);
    void Unlink(ZOA_Field* field);

    ZOA_Field* m_head = nullptr;
    ZOA_Field* m_tail = nullptr;
    uint32_t m_count = 0;
};
