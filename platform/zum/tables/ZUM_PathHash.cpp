/*
 * Numbers paths and finds the path for an id or the id for a path. m_names holds items keyed by
 * path with the id as data, and m_ids holds, under the id, a pointer to that same item, so both
 * must change together. GetPathId numbers new paths itself, while AddPath stores ids chosen
 * elsewhere; m_nextId stays above every id stored by either. The readers of the three stored forms
 * add through AddStoredPath and leave the table empty when they fail.
 */
#include "zum/tables/ZUM_PathHash.h"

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
#include <string>
#include <string_view>

namespace {

constexpr std::string_view kPathHashHeader = "#pathhash 1 ";

} // namespace

uint32_t ZUM_PathHash::GetPathId(const char* path) {
    if (!path) return ZOA_NO_ID;
    // A path seen before keeps its id until the table is cleared; only a new path uses up a
    // number.
    ZOA_ListItem<uint32_t>* item = m_names.GetListItem(path);
    if (item) return item->GetData();
    // The counter reaches all ones after the last usable id. Handing that out would make a stored
    // path look like a failure.
    if (m_nextId == ZOA_NO_ID) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZUM_PathHash::GetPathId: path ids are used up");
        return ZOA_NO_ID;
    }
    const uint32_t id = m_nextId;
    if (!m_names.AddItem(id, path, &item)) return ZOA_NO_ID;
    // Without its entry in m_ids the name item must not stay: the next call for this path would
    // return an id that m_ids does not know.
    if (!m_ids.AddItem(item, id)) {
        // The path was new, so its first item is the one just added.
        m_names.DeleteItem(path);
        return ZOA_NO_ID;
    }
    // Advanced only once both tables hold the entry, so a failed add uses up no number.
    ++m_nextId;
    return id;
}

// Does not itself look whether the id is already in use; AddStoredPath does that for the readers.
int ZUM_PathHash::AddPath(uint32_t id, const char* path) {
    ZOA_ListItem<uint32_t>* item = nullptr;
    // For the all-ones id the name is not added and item stays null, so the code below has nothing
    // to take back.
    if (!path || (id != ZOA_NO_ID && !m_names.AddItem(id, path, &item))) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZUM_PathHash::AddPath: cannot add path to the hash");
        return 0;
    }
    // All ones means "no id": an entry under it could not be told from a failed lookup, and the
    // next id would wrap to 0.
    if (id == ZOA_NO_ID || !m_ids.AddItem(item, id)) {
        // Take the name item back when it is the path's first (the usual case). A path already
        // stored under another id cannot lose its newer item without losing the first one, which
        // the other id points at: only a failed allocation leaves that unreachable item behind.
        if (item && m_names.GetListItem(path) == item) m_names.DeleteItem(path);
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZUM_PathHash::AddPath: cannot add path ID to the hash");
        return 0;
    }
    // With the next id at 3, adding id 7 moves it to 8 and adding id 1 leaves it, so GetPathId
    // does not hand out a number already stored. The highest usable id moves it to all ones, which
    // GetPathId treats as used up.
    if (id >= m_nextId) m_nextId = id + 1;
    return 1;
}

void ZUM_PathHash::ClearAll() {
    // The pointers in m_ids lead to items of m_names, so they go before the items do.
    m_ids.Clear();
    m_names.Clear();
    m_nextId = 0;
}

int ZUM_PathHash::BuildFullName(uint32_t dirId, const char* fileName, char* buffer, uint32_t size) const {
    if (!buffer || size == 0) return 0;
    // Set before the checks that can fail, so that an unknown id or a result that is too long
    // leaves an empty text instead of old content.
    buffer[0] = '\0';
    const char* dir = GetPath(dirId);
    if (!dir) return 0;
    std::string_view path(dir);
    std::string_view name(fileName ? fileName : "");
    const bool pathSlash = !path.empty() && path.back() == '/';
    const bool nameSlash = !name.empty() && name.front() == '/';
    if (pathSlash && nameSlash) name.remove_prefix(1);
    // Exactly one slash ends up between two parts: "/a" and "b" gain one, "/a/" and "/b" lose one,
    // "/a/" and "b" stay as they are. An empty part gets no slash.
    const bool join = !path.empty() && !name.empty() && !pathSlash && !nameSlash;
    const size_t total = path.size() + (join ? 1 : 0) + name.size();
    // The ending zero needs a byte too: "/a" and "b.txt" make 2 + 1 + 5 = 8 characters, so 8 bytes
    // fail and 9 are enough. A long name is refused, not cut.
    if (total >= size) return 0;
    char* out = buffer;
    std::memcpy(out, path.data(), path.size());
    out += path.size();
    if (join) *out++ = '/';
    std::memcpy(out, name.data(), name.size());
    out[name.size()] = '\0';
    return 1;
}

