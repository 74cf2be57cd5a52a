// Rules that compare a number with one value or a range: the base of the size (kind 7), file name
// length (26) and age (8, 9, 10) rules. Operators EQ LT GT LE GE IN NI NE; IN and NI take two
// values, the range inclusive in either order. The value text is "N", "N M", "N UNIT" or
// "N M UNIT" with the kind's units ("10 MB", "2 7 DAYS").
#pragma once

#include "zum/rules/ZOA_SearchRule.h"

class ZOA_SearchRuleNumber : public ZOA_SearchRule {
public:
    struct Unit {
        const char* name; // null ends a table
        uint64_t factor;
    };

    ZOA_SearchRuleNumber(ZUM_ConfigUser* user, uint32_t kind) : ZOA_SearchRule(user, kind) {}

    uint64_t GetValue1() const { return m_value1; }
    void SetValue1(uint64_t value);
    uint64_t GetValue2() const { return m_value2; }
    // Also makes the rule a two-value rule.
    void SetValue2(uint64_t value);
    // Index in the kind's unit table.
    uint32_t GetUnit() const { return m_unit; }
    void SetUnit(uint32_t unit);

    std::string GetValueText() const override;
    int SetValueText(std::string_view text, std::string* why) override;
    int IsOperatorAllowed(uint32_t op) const override { return op <= ZOA_RULE_OP_NE ? 1 : 0; }
    int IsForDirsOnly() override { return 0; }
    int Match(const norv::RuleFile& file, norv::RuleContext& ctx) override;

protected:
    int Prepare(std::string* why) override;
    // The kind's units (first entry the default), or null for a plain count.
    virtual const Unit* Units() const { return nullptr; }
    // The number the rule looks at; false when the file has none (no match).
    virtual bool GetNumber(const norv::RuleFile& file, norv::RuleContext& ctx, int64_t* number) = 0;
    // A value times its unit, held to the int64 range.
    int64_t Scaled(uint64_t value) const;

private:
    uint64_t m_value1 = 0;
    uint64_t m_value2 = 0;
    uint32_t m_unit = 0;
    uint32_t m_count = 1; // values given: 0 (calendar operators only), 1 or 2
};

// File size in bytes; units B, KB, MB, GB, TB (powers of 1024).
class ZOA_SearchRuleSize : public ZOA_SearchRuleNumber {
public:
    using ZOA_SearchRuleNumber::ZOA_SearchRuleNumber;
    static ZOA_SearchRule* Create(ZUM_ConfigUser* user, uint32_t kind);
    uint32_t GetSizeUnit() const { return GetUnit(); }
    void SetSizeUnit(uint32_t unit) { SetUnit(unit); }
    uint32_t GetFileInfoFlags(uint32_t* flags) override { return flags ? *flags : 0; }

protected:
    const Unit* Units() const override;
    bool GetNumber(const norv::RuleFile& file, norv::RuleContext& ctx, int64_t* number) override;
};

// Length of the file name in characters (UTF-8 sequences; a stray byte counts one).
class ZOA_SearchRuleLength : public ZOA_SearchRuleNumber {
public:
    using ZOA_SearchRuleNumber::ZOA_SearchRuleNumber;
    static ZOA_SearchRule* Create(ZUM_ConfigUser* user, uint32_t kind);
    uint32_t GetFileInfoFlags(uint32_t* flags) override { return flags ? *flags : 0; }

protected:
    bool GetNumber(const norv::RuleFile& file, norv::RuleContext& ctx, int64_t* number) override;
};
