/*
 * Keeps rule lists under names and moves them to and from configuration objects. Callers' rules
 * are copied, so the set shares no rule with them. Both AddRuleList forms and Deserialize build a
 * complete list first and then pass it to Adopt, which names and inserts it. A list that fails
 * before that is destroyed by the method that made it.
 */
#include "zum/rules/ZOA_SearchRuleSet.h"

#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_Report.h"
#include "zum/rules/ZOA_SearchRuleFactory.h"

#include <new>

ZOA_SearchRuleSet::ZOA_SearchRuleSet(ZUM_ConfigUser* user) : m_user(user) {}

ZOA_SearchRuleSet::~ZOA_SearchRuleSet() {
    ClearAll();
}

ZOA_SearchRuleList* ZOA_SearchRuleSet::GetRuleList(const char* name) const {
    ZOA_SearchRuleList* list = nullptr;
    return name && GetItem(name, &list) ? list : nullptr;
}

int ZOA_SearchRuleSet::ClearAll() {
    // The lists are destroyed while the items still lead to them; Clear then drops the items.
    for (ZOA_ListItem<ZOA_SearchRuleList*>& item : *this)
        ZOA_Destroy(item.GetData());
    Clear();
    return 1;
}

// Takes over the list in either case: on failure it is destroyed here, so callers must not touch
// it after a 0.
int ZOA_SearchRuleSet::Adopt(const char* name, ZOA_SearchRuleList* list) {
    list->SetRuleName(name);
    if (!AddItemToTail(list, name)) {
        list->Destroy();
        return 0;
    }
    return 1;
}

int ZOA_SearchRuleSet::AddRuleList(const char* name, ZOA_SearchRuleFactory* factory, ZOA_SearchRule* rule) {
    if (!name || !*name || !factory || !rule) return 0;
    auto* list = new (std::nothrow) ZOA_SearchRuleList(m_user);
    if (!list) return 0;
    int ok = 0;
    if (rule->GetRuleType() == ZOA_RULE_KIND_LIST) {
        ok = list->SetContent(static_cast<ZOA_SearchRuleList*>(rule));
    } else {
        ZOA_ConfigObj copy("Rule");
        ZOA_SearchRule* clone = factory->CreateRule(rule->GetRuleType());
        // A leaf rule is copied by storing it in a temporary object and loading that into a new
        // rule of the same kind.
        ok = clone && rule->Serialize(&copy) && clone->Deserialize(&copy);
        // AddRule owns the clone even when it fails, so only a clone that never reached it is
        // destroyed here. The clone keeps the source rule's id.
        ok = ok ? list->AddRule(clone, rule->GetRuleId()) : (clone ? (clone->Destroy(), 0) : 0);
    }
    if (!ok) {
        list->Destroy();
        return 0;
    }
    return Adopt(name, list);
}

int ZOA_SearchRuleSet::AddRuleList(const char* name, ZOA_SearchRuleList* source) {
    if (!name || !*name || !source) return 0;
    auto* list = new (std::nothrow) ZOA_SearchRuleList(m_user);
    if (!list) return 0;
    if (!list->SetContent(source)) {
        list->Destroy();
        return 0;
    }
    // SetContent has also copied the source's name, so Adopt must set the new one afterwards.
    return Adopt(name, list);
}

int ZOA_SearchRuleSet::Serialize(ZOA_ConfigObj* node) {
    if (!node) return 0;
    for (ZOA_ListItem<ZOA_SearchRuleList*>& item : *this) {
        ZOA_ConfigObj* child = node->AddConfigObj(item.GetName() ? item.GetName() : "");
        // A failure leaves the lists already written in the node.
        if (!child || !item.GetData()->Serialize(child)) return 0;
    }
    return 1;
}

int ZOA_SearchRuleSet::Deserialize(ZOA_ConfigObj* node) {
    ClearAll();
    if (!node) return 0;
    ZOA_SearchRuleFactory factory(m_user, 1);
    for (ZOA_Field* f = node->GetHead(); f; f = f->GetNext()) {
        // Fields that are not objects are skipped, not treated as errors.
        if (!f->IsObject()) continue;
        auto* child = static_cast<ZOA_ConfigObj*>(f);
        auto* list = new (std::nothrow) ZOA_SearchRuleList(m_user);
        if (!list || !list->Deserialize(child, &factory)) {
            ZOA_Destroy(list);
            ClearAll();
            return 0;
        }
        // The object's name is the set's name for the list (the list's own name field holds at most
        // 63 bytes of it).
        std::string name = *child->GetName() ? child->GetName() : list->GetRuleName();
        if (name.empty()) {
            list->Destroy();
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_SearchRuleSet::Deserialize: a rule list has no name");
            ClearAll();
            return 0;
        }
        // Adopt has already destroyed the list on failure; only the earlier ones remain to be
        // cleared.
        if (!Adopt(name.c_str(), list)) {
            ClearAll();
            return 0;
        }
    }
    return 1;
}
