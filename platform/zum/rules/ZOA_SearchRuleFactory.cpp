/*
 * Maps rule kinds to the functions that create their rules, through one static catalogue shared by
 * all factories. CreateRule looks the kind up, calls the entry's function with the factory's user
 * and hands out only a rule that ZOA_IsCreated accepts. Category rules go through a creator
 * registered at run time, so SetCategoryRuleCreator has to be called before the first of them is
 * made. The lookups read the catalogue itself; the list built by the constructor serves callers
 * that want to walk the kinds.
 */
#include "zum/rules/ZOA_SearchRuleFactory.h"

#include "zoa/core/ZOA_Report.h"
#include "zoa/text/ZOA_Text.h"
#include "zum/rules/ZOA_SearchRuleAge.h"
#include "zum/rules/ZOA_SearchRuleAttr.h"
#include "zum/rules/ZOA_SearchRuleContent.h"
#include "zum/rules/ZOA_SearchRuleDate.h"
#include "zum/rules/ZOA_SearchRuleExt.h"
#include "zum/rules/ZOA_SearchRuleList.h"
#include "zum/rules/ZOA_SearchRuleNumber.h"
#include "zum/rules/ZOA_SearchRuleText.h"
#include "zum/rules/ZOA_SearchRuleTime.h"
#include "zum/rules/ZOA_SearchRuleUser.h"

#include <atomic>
#include <charconv>
#include <string_view>

namespace norv::searchrulefactory_detail {

// The category rule needs the classification plug-ins, which sit above the rules: it is made
// through the creator they register.
std::atomic<ZOA_SearchRule* (*)(ZUM_ConfigUser*, uint32_t)> g_categoryCreator{nullptr};

// The pointer is loaded once, so the null test and the call see the same creator even if another
// thread replaces it in between. Without a creator the result is null, which CreateRule reports as
// a failure.
ZOA_SearchRule* CreateCategoryRule(ZUM_ConfigUser* user, uint32_t kind) {
    auto create = g_categoryCreator.load();
    return create ? create(user, kind) : nullptr;
}

// The catalogue, in kind order; docs/rules.md describes each kind.
ZOA_SEARCH_RULE_FACTORY kCatalogue[] = {
    {ZOA_RULE_KIND_LIST, "LIST", "Rule List", ZOA_RULE_OP_EQ, ZOA_SearchRuleList::Create},
    {ZOA_RULE_KIND_NAME, "NAME", "File Name", ZOA_RULE_OP_EQ, ZOA_SearchRuleText::Create},
    {ZOA_RULE_KIND_PATH, "PATH", "Full Path", ZOA_RULE_OP_EQ, ZOA_SearchRuleText::Create},
    {ZOA_RULE_KIND_CONTENT, "CONTENT", "File Content", ZOA_RULE_OP_REGEX, ZOA_SearchRuleContent::Create},
    {ZOA_RULE_KIND_EXTENSION, "EXTENSION", "File Extension", ZOA_RULE_OP_EQ, ZOA_SearchRuleExt::Create},
    {ZOA_RULE_KIND_SIZE, "SIZE", "File Size", ZOA_RULE_OP_EQ, ZOA_SearchRuleSize::Create},
    {ZOA_RULE_KIND_ACCESS_AGE, "ACCESS-AGE", "Days Since Last Access", ZOA_RULE_OP_EQ,
     ZOA_SearchRuleAge::Create},
    {ZOA_RULE_KIND_CREATION_AGE, "CREATION-AGE", "Days Since Creation", ZOA_RULE_OP_EQ,
     ZOA_SearchRuleAge::Create},
    {ZOA_RULE_KIND_MODIFICATION_AGE, "MODIFICATION-AGE", "Days Since Modification", ZOA_RULE_OP_EQ,
     ZOA_SearchRuleAge::Create},
    {ZOA_RULE_KIND_ATTRIBUTES, "ATTRIBUTES", "File Attributes", ZOA_RULE_OP_EQ, ZOA_SearchRuleAttr::Create},
    {ZOA_RULE_KIND_CATEGORY, "CATEGORY", "File Category", ZOA_RULE_OP_EQ, CreateCategoryRule},
    {ZOA_RULE_KIND_ACCESS_DATE, "ACCESS-DATE", "Last Access Date", ZOA_RULE_OP_EQ,
     ZOA_SearchRuleDate::Create},
    {ZOA_RULE_KIND_CREATION_DATE, "CREATION-DATE", "Creation Date", ZOA_RULE_OP_EQ,
     ZOA_SearchRuleDate::Create},
    {ZOA_RULE_KIND_MODIFICATION_DATE, "MODIFICATION-DATE", "Modification Date", ZOA_RULE_OP_EQ,
     ZOA_SearchRuleDate::Create},
    {ZOA_RULE_KIND_OWNER, "OWNER", "Owner User Name", ZOA_RULE_OP_EQ, ZOA_SearchRuleUser::Create},
    {ZOA_RULE_KIND_DIRECTORY, "DIRECTORY", "Directory", ZOA_RULE_OP_EQ, ZOA_SearchRuleText::Create},
    {ZOA_RULE_KIND_NAME_LENGTH, "NAME-LENGTH", "File Name Length", ZOA_RULE_OP_EQ,
     ZOA_SearchRuleLength::Create},
    {ZOA_RULE_KIND_ACCESS_TIME, "ACCESS-TIME", "Last Access Time", ZOA_RULE_OP_EQ,
     ZOA_SearchRuleTime::Create},
    {ZOA_RULE_KIND_CREATION_TIME, "CREATION-TIME", "Creation Time", ZOA_RULE_OP_EQ,
     ZOA_SearchRuleTime::Create},
    {ZOA_RULE_KIND_MODIFICATION_TIME, "MODIFICATION-TIME", "Modification Time", ZOA_RULE_OP_EQ,
     ZOA_SearchRuleTime::Create},
    {ZOA_RULE_KIND_GROUP, "GROUP", "Owner Group Name", ZOA_RULE_OP_EQ, ZOA_SearchRuleUser::Create},
};

} // namespace norv::searchrulefactory_detail

