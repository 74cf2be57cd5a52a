// The system's one container: a doubly linked list of ZOA_ListItem<T>.
//
// The list owns its items (and their name copies) but never the elements: clearing or destroying
// a list deletes items only. Ids handed to new items depend on the form of the add:
//   - no id argument:          the item id is ZOA_NO_ID; the next item id is unchanged;
//   - id out-parameter (uint32_t*): the next item id, also stored through the pointer (when not
//                              null); the next item id then grows by one;
//   - id value (uint32_t):     the given value; the next item id is unchanged.
// Clear() sets the next item id back to the first item id given to the constructor.
//
// Lookups by name, id or position walk from the head, first match wins; names compare exactly,
// byte by byte, and an item without a name never matches. An empty name given to an add is stored
// as an empty name; SetName-style changes refuse empty names.
//
// Walking the whole list: GetItemByPos(i) in a loop is O(n^2). Walk the items instead, either
//     for (ZOA_ListItem<T>& item : list) use(item.GetData());
// or  for (ZOA_ListItem<T>* i = list.GetHead(); i; i = i->GetNext()) ...
// An iterator stays good while other items are added or removed, but not its own item: take the
// next item before deleting the current one.
//
// Not thread-safe, not copyable. Every operation reports failure by its result (0, null or
// ZOA_NO_ID) and leaves the list unchanged.
#pragma once

#include "zoa/core/ZOA_ListItem.h"
#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Types.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <new>
#include <vector>

namespace norv {
// What a SortItems comparison receives (through const void*): the item (a ZOA_ListItem<T>*) and
// its name (null when it has none).
struct ListSortRecord {
    void* item;
    const char* name;
};
} // namespace norv

// The platform's item order for SortItemsByName: items without a name first (in no defined order
// among themselves), then by name compared byte by byte as unsigned bytes (so "B" < "a" and UTF-8
// texts sort by code point). Takes two norv::ListSortRecord pointers.
inline int zoa_compare_items(const void* a, const void* b) {
    const char* na = static_cast<const norv::ListSortRecord*>(a)->name;
    const char* nb = static_cast<const norv::ListSortRecord*>(b)->name;
    if (!na || !nb) return (na ? 1 : 0) - (nb ? 1 : 0);
    return std::strcmp(na, nb); // strcmp compares as unsigned char
}

