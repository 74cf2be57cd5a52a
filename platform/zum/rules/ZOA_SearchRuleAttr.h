// Attributes rule (kind 11): the file's attributes (READONLY, HIDDEN, DIRECTORY, NORMAL, SPARSE,
// REPARSE_POINT, COMPRESSED, ENCRYPTED, as ZOA_FileInfo.h maps them on Linux) against a set.
// EQ: the file has every attribute of the set; NE: it lacks at least one; CS: it has at least
// one; NC: it has none. The value text names the attributes separated by blanks, or gives the bits
// as a number ("HIDDEN READONLY", "0x3", "3").
#pragma once

#include "zum/rules/ZOA_SearchRule.h"

class ZOA_SearchRuleAttr : public ZOA_SearchRule {
public:
    ZOA_SearchRuleAttr(ZUM_ConfigUser* user, uint32_t kind) : ZOA_SearchRule(user, kind) {}
    static ZOA_SearchRule* Create(ZUM_ConfigUser* user, uint32_t kind);

    uint32_t GetAttributes() const { return m_mask; }
    void SetAttributes(uint32_t mask);

    std::string GetValueText() const override;
    int SetValueText(std::string_view text, std::string* why) override;
    int IsOperatorAllowed(uint32_t op) const override;
    uint32_t GetFileInfoFlags(uint32_t* flags) override;
    int IsForDirsOnly() override { return 0; }
    int Match(const norv::RuleFile& file, norv::RuleContext& ctx) override;

protected:
    int Prepare(std::string* why) override;

private:
    uint32_t m_mask = 0;
};
