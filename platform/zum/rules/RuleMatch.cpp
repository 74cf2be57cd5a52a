/*
 * Decides whether texts, numbers and times satisfy a rule's operator. Text and wildcard matching
 * fold ASCII letters byte by byte as they compare, so they allocate nothing. The calendar tests,
 * apart from the one for the future, turn both times into local dates and compare those, not
 * elapsed seconds. No function keeps state between calls, and an operator number that a matching
 * function does not know gives false.
 */
#include "zum/rules/RuleMatch.h"

#include "zoa/text/Utf8.h"
#include "zoa/text/ZOA_Text.h"
#include "zoa/text/ZOA_Time.h"
#include "zoa/text/ZOA_XmlText.h"

#include <vector>

namespace norv {

namespace rulematch_detail {

// Returning unsigned char keeps bytes from 0x80 up above ASCII in the range tests of MatchSet.
unsigned char Fold(unsigned char c, bool foldCase) {
    return foldCase ? static_cast<unsigned char>(AsciiUpper(static_cast<char>(c))) : c;
}

// Length of the character at text[i] for '?': a whole UTF-8 sequence, else one byte.
size_t CharLength(std::string_view text, size_t i) {
    size_t n = Utf8SequenceLength(text, i);
    // The minimum of 1 guarantees that '?' moves forward even on a byte that starts no valid
    // sequence.
    return n == 0 ? 1 : n;
}

// Matches a bracket set at pattern[p] ('[' included) against byte c; *next gets the index after
// the set. false in *valid when the set is not closed (the '[' is then a literal byte).
bool MatchSet(std::string_view pattern, size_t p, unsigned char c, bool foldCase, size_t* next, bool* valid) {
    size_t i = p + 1;
    bool negate = false;
    if (i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^')) {
        negate = true;
        ++i;
    }
    bool matched = false;
    // A ']' in first place is a member and not the end, so "[]a]" matches ']' or 'a'.
    bool first = true;
    unsigned char fc = Fold(c, foldCase);
    while (i < pattern.size() && (first || pattern[i] != ']')) {
        first = false;
        // Inside a set every byte is literal, '\\' included.
        unsigned char low = static_cast<unsigned char>(pattern[i++]);
        unsigned char high = low;
        // A '-' right before the closing ']' is a plain member: "[a-]" matches 'a' or '-'. The
        // size test comes first because two bytes ahead are read.
        if (i + 1 < pattern.size() && pattern[i] == '-' && pattern[i + 1] != ']') {
            high = static_cast<unsigned char>(pattern[i + 1]);
            i += 2;
        }
        // Both tests are needed when case is folded. 'Q' is in "[a-z]" only after folding, while
        // '_' is in "[Z-a]" only before it, since the folded range runs from 'Z' down to 'A' and
        // is empty.
        if ((c >= low && c <= high) || (foldCase && fc >= Fold(low, true) && fc <= Fold(high, true)))
            matched = true;
    }
    if (i >= pattern.size()) {
        *valid = false;
        return false;
    }
    *valid = true;
    *next = i + 1;
    // Negation flips the result: for "[!0-9]" and '7' both flags are true, which gives false.
    return matched != negate;
}

} // namespace rulematch_detail

// Walks pattern and text together and remembers only the latest '*'. On a mismatch that star takes
// one more byte and matching resumes behind it; earlier stars need no retry, because the latest
// can take up any extra text. With "*.txt" and "a.txt.txt" the pattern runs out after the first
// ".txt", the star grows, and the second ".txt" ends the match.
bool WildcardMatch(std::string_view pattern, std::string_view text, bool foldCase) {
    using namespace rulematch_detail;
    size_t p = 0, t = 0;
    size_t starP = std::string_view::npos, starT = 0;
    while (t < text.size()) {
        bool advanced = false;
        if (p < pattern.size()) {
            char pc = pattern[p];
            if (pc == '*') {
                // The star matches nothing at first: p moves past it while t stays.
                starP = p++;
                starT = t;
                continue;
            }
            if (pc == '?') {
                p += 1;
                t += CharLength(text, t);
                advanced = true;
            } else if (pc == '[') {
                size_t next = 0;
                bool valid = false;
                bool hit = MatchSet(pattern, p, static_cast<unsigned char>(text[t]), foldCase, &next, &valid);
                if (valid) {
                    if (hit) {
                        p = next;
                        ++t;
                        advanced = true;
                    }
                } else if (text[t] == '[') {
                    // The set is not closed, so '[' stands for itself: "a[b" matches the text
                    // "a[b".
                    ++p;
                    ++t;
                    advanced = true;
                }
            } else {
                size_t lp = p;
                // A backslash at the very end has nothing to quote and is compared as a backslash.
                if (pc == '\\' && p + 1 < pattern.size()) lp = p + 1;
                if (Fold(static_cast<unsigned char>(pattern[lp]), foldCase) ==
                    Fold(static_cast<unsigned char>(text[t]), foldCase)) {
                    p = lp + 1;
                    ++t;
                    advanced = true;
                }
            }
        }
        if (advanced) continue;
        // With no star to widen, the mismatch is final.
        if (starP == std::string_view::npos) return false;
        // Let the last '*' take one more byte and try again from there.
        p = starP + 1;
        t = ++starT;
    }
    // The text is used up, so only stars, which can match nothing, may be left: "ab**" matches
    // "ab".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::string AsciiUpperCopy(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = AsciiUpper(c);
    return out;
}

namespace rulematch_detail {

// Only the text byte is folded. With foldCase set, a lower-case letter in the needle can therefore
// never match.
bool EqualAt(std::string_view text, size_t at, std::string_view needle, bool foldCase) {
    if (at + needle.size() > text.size()) return false;
    for (size_t i = 0; i < needle.size(); ++i)
        if (Fold(static_cast<unsigned char>(text[at + i]), foldCase) != static_cast<unsigned char>(needle[i]))
            return false;
    return true;
}

bool Contains(std::string_view text, std::string_view needle, bool foldCase) {
    if (needle.size() > text.size()) return false;
    // An empty needle matches at index 0, so "contains" with an empty value holds even for an
    // empty text.
    for (size_t i = 0; i + needle.size() <= text.size(); ++i)
        if (EqualAt(text, i, needle, foldCase)) return true;
    return false;
}

} // namespace rulematch_detail

bool TextOperatorMatch(uint32_t op, std::string_view text, std::string_view needle, bool foldCase) {
    using namespace rulematch_detail;
    switch (op) {
    case 0:
        return text.size() == needle.size() && EqualAt(text, 0, needle, foldCase);
    case 7:
        return !TextOperatorMatch(0, text, needle, foldCase);
    case 8:
        return EqualAt(text, 0, needle, foldCase);
    case 9:
        return !EqualAt(text, 0, needle, foldCase);
    case 10:
        return Contains(text, needle, foldCase);
    case 11:
        return !Contains(text, needle, foldCase);
    case 12:
        // The size test must come first: the sizes are unsigned, and the start index would wrap
        // for a needle longer than the text.
        return text.size() >= needle.size() && EqualAt(text, text.size() - needle.size(), needle, foldCase);
    case 13:
        return !TextOperatorMatch(12, text, needle, foldCase);
    case 21:
        return text.empty();
    case 22:
        return !text.empty();
    default:
        return false;
    }
}

// Both public overloads end here, so signed and unsigned values are compared in their own type;
// taken as unsigned, -1 would exceed every positive bound.
template <class T> static bool RangeMatch(uint32_t op, T value, T first, T second) {
    // Bounds of 20 and 10 give low 10 and high 20. The operators with one bound use first as it
    // was passed.
    T low = first < second ? first : second;
    T high = first < second ? second : first;
    switch (op) {
    case 0:
        return value == first;
    case 1:
        return value < first;
    case 2:
        return value > first;
    case 3:
        return value <= first;
    case 4:
        return value >= first;
    case 5:
        return value >= low && value <= high;
    case 6:
        return value < low || value > high;
    case 7:
        return value != first;
    default:
        return false;
    }
}

bool RangeOperatorMatch(uint32_t op, int64_t value, int64_t first, int64_t second) {
    return RangeMatch(op, value, first, second);
}

bool RangeOperatorMatch(uint32_t op, uint64_t value, uint64_t first, uint64_t second) {
    return RangeMatch(op, value, first, second);
}

bool ToLocalMoment(uint64_t absTime, LocalMoment* out) {
    ZOA_DATE date{};
    ZOA_TIME time{};
    if (!ZOA_ConvertAbsTime(absTime, &date, &time)) return false;
    out->year = date.year;
    out->month = date.month;
    out->dayOfMonth = date.day;
    // A running day number lets the week test subtract days across the end of a month or year.
    out->day = DaysFromCivil(date.year, date.month, date.day);
    out->weekday = date.dayOfWeek;
    out->secondOfDay = time.hour * 3600 + time.minute * 60 + time.second;
    return true;
}

bool CalendarOperatorMatch(uint32_t op, uint64_t time, uint64_t now) {
    // Needs no local date, so it is answered before the conversions that can fail.
    if (op == 18) return time > now;
    LocalMoment t, n;
    if (!ToLocalMoment(time, &t) || !ToLocalMoment(now, &n)) return false;
    switch (op) {
    case 14:
        return t.day == n.day;
    case 15: {
        // On a Wednesday weekday is 3, so monday is n.day - 2 and the week ends at n.day + 4.
        int64_t monday = n.day - (n.weekday - 1);
        return t.day >= monday && t.day <= monday + 6;
    }
    case 16:
        // The year is compared too, or March of one year would match March of another.
        return t.year == n.year && t.month == n.month;
    case 17:
        return t.year == n.year;
    default:
        return false;
    }
}

uint64_t SelectRuleTime(uint32_t kind, uint64_t creation, uint64_t modification, uint64_t access) {
    switch (kind) {
    case 8:
    case 15:
    case 28:
        return access;
    case 9:
    case 16:
    case 29:
        return creation;
    // Kinds 10, 17 and 30 arrive here together with any number not listed above.
    default:
        return modification;
    }
}

} // namespace norv
