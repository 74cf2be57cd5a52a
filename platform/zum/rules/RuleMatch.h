// Small matching helpers of the search rules: wildcards, text operators, number ranges and the
// local calendar (its day arithmetic is ZOA_Time's).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace norv {

// fnmatch-like wildcard match of the whole text, on bytes: '*' any run (also '/'), '?' one
// character (a UTF-8 sequence, or one byte that is not one), "[abc]", "[a-z]", "[!a]" or "[^a]" one
// byte of a set (every byte literal inside it), '\' outside a set takes the next byte literally. With
// foldCase ASCII letters match either case.
bool WildcardMatch(std::string_view pattern, std::string_view text, bool foldCase);

// ASCII upper-case copy.
std::string AsciiUpperCopy(std::string_view text);

// The text operators 0 EQ, 7 NE, 8 BW, 9 NB, 10 CS, 11 NC, 12 EW, 13 NS, 21 EMPTY and 22 NOTEMPTY
// on a text; with foldCase the needle must already be upper case and the text is folded on the
// fly. Other operators give false.
bool TextOperatorMatch(uint32_t op, std::string_view text, std::string_view needle, bool foldCase);

// The range operators 0 EQ, 1 LT, 2 GT, 3 LE, 4 GE, 5 IN, 6 NI, 7 NE of a value against first
// (and second for IN and NI, the range taken inclusive in either order). Other operators: false.
bool RangeOperatorMatch(uint32_t op, int64_t value, int64_t first, int64_t second);
bool RangeOperatorMatch(uint32_t op, uint64_t value, uint64_t first, uint64_t second);

// The local calendar day of an absolute time (days since 1970-01-01 in local time), its local
// date, its weekday (1 Monday ... 7 Sunday) and its second of the local day. false when the time
// cannot be converted.
struct LocalMoment {
    int64_t day = 0;
    int64_t year = 0;
    uint32_t month = 0;
    uint32_t dayOfMonth = 0;
    uint32_t weekday = 0;
    uint32_t secondOfDay = 0;
};
bool ToLocalMoment(uint64_t absTime, LocalMoment* out);

// The calendar operators on a known time (not 0) seen from now: 14 TODAY, 15 WEEK (Monday to
// Sunday), 16 MONTH and 17 YEAR hold when the time's local date lies in the same local day, week,
// month or year as now, whichever side of now; 18 FUTURE when the time is later than now.
bool CalendarOperatorMatch(uint32_t op, uint64_t time, uint64_t now);

// The time of a time rule kind: 8, 15, 28 last access; 9, 16, 29 creation; 10, 17, 30 modification.
uint64_t SelectRuleTime(uint32_t kind, uint64_t creation, uint64_t modification, uint64_t access);

} // namespace norv
