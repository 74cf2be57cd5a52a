// Date rules: the local date on which a file was last accessed (kind 15), created (16) or modified
// (17), against one or two dates "YYYY/MM/DD" ('-' also separates). A month or day of 0 widens the
// date to its month or year: "2024/03/00" is March 2024, "2024/00/00" the year 2024.
// EQ: within that period; NE: outside it; LT: before it; GT: after it; LE: before its end;
// GE: from its start on; IN / NI: within / outside the span from the first period's start to the
// second's end. TODAY, WEEK, MONTH, YEAR and FUTURE take no date. An unknown time (0) never matches.
#pragma once

#include "zum/rules/ZOA_SearchRule.h"

class ZOA_SearchRuleDate : public ZOA_SearchRule {
public:
    struct DateParts {
        uint32_t year = 0;
        uint32_t month = 0; // 0: the whole year
        uint32_t day = 0;   // 0: the whole month
    };

    ZOA_SearchRuleDate(ZUM_ConfigUser* user, uint32_t kind) : ZOA_SearchRule(user, kind) {}
    static ZOA_SearchRule* Create(ZUM_ConfigUser* user, uint32_t kind);

    const DateParts& GetDate(uint32_t index) const { return m_dates[index ? 1 : 0]; }
    void SetDate(uint32_t index, uint32_t year, uint32_t month, uint32_t day);

    std::string GetValueText() const override;
    int SetValueText(std::string_view text, std::string* why) override;
    int IsOperatorAllowed(uint32_t op) const override {
        return op <= ZOA_RULE_OP_NE || (op >= ZOA_RULE_OP_TODAY && op <= ZOA_RULE_OP_FUTURE) ? 1 : 0;
    }
    uint32_t GetFileInfoFlags(uint32_t* flags) override;
    int IsForDirsOnly() override { return 0; }
    int Match(const norv::RuleFile& file, norv::RuleContext& ctx) override;

protected:
    int Prepare(std::string* why) override;

private:
    DateParts m_dates[2];
    uint32_t m_count = 0;
    int64_t m_first[2] = {0, 0}; // first and last day (days since 1970) of each date's period
    int64_t m_last[2] = {0, 0};
};
