/*
 * Compares a file's age in whole local days, or tests its time against a calendar period. Match
 * splits on the operator: value comparisons go to the number rule, for which GetNumber supplies
 * the age and Units the day factors, while TODAY and above work on the file's time itself and use
 * no number. An unknown time (0) matches neither way.
 */
#include "zum/rules/ZOA_SearchRuleAge.h"

#include "zum/rules/RuleMatch.h"

#include <new>

ZOA_SearchRule* ZOA_SearchRuleAge::Create(ZUM_ConfigUser* user, uint32_t kind) {
    return new (std::nothrow) ZOA_SearchRuleAge(user, kind);
}

uint32_t ZOA_SearchRuleAge::GetFileInfoFlags(uint32_t* flags) {
    if (flags) *flags |= ZOA_RULE_INFO_STAT;
    return flags ? *flags : ZOA_RULE_INFO_STAT;
}

const ZOA_SearchRuleNumber::Unit* ZOA_SearchRuleAge::Units() const {
    static const Unit units[] = {{"DAYS", 1}, {"WEEKS", 7}, {"MONTHS", 30}, {"YEARS", 365}, {nullptr, 0}};
    return units;
}

bool ZOA_SearchRuleAge::GetNumber(const norv::RuleFile& file, norv::RuleContext& ctx, int64_t* number) {
    uint64_t time =
        norv::SelectRuleTime(GetRuleType(), file.creationTime, file.modificationTime, file.accessTime);
    // Day numbers are subtracted, not hours: a file from 23:50 yesterday has age 1 at 00:10 today.
    norv::LocalMoment then, now;
    if (time == 0 || !norv::ToLocalMoment(time, &then) || !norv::ToLocalMoment(ctx.now, &now)) return false;
    *number = now.day - then.day;
    return true;
}

int ZOA_SearchRuleAge::Match(const norv::RuleFile& file, norv::RuleContext& ctx) {
    if (GetOperator() < ZOA_RULE_OP_TODAY) return ZOA_SearchRuleNumber::Match(file, ctx);
    if (!EnsurePrepared(ctx)) return 0;
    uint64_t time =
        norv::SelectRuleTime(GetRuleType(), file.creationTime, file.modificationTime, file.accessTime);
    bool matched = time != 0 && norv::CalendarOperatorMatch(GetOperator(), time, ctx.now);
    if (matched) RecordMatch(ctx, "");
    return matched ? 1 : 0;
}
