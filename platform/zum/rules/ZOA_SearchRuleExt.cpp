/*
 * Matches a file's extension against a list of extensions. Prepare splits the value into
 * m_extensions, which MatchValue searches for EQ and NE; the other operators go to the base class
 * with the undivided text.
 */
#include "zum/rules/ZOA_SearchRuleExt.h"

#include "zoa/text/ZOA_Text.h"
#include "zum/rules/RuleMatch.h"

#include <new>

ZOA_SearchRule* ZOA_SearchRuleExt::Create(ZUM_ConfigUser* user, uint32_t kind) {
    return new (std::nothrow) ZOA_SearchRuleExt(user, kind);
}

int ZOA_SearchRuleExt::SetExtData(const char* text) {
    std::string value = text ? text : "";
    return SetValueText(IsCaseSensitive() ? value : norv::AsciiUpperCopy(value), nullptr);
}

int ZOA_SearchRuleExt::Prepare(std::string* why) {
    if (!ZOA_SearchRuleText::Prepare(why)) return 0;
    m_extensions.clear();
    std::string_view list = Needle();
    size_t i = 0;
    while (i < list.size()) {
        while (i < list.size() && norv::IsAsciiSpace(list[i]))
            ++i;
        size_t start = i;
        while (i < list.size() && !norv::IsAsciiSpace(list[i]))
            ++i;
        std::string_view token = list.substr(start, i - start);
        // One leading dot is dropped, so ".jpg" and "jpg" are the same entry. A lone "." stays in
        // the list as an empty extension.
        if (!token.empty() && token[0] == '.') token.remove_prefix(1);
        if (i > start) m_extensions.emplace_back(token);
    }
    return 1;
}

bool ZOA_SearchRuleExt::GetSubject(const norv::RuleFile& file, norv::RuleContext&, std::string&,
                                   std::string_view* subject) {
    *subject = file.extension;
    return true;
}

bool ZOA_SearchRuleExt::MatchValue(std::string_view subject) const {
    uint32_t op = GetOperator();
    if (op != ZOA_RULE_OP_EQ && op != ZOA_RULE_OP_NE) return ZOA_SearchRuleText::MatchValue(subject);
    // With no entries, only a file without an extension counts as listed; NE then matches the
    // files that have one.
    bool listed = m_extensions.empty() && subject.empty();
    for (const std::string& ext : m_extensions)
        if (norv::TextOperatorMatch(ZOA_RULE_OP_EQ, subject, ext, FoldCase())) listed = true;
    return op == ZOA_RULE_OP_EQ ? listed : !listed;
}
