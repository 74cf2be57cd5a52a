// A set of named rule lists: the user's custom rules. The set owns its lists; item names are the
// lists' names. Configuration-object form: one child object per list, named by the list's name,
// holding the list's own form.
#pragma once

#include "zoa/core/ZOA_List.h"
#include "zum/rules/ZOA_SearchRuleList.h"

class ZOA_SearchRuleFactory;

class ZOA_SearchRuleSet : public ZOA_List<ZOA_SearchRuleList*> {
public:
    explicit ZOA_SearchRuleSet(ZUM_ConfigUser* user);
    ~ZOA_SearchRuleSet() override;

    ZUM_ConfigUser* GetConfigUser() const { return m_user; }
    // 1 when a list has exactly that name (case-sensitive); 0 for null.
    int IsRuleListExists(const char* name) const { return name && GetListItem(name) ? 1 : 0; }
    // The first list of that name, or null.
    ZOA_SearchRuleList* GetRuleList(const char* name) const;

    // Adds a new list named name holding a copy of the rule (a leaf rule, or a list whose rules are
    // copied into it). 0 for a null or empty name or a copy that fails.
    int AddRuleList(const char* name, ZOA_SearchRuleFactory* factory, ZOA_SearchRule* rule);
    // Adds a copy of the list under the name.
    int AddRuleList(const char* name, ZOA_SearchRuleList* list);

    int Serialize(ZOA_ConfigObj* node);
    // Replaces the lists with the stored ones; 0 on malformed data (the set is then empty).
    int Deserialize(ZOA_ConfigObj* node);
    // Removes and destroys every list. 1.
    int ClearAll();

private:
    int Adopt(const char* name, ZOA_SearchRuleList* list);

    ZUM_ConfigUser* m_user;
};
