/*
 * Takes a number from a file and compares it with one or two stored values, which also have a text
 * form. SetValueText parses that text into values, a unit index and a count, and GetValueText
 * writes them back. Match goes on only if EnsurePrepared succeeds; it then asks the derived
 * class's GetNumber for the file's number and compares it with both values, each multiplied by the
 * same unit in Scaled.
 */
#include "zum/rules/ZOA_SearchRuleNumber.h"

#include "zoa/text/ZOA_Text.h"
#include "zum/rules/RuleMatch.h"

#include <charconv>
#include <limits>
#include <new>
#include <vector>

// Raises a count of 0 to 1 but leaves 2 alone, so a range stays a range when its first value
// changes.
void ZOA_SearchRuleNumber::SetValue1(uint64_t value) {
    m_value1 = value;
    if (m_count == 0) m_count = 1;
    Invalidate();
}

void ZOA_SearchRuleNumber::SetValue2(uint64_t value) {
    m_value2 = value;
    m_count = 2;
    Invalidate();
}

void ZOA_SearchRuleNumber::SetUnit(uint32_t unit) {
    m_unit = unit;
    Invalidate();
}

std::string ZOA_SearchRuleNumber::GetValueText() const {
    if (m_count == 0) return "";
    std::string text = std::to_string(m_value1);
    if (m_count == 2) text += " " + std::to_string(m_value2);
    const Unit* units = Units();
    if (units) {
        uint32_t n = 0;
        while (units[n].name)
            ++n;
        text += " ";
        text += m_unit < n ? units[m_unit].name : "?";
    }
    return text;
}

int ZOA_SearchRuleNumber::SetValueText(std::string_view text, std::string* why) {
    std::vector<std::string_view> tokens;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && norv::IsAsciiSpace(text[i]))
            ++i;
        size_t start = i;
        while (i < text.size() && !norv::IsAsciiSpace(text[i]))
            ++i;
        if (i > start) tokens.push_back(text.substr(start, i - start));
    }
    uint32_t unit = 0;
    const Unit* units = Units();
    // The last token is a unit when it does not start with a digit. Two tokens are the minimum, so
    // "MB" alone goes on to the number parser and is refused there, as is "10MB" without a space.
    if (units && tokens.size() >= 2 && !(tokens.back()[0] >= '0' && tokens.back()[0] <= '9')) {
        uint32_t n = 0;
        while (units[n].name && !norv::EqualsNoCase(tokens.back(), units[n].name))
            ++n;
        if (!units[n].name) {
            if (why) *why = "unknown unit '" + std::string(tokens.back()) + "'";
            return 0;
        }
        unit = n;
        tokens.pop_back();
    }
    if (tokens.size() > 2) {
        if (why) *why = "more than two values in '" + std::string(text) + "'";
        return 0;
    }
    uint64_t values[2] = {0, 0};
    for (size_t k = 0; k < tokens.size(); ++k) {
        auto r = std::from_chars(tokens[k].data(), tokens[k].data() + tokens[k].size(), values[k], 10);
        // The whole token must be digits: "-5", "1.5" and values past 64 bits all fail here.
        if (r.ec != std::errc() || r.ptr != tokens[k].data() + tokens[k].size()) {
            if (why) *why = "'" + std::string(tokens[k]) + "' is not a number";
            return 0;
        }
    }
    // Members change only after all parsing has succeeded, so a refused text leaves the rule as it
    // was. Empty text gives a count of 0.
    m_value1 = values[0];
    m_value2 = values[1];
    m_unit = unit;
    m_count = static_cast<uint32_t>(tokens.size());
    Invalidate();
    return 1;
}

int ZOA_SearchRuleNumber::Prepare(std::string* why) {
    uint32_t op = GetOperator();
    if (op > ZOA_RULE_OP_NE) return 1; // calendar operators of the age rules take no value
    const Unit* units = Units();
    uint32_t n = 0;
    while (units && units[n].name)
        ++n;
    // Scaled uses m_unit as a table index, so an index past the last unit is refused here first.
    if (units && m_unit >= n) {
        *why = "unknown unit " + std::to_string(m_unit);
        return 0;
    }
    uint32_t needed = op == ZOA_RULE_OP_IN || op == ZOA_RULE_OP_NI ? 2 : 1;
    if (m_count < needed) {
        *why = std::string(GetOpDescriptor(op)) + " needs " + (needed == 2 ? "two values" : "a value");
        return 0;
    }
    return 1;
}

int64_t ZOA_SearchRuleNumber::Scaled(uint64_t value) const {
    const uint64_t max = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    const Unit* units = Units();
    uint64_t factor = units ? units[m_unit].factor : 1;
    // Dividing first keeps the product from overflowing. For TB the limit is 8388607: that value
    // is multiplied, while 8388608 TB would be 2^63 and gives the int64 maximum instead.
    if (value > max / factor) return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(value * factor);
}

int ZOA_SearchRuleNumber::Match(const norv::RuleFile& file, norv::RuleContext& ctx) {
    if (!EnsurePrepared(ctx)) return 0;
    int64_t number = 0;
    // A file without a number matches no operator, not even NE or NI.
    if (!GetNumber(file, ctx, &number)) return 0;
    bool matched = norv::RangeOperatorMatch(GetOperator(), number, Scaled(m_value1), Scaled(m_value2));
    if (matched) RecordMatch(ctx, std::to_string(number));
    return matched ? 1 : 0;
}

ZOA_SearchRule* ZOA_SearchRuleSize::Create(ZUM_ConfigUser* user, uint32_t kind) {
    return new (std::nothrow) ZOA_SearchRuleSize(user, kind);
}

// The stored unit is an index into this table, so reordering it changes what existing indexes
// mean. Text without a unit gets entry 0, so "10" is 10 bytes.
const ZOA_SearchRuleNumber::Unit* ZOA_SearchRuleSize::Units() const {
    static const Unit units[] = {{"B", 1},           {"KB", 1ull << 10}, {"MB", 1ull << 20},
                                 {"GB", 1ull << 30}, {"TB", 1ull << 40}, {nullptr, 0}};
    return units;
}

bool ZOA_SearchRuleSize::GetNumber(const norv::RuleFile& file, norv::RuleContext&, int64_t* number) {
    // A larger size would turn negative in the cast and compare as smaller than everything.
    const uint64_t max = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    *number = static_cast<int64_t>(file.size > max ? max : file.size);
    return true;
}

ZOA_SearchRule* ZOA_SearchRuleLength::Create(ZUM_ConfigUser* user, uint32_t kind) {
    return new (std::nothrow) ZOA_SearchRuleLength(user, kind);
}

// With no unit table, Scaled multiplies by 1 and the value text is bare numbers.
bool ZOA_SearchRuleLength::GetNumber(const norv::RuleFile& file, norv::RuleContext&, int64_t* number) {
    *number = static_cast<int64_t>(norv::Utf8Length(file.name));
    return true;
}
