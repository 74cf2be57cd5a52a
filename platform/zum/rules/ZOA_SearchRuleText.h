// Text rules: file name (kind 1), full path (2) and directory (25); the base of the extension,
// owner and group rules. Operators: EQ NE BW NB CS NC EW NS (ASCII case folded unless the rule
// is case-sensitive), RegEx (PCRE2, case as the pattern says), Wildcard, Empty, Not Empty and
// RegEx File (a file of patterns, one a line; any one matching is a match).
// For the directory rule EQ means "in that directory or below it" and NE its opposite.
#pragma once

#include "zum/rules/RuleRegex.h"
#include "zum/rules/ZOA_SearchRule.h"

#include <string>
#include <vector>

class ZOA_SearchRuleText : public ZOA_SearchRule {
public:
    // Patterns of a RegEx File: at most this many bytes and lines.
    static constexpr size_t MaxPatternFileSize = 1u << 20;
    static constexpr size_t MaxPatternCount = 10000;

    ZOA_SearchRuleText(ZUM_ConfigUser* user, uint32_t kind);
    static ZOA_SearchRule* Create(ZUM_ConfigUser* user, uint32_t kind);

    const char* GetText() const { return m_text.c_str(); }
    // Sets the value as users type it: kept in upper case unless the operator is RegEx or RegEx
    // File or the rule is case-sensitive. 1.
    int SetText(const char* text);

    std::string GetValueText() const override { return m_text; }
    int SetValueText(std::string_view text, std::string* why) override;
    int IsOperatorAllowed(uint32_t op) const override;
    uint32_t GetFileInfoFlags(uint32_t* flags) override;
    int IsForDirsOnly() override { return 0; }
    int Match(const norv::RuleFile& file, norv::RuleContext& ctx) override;

protected:
    int Prepare(std::string* why) override;
    // The text the rule looks at; false (with ctx.error set) when it cannot be had.
    virtual bool GetSubject(const norv::RuleFile& file, norv::RuleContext& ctx, std::string& storage,
                            std::string_view* subject);
    // The operators that compare with the value text.
    virtual bool MatchValue(std::string_view subject) const;
    bool FoldCase() const { return !IsCaseSensitive(); }
    const std::string& Needle() const { return m_needle; }

private:
    std::string m_text;
    std::string m_needle; // the text as compared (upper case when folding)
    std::vector<norv::RuleRegex> m_patterns;
};
