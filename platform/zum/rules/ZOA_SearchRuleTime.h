// Time-of-day rules: the local time of day at which a file was last accessed (kind 28), created
// (29) or modified (30), against "hh:mm:ss" (or "hh:mm"); operators EQ LT GT LE GE IN NI NE, with
// two times for IN and NI ("09:00:00 09:59:59"). An unknown time (0) never matches.
#pragma once

#include "zum/rules/ZOA_SearchRule.h"

class ZOA_SearchRuleTime : public ZOA_SearchRule {
public:
    ZOA_SearchRuleTime(ZUM_ConfigUser* user, uint32_t kind) : ZOA_SearchRule(user, kind) {}
    static ZOA_SearchRule* Create(ZUM_ConfigUser* user, uint32_t kind);

    // Seconds since midnight of each value.
    uint32_t GetSeconds(uint32_t index) const { return m_seconds[index ? 1 : 0]; }

    std::string GetValueText() const override;
    int SetValueText(std::string_view text, std::string* why) override;
    int IsOperatorAllowed(uint32_t op) const override { return op <= ZOA_RULE_OP_NE ? 1 : 0; }
    uint32_t GetFileInfoFlags(uint32_t* flags) override;
    int IsForDirsOnly() override { return 0; }
    int Match(const norv::RuleFile& file, norv::RuleContext& ctx) override;

protected:
    int Prepare(std::string* why) override;

private:
    uint32_t m_seconds[2] = {0, 0};
    uint32_t m_count = 0;
};
