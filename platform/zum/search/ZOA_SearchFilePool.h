// The files a file search found, in the order found. Each record names its directory and owner by
// their ids in the search report's path table and user list, and keeps what the matching rule
// reported (its id always; its description and the matched data when the command asks to show
// them).
//
// The pool holds at most its capacity of files (ten million unless set lower): past it AddFile
// refuses with ZOA_ERR_SEARCH_POOL_FULL, which ends a search as a completed one.
//
// Stored form: one child per file, named by its decimal index, with "DirId", "UserId",
// "Attributes", "Size", "CreationTime", "ModificationTime", "AccessTime", "Name", and "RuleId",
// "RuleDescriptor", "Data", "Offset" as far as they are set. The reader distrusts its input: every
// file needs a directory id, an owner id and a plain name (not empty, no '/'), and no more than
// the capacity are read; the search report then checks the ids against its tables.
#pragma once

#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Types.h"

#include <string>
#include <vector>

class ZOA_ConfigObj;

// Codes a search report refuses further results with. The first two end a search as a completed
// one: the command's maximum of results is reached, or the pool is full.
inline constexpr uint32_t ZOA_ERR_SEARCH_MAX_RESULTS = 100120;
inline constexpr uint32_t ZOA_ERR_SEARCH_POOL_FULL = 100191;
// A result that cannot be stored (no memory, a path that does not fit, no directory).
inline constexpr uint32_t ZOA_ERR_SEARCH_RESULT_FAILED = 100190;

inline constexpr uint32_t ZOA_SEARCH_POOL_CAPACITY = 10000000;

typedef struct tagZOA_SEARCH_FILE {
    uint32_t dirId = ZOA_NO_ID;  // in the search report's path table
    uint32_t userId = ZOA_NO_ID; // in the search report's user list
    uint32_t attributes = 0;
    uint32_t ruleId = ZOA_NO_ID; // the rule that matched; all ones when none was recorded
    uint64_t size = 0;
    uint64_t creationTime = 0;
    uint64_t modificationTime = 0;
    uint64_t accessTime = 0;
    uint64_t offset = 0;        // content rules: where the match starts
    std::string name;           // without the directory
    std::string ruleDescriptor; // kept when the command shows the matching rule
    std::string data;           // kept when the command shows the matching data
} ZOA_SEARCH_FILE;

class ZOA_SearchFilePool : public ZOA_Object {
public:
    ZOA_SearchFilePool() { m_valid = 1; }
    ~ZOA_SearchFilePool() override = default;

    uint32_t GetResultCount() const { return static_cast<uint32_t>(m_files.size()); }
    // The file at that index (found order), or null.
    const ZOA_SEARCH_FILE* GetFile(uint32_t index) const {
        return index < m_files.size() ? &m_files[index] : nullptr;
    }
    uint32_t GetCapacity() const { return m_capacity; }
    // At most ZOA_SEARCH_POOL_CAPACITY; files already held stay.
    void SetCapacity(uint32_t capacity) {
        m_capacity = capacity < ZOA_SEARCH_POOL_CAPACITY ? capacity : ZOA_SEARCH_POOL_CAPACITY;
    }

    // Appends a file. 0 with ZOA_ERR_SEARCH_POOL_FULL when the pool holds its capacity, with
    // ZOA_ERR_SEARCH_RESULT_FAILED without memory; error may be null.
    int AddFile(ZOA_SEARCH_FILE file, uint32_t* error);
    // The sum of the files' sizes and the number of distinct directories that hold them.
    uint64_t GetResultSpace() const;
    uint32_t GetResultDirs() const;
    // Removes every file. 1.
    int ClearAll();

    // Appends one child per file; 0 for a null object or when a child cannot be written.
    int Serialize(ZOA_ConfigObj* obj) const;
    // Replaces the files with those of the object's children; 0 (pool empty) on a malformed child
    // or more children than the capacity.
    int Deserialize(ZOA_ConfigObj* obj);

private:
    std::vector<ZOA_SEARCH_FILE> m_files;
    uint32_t m_capacity = ZOA_SEARCH_POOL_CAPACITY;
};