template <class T> class ZOA_List : public ZOA_Object {
public:
    using Item = ZOA_ListItem<T>;

    template <class ItemT> class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = ItemT;
        using difference_type = std::ptrdiff_t;
        using pointer = ItemT*;
        using reference = ItemT&;

        Iterator() = default;
        explicit Iterator(ItemT* item) : m_item(item) {}
        reference operator*() const { return *m_item; }
        pointer operator->() const { return m_item; }
        Iterator& operator++() {
            m_item = m_item->GetNext();
            return *this;
        }
        Iterator operator++(int) {
            Iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const Iterator& other) const { return m_item == other.m_item; }

    private:
        ItemT* m_item = nullptr;
    };
    using iterator = Iterator<Item>;
    using const_iterator = Iterator<const Item>;

    explicit ZOA_List(uint32_t firstItemId = 0) : m_nextItemId(firstItemId), m_firstItemId(firstItemId) {
        m_valid = 1;
    }
    ~ZOA_List() override { Clear(); }

    iterator begin() { return iterator(m_head); }
    iterator end() { return iterator(); }
    const_iterator begin() const { return const_iterator(m_head); }
    const_iterator end() const { return const_iterator(); }

    // ---- Adding (1 on success, 0 when an item or its name cannot be allocated) ----

    int AddItemToHead(T data) { return Insert(data, nullptr, ZOA_NO_ID, m_head) ? 1 : 0; }
    int AddItemToHead(T data, const char* name) { return Insert(data, name, ZOA_NO_ID, m_head) ? 1 : 0; }
    int AddItemToHead(T data, uint32_t* idOut) { return InsertWithNewId(data, nullptr, idOut, m_head); }
    int AddItemToHead(T data, uint32_t id) { return Insert(data, nullptr, id, m_head) ? 1 : 0; }

    int AddItemToTail(T data) { return Insert(data, nullptr, ZOA_NO_ID, nullptr) ? 1 : 0; }
    int AddItemToTail(T data, const char* name) { return Insert(data, name, ZOA_NO_ID, nullptr) ? 1 : 0; }
    int AddItemToTail(T data, uint32_t* idOut) { return InsertWithNewId(data, nullptr, idOut, nullptr); }
    int AddItemToTail(T data, uint32_t id) { return Insert(data, nullptr, id, nullptr) ? 1 : 0; }
    int AddItemToTail(T data, const char* name, uint32_t* idOut) {
        return InsertWithNewId(data, name, idOut, nullptr);
    }
    int AddItemToTail(T data, const char* name, uint32_t id) {
        return Insert(data, name, id, nullptr) ? 1 : 0;
    }
    // Also hands out the new item when itemOut is not null.
    int AddItemToTail(T data, const char* name, Item** itemOut) {
        Item* item = Insert(data, name, ZOA_NO_ID, nullptr);
        if (item && itemOut) *itemOut = item;
        return item ? 1 : 0;
    }

    // The new item takes position pos: 0 is the head, Count() the tail; above Count() fails.
    int AddItemByPos(T data, uint32_t pos) {
        Item* before;
        return PosAnchor(pos, &before) && Insert(data, nullptr, ZOA_NO_ID, before) ? 1 : 0;
    }
    int AddItemByPos(T data, uint32_t pos, const char* name) {
        Item* before;
        return PosAnchor(pos, &before) && Insert(data, name, ZOA_NO_ID, before) ? 1 : 0;
    }
    int AddItemByPos(T data, uint32_t pos, uint32_t* idOut) {
        Item* before;
        return PosAnchor(pos, &before) ? InsertWithNewId(data, nullptr, idOut, before) : 0;
    }
    int AddItemByPos(T data, uint32_t pos, uint32_t id) {
        Item* before;
        return PosAnchor(pos, &before) && Insert(data, nullptr, id, before) ? 1 : 0;
    }

    // The anchor must be an item of this list; a null anchor fails.
    int AddItemBefore(T data, Item* anchor) {
        return anchor && Insert(data, nullptr, ZOA_NO_ID, anchor) ? 1 : 0;
    }
    int AddItemBefore(T data, Item* anchor, uint32_t* idOut) {
        return anchor ? InsertWithNewId(data, nullptr, idOut, anchor) : 0;
    }
    int AddItemAfter(T data, Item* anchor) {
        return anchor && Insert(data, nullptr, ZOA_NO_ID, anchor->m_next) ? 1 : 0;
    }
    int AddItemAfter(T data, Item* anchor, uint32_t* idOut) {
        return anchor ? InsertWithNewId(data, nullptr, idOut, anchor->m_next) : 0;
    }

    // Link an existing item that is in no list (made with new, or taken out by RemoveListItem).
    int InsertItemBefore(Item* item, Item* anchor) {
        if (!item || !anchor) return 0;
        Link(item, anchor);
        return 1;
    }
    int InsertItemAfter(Item* item, Item* anchor) {
        if (!item || !anchor) return 0;
        Link(item, anchor->m_next);
        return 1;
    }

    // ---- Reading ----

    uint32_t Count() const { return m_count; }
    Item* GetHead() const { return m_head; }
    Item* GetTail() const { return m_tail; }
    int GetHeadItem(T* out) const { return Hand(m_head, out); }
    int GetTailItem(T* out) const { return Hand(m_tail, out); }
    int GetItem(const char* name, T* out) const { return Hand(Find(name), out); }
    int GetItem(uint32_t id, T* out) const { return Hand(Find(id), out); }
    int GetItemByPos(uint32_t pos, T* out) const { return Hand(FindPos(pos), out); }

    Item* GetListItem(const char* name) const { return Find(name); }
    Item* GetListItem(uint32_t id) const { return Find(id); }
    Item* GetListItemByPos(uint32_t pos) const { return FindPos(pos); }
    int GetListItemByPos(uint32_t pos, Item** out) const {
        Item* item = FindPos(pos);
        if (item && out) *out = item;
        return item ? 1 : 0;
    }

    // Position of the first item with the id, or ZOA_NO_ID.
    uint32_t GetItemPos(uint32_t id) const {
        uint32_t pos = 0;
        for (Item* i = m_head; i; i = i->m_next, ++pos)
            if (i->m_id == id) return pos;
        return ZOA_NO_ID;
    }
    // Id of the item after / before the first item with the id; ZOA_NO_ID when none.
    uint32_t GetNextItemId(uint32_t id) const {
        Item* i = Find(id);
        return i && i->m_next ? i->m_next->m_id : ZOA_NO_ID;
    }
    uint32_t GetPrevItemId(uint32_t id) const {
        Item* i = Find(id);
        return i && i->m_prev ? i->m_prev->m_id : ZOA_NO_ID;
    }
    // Empties the buffer, then copies the name of the item with the id (cut to fit, terminated).
    // 1 when such an item exists, even without a name.
    int GetItemName(uint32_t id, char* buffer, uint32_t size) const {
        if (buffer && size > 0) buffer[0] = '\0';
        Item* i = Find(id);
        if (!i) return 0;
        if (i->m_name && buffer && size > 0) {
            size_t n = std::min<size_t>(std::strlen(i->m_name.get()), size - 1);
            std::memcpy(buffer, i->m_name.get(), n);
            buffer[n] = '\0';
        }
        return 1;
    }
    // The item's name, "" when it has none, null when there is no such item.
    const char* GetItemNameById(uint32_t id) const { return NameOf(Find(id)); }
    const char* GetItemNameByPos(uint32_t pos) const { return NameOf(FindPos(pos)); }
    int IsItemValid(const char* name) const { return name && *name && Find(name) ? 1 : 0; }
    uint32_t GetNextItemId() const { return m_nextItemId; }
    void SetNextItemId(uint32_t id) { m_nextItemId = id; }

    // ---- Names and ids (first matching item) ----

    int SetItemName(uint32_t id, const char* name) {
        if (!name || !*name) return 0;
        Item* i = Find(id);
        return i ? i->SetName(name) : 0;
    }
    int RenameItem(const char* oldName, const char* newName) {
        if (!oldName || !newName) return 0;
        Item* i = Find(oldName);
        return i ? i->SetName(newName) : 0;
    }
    int ChangeItemName(const char* oldName, const char* newName) { return RenameItem(oldName, newName); }
    int SetItemId(const char* name, uint32_t id) {
        Item* i = Find(name);
        if (!i) return 0;
        i->m_id = id;
        return 1;
    }

    // ---- Removing ----

    int DeleteHeadItem() { return DeleteListItem(m_head); }
    int DeleteTailItem() { return DeleteListItem(m_tail); }
    int DeleteItem(uint32_t id) { return DeleteListItem(Find(id)); }
    int DeleteItem(const char* name) { return DeleteListItem(Find(name)); }
    int DeleteItemByPos(uint32_t pos) { return DeleteListItem(FindPos(pos)); }
    // Hands the element out, then deletes the item.
    int DeleteItem(uint32_t id, T* out) {
        Item* i = Find(id);
        if (!i) return 0;
        if (out) *out = i->m_data;
        return DeleteListItem(i);
    }
    // The item must belong to this list.
    int DeleteListItem(Item* item) {
        if (!item) return 0;
        Unlink(item);
        delete item;
        return 1;
    }
    // Unlinks the item and leaves it to the caller.
    int RemoveListItem(Item* item) {
        if (!item) return 0;
        Unlink(item);
        return 1;
    }
    int Clear() {
        Item* i = m_head;
        while (i) {
            Item* next = i->m_next;
            delete i;
            i = next;
        }
        m_head = m_tail = nullptr;
        m_count = 0;
        m_nextItemId = m_firstItemId;
        return 1;
    }

    // ---- Moving (1 when the item was found, also when it already is where it would go) ----

    int MoveItemUp(uint32_t id) { return MoveItemUp(Find(id)); }
    int MoveItemUp(const char* name) { return MoveItemUp(Find(name)); }
    int MoveItemUp(Item* item) {
        if (!item) return 0;
        if (item != m_head) {
            Item* before = item->m_prev;
            Unlink(item);
            Link(item, before);
        }
        return 1;
    }
    int MoveItemDown(uint32_t id) { return MoveItemDown(Find(id)); }
    int MoveItemDown(const char* name) { return MoveItemDown(Find(name)); }
    int MoveItemDown(Item* item) {
        if (!item) return 0;
        if (item != m_tail) {
            Item* after = item->m_next;
            Unlink(item);
            Link(item, after->m_next);
        }
        return 1;
    }
    int MoveItemToHead(uint32_t id) { return MoveItemToHead(Find(id)); }
    int MoveItemToHead(const char* name) { return MoveItemToHead(Find(name)); }
    int MoveItemToHead(Item* item) {
        if (!item) return 0;
        if (item != m_head) {
            Unlink(item);
            Link(item, m_head);
        }
        return 1;
    }
    int MoveItemToTail(uint32_t id) { return MoveItemToTail(Find(id)); }
    int MoveItemToTail(const char* name) { return MoveItemToTail(Find(name)); }
    int MoveItemToTail(Item* item) {
        if (!item) return 0;
        if (item != m_tail) {
            Unlink(item);
            Link(item, nullptr);
        }
        return 1;
    }

    // ---- Sorting ----

    // compare receives two norv::ListSortRecord pointers and returns <0, 0 or >0. The sort is
    // stable. 0 (list unchanged) when the work array cannot be allocated.
    int SortItems(int (*compare)(const void*, const void*)) {
        if (!m_head || !compare) return m_head ? 0 : 1;
        std::vector<norv::ListSortRecord> records;
        try {
            records.reserve(m_count);
        } catch (const std::bad_alloc&) {
            return 0;
        }
        for (Item* i = m_head; i; i = i->m_next)
            records.push_back({i, i->m_name.get()});
        std::stable_sort(records.begin(), records.end(),
                         [compare](const norv::ListSortRecord& a, const norv::ListSortRecord& b) {
                             return compare(&a, &b) < 0;
                         });
        Item* prev = nullptr;
        for (const norv::ListSortRecord& r : records) {
            Item* i = static_cast<Item*>(r.item);
            i->m_prev = prev;
            if (prev)
                prev->m_next = i;
            else
                m_head = i;
            prev = i;
        }
        prev->m_next = nullptr;
        m_tail = prev;
        return 1;
    }
    int SortItemsByName() { return SortItems(zoa_compare_items); }

