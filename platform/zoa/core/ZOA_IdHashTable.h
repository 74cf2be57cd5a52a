// Elements keyed by a 32-bit id, spread over 1024 bucket lists; bucket = id & 0x3FF. Walking the
// buckets 0..1023, each from head to tail, gives the order callers rely on; lookups go through an
// index and cost O(1), with the first item of the id in bucket order winning.
//
// Items reached through the table may be read but must not get another id or be relinked: the
// index keys on them. The table never frees the elements; no locking inside.
#pragma once

#include "zoa/core/ZOA_HashBuckets.h"
#include "zoa/core/ZOA_Object.h"

template <class T> class ZOA_IdHashTable : public ZOA_Object {
public:
    static constexpr uint32_t BucketCount = 1024;

    ZOA_IdHashTable() { m_valid = 1; }

    static uint32_t GetBucketIndex(uint32_t id) { return id & 0x3FF; }

    // Appends the element under the id at the tail of its bucket (no item name); hands out the
    // new item when itemOut is not null. 1, or 0 when an allocation failed.
    int AddItem(T element, uint32_t id, ZOA_ListItem<T>** itemOut = nullptr) {
        ZOA_ListItem<T>* item = m_table.Add(GetBucketIndex(id), element, nullptr, id);
        if (item && itemOut) *itemOut = item;
        return item ? 1 : 0;
    }
    // The element of the first item with the id; 0 when none.
    int GetItem(uint32_t id, T* out) const {
        ZOA_ListItem<T>* item = GetListItem(id);
        if (item && out) *out = item->GetData();
        return item ? 1 : 0;
    }
    ZOA_ListItem<T>* GetListItem(uint32_t id) const { return m_table.Find(id); }
    // The next item with the same id as the given one, in bucket order; null when none.
    ZOA_ListItem<T>* GetNextListItem(const ZOA_ListItem<T>* item) const { return m_table.FindNext(item); }
    // Deletes the first item with the id (never the element); 0 when none.
    int DeleteItem(uint32_t id) { return m_table.Delete(GetBucketIndex(id), id); }
    // Deletes every bucket list.
    void Clear() { m_table.Clear(); }

    // The bucket's list, or null while no element has fallen into it.
    const ZOA_List<T>* GetBucket(uint32_t index) const { return m_table.Bucket(index); }
    // Buckets that have a list; they keep it when emptied by deletes, until Clear.
    uint32_t GetUsedBuckets() const { return m_table.UsedBuckets(); }
    // Items in all buckets.
    uint32_t GetItemCount() const { return m_table.ItemCount(); }

private:
    norv::HashBuckets<T, norv::HashIdKey, BucketCount> m_table;
};
