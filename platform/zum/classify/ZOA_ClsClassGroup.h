// A group of plug-in classes: classes of its own and subgroups, in the order the plug-in lists
// them. Lookups compare names exactly; the lists do not own their elements (the module does).
#pragma once

#include "zoa/core/ZOA_List.h"

class ZOA_ClsClass;

class ZOA_ClsClassGroup : public ZOA_Object {
public:
    ZOA_ClsClassGroup() { m_valid = 1; }
    ZOA_ClsClassGroup(const ZOA_ClsClassGroup&) = delete;
    ZOA_ClsClassGroup& operator=(const ZOA_ClsClassGroup&) = delete;

    const char* GetGroupName() const { return m_name; }
    void SetGroupName(const char* name);
    uint32_t GetGroupId() const { return m_groupId; }
    void SetGroupId(uint32_t id) { m_groupId = id; }
    // Null for a top-level group.
    ZOA_ClsClassGroup* GetParentGroup() const { return m_parent; }
    void SetParentGroup(ZOA_ClsClassGroup* parent) { m_parent = parent; }
    ZOA_List<ZOA_ClsClass*>* GetClassList() { return &m_classes; }
    ZOA_List<ZOA_ClsClassGroup*>* GetGroupList() { return &m_groups; }

    // The group's own classes.
    int GetClass(const char* name, ZOA_ClsClass** out) const { return m_classes.GetItem(name, out); }
    // The direct subgroups.
    int IsGroupExists(const char* name) const { return name && m_groups.GetListItem(name) ? 1 : 0; }
    int GetGroup(const char* name, ZOA_ClsClassGroup** out) const { return m_groups.GetItem(name, out); }
    // Anywhere below: each subgroup depth first, then the own classes.
    int IsClassInGroup(const char* name) const;
    uint32_t GetClassCount() const { return m_classes.Count(); }
    uint32_t GetGroupCount() const { return m_groups.Count(); }
    // The own classes and those of every subgroup, recursively.
    uint32_t GetTotalClassCount() const;

private:
    char m_name[260] = {};
    uint32_t m_groupId = ZOA_NO_ID;
    ZOA_ClsClassGroup* m_parent = nullptr;
    uint64_t m_reserved = 0;
    ZOA_List<ZOA_ClsClass*> m_classes;
    ZOA_List<ZOA_ClsClassGroup*> m_groups;
};
