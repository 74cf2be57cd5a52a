// The user accounts of a server: item name = user name, item id = user id. The list owns its
// accounts; it is copied only through SetContent/Clone (configuration-object form).
#pragma once

#include "zum/records/OwningRecordList.h"
#include "zum/records/ZOA_ZumUser.h"

#include <cstdio>

class ZOA_ZumUserList : public norv::OwningRecordList<ZOA_ZumUserList, ZOA_ZumUser> {
public:
    ZOA_ZumUserList() = default;

    // 1 when an item has exactly that name (case-sensitive); 0 for a null name.
    int IsUserExists(const char* name) const { return name && GetListItem(name) ? 1 : 0; }
    int GetUser(const char* name, ZOA_ZumUser** out) const { return name ? GetItem(name, out) : 0; }
    int GetUser(uint32_t id, ZOA_ZumUser** out) const { return GetItem(id, out); }
    // Appends an account named by its user name with its user id; the list owns it on success.
    int AddUser(ZOA_ZumUser* user);

    // The list's own value: the id the next new account receives.
    uint32_t GetNextUserId() const { return m_nextUserId; }
    void SetNextUserId(uint32_t id) { m_nextUserId = id; }

    // Field "NextUserId" and one child per account. Deserialize empties the list first; on a bad
    // child the list ends up empty and the result is 0.
    int Serialize(ZOA_ConfigObj* obj) const;
    int Deserialize(ZOA_ConfigObj* obj);

    // Prints the accounts as a table of id, name and permissions. Passwords are never printed.
    void Show(FILE* out = stdout) const;

private:
    uint32_t m_nextUserId = 0;
};