int ZUM_PathHash::SetContent(const ZUM_PathHash* source) {
    if (!source) return 0;
    // Must come before ClearAll, which would otherwise empty the source before it is read.
    if (source == this) return 1;
    ClearAll();
    // The paths keep the ids they have in the source instead of being numbered anew.
    if (source->ForEachPath([this](uint32_t id, const char* path) { return AddPath(id, path) != 0; }))
        return 1;
    ClearAll();
    return 0;
}

int ZUM_PathHash::FailRead(const char* method, const char* why) {
    ClearAll();
    ZOA_REPORT(ZOA_LEVEL_ERROR, "ZUM_PathHash::%s: %s", method, why);
    return 0;
}

int ZUM_PathHash::AddStoredPath(uint32_t id, const char* path, const char* method) {
    if (id == ZOA_NO_ID) return FailRead(method, "invalid path id");
    // A repeated id is refused, but a path that appears again under another id is let through.
    if (GetPath(id)) {
        std::string why = "duplicate path id - " + std::to_string(id);
        return FailRead(method, why.c_str());
    }
    // AddPath has already reported the cause, so only the clearing is left; FailRead would report
    // a second time.
    if (!AddPath(id, path)) {
        ClearAll();
        return 0;
    }
    return 1;
}

// ---- Configuration object ----

int ZUM_PathHash::Serialize(ZOA_ConfigObj* obj) const {
    if (!obj) return 0;
    std::string name;
    bool ok = ForEachPath([&](uint32_t id, const char* path) {
        name.clear();
        // The id is the field's name and the path its value, so the path with id 12 becomes a
        // field named "12".
        norv::AppendDecimal(name, id);
        return obj->AddField(name.c_str(), path, 0) != 0;
    });
    if (!ok) ZOA_REPORT(ZOA_LEVEL_ERROR, "ZUM_PathHash::Serialize: cannot add path field");
    return ok ? 1 : 0;
}

int ZUM_PathHash::Deserialize(const ZOA_ConfigObj* obj) {
    ClearAll();
    if (!obj) return 0;
    for (const ZOA_Field* field = obj->GetHead(); field; field = field->GetNext()) {
        uint32_t id = 0;
        const char* path = field->GetValue();
        // Any child object ends the read here, as does a name that is not a pure number, such as
        // "12x". The length comparison refuses a value with a zero byte inside, which would be
        // stored cut short.
        if (field->IsObject() || !path || std::strlen(path) != field->GetValueLength() ||
            !norv::ParseStoredNumber(std::string_view(field->GetName()), &id))
            return FailRead("Deserialize", "invalid path field");
        if (!AddStoredPath(id, path, "Deserialize")) return 0;
    }
    return 1;
}

// ---- String store ----

int ZUM_PathHash::Serialize(ZOA_StringStor* store) const {
    if (!store) return 0;
    std::string line(kPathHashHeader);
    // Must equal the number of lines written below: the reader takes exactly that many and leaves
    // what follows in the store.
    norv::AppendDecimal(line, GetPathCount());
    bool ok = store->WriteLine(line.c_str()) != 0;
    ok = ok && ForEachPath([&](uint32_t id, const char* path) {
             line.clear();
             norv::AppendDecimal(line, id);
             line += ' ';
             line += path;
             return store->WriteLine(line.c_str()) != 0;
         });
    if (!ok) ZOA_REPORT(ZOA_LEVEL_ERROR, "ZUM_PathHash::Serialize: cannot write path table");
    return ok ? 1 : 0;
}