ZOA_SearchRuleFactory::ZOA_SearchRuleFactory(ZUM_ConfigUser* user, uint32_t mode)
    : m_user(user), m_mode(mode) {
    // The list stores pointers to the static entries, not copies. m_valid is set only after every
    // entry has gone in, so a failed insertion leaves the factory without it.
    for (ZOA_SEARCH_RULE_FACTORY& entry : norv::searchrulefactory_detail::kCatalogue)
        if (!m_kinds.AddItemToTail(&entry, entry.code, entry.kind)) return;
    m_valid = 1;
}

const ZOA_SEARCH_RULE_FACTORY* ZOA_SearchRuleFactory::FindKind(uint32_t kind) {
    for (const ZOA_SEARCH_RULE_FACTORY& entry : norv::searchrulefactory_detail::kCatalogue)
        if (entry.kind == kind) return &entry;
    return nullptr;
}

// A text that is a decimal number as a whole is looked up by kind, anything else by code: "6" and
// "extension" both find the extension entry. A number that names no kind gives null and is not
// tried as a code.
const ZOA_SEARCH_RULE_FACTORY* ZOA_SearchRuleFactory::FindKind(const char* text) {
    if (!text) return nullptr;
    std::string_view v = text;
    uint32_t kind = 0;
    auto r = std::from_chars(v.data(), v.data() + v.size(), kind, 10);
    // The end pointer must reach the end of the text, so "6x" does not pass for kind 6. A number
    // too large for 32 bits fails here as well and then matches no code.
    if (!v.empty() && r.ec == std::errc() && r.ptr == v.data() + v.size()) return FindKind(kind);
    for (const ZOA_SEARCH_RULE_FACTORY& entry : norv::searchrulefactory_detail::kCatalogue)
        if (norv::EqualsNoCase(v, entry.code)) return &entry;
    return nullptr;
}

ZOA_SearchRule* ZOA_SearchRuleFactory::CreateRule(uint32_t kind) {
    const ZOA_SEARCH_RULE_FACTORY* entry = FindKind(kind);
    if (!entry) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_SearchRuleFactory::CreateRule: unknown rule kind - %" PRIu32, kind);
        return nullptr;
    }
    // The kind is passed on because several kinds share one create function; names, paths and
    // directories, for example, all use ZOA_SearchRuleText::Create.
    ZOA_SearchRule* rule = entry->create(m_user, kind);
    if (!ZOA_IsCreated(rule)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_SearchRuleFactory::CreateRule: Cannot create ZOA_SearchRule object");
        // An object may exist and still have failed its construction, so it is destroyed here,
        // while a null result has nothing to free.
        if (rule) rule->Destroy();
        return nullptr;
    }
    return rule;
}

// The creator is shared by the whole process and takes effect for factories that already exist.
// Setting null makes category rules fail again.
void ZOA_SearchRuleFactory::SetCategoryRuleCreator(ZOA_SearchRule* (*create)(ZUM_ConfigUser* user, uint32_t kind)) {
    norv::searchrulefactory_detail::g_categoryCreator.store(create);
}
