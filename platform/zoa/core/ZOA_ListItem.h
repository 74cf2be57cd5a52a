// One item of a ZOA_List: links, a numeric id, the element (not owned) and an optional name copy.
#pragma once

#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Types.h"

#include <cstring>
#include <memory>
#include <new>

template <class T> class ZOA_List;

template <class T> class ZOA_ListItem : public ZOA_Object {
public:
    explicit ZOA_ListItem(T data, uint32_t id = ZOA_NO_ID) : m_id(id), m_data(data) { m_valid = 1; }
    ~ZOA_ListItem() override = default;

    // Replaces the name. A null or empty name returns 0 and keeps the old one. The new copy is made
    // before the old one is dropped, so a failed allocation (0) also keeps the old name.
    int SetName(const char* name) {
        if (!name || !*name) return 0;
        std::unique_ptr<char[]> copy = CopyName(name);
        if (!copy) return 0;
        m_name = std::move(copy);
        return 1;
    }
    // The name, or null when the item has none.
    const char* GetName() const { return m_name.get(); }
    // True when the item has a name equal to the given one (exact, byte by byte).
    bool HasName(const char* name) const { return m_name && name && std::strcmp(m_name.get(), name) == 0; }

    uint32_t GetId() const { return m_id; }
    void SetId(uint32_t id) { m_id = id; }
    const T& GetData() const { return m_data; }
    T& GetData() { return m_data; }
    void SetData(T data) { m_data = data; }

    ZOA_ListItem* GetNext() const { return m_next; }
    ZOA_ListItem* GetPrev() const { return m_prev; }

    // A heap copy of a name, or null when it cannot be allocated.
    static std::unique_ptr<char[]> CopyName(const char* name) {
        size_t n = std::strlen(name) + 1;
        std::unique_ptr<char[]> copy(new (std::nothrow) char[n]);
        if (copy) std::memcpy(copy.get(), name, n);
        return copy;
    }

private:
    friend class ZOA_List<T>;

    ZOA_ListItem* m_next = nullptr;
    ZOA_ListItem* m_prev = nullptr;
    uint32_t m_id;
    T m_data;
    std::unique_ptr<char[]> m_name;
};