int ZUM_PathHash::Deserialize(ZOA_StringStor* store) {
    ClearAll();
    if (!store) return 0;
    const char* text = nullptr;
    if (!store->GetNextString(&text)) return FailRead("Deserialize", "cannot read path table header");
    std::string_view header(text);
    uint32_t count = 0;
    if (header.substr(0, kPathHashHeader.size()) != kPathHashHeader ||
        !norv::ParseStoredNumber(header.substr(kPathHashHeader.size()), &count))
        return FailRead("Deserialize", "invalid path table header");
    // The count is not trusted for any allocation: each entry needs a line of its own.
    for (uint32_t n = 0; n < count; ++n) {
        if (!store->GetNextString(&text)) return FailRead("Deserialize", "path table is cut short");
        std::string_view line(text);
        size_t space = line.find(' ');
        uint32_t id = 0;
        if (space == std::string_view::npos || !norv::ParseStoredNumber(line.substr(0, space), &id))
            return FailRead("Deserialize", "invalid path line");
        // The path runs from the first blank to the end of the line, so later blanks belong to it:
        // "12 /a b/c" gives id 12 and "/a b/c". As the tail of text it still ends in a zero and
        // needs no copy.
        if (!AddStoredPath(id, text + space + 1, "Deserialize")) return 0;
    }
    return 1;
}

// ---- SQL table ----

int ZUM_PathHash::Serialize(ZOA_SqlManager* sql, const char* table) const {
    if (!sql || !ZOA_SqlInterface::IsPlainIdentifier(table)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZUM_PathHash::Serialize: invalid table name - %s", table ? table : "");
        return 0;
    }
    norv::ScopedSqlStatement scoped(sql);
    norv::OdbcStatement* statement = scoped.Get();
    if (!statement) return 0; // the connection reported why
    std::unique_ptr<norv::SqlTransaction> transaction;
    // Started only when the caller has none open; otherwise the rows join the caller's transaction
    // and are not committed here.
    if (!sql->IsInTransaction()) transaction = std::make_unique<norv::SqlTransaction>(sql);
    const char* why = nullptr;
    if (!statement->Prepare(std::string("INSERT INTO ") + table + " ( id, path ) VALUES ( ?, ? )")) {
        why = statement->LastError().c_str();
    } else {
        // The statement is prepared once and run for each path with both values bound anew. If a
        // row fails, the commit below is not reached.
        bool ok = ForEachPath([&](uint32_t id, const char* path) {
            statement->BindUInt32(1, id);
            statement->BindText(2, norv::EncodeSqlText(sql->GetServerType(), path));
            return statement->Execute();
        });
        if (!ok)
            why = statement->LastError().c_str();
        else if (transaction && !transaction->Commit())
            why = "cannot commit the path table";
    }
    if (why) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZUM_PathHash::Serialize: %s", why);
        return 0;
    }
    return 1;
}

int ZUM_PathHash::Deserialize(ZOA_SqlManager* sql, const char* table) {
    // Cleared before the arguments are checked, so a bad table name or a missing statement also
    // leaves the table empty.
    ClearAll();
    if (!sql || !ZOA_SqlInterface::IsPlainIdentifier(table))
        return FailRead("Deserialize", "invalid table name");
    norv::ScopedSqlStatement scoped(sql);
    norv::OdbcStatement* statement = scoped.Get();
    if (!statement) return 0;
    if (!statement->ExecuteDirect(std::string("SELECT id, path FROM ") + table + " ORDER BY id"))
        return FailRead("Deserialize", statement->LastError().c_str());
    std::string stored, path;
    for (;;) {
        int fetched = statement->Fetch();
        // No more rows is the only way to success; an empty table gives an empty result and 1.
        if (fetched == 0) return 1;
        uint32_t id = 0;
        bool idNull = false, pathNull = false;
        if (fetched < 0 || !statement->GetUInt32(1, &id, &idNull) ||
            !statement->GetText(2, &stored, &pathNull))
            return FailRead("Deserialize", statement->LastError().c_str());
        // The path is passed on as a C string, so a zero byte inside would store a shorter,
        // different path.
        if (idNull || pathNull || !norv::DecodeSqlText(sql->GetServerType(), stored, &path) ||
            path.find('\0') != std::string::npos)
            return FailRead("Deserialize", "invalid path row");
        if (!AddStoredPath(id, path.c_str(), "Deserialize")) return 0;
    }
}
