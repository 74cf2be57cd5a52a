// The result of one plug-in group: the files and space of its classes and subgroups, each file
// counted once however many of its classes it matched. The results module owns groups and classes.
#pragma once

#include "zoa/core/ZOA_List.h"

class ZOA_ClsResultsClass;

class ZOA_ClsResultsGroup : public ZOA_Object {
public:
    ZOA_ClsResultsGroup() { m_valid = 1; }
    ZOA_ClsResultsGroup(const ZOA_ClsResultsGroup&) = delete;
    ZOA_ClsResultsGroup& operator=(const ZOA_ClsResultsGroup&) = delete;

    const char* GetGroupName() const { return m_name; }
    void SetGroupName(const char* name);
    uint32_t GetGroupId() const { return m_groupId; }
    void SetGroupId(uint32_t id) { m_groupId = id; }
    ZOA_ClsResultsGroup* GetParentGroup() const { return m_parent; }
    void SetParentGroup(ZOA_ClsResultsGroup* parent) { m_parent = parent; }
    uint32_t GetFileCount() const { return m_fileCount; }
    uint64_t GetSpace() const { return m_space; }
    uint32_t GetFilterFiles() const { return m_filterFiles; }
    uint64_t GetFilterSpace() const { return m_filterSpace; }
    void AddFilterFiles(uint32_t count) { m_filterFiles += count; }
    void AddFilterSpace(uint64_t space) { m_filterSpace += space; }
    // Counts a file once per file serial.
    void AddFile(uint64_t size, uint64_t serial) {
        if (serial == m_lastSerial) return;
        m_lastSerial = serial;
        ++m_fileCount;
        m_space += size;
    }
    ZOA_List<ZOA_ClsResultsClass*>* GetClassList() { return &m_classes; }
    ZOA_List<ZOA_ClsResultsGroup*>* GetGroupList() { return &m_groups; }

    int GetClass(const char* name, ZOA_ClsResultsClass** out) const { return m_classes.GetItem(name, out); }
    int GetGroup(const char* name, ZOA_ClsResultsGroup** out) const { return m_groups.GetItem(name, out); }
    int GetGroup(uint32_t id, ZOA_ClsResultsGroup** out) const { return m_groups.GetItem(id, out); }
    // Anywhere below: subgroups first (depth first), then the own classes.
    int IsClassInGroup(const char* name) const;
    uint32_t GetGroupCount() const { return m_groups.Count(); }
    uint32_t GetTotalClassCount() const;

private:
    uint32_t m_fileCount = 0;
    uint64_t m_space = 0;
    uint32_t m_filterFiles = 0;
    uint64_t m_filterSpace = 0;
    char m_name[260] = {};
    uint32_t m_groupId = ZOA_NO_ID;
    ZOA_ClsResultsGroup* m_parent = nullptr;
    uint64_t m_lastSerial = 0;
    ZOA_List<ZOA_ClsResultsClass*> m_classes;
    ZOA_List<ZOA_ClsResultsGroup*> m_groups;
};
