/*
 * Keeps the file owners of a report and moves them to and from three stored forms: a configuration
 * object, lines of a string store and rows of an SQL table. The writers walk the list in order and
 * stop at the first failure. The readers only parse; they hand each entry to a UserListReader,
 * which empties the list at the start and makes the shared checks. A read ends either in Done,
 * which sets the next user id, or in Fail, which empties the list again.
 */
#include "zum/tables/ZOA_UserList.h"

#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/files/ZOA_StringStor.h"
#include "zoa/sql/OdbcStatement.h"
#include "zoa/sql/SqlTextCodec.h"
#include "zoa/sql/SqlTransaction.h"
#include "zoa/text/ZOA_Text.h"
#include "zum/sql/ZOA_SqlManager.h"
#include "zum/tables/TableStoreHelpers.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <unordered_set>

namespace norv {

// Fills a list from a stored form, entry by entry, with the checks every form shares.
class UserListReader {
public:
    // The list is emptied before a reader looks at its own arguments, so a null store or a bad
    // table name also leaves it empty. The method name is kept as a pointer for Fail, so it must
    // outlive the reader; the callers pass literals.
    UserListReader(ZOA_UserList* list, const char* method) : m_list(list), m_method(method) {
        m_list->ClearAll();
    }

    // Takes one entry or fails the whole read. After false, Fail has already emptied the list and
    // reported the cause, so the caller just returns 0.
    bool Add(uint32_t id, std::string_view name, uint32_t files, uint64_t space) {
        if (id == ZOA_NO_ID) return Fail("invalid user id");
        // The name and its ending zero must fit the 260-byte field: 259 bytes pass, 260 are
        // refused rather than cut as AddUser does. A zero byte inside would shorten the name in
        // the record.
        if (name.size() >= ZOA_MAX_NAME || name.find('\0') != std::string_view::npos)
            return Fail("invalid user name");
        std::string text(name);
        // Ids and names are remembered in sets of their own, so a repeated one is refused whatever
        // the list itself would do with it.
        if (!m_ids.insert(id).second) return Fail(("duplicate user id - " + std::to_string(id)).c_str());
        if (!m_names.insert(text).second) return Fail(("duplicate user name - " + text).c_str());
        std::unique_ptr<ZOA_UserInfo> info(new (std::nothrow) ZOA_UserInfo);
        // If the add fails, the unique_ptr still owns the record and deletes it. Once the item is
        // in, release leaves the record to the list.
        if (!info || !m_list->AddItemToTail(info.get(), text.c_str(), id)) return Fail("cannot add user");
        info->SetUserName(text.c_str());
        info->SetUserId(id);
        info->SetTotalFiles(files);
        info->SetTotalSpace(space);
        info.release();
        // Stays one above the highest id seen: ids 0, 5, 2 move it to 1, then 6, and leave it at
        // 6. The sum cannot wrap, since all ones was refused above.
        if (id >= m_nextId) m_nextId = id + 1;
        return true;
    }
    int Done() {
        // The next owner that AddUser adds gets the number after the highest stored id, or 0 when
        // the stored list was empty.
        m_list->SetNextItemId(m_nextId);
        return 1;
    }
    // Returns 0 in every case, so a reader can end with it directly. The reason is used only
    // during the call, which lets Add pass the text of a temporary string.
    int Fail(const char* why) {
        m_list->ClearAll();
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_UserList::%s: %s", m_method, why);
        return 0;
    }

private:
    ZOA_UserList* m_list;
    const char* m_method;
    std::unordered_set<uint32_t> m_ids;
    std::unordered_set<std::string> m_names;
    uint32_t m_nextId = 0;
};

} // namespace norv

namespace {

// The last blank belongs to the header, so what follows is exactly the count, with no blank for
// ParseStoredNumber to refuse. A list of 3 owners begins with "#userlist 1 3".
constexpr std::string_view kUserListHeader = "#userlist 1 ";

// Splits off the text up to the next blank; false when there is no blank.
bool userListTakeWord(std::string_view* line, std::string_view* word) {
    size_t space = line->find(' ');
    if (space == std::string_view::npos) return false;
    *word = line->substr(0, space);
    // The blank goes with the word, so the next call starts at the next word.
    line->remove_prefix(space + 1);
    return true;
}

} // namespace

int ZOA_UserList::AddUser(const char* name, ZOA_UserInfo** out) {
    if (!name) return 0;
    char fitted[ZOA_MAX_NAME];
    // The name is cut before the lookup because the list is keyed by the cut form. Looked up
    // whole, a 300-byte name would not match its own entry and would be added again.
    norv::CopyText(fitted, name);
    ZOA_UserInfo* info = nullptr;
    if (!GetItem(fitted, &info)) {
        std::unique_ptr<ZOA_UserInfo> record(new (std::nothrow) ZOA_UserInfo);
        uint32_t id = ZOA_NO_ID;
        // The list chooses the id and gives it back here; the record takes it over below, so item
        // id and record id agree.
        if (!record || !AddItemToTail(record.get(), fitted, &id)) return 0;
        record->SetUserName(fitted);
        record->SetUserId(id);
        info = record.release();
    }
    if (out) *out = info;
    return 1;
}

