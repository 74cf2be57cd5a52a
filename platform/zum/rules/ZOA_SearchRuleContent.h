// File content rule (kind 3): RegEx finds a regular expression anywhere in the file's bytes; CS
// and NC look for a plain text (ASCII case folded unless the rule is case-sensitive). The file is
// read through the platform's file object in large blocks, and the stop event is checked between
// blocks. A file that cannot be read matches neither CS nor NC. A match longer than
// RuleRegex::Stream::MaxCarry bytes is not found.
#pragma once

#include "zum/rules/RuleRegex.h"
#include "zum/rules/ZOA_SearchRule.h"

class ZOA_SearchRuleContent : public ZOA_SearchRule {
public:
    static constexpr uint32_t BlockSize = 256u << 10;

    ZOA_SearchRuleContent(ZUM_ConfigUser* user, uint32_t kind) : ZOA_SearchRule(user, kind) {}
    static ZOA_SearchRule* Create(ZUM_ConfigUser* user, uint32_t kind);

    const char* GetText() const { return m_text.c_str(); }

    std::string GetValueText() const override { return m_text; }
    int SetValueText(std::string_view text, std::string* why) override;
    int IsOperatorAllowed(uint32_t op) const override;
    uint32_t GetFileInfoFlags(uint32_t* flags) override;
    int IsForDirsOnly() override { return 0; }
    int Match(const norv::RuleFile& file, norv::RuleContext& ctx) override;

protected:
    int Prepare(std::string* why) override;

private:
    // 1 found, 0 not found, -1 the file could not be searched (ctx.error tells why).
    int Search(const norv::RuleFile& file, norv::RuleContext& ctx, uint64_t* offset, std::string* found);

    std::string m_text;
    norv::RuleRegex m_regex;
};
