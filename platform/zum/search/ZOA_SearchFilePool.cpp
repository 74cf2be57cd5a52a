/*
 * Holds the files of a search in a vector and turns them into child objects and back. New hits and
 * stored files both enter through AddFile, so one capacity check covers them. Serialize leaves out
 * rule and match fields still at their default, and poolReadFile fills a record that starts with
 * those defaults, so the omission loses nothing. Directory and owner ids are only carried here;
 * the search report checks them against its tables.
 */
#include "zum/search/ZOA_SearchFilePool.h"

#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_Report.h"

#include <new>
#include <string>
#include <unordered_set>

namespace {

// The whole text of a plain field; false when it is absent, an object, or holds a NUL byte.
bool poolText(ZOA_ConfigObj* obj, const char* name, std::string* out) {
    ZOA_Field* field = nullptr;
    if (!obj->GetFieldByName(name, &field) || field->IsObject()) return false;
    const char* value = field->GetValue() ? field->GetValue() : "";
    out->assign(value);
    // The assignment stops at the first NUL byte, so a five-byte value with a NUL in third place
    // gives size 2 against length 5 and is refused.
    return out->size() == field->GetValueLength();
}

bool poolReadFile(ZOA_ConfigObj* child, ZOA_SEARCH_FILE* file) {
    // The name's length must stay below ZOA_MAX_NAME, which leaves room for a terminator in a
    // buffer of that size.
    if (!child->GetField("DirId", &file->dirId) || !child->GetField("UserId", &file->userId) ||
        !poolText(child, "Name", &file->name) || file->name.empty() ||
        file->name.find('/') != std::string::npos || file->name.size() >= ZOA_MAX_NAME)
        return false;
    // From here on an absent number is no error; the record keeps its initial value.
    child->GetField("Attributes", &file->attributes);
    child->GetField("Size", &file->size);
    child->GetField("CreationTime", &file->creationTime);
    child->GetField("ModificationTime", &file->modificationTime);
    child->GetField("AccessTime", &file->accessTime);
    child->GetField("RuleId", &file->ruleId);
    child->GetField("Offset", &file->offset);
    // Optional texts: absent is empty, present must be a whole text.
    if (child->IsFieldExists("RuleDescriptor") && !poolText(child, "RuleDescriptor", &file->ruleDescriptor))
        return false;
    if (child->IsFieldExists("Data") && !poolText(child, "Data", &file->data)) return false;
    return true;
}

} // namespace

int ZOA_SearchFilePool::AddFile(ZOA_SEARCH_FILE file, uint32_t* error) {
    // The test is >= because SetCapacity may go below the number of files already held; those
    // stay, but no more are added.
    if (m_files.size() >= m_capacity) {
        if (error) *error = ZOA_ERR_SEARCH_POOL_FULL;
        return 0;
    }
    try {
        // If memory runs out here, the vector keeps its earlier files unchanged.
        m_files.push_back(std::move(file));
    } catch (const std::bad_alloc&) {
        if (error) *error = ZOA_ERR_SEARCH_RESULT_FAILED;
        return 0;
    }
    return 1;
}

uint64_t ZOA_SearchFilePool::GetResultSpace() const {
    uint64_t space = 0;
    for (const ZOA_SEARCH_FILE& file : m_files)
        space += file.size;
    return space;
}

uint32_t ZOA_SearchFilePool::GetResultDirs() const {
    // Directory ids 3, 3 and 7 count as 2. The set is rebuilt from the whole pool on each call, so
    // the cost grows with the number of files.
    std::unordered_set<uint32_t> dirs;
    for (const ZOA_SEARCH_FILE& file : m_files)
        dirs.insert(file.dirId);
    return static_cast<uint32_t>(dirs.size());
}

int ZOA_SearchFilePool::ClearAll() {
    m_files.clear();
    // Clearing alone keeps the vector's memory; this asks for it to be released, which matters
    // after a large search.
    m_files.shrink_to_fit();
    return 1;
}

int ZOA_SearchFilePool::Serialize(ZOA_ConfigObj* obj) const {
    if (!obj) return 0;
    uint32_t index = 0;
    for (const ZOA_SEARCH_FILE& file : m_files) {
        ZOA_ConfigObj* child = obj->AddConfigObj(std::to_string(index++).c_str());
        bool ok = child && child->AddField("DirId", file.dirId) && child->AddField("UserId", file.userId) &&
                  child->AddField("Attributes", file.attributes) && child->AddField("Size", file.size) &&
                  child->AddField("CreationTime", file.creationTime) &&
                  child->AddField("ModificationTime", file.modificationTime) &&
                  child->AddField("AccessTime", file.accessTime) &&
                  child->AddField("Name", file.name.c_str());
        if (ok && file.ruleId != ZOA_NO_ID) ok = child->AddField("RuleId", file.ruleId);
        if (ok && !file.ruleDescriptor.empty())
            ok = child->AddField("RuleDescriptor", file.ruleDescriptor.c_str());
        if (ok && !file.data.empty()) ok = child->AddField("Data", file.data.c_str());
        if (ok && file.offset != 0) ok = child->AddField("Offset", file.offset);
        if (!ok) return 0;
    }
    return 1;
}

int ZOA_SearchFilePool::Deserialize(ZOA_ConfigObj* obj) {
    // Clearing comes before the null test, so a null object also leaves the pool empty.
    ClearAll();
    if (!obj) return 0;
    for (ZOA_Field* field = obj->GetHead(); field; field = field->GetNext()) {
        // Plain fields are skipped and child names are not interpreted, so the order of the
        // children decides the order of the files.
        if (!field->IsObject()) continue;
        // A fresh record per child keeps one file's optional values from showing up in the next.
        ZOA_SEARCH_FILE file;
        uint32_t error = 0;
        if (!poolReadFile(static_cast<ZOA_ConfigObj*>(field), &file)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_SearchFilePool::Deserialize: invalid file object - %s",
                       field->GetName());
            // Files already read are dropped too: the pool ends up with the whole stored list or
            // with nothing.
            ClearAll();
            return 0;
        }
        if (!AddFile(std::move(file), &error)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_SearchFilePool::Deserialize: too many files (ERR:%" PRIu32 ")",
                       error);
            ClearAll();
            return 0;
        }
    }
    return 1;
}
