// One class of a classification plug-in: a name, an id and the rule list a file must match to
// belong to it. A class sits in the group that defines it (GetGroupList holds that group); the
// module owns classes and groups, the lists here only point at them.
#pragma once

#include "zoa/core/ZOA_List.h"
#include "zum/rules/ZOA_SearchRuleList.h"

class ZOA_ClsClassGroup;

class ZOA_ClsClass : public ZOA_Object {
public:
    explicit ZOA_ClsClass(ZUM_ConfigUser* user);
    ~ZOA_ClsClass() override;
    ZOA_ClsClass(const ZOA_ClsClass&) = delete;
    ZOA_ClsClass& operator=(const ZOA_ClsClass&) = delete;

    // Null when it has none.
    const char* GetClassName() const { return m_name; }
    // A null or empty name leaves none; without memory the name is gone (reported).
    void SetClassName(const char* name);
    uint32_t GetClassId() const { return m_classId; }
    void SetClassId(uint32_t id) { m_classId = id; }
    uint32_t GetClassType() const { return m_classType; }
    void SetClassType(uint32_t type) { m_classType = type; }
    ZOA_SearchRuleList* GetRuleList() { return &m_rules; }
    // The groups the class belongs to (not owned).
    ZOA_List<ZOA_ClsClassGroup*>* GetGroupList() { return &m_groups; }
    int IsHashed() const { return m_hashed; }
    void SetHashed(int hashed) { m_hashed = hashed; }

private:
    char* m_name = nullptr;
    uint32_t m_classId = ZOA_NO_ID;
    uint32_t m_classType = 0;
    ZOA_SearchRuleList m_rules;
    ZOA_List<ZOA_ClsClassGroup*> m_groups;
    int m_hashed = 0;
};
