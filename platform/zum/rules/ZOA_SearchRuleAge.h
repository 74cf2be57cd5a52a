// Age rules: how many local calendar days ago a file was last accessed (kind 8), created (9) or
// modified (10). 0 is today, 1 yesterday; a time in the future has a negative age. Units DAYS,
// WEEKS (7), MONTHS (30) and YEARS (365): "older than 3 years" is GT 3 YEARS, "within the last week"
// LE 7 DAYS. The calendar operators TODAY, WEEK, MONTH, YEAR and FUTURE apply as well (no value).
#pragma once

#include "zum/rules/ZOA_SearchRuleNumber.h"

class ZOA_SearchRuleAge : public ZOA_SearchRuleNumber {
public:
    using ZOA_SearchRuleNumber::ZOA_SearchRuleNumber;
    static ZOA_SearchRule* Create(ZUM_ConfigUser* user, uint32_t kind);
    uint32_t GetTimeUnit() const { return GetUnit(); }
    void SetTimeUnit(uint32_t unit) { SetUnit(unit); }

    int IsOperatorAllowed(uint32_t op) const override {
        return op <= ZOA_RULE_OP_NE || (op >= ZOA_RULE_OP_TODAY && op <= ZOA_RULE_OP_FUTURE) ? 1 : 0;
    }
    uint32_t GetFileInfoFlags(uint32_t* flags) override;
    int Match(const norv::RuleFile& file, norv::RuleContext& ctx) override;

protected:
    const Unit* Units() const override;
    bool GetNumber(const norv::RuleFile& file, norv::RuleContext& ctx, int64_t* number) override;
};
