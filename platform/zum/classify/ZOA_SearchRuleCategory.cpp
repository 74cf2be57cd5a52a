/*
 * Evaluates a category rule by turning two stored names into a flat list of plug-in classes and
 * testing files against the rule lists of those classes. Prepare does the costly part: it finds
 * the plug-in in the user's list, loads it into a module of its own, looks up the group and
 * collects its classes. Match then only walks that list. Both setters call Invalidate, because a
 * list collected for the old names no longer fits the new ones.
 */
#include "zum/classify/ZOA_SearchRuleCategory.h"

#include "zum/classify/ZOA_ClsClass.h"
#include "zum/classify/ZOA_ClsClassGroup.h"
#include "zum/classify/ZOA_ClsModule.h"
#include "zum/config/ZUM_ConfigUser.h"
#include "zum/rules/ZOA_SearchRuleFactory.h"
#include "zum/rules/ZOA_SearchRuleList.h"

namespace {

// Searches depth first, so the first group of that name wins, and one nested under an earlier
// group is found before a later top-level one. Returns null when none matches.
ZOA_ClsClassGroup* FindGroup(ZOA_List<ZOA_ClsClassGroup*>* groups, const std::string& name) {
    for (ZOA_ListItem<ZOA_ClsClassGroup*>& item : *groups) {
        ZOA_ClsClassGroup* group = item.GetData();
        if (!group) continue;
        if (group->GetGroupName() && name == group->GetGroupName()) return group;
        if (ZOA_ClsClassGroup* inner = FindGroup(group->GetGroupList(), name)) return inner;
    }
    return nullptr;
}

// Flattens a group and its sub-groups into one list. A class listed in two of them is added twice,
// which costs a repeated test but does not change a match.
void CollectClasses(ZOA_ClsClassGroup* group, std::vector<ZOA_ClsClass*>* classes) {
    for (ZOA_ListItem<ZOA_ClsClass*>& item : *group->GetClassList())
        if (item.GetData()) classes->push_back(item.GetData());
    for (ZOA_ListItem<ZOA_ClsClassGroup*>& item : *group->GetGroupList())
        if (item.GetData()) CollectClasses(item.GetData(), classes);
}

} // namespace

ZOA_SearchRuleCategory::ZOA_SearchRuleCategory(ZUM_ConfigUser* user, uint32_t kind)
    : ZOA_SearchRule(user, kind) {}

ZOA_SearchRuleCategory::~ZOA_SearchRuleCategory() = default;

ZOA_SearchRule* ZOA_SearchRuleCategory::Create(ZUM_ConfigUser* user, uint32_t kind) {
    return new (std::nothrow) ZOA_SearchRuleCategory(user, kind);
}

void ZOA_SearchRuleCategory::Register() {
    ZOA_SearchRuleFactory::SetCategoryRuleCreator(&ZOA_SearchRuleCategory::Create);
}

void ZOA_SearchRuleCategory::SetCategory(const char* plugin, const char* category) {
    m_plugin = plugin ? plugin : "";
    m_category = category ? category : "";
    Invalidate();
}

int ZOA_SearchRuleCategory::SetValueText(std::string_view text, std::string* why) {
    const size_t bar = text.find('|');
    // Both parts must be non-empty, and the first bar splits: "A|B|C" gives plug-in "A" and
    // category "B|C". A refused text leaves the stored names untouched.
    if (bar == std::string_view::npos || bar == 0 || bar + 1 == text.size()) {
        if (why) *why = "a category is given as <plug-in>|<category>";
        return 0;
    }
    m_plugin = std::string(text.substr(0, bar));
    m_category = std::string(text.substr(bar + 1));
    Invalidate();
    return 1;
}

uint32_t ZOA_SearchRuleCategory::GetFileInfoFlags(uint32_t* flags) {
    // The plug-in's classes may look at anything a file has.
    return flags ? (*flags |= ZOA_RULE_INFO_STAT) : ZOA_RULE_INFO_STAT;
}

int ZOA_SearchRuleCategory::Prepare(std::string* why) {
    // The class pointers come from the module's groups, so they are dropped before the module that
    // they point into. A failure further down leaves both empty.
    m_classes.clear();
    m_module.reset();
    ZUM_ConfigUser* user = GetConfigUser();
    ZOA_ClsModuleInfo* info = nullptr;
    if (!user || !user->GetPluginList()->GetModule(m_plugin.c_str(), &info) || !info) {
        if (why) *why = "no classification plug-in named " + m_plugin;
        return 0;
    }
    if (!info->IsEnabled()) {
        if (why) *why = "the classification plug-in is disabled - " + m_plugin;
        return 0;
    }
    auto module = std::make_unique<ZOA_ClsModule>(user->GetConfig(), user, user->GetParams());
    if (!module->Load(info->GetFileName(), 1, 0)) {
        if (why) *why = "the classification plug-in cannot be read - " + m_plugin;
        return 0;
    }
    ZOA_ClsClassGroup* group = FindGroup(module->GetGroupList(), m_category);
    if (!group) {
        if (why) *why = "no category named " + m_category;
        return 0;
    }
    CollectClasses(group, &m_classes);
    // Moving the unique_ptr changes only the owner, not the module's address, so the pointers just
    // collected stay valid as long as m_module is held.
    m_module = std::move(module);
    return 1;
}

int ZOA_SearchRuleCategory::Match(const norv::RuleFile& file, norv::RuleContext& ctx) {
    // A rule that cannot be prepared matches nothing, even with NE, where an empty class list
    // would otherwise match every file.
    if (!EnsurePrepared(ctx)) return 0;
    bool inside = false;
    for (ZOA_ClsClass* cls : m_classes)
        if (cls->GetRuleList()->Match(file, ctx)) {
            inside = true;
            break;
        }
    // NE flips the result: for a file inside the category EQ gives 1 and NE gives 0, for one
    // outside EQ gives 0 and NE gives 1.
    return (GetOperator() == ZOA_RULE_OP_NE) != inside ? 1 : 0;
}
