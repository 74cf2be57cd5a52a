// Elements keyed by a name, spread over 256 bucket lists; bucket = the sum of the name's bytes
// (as unsigned bytes) modulo 256. Walking the buckets 0..255, each from head to tail, gives the
// order callers rely on; lookups go through an index and cost O(1), with the first item of the
// name in bucket order winning. Names compare exactly and case-sensitively.
//
// Items reached through the table may be read but must not be renamed, re-keyed or relinked:
// the index keys on them. The table never frees the elements; no locking inside.
#pragma once

#include "zoa/core/ZOA_HashBuckets.h"
#include "zoa/core/ZOA_Object.h"

template <class T> class ZOA_NameHashTable : public ZOA_Object {
public:
    static constexpr uint32_t BucketCount = 256;

    ZOA_NameHashTable() { m_valid = 1; }

    static uint32_t GetBucketIndex(const char* name) {
        uint8_t sum = 0;
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p)
            sum = static_cast<uint8_t>(sum + *p);
        return sum;
    }

    // Appends the element under the name at the tail of its bucket (item id ZOA_NO_ID); hands out
    // the new item when itemOut is not null. 1, or 0 for a null name or a failed allocation.
    int AddItem(T element, const char* name, ZOA_ListItem<T>** itemOut = nullptr) {
        if (!name) return 0;
        ZOA_ListItem<T>* item = m_table.Add(GetBucketIndex(name), element, name, ZOA_NO_ID);
        if (item && itemOut) *itemOut = item;
        return item ? 1 : 0;
    }
    // The element of the first item with the name; 0 when none.
    int GetItem(const char* name, T* out) const {
        ZOA_ListItem<T>* item = GetListItem(name);
        if (item && out) *out = item->GetData();
        return item ? 1 : 0;
    }
    ZOA_ListItem<T>* GetListItem(const char* name) const { return name ? m_table.Find(name) : nullptr; }
    // The next item with the same name as the given one, in bucket order; null when none.
    ZOA_ListItem<T>* GetNextListItem(const ZOA_ListItem<T>* item) const { return m_table.FindNext(item); }
    // Deletes the first item with the name (never the element); 0 when none.
    int DeleteItem(const char* name) { return name ? m_table.Delete(GetBucketIndex(name), name) : 0; }
    // Deletes every bucket list.
    void Clear() { m_table.Clear(); }

    // The bucket's list, or null while no element has fallen into it.
    const ZOA_List<T>* GetBucket(uint32_t index) const { return m_table.Bucket(index); }
    // Buckets that have a list; they keep it when emptied by deletes, until Clear.
    uint32_t GetUsedBuckets() const { return m_table.UsedBuckets(); }
    // Items in all buckets.
    uint32_t GetItemCount() const { return m_table.ItemCount(); }

private:
    norv::HashBuckets<T, norv::HashNameKey, BucketCount> m_table;
};
