/*
 * Tests the local calendar day of one of a file's times against one or two stored dates, or
 * against the current day for the operators from TODAY on. SetValueText and SetDate keep year,
 * month and day as given and invalidate the rule, because Prepare derives a first and last day
 * number from each date. Match compares the file's day with those numbers, so a date that names a
 * whole month or year needs no case of its own there.
 */
#include "zum/rules/ZOA_SearchRuleDate.h"

#include "zoa/text/ZOA_Text.h"
#include "zoa/text/ZOA_Time.h"
#include "zum/rules/RuleMatch.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <new>

namespace norv::searchruledate_detail {

// Checks the form only and leaves the ranges to Period: "2024/03/00" gives 2024, 3 and 0, while
// "2024/03" ends with k at 2 and is refused.
bool ParseDate(std::string_view token, ZOA_SearchRuleDate::DateParts* date) {
    uint32_t parts[3] = {0, 0, 0};
    size_t k = 0;
    size_t i = 0;
    while (k < 3) {
        size_t start = i;
        while (i < token.size() && token[i] >= '0' && token[i] <= '9')
            ++i;
        if (i == start) return false;
        auto r = std::from_chars(token.data() + start, token.data() + i, parts[k]);
        // The run holds nothing but digits, so from_chars can fail only on a number too large for
        // 32 bits.
        if (r.ec != std::errc()) return false;
        ++k;
        if (i == token.size()) break;
        if (token[i] != '/' && token[i] != '-') return false;
        ++i;
    }
    if (i != token.size() || k != 3) return false;
    date->year = parts[0];
    date->month = parts[1];
    date->day = parts[2];
    return true;
}

// The first and last day of the period a date names; false for an impossible date.
bool Period(const ZOA_SearchRuleDate::DateParts& d, int64_t* first, int64_t* last) {
    if (d.year < 1601 || d.year > 9999 || d.month > 12 || (d.month == 0 && d.day != 0)) return false;
    // For 2024/02/00 the first day is 1 February and the last is 29 - 1 = 28 days later, 29
    // February.
    if (d.month == 0) {
        *first = DaysFromCivil(d.year, 1, 1);
        *last = DaysFromCivil(d.year, 12, 31);
    } else if (d.day == 0) {
        *first = DaysFromCivil(d.year, d.month, 1);
        *last = *first + DaysInMonth(d.year, d.month) - 1;
    } else {
        if (d.day > DaysInMonth(d.year, d.month)) return false;
        *first = *last = DaysFromCivil(d.year, d.month, d.day);
    }
    return true;
}

} // namespace norv::searchruledate_detail

ZOA_SearchRule* ZOA_SearchRuleDate::Create(ZUM_ConfigUser* user, uint32_t kind) {
    return new (std::nothrow) ZOA_SearchRuleDate(user, kind);
}

void ZOA_SearchRuleDate::SetDate(uint32_t index, uint32_t year, uint32_t month, uint32_t day) {
    // Any index but 0 means the second date. Setting only that one still makes the count 2, and
    // Prepare then refuses the first date because its year is 0.
    index = index ? 1 : 0;
    m_dates[index] = {year, month, day};
    m_count = std::max(m_count, index + 1);
    Invalidate();
}

uint32_t ZOA_SearchRuleDate::GetFileInfoFlags(uint32_t* flags) {
    if (flags) *flags |= ZOA_RULE_INFO_STAT;
    return flags ? *flags : ZOA_RULE_INFO_STAT;
}

// Zero parts are written as "00", so a whole month comes out as "2024/03/00" and SetValueText
// reads the same period back.
std::string ZOA_SearchRuleDate::GetValueText() const {
    std::string text;
    for (uint32_t i = 0; i < m_count; ++i) {
        char buf[48];
        std::snprintf(buf, sizeof buf, "%.4u/%.2u/%.2u", m_dates[i].year, m_dates[i].month, m_dates[i].day);
        if (i) text += ' ';
        text += buf;
    }
    return text;
}

