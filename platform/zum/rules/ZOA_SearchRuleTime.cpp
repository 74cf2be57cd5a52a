/*
 * Keeps one or two times of day as seconds since midnight and tests a file's local time of day
 * against them. SetValueText parses the text into the stored seconds and their count, and Prepare
 * checks that count against the operator. Match picks the file time by rule kind and hands its
 * second of the day, with both stored values, to the operator test. GetValueText writes the stored
 * times back in full form.
 */
#include "zum/rules/ZOA_SearchRuleTime.h"

#include "zoa/text/ZOA_Text.h"
#include "zum/rules/RuleMatch.h"

#include <charconv>
#include <cstdio>
#include <new>

namespace norv::searchruletime_detail {

bool ParseTimeOfDay(std::string_view token, uint32_t* seconds) {
    uint32_t parts[3] = {0, 0, 0};
    size_t k = 0, i = 0;
    while (k < 3) {
        size_t start = i;
        while (i < token.size() && token[i] >= '0' && token[i] <= '9')
            ++i;
        // Each part needs one or two digits, so the conversion below cannot overflow.
        if (i == start || i - start > 2) return false;
        std::from_chars(token.data() + start, token.data() + i, parts[k]);
        ++k;
        if (i == token.size()) break;
        if (token[i] != ':') return false;
        ++i;
    }
    // Seconds may be left out, minutes may not: "9:05" gives parts 9, 5 and 0, so 32700, while "9"
    // stops with k at 1 and fails.
    if (i != token.size() || k < 2 || parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return false;
    *seconds = parts[0] * 3600 + parts[1] * 60 + parts[2];
    return true;
}

} // namespace norv::searchruletime_detail

ZOA_SearchRule* ZOA_SearchRuleTime::Create(ZUM_ConfigUser* user, uint32_t kind) {
    return new (std::nothrow) ZOA_SearchRuleTime(user, kind);
}

uint32_t ZOA_SearchRuleTime::GetFileInfoFlags(uint32_t* flags) {
    if (flags) *flags |= ZOA_RULE_INFO_STAT;
    return flags ? *flags : ZOA_RULE_INFO_STAT;
}

std::string ZOA_SearchRuleTime::GetValueText() const {
    std::string text;
    for (uint32_t i = 0; i < m_count; ++i) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2u:%.2u:%.2u", m_seconds[i] / 3600, m_seconds[i] / 60 % 60,
                      m_seconds[i] % 60);
        if (i) text += ' ';
        text += buf;
    }
    return text;
}

int ZOA_SearchRuleTime::SetValueText(std::string_view text, std::string* why) {
    // Parsed into locals first, so a rejected text leaves the earlier times in place.
    uint32_t seconds[2] = {0, 0};
    uint32_t count = 0;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && norv::IsAsciiSpace(text[i]))
            ++i;
        size_t start = i;
        while (i < text.size() && !norv::IsAsciiSpace(text[i]))
            ++i;
        if (i == start) break;
        if (count == 2 ||
            !norv::searchruletime_detail::ParseTimeOfDay(text.substr(start, i - start), &seconds[count])) {
            if (why) *why = "'" + std::string(text) + "' is not one or two times hh:mm:ss";
            return 0;
        }
        ++count;
    }
    m_seconds[0] = seconds[0];
    m_seconds[1] = seconds[1];
    // Blank text arrives here with a count of 0 and is accepted; Prepare is what turns it down.
    m_count = count;
    Invalidate();
    return 1;
}

int ZOA_SearchRuleTime::Prepare(std::string* why) {
    uint32_t op = GetOperator();
    uint32_t needed = op == ZOA_RULE_OP_IN || op == ZOA_RULE_OP_NI ? 2 : 1;
    if (m_count < needed) {
        *why = std::string(GetOpDescriptor(op)) + " needs " + (needed == 2 ? "two times" : "a time");
        return 0;
    }
    return 1;
}

int ZOA_SearchRuleTime::Match(const norv::RuleFile& file, norv::RuleContext& ctx) {
    if (!EnsurePrepared(ctx)) return 0;
    uint64_t time =
        norv::SelectRuleTime(GetRuleType(), file.creationTime, file.modificationTime, file.accessTime);
    norv::LocalMoment t;
    // This comes before the operator, so a file without a usable time does not match under NE or
    // NI either.
    if (time == 0 || !norv::ToLocalMoment(time, &t)) return 0;
    bool matched = norv::RangeOperatorMatch(GetOperator(), static_cast<uint64_t>(t.secondOfDay),
                                            uint64_t(m_seconds[0]), uint64_t(m_seconds[1]));
    if (matched) RecordMatch(ctx, "");
    return matched ? 1 : 0;
}