private:
    static Item* NewItem(T data, const char* name, uint32_t id) {
        Item* item = new (std::nothrow) Item(data, id);
        if (item && name) {
            item->m_name = Item::CopyName(name);
            if (!item->m_name) {
                delete item;
                return nullptr;
            }
        }
        return item;
    }
    // Links a new item before `before` (null: at the tail).
    Item* Insert(T data, const char* name, uint32_t id, Item* before) {
        Item* item = NewItem(data, name, id);
        if (item) Link(item, before);
        return item;
    }
    int InsertWithNewId(T data, const char* name, uint32_t* idOut, Item* before) {
        uint32_t id = m_nextItemId;
        if (!Insert(data, name, id, before)) return 0;
        if (idOut) *idOut = id;
        ++m_nextItemId;
        return 1;
    }
    // The item before which a new item at pos goes (null: the tail); false when pos > Count().
    bool PosAnchor(uint32_t pos, Item** before) const {
        if (pos > m_count) return false;
        *before = pos == m_count ? nullptr : FindPos(pos);
        return true;
    }

    void Link(Item* item, Item* before) {
        item->m_next = before;
        if (before) {
            item->m_prev = before->m_prev;
            if (before->m_prev)
                before->m_prev->m_next = item;
            else
                m_head = item;
            before->m_prev = item;
        } else {
            item->m_prev = m_tail;
            if (m_tail)
                m_tail->m_next = item;
            else
                m_head = item;
            m_tail = item;
        }
        ++m_count;
    }
    void Unlink(Item* item) {
        if (item->m_prev)
            item->m_prev->m_next = item->m_next;
        else
            m_head = item->m_next;
        if (item->m_next)
            item->m_next->m_prev = item->m_prev;
        else
            m_tail = item->m_prev;
        item->m_next = item->m_prev = nullptr;
        --m_count;
    }

    Item* Find(const char* name) const {
        if (!name) return nullptr;
        for (Item* i = m_head; i; i = i->m_next)
            if (i->m_name && i->m_name[0] == name[0] && std::strcmp(i->m_name.get(), name) == 0) return i;
        return nullptr;
    }
    Item* Find(uint32_t id) const {
        for (Item* i = m_head; i; i = i->m_next)
            if (i->m_id == id) return i;
        return nullptr;
    }
    Item* FindPos(uint32_t pos) const {
        if (pos >= m_count) return nullptr;
        Item* i = m_head;
        while (pos-- > 0)
            i = i->m_next;
        return i;
    }
    static int Hand(const Item* item, T* out) {
        if (item && out) *out = item->m_data;
        return item ? 1 : 0;
    }
    static const char* NameOf(const Item* item) {
        if (!item) return nullptr;
        return item->m_name ? item->m_name.get() : "";
    }

    Item* m_head = nullptr;
    Item* m_tail = nullptr;
    uint32_t m_nextItemId;
    uint32_t m_firstItemId;
    uint32_t m_count = 0;
};
