// The file owners of a report: item name = owner name, item id = user id, element = the owner's
// record, which the list owns (ClearAll, Deserialize and the destructor delete the records).
//
// User ids are handed out in order from 0 by AddUser; a list read back keeps the stored ids,
// gaps included, and hands out ids above the highest one afterwards. Names are compared exactly
// and case-sensitively. Before a run counts owners, callers add the fallback owner "Unknown"
// (ZOA_UNKNOWN_USER), which then counts every file whose owner cannot be found.
//
// Stored forms (docs/formats/report-tables.md): child objects of a configuration object, lines of
// a string-store file (a self-delimiting section of a report file), rows of an SQL table of the
// "UserList" kind. Readers refuse an id that is all ones or appears twice, a name that appears
// twice or does not fit 260 bytes, and leave the list empty on any failure.
#pragma once

#include "zoa/core/ZOA_List.h"
#include "zum/tables/ZOA_UserInfo.h"

class ZOA_ConfigObj;
class ZOA_StringStor;
class ZOA_SqlManager;

class ZOA_UserList : public ZOA_List<ZOA_UserInfo*> {
public:
    ZOA_UserList() : ZOA_List<ZOA_UserInfo*>(0) {}
    ~ZOA_UserList() override { ClearAll(); }

    // The owner with that name (cut to 259 bytes like the record's own field), added with the next
    // user id when it is new; out may be null. 0 for a null name or when memory runs out.
    int AddUser(const char* name, ZOA_UserInfo** out = nullptr);

    // The owner with that exact name; 0 when the name is null or not found.
    int GetUserInfo(const char* name, ZOA_UserInfo** out) const { return name ? GetItem(name, out) : 0; }
    // The owner with that user id; 0 when none.
    int GetUserInfo(uint32_t userId, ZOA_UserInfo** out) const { return GetItem(userId, out); }
    int IsUserExists(const char* name) const { return name && GetListItem(name) ? 1 : 0; }

    // Deletes every owner record and item; the next user id goes back to 0.
    void ClearAll();
    // Hides the list's own Clear, which would leave the records behind.
    int Clear() {
        ClearAll();
        return 1;
    }
    // A copy with the same owners, ids, counts, next user id and report id; null when memory
    // runs out. The caller owns it.
    ZOA_UserList* Clone() const;

    uint32_t GetReportId() const { return m_reportId; }
    void SetReportId(uint32_t id) { m_reportId = id; }

    // Configuration object: one child per owner, named by its decimal user id, with the fields
    // "UserName", "UserId", "TotalFiles" and "TotalSpace"; the children are appended.
    int Serialize(ZOA_ConfigObj* obj) const;
    int Deserialize(const ZOA_ConfigObj* obj);
    // String-store section: "#userlist 1 <count>", then one "<id> <files> <space> <name>" line per
    // owner.
    int Serialize(ZOA_StringStor* store) const;
    int Deserialize(ZOA_StringStor* store);
    // Rows ( id, name, fcount, fspace ) of an existing table of the "UserList" kind; the table
    // name must be a plain identifier. Written in one transaction unless the caller has one open.
    int Serialize(ZOA_SqlManager* sql, const char* table) const;
    int Deserialize(ZOA_SqlManager* sql, const char* table);

private:
    uint32_t m_reportId = ZOA_NO_ID;
};
