// The catalogue of rule kinds, from which rule lists create their rules by kind (docs/rules.md).
// Made on the stack for one read or import; every mode offers the whole catalogue.
#pragma once

#include "zoa/core/ZOA_List.h"
#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Types.h"

class ZUM_ConfigUser;
class ZOA_SearchRule;

// One kind of the catalogue.
typedef struct tagZOA_SEARCH_RULE_FACTORY {
    uint32_t kind;
    const char* code;        // the XML and descriptor name: "SIZE"
    const char* description; // shown to users: "File Size"
    uint32_t defaultOperator;
    ZOA_SearchRule* (*create)(ZUM_ConfigUser* user, uint32_t kind);
} ZOA_SEARCH_RULE_FACTORY;

class ZOA_SearchRuleFactory : public ZOA_Object {
public:
    ZOA_SearchRuleFactory(ZUM_ConfigUser* user, uint32_t mode);
    ~ZOA_SearchRuleFactory() override = default;

    // The catalogue: item id = kind, item name = code, in kind order. The entries are static.
    ZOA_List<tagZOA_SEARCH_RULE_FACTORY*>* GetRuleList() { return &m_kinds; }
    uint32_t GetMode() const { return m_mode; }
    ZUM_ConfigUser* GetConfigUser() const { return m_user; }

    // A new rule of the kind with its default operator and no id, or null with a level-5 report
    // for a kind not in the catalogue (or no memory). The caller owns it.
    ZOA_SearchRule* CreateRule(uint32_t kind);

    // How rules of kind 14 (category) are made; until one is set, CreateRule fails for them.
    static void SetCategoryRuleCreator(ZOA_SearchRule* (*create)(ZUM_ConfigUser* user, uint32_t kind));

    // The entry of a kind, or of a code ("SIZE", any case) or decimal kind number; null when none.
    static const ZOA_SEARCH_RULE_FACTORY* FindKind(uint32_t kind);
    static const ZOA_SEARCH_RULE_FACTORY* FindKind(const char* text);

private:
    ZUM_ConfigUser* m_user;
    uint32_t m_mode;
    ZOA_List<tagZOA_SEARCH_RULE_FACTORY*> m_kinds;
};
