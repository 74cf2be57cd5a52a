// Interning of directory paths: each distinct path is stored once under a 32-bit path id, so
// that file records keep an id and their own name instead of the directory text.
//
// Two tables: the name table (256 buckets by byte sum) holds one item per path, named by the
// path, whose element is its id; the id table (1024 buckets by id & 0x3FF) holds one item per id
// pointing at that path's name item. Both look up in O(1) through their index. Paths are kept
// exactly as given (no case folding, no normalisation).
//
// Ids: GetPathId hands out the next id to a new path; AddPath stores a path under a given id and
// raises the next id above it, so ids read back from a stored table keep their gaps and a path
// interned later never reuses one. The all-ones id (ZOA_NO_ID) is never a path id.
//
// Stored forms (docs/formats/report-tables.md): fields of a configuration object, lines of a
// string-store file (a self-delimiting section of a report file), rows of an SQL table of the
// "PathHash" kind. Every form is written in the name table's bucket order, so a table read back
// has the same order too. Readers distrust their input: a bad entry, or an id that is all ones or
// appears twice, fails the read and leaves the table empty.
//
// No locking inside: one thread fills a table; others read it after that.
#pragma once

#include "zoa/core/ZOA_IdHashTable.h"
#include "zoa/core/ZOA_NameHashTable.h"
#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Types.h"

class ZOA_ConfigObj;
class ZOA_StringStor;
class ZOA_SqlManager;

class ZUM_PathHash : public ZOA_Object {
public:
    ZUM_PathHash() { m_valid = 1; }
    ~ZUM_PathHash() override { ClearAll(); }

    // The id of the path, storing it first when it is new; ZOA_NO_ID for a null path, when the
    // ids are used up, or when the path cannot be stored (nothing is stored then).
    uint32_t GetPathId(const char* path);
    // Stores a path under the given id (reading a stored table back); no check for an equal path
    // or id already stored. 1, or 0 with a level-5 report (null path, all-ones id, no memory).
    int AddPath(uint32_t id, const char* path);
    // The stored path text, or null for an unknown id.
    const char* GetPath(uint32_t id) const {
        ZOA_ListItem<uint32_t>* item = nullptr;
        return m_ids.GetItem(id, &item) ? item->GetName() : nullptr;
    }
    // Paths stored (the items of all name buckets).
    uint32_t GetPathCount() const { return m_names.GetItemCount(); }
    // The id the next new path gets.
    uint32_t GetNextId() const { return m_nextId; }
    // Empties both tables; the next id goes back to 0.
    void ClearAll();

    // The directory's path and the file name joined with one '/' (never two; a file name that
    // is empty or null gives the path alone) into buffer[size]. 0 with buffer "" for an unknown
    // id or when the result does not fit.
    int BuildFullName(uint32_t dirId, const char* fileName, char* buffer, uint32_t size) const;

    // Makes this table hold the same paths under the same ids, in the same order, as the source.
    // 0 (table left empty) when memory runs out.
    int SetContent(const ZUM_PathHash* source);

    // Configuration object: one text field per path, named by its decimal id; the fields are
    // appended to the object.
    int Serialize(ZOA_ConfigObj* obj) const;
    int Deserialize(const ZOA_ConfigObj* obj);
    // String-store section: "#pathhash 1 <count>", then one "<id> <path>" line per path.
    int Serialize(ZOA_StringStor* store) const;
    int Deserialize(ZOA_StringStor* store);
    // Rows ( id, path ) of an existing table of the "PathHash" kind; the table name must be a
    // plain identifier. The rows are written in one transaction unless the caller has one open.
    int Serialize(ZOA_SqlManager* sql, const char* table) const;
    int Deserialize(ZOA_SqlManager* sql, const char* table);

    // Calls visit(id, path) for every path in the name table's bucket order; stops at the first
    // visit that returns false and then gives false.
    template <class Visit> bool ForEachPath(Visit&& visit) const {
        for (uint32_t b = 0; b < ZOA_NameHashTable<uint32_t>::BucketCount; ++b) {
            const ZOA_List<uint32_t>* bucket = m_names.GetBucket(b);
            if (!bucket) continue;
            for (const ZOA_ListItem<uint32_t>& item : *bucket)
                if (!visit(item.GetData(), item.GetName())) return false;
        }
        return true;
    }

private:
    // A stored entry, checked before it is added: 0 when the id is all ones or already taken.
    int AddStoredPath(uint32_t id, const char* path, const char* method);
    int FailRead(const char* method, const char* why);

    ZOA_NameHashTable<uint32_t> m_names;
    ZOA_IdHashTable<ZOA_ListItem<uint32_t>*> m_ids;
    uint32_t m_nextId = 0;
};