void ZOA_UserList::ClearAll() {
    for (ZOA_ListItem<ZOA_UserInfo*>& item : *this)
        delete item.GetData();
    // The base class must be named: this class's own Clear calls ClearAll, and the two would call
    // each other without end.
    ZOA_List<ZOA_UserInfo*>::Clear();
}

ZOA_UserList* ZOA_UserList::Clone() const {
    std::unique_ptr<ZOA_UserList> copy(new (std::nothrow) ZOA_UserList);
    if (!copy || !copy->IsValid()) return nullptr;
    for (const ZOA_ListItem<ZOA_UserInfo*>& item : *this) {
        const ZOA_UserInfo* from = item.GetData();
        std::unique_ptr<ZOA_UserInfo> info(new (std::nothrow) ZOA_UserInfo);
        // On failure the copy is destroyed on return, and its destructor deletes the records
        // cloned so far.
        if (!info || !copy->AddItemToTail(info.get(), item.GetName(), item.GetId())) return nullptr;
        info->SetUserName(from->GetUserName());
        info->SetUserId(from->GetUserId());
        info->SetTotalFiles(from->GetTotalFiles());
        info->SetTotalSpace(from->GetTotalSpace());
        info.release();
    }
    // Taken from the source instead of worked out from the ids, so both lists give their next new
    // owner the same id.
    copy->SetNextItemId(GetNextItemId());
    copy->SetReportId(m_reportId);
    return copy.release();
}

// ---- Configuration object ----

int ZOA_UserList::Serialize(ZOA_ConfigObj* obj) const {
    if (!obj) return 0;
    std::string name;
    for (const ZOA_ListItem<ZOA_UserInfo*>& item : *this) {
        const ZOA_UserInfo* info = item.GetData();
        name.clear();
        norv::AppendDecimal(name, info->GetUserId());
        ZOA_ConfigObj* child = obj->AddConfigObj(name.c_str());
        // A failure leaves the children added so far in the object, so after 0 it holds only part
        // of the list.
        if (!child || !child->AddField("UserName", info->GetUserName()) ||
            !child->AddField("UserId", info->GetUserId()) ||
            !child->AddField("TotalFiles", info->GetTotalFiles()) ||
            !child->AddField("TotalSpace", info->GetTotalSpace())) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_UserList::Serialize: cannot add user config object");
            return 0;
        }
    }
    return 1;
}

int ZOA_UserList::Deserialize(const ZOA_ConfigObj* obj) {
    norv::UserListReader reader(this, "Deserialize");
    if (!obj) return reader.Fail("no user list object");
    for (const ZOA_Field* field = obj->GetHead(); field; field = field->GetNext()) {
        // Plain fields are skipped, so other values may share the object with the owners.
        if (!field->IsObject()) continue;
        const ZOA_ConfigObj* child = static_cast<const ZOA_ConfigObj*>(field);
        // One byte larger than the record's field, so that a 260-byte name can arrive whole and be
        // refused by Add. The length comparison below refuses a value that was cut or holds a zero
        // byte.
        char name[ZOA_MAX_NAME + 1] = {};
        uint32_t id = ZOA_NO_ID, files = 0;
        uint64_t space = 0;
        ZOA_Field* nameField = nullptr;
        // GetFieldByName is not const; the object is only read.
        if (!const_cast<ZOA_ConfigObj*>(child)->GetFieldByName("UserName", &nameField) ||
            nameField->IsObject() || !child->GetField("UserId", &id) ||
            !nameField->GetValue(name, sizeof name) || std::strlen(name) != nameField->GetValueLength())
            return reader.Fail("invalid user object");
        // The results are not checked: a child without these counts is still accepted, unlike one
        // without a name or id.
        child->GetField("TotalFiles", &files);
        child->GetField("TotalSpace", &space);
        if (!reader.Add(id, name, files, space)) return 0;
    }
    return reader.Done();
}

// ---- String store ----

int ZOA_UserList::Serialize(ZOA_StringStor* store) const {
    if (!store) return 0;
    std::string line(kUserListHeader);
    // The count comes first because the reader uses it to find the end of the section.
    norv::AppendDecimal(line, Count());
    bool ok = store->WriteLine(line.c_str()) != 0;
    for (const ZOA_ListItem<ZOA_UserInfo*>& item : *this) {
        if (!ok) break;
        const ZOA_UserInfo* info = item.GetData();
        line.clear();
        norv::AppendDecimal(line, info->GetUserId());
        line += ' ';
        norv::AppendDecimal(line, info->GetTotalFiles());
        line += ' ';
        norv::AppendDecimal(line, info->GetTotalSpace());
        line += ' ';
        // The name goes last because it may contain blanks, which would otherwise split it.
        line += info->GetUserName();
        ok = store->WriteLine(line.c_str()) != 0;
    }
    if (!ok) ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_UserList::Serialize: cannot write user list");
    return ok ? 1 : 0;
}