int ZOA_SearchRuleDate::SetValueText(std::string_view text, std::string* why) {
    // The dates are parsed into locals, so a refused text leaves the stored ones as they were. An
    // empty text is accepted and leaves no date.
    DateParts dates[2];
    uint32_t count = 0;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && norv::IsAsciiSpace(text[i]))
            ++i;
        size_t start = i;
        while (i < text.size() && !norv::IsAsciiSpace(text[i]))
            ++i;
        if (i == start) break;
        std::string_view token = text.substr(start, i - start);
        // The count is tested first, which keeps dates[count] inside the array when a third token
        // follows.
        if (count == 2 || !norv::searchruledate_detail::ParseDate(token, &dates[count])) {
            if (why) *why = "'" + std::string(text) + "' is not one or two dates YYYY/MM/DD";
            return 0;
        }
        ++count;
    }
    m_dates[0] = dates[0];
    m_dates[1] = dates[1];
    m_count = count;
    Invalidate();
    return 1;
}

int ZOA_SearchRuleDate::Prepare(std::string* why) {
    uint32_t op = GetOperator();
    if (op >= ZOA_RULE_OP_TODAY) return 1;
    uint32_t needed = op == ZOA_RULE_OP_IN || op == ZOA_RULE_OP_NI ? 2 : 1;
    if (m_count < needed) {
        *why = std::string(GetOpDescriptor(op)) + " needs " + (needed == 2 ? "two dates" : "a date");
        return 0;
    }
    // Each stored date must be possible, even a second one that the operator does not use.
    for (uint32_t i = 0; i < m_count; ++i) {
        if (!norv::searchruledate_detail::Period(m_dates[i], &m_first[i], &m_last[i])) {
            *why = "'" + GetValueText() + "' holds an impossible date";
            return 0;
        }
    }
    return 1;
}

int ZOA_SearchRuleDate::Match(const norv::RuleFile& file, norv::RuleContext& ctx) {
    if (!EnsurePrepared(ctx)) return 0;
    uint64_t time =
        norv::SelectRuleTime(GetRuleType(), file.creationTime, file.modificationTime, file.accessTime);
    // Leaving here, before the operator is looked at, keeps an unknown time from matching NE or
    // NI.
    if (time == 0) return 0;
    uint32_t op = GetOperator();
    bool matched = false;
    if (op >= ZOA_RULE_OP_TODAY) {
        matched = norv::CalendarOperatorMatch(op, time, ctx.now);
    } else {
        norv::LocalMoment t;
        if (!norv::ToLocalMoment(time, &t)) return 0;
        const int64_t d = t.day;
        switch (op) {
        case ZOA_RULE_OP_EQ:
            matched = d >= m_first[0] && d <= m_last[0];
            break;
        case ZOA_RULE_OP_NE:
            matched = d < m_first[0] || d > m_last[0];
            break;
        case ZOA_RULE_OP_LT:
            matched = d < m_first[0];
            break;
        case ZOA_RULE_OP_GT:
            matched = d > m_last[0];
            break;
        case ZOA_RULE_OP_LE:
            // The last day counts for LE: with "2024/03/00" a file of 31 March matches LE but not
            // LT, which ends before 1 March.
            matched = d <= m_last[0];
            break;
        case ZOA_RULE_OP_GE:
            matched = d >= m_first[0];
            break;
        case ZOA_RULE_OP_IN:
        case ZOA_RULE_OP_NI: {
            // Taking the outer bounds makes the order of the dates irrelevant: "2024/05/00
            // 2024/03/00" also spans 1 March to 31 May.
            bool inside = d >= std::min(m_first[0], m_first[1]) && d <= std::max(m_last[0], m_last[1]);
            matched = op == ZOA_RULE_OP_IN ? inside : !inside;
            break;
        }
        default:
            break;
        }
    }
    if (matched) RecordMatch(ctx, "");
    return matched ? 1 : 0;
}
