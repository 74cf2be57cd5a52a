// Shared core of ZOA_NameHashTable and ZOA_IdHashTable: a fixed array of bucket lists, created on
// first use, whose order is what callers walk, plus an index beside them so that a lookup costs
// O(1) however long a bucket grows.
//
// The index maps each key to the chain of its items in bucket order (first, last, and a link from
// an item to the next item with the same key, kept only for repeated keys). Items are only ever
// appended at a bucket's tail and only the first item of a key is deleted, so "first match in
// bucket order" is exactly the chain's first item.
#pragma once

#include "zoa/core/ZOA_List.h"

#include <array>
#include <memory>
#include <new>
#include <string_view>
#include <unordered_map>

namespace norv {

// Keys as the index sees them: a name (pointing into the item's own name copy) or an id.
struct HashNameKey {
    using Key = std::string_view;
    template <class ItemT> static Key Of(const ItemT& item) { return item.GetName(); }
};
struct HashIdKey {
    using Key = uint32_t;
    template <class ItemT> static Key Of(const ItemT& item) { return item.GetId(); }
};

template <class T, class KeyOf, uint32_t N> class HashBuckets {
public:
    using Item = ZOA_ListItem<T>;
    using List = ZOA_List<T>;
    using Key = typename KeyOf::Key;

    HashBuckets() = default;
    ~HashBuckets() { Clear(); }
    HashBuckets(const HashBuckets&) = delete;
    HashBuckets& operator=(const HashBuckets&) = delete;

    // Appends an item (name may be null, id as given) at the tail of the bucket; null on failure.
    Item* Add(uint32_t bucket, T element, const char* name, uint32_t id) {
        std::unique_ptr<List>& list = m_buckets[bucket];
        if (!list) {
            list.reset(new (std::nothrow) List(0));
            if (!list) return nullptr;
            ++m_used;
        }
        if (!list->AddItemToTail(element, name, id)) return nullptr;
        Item* item = list->GetTail();
        try {
            auto [chain, added] = m_index.try_emplace(KeyOf::Of(*item), Chain{item, item});
            if (!added) {
                m_nextSame.emplace(chain->second.last, item);
                chain->second.last = item;
            }
        } catch (const std::bad_alloc&) {
            list->DeleteListItem(item);
            return nullptr;
        }
        ++m_items;
        return item;
    }

    Item* Find(const Key& key) const {
        auto chain = m_index.find(key);
        return chain == m_index.end() ? nullptr : chain->second.first;
    }
    // The next item with the same key, in bucket order.
    Item* FindNext(const Item* item) const {
        if (!item || m_nextSame.empty()) return nullptr;
        auto next = m_nextSame.find(item);
        return next == m_nextSame.end() ? nullptr : next->second;
    }

    // Deletes the first item of the key from its bucket; 0 when there is none.
    int Delete(uint32_t bucket, const Key& key) {
        auto chain = m_index.find(key);
        if (chain == m_index.end()) return 0;
        Item* item = chain->second.first;
        auto next = m_nextSame.find(item);
        if (next == m_nextSame.end()) {
            m_index.erase(chain);
        } else {
            // A name key points into the first item's name: re-key the entry from its successor.
            // Reinserting an extracted node allocates nothing.
            Item* successor = next->second;
            m_nextSame.erase(next);
            auto node = m_index.extract(chain);
            node.key() = KeyOf::Of(*successor);
            node.mapped().first = successor;
            m_index.insert(std::move(node));
        }
        m_buckets[bucket]->DeleteListItem(item);
        --m_items;
        return 1;
    }

    // Deletes every bucket list (items and names, never the elements).
    void Clear() {
        m_index.clear();
        m_nextSame.clear();
        for (std::unique_ptr<List>& list : m_buckets)
            list.reset();
        m_used = 0;
        m_items = 0;
    }

    const List* Bucket(uint32_t index) const { return index < N ? m_buckets[index].get() : nullptr; }
    uint32_t UsedBuckets() const { return m_used; }
    uint32_t ItemCount() const { return m_items; }

private:
    struct Chain {
        Item* first;
        Item* last;
    };

    std::array<std::unique_ptr<List>, N> m_buckets;
    uint32_t m_used = 0;
    uint32_t m_items = 0;
    std::unordered_map<Key, Chain> m_index;
    std::unordered_map<const Item*, Item*> m_nextSame;
};

} // namespace norv