int ZOA_UserList::Deserialize(ZOA_StringStor* store) {
    norv::UserListReader reader(this, "Deserialize");
    const char* text = nullptr;
    if (!store || !store->GetNextString(&text)) return reader.Fail("cannot read user list header");
    std::string_view header(text);
    uint32_t count = 0;
    // The prefix is compared first. A line shorter than the prefix fails there, and the second
    // substr, which would throw on a start past the end, is not reached.
    if (header.substr(0, kUserListHeader.size()) != kUserListHeader ||
        !norv::ParseStoredNumber(header.substr(kUserListHeader.size()), &count))
        return reader.Fail("invalid user list header");
    // Each entry needs a line of its own: the count never sizes an allocation.
    for (uint32_t n = 0; n < count; ++n) {
        if (!store->GetNextString(&text)) return reader.Fail("user list is cut short");
        std::string_view line(text), word;
        uint32_t id = 0, files = 0;
        uint64_t space = 0;
        // Three words are split off and the rest is the name: "7 2 4096 Ann Lee" gives id 7, 2
        // files, 4096 bytes and "Ann Lee".
        if (!userListTakeWord(&line, &word) || !norv::ParseStoredNumber(word, &id) ||
            !userListTakeWord(&line, &word) || !norv::ParseStoredNumber(word, &files) ||
            !userListTakeWord(&line, &word) || !norv::ParseStoredNumber(word, &space))
            return reader.Fail("invalid user line");
        if (!reader.Add(id, line, files, space)) return 0;
    }
    return reader.Done();
}

// ---- SQL table ----

int ZOA_UserList::Serialize(ZOA_SqlManager* sql, const char* table) const {
    // The table name becomes part of the SQL text, as a parameter cannot stand for a table, so
    // only a plain identifier may pass.
    if (!sql || !ZOA_SqlInterface::IsPlainIdentifier(table)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_UserList::Serialize: invalid table name - %s", table ? table : "");
        return 0;
    }
    norv::ScopedSqlStatement scoped(sql);
    norv::OdbcStatement* statement = scoped.Get();
    if (!statement) return 0; // the connection reported why
    std::unique_ptr<norv::SqlTransaction> transaction;
    // A transaction the caller has open is joined, and its commit stays with the caller. One
    // started here is committed below, after the last row.
    if (!sql->IsInTransaction()) transaction = std::make_unique<norv::SqlTransaction>(sql);
    bool ok = statement->Prepare(std::string("INSERT INTO ") + table +
                                 " ( id, name, fcount, fspace ) VALUES ( ?, ?, ?, ? )");
    for (const ZOA_ListItem<ZOA_UserInfo*>& item : *this) {
        if (!ok) break;
        const ZOA_UserInfo* info = item.GetData();
        statement->BindUInt32(1, info->GetUserId());
        // Encoded for the server type; Deserialize decodes with the type of its own connection.
        statement->BindText(2, norv::EncodeSqlText(sql->GetServerType(), info->GetUserName()));
        statement->BindUInt32(3, info->GetTotalFiles());
        statement->BindUInt64(4, info->GetTotalSpace());
        ok = statement->Execute();
    }
    if (!ok) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_UserList::Serialize: %s", statement->LastError().c_str());
        return 0;
    }
    if (transaction && !transaction->Commit()) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_UserList::Serialize: cannot commit the user list");
        return 0;
    }
    return 1;
}

int ZOA_UserList::Deserialize(ZOA_SqlManager* sql, const char* table) {
    norv::UserListReader reader(this, "Deserialize");
    if (!sql || !ZOA_SqlInterface::IsPlainIdentifier(table)) return reader.Fail("invalid table name");
    norv::ScopedSqlStatement scoped(sql);
    norv::OdbcStatement* statement = scoped.Get();
    if (!statement) return reader.Fail("no SQL statement");
    if (!statement->ExecuteDirect(std::string("SELECT id, name, fcount, fspace FROM ") + table +
                                  " ORDER BY id"))
        return reader.Fail(statement->LastError().c_str());
    std::string stored, name;
    for (;;) {
        int fetched = statement->Fetch();
        // Fetch gives 0 after the last row and a negative value on failure. An empty table ends
        // here at once, with an empty list and success.
        if (fetched == 0) return reader.Done();
        uint32_t id = 0, files = 0;
        uint64_t space = 0;
        bool idNull = false, nameNull = false;
        if (fetched < 0 || !statement->GetUInt32(1, &id, &idNull) ||
            !statement->GetText(2, &stored, &nameNull) || !statement->GetUInt32(3, &files) ||
            !statement->GetUInt64(4, &space))
            return reader.Fail(statement->LastError().c_str());
        // A NULL id or name reads without an error, so the flags must be tested apart from the
        // results of the getters.
        if (idNull || nameNull || !norv::DecodeSqlText(sql->GetServerType(), stored, &name))
            return reader.Fail("invalid user row");
        if (!reader.Add(id, name, files, space)) return 0;
    }
}
