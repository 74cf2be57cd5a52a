/*
 * Tests a file's attribute bits against a mask kept as one 32-bit value. SetValueText builds the
 * mask from names and numbers, and GetValueText turns it back into text that SetValueText reads to
 * the same mask. Both ways of setting it invalidate the preparation, so the next Match runs
 * Prepare again before it looks at the file.
 */
#include "zum/rules/ZOA_SearchRuleAttr.h"

#include "zoa/files/ZOA_FileInfo.h"
#include "zoa/text/ZOA_Text.h"

#include <charconv>
#include <cstdio>
#include <new>

namespace norv::searchruleattr_detail {

struct AttributeName {
    uint32_t bit;
    const char* name;
};

constexpr AttributeName kAttributes[] = {
    {ZOA_FILE_ATTRIBUTE_READONLY, "READONLY"},     {ZOA_FILE_ATTRIBUTE_HIDDEN, "HIDDEN"},
    {ZOA_FILE_ATTRIBUTE_DIRECTORY, "DIRECTORY"},   {ZOA_FILE_ATTRIBUTE_NORMAL, "NORMAL"},
    {ZOA_FILE_ATTRIBUTE_SPARSE, "SPARSE"},         {ZOA_FILE_ATTRIBUTE_REPARSE_POINT, "REPARSE_POINT"},
    {ZOA_FILE_ATTRIBUTE_COMPRESSED, "COMPRESSED"}, {ZOA_FILE_ATTRIBUTE_ENCRYPTED, "ENCRYPTED"},
};

// The whole token must be a number that fits 32 bits: "0x3" gives 3, while "3x", a bare "0x" and
// an overflowing value fail and are then tried as names.
bool ParseMask(std::string_view token, uint32_t* bits) {
    int base = 10;
    if (token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) {
        token.remove_prefix(2);
        base = 16;
    }
    auto r = std::from_chars(token.data(), token.data() + token.size(), *bits, base);
    return r.ec == std::errc() && r.ptr == token.data() + token.size();
}

} // namespace norv::searchruleattr_detail

ZOA_SearchRule* ZOA_SearchRuleAttr::Create(ZUM_ConfigUser* user, uint32_t kind) {
    return new (std::nothrow) ZOA_SearchRuleAttr(user, kind);
}

void ZOA_SearchRuleAttr::SetAttributes(uint32_t mask) {
    m_mask = mask;
    Invalidate();
}

int ZOA_SearchRuleAttr::IsOperatorAllowed(uint32_t op) const {
    return op == ZOA_RULE_OP_EQ || op == ZOA_RULE_OP_NE || op == ZOA_RULE_OP_CS || op == ZOA_RULE_OP_NC ? 1
                                                                                                        : 0;
}

uint32_t ZOA_SearchRuleAttr::GetFileInfoFlags(uint32_t* flags) {
    if (flags) *flags |= ZOA_RULE_INFO_STAT;
    return flags ? *flags : ZOA_RULE_INFO_STAT;
}

std::string ZOA_SearchRuleAttr::GetValueText() const {
    std::string text;
    uint32_t named = 0;
    for (const auto& a : norv::searchruleattr_detail::kAttributes) {
        if (m_mask & a.bit) {
            if (!text.empty()) text += ' ';
            text += a.name;
            named |= a.bit;
        }
    }
    // Bits without a name in the table are kept as one hexadecimal number after the names, so no
    // part of the mask is lost when the text is stored and read back.
    if (m_mask & ~named) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "0x%X", m_mask & ~named);
        if (!text.empty()) text += ' ';
        text += buf;
    }
    return text;
}

int ZOA_SearchRuleAttr::SetValueText(std::string_view text, std::string* why) {
    uint32_t mask = 0;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (norv::IsAsciiSpace(text[i]) || text[i] == '|' || text[i] == ','))
            ++i;
        size_t start = i;
        while (i < text.size() && !norv::IsAsciiSpace(text[i]) && text[i] != '|' && text[i] != ',')
            ++i;
        // Only separators were left, as in "HIDDEN, ", so there is no further token.
        if (i == start) break;
        std::string_view token = text.substr(start, i - start);
        uint32_t bits = 0;
        bool known = norv::searchruleattr_detail::ParseMask(token, &bits);
        for (const auto& a : norv::searchruleattr_detail::kAttributes)
            if (!known && norv::EqualsNoCase(token, a.name)) {
                bits = a.bit;
                known = true;
            }
        if (!known) {
            if (why) *why = "unknown attribute '" + std::string(token) + "'";
            return 0;
        }
        mask |= bits;
    }
    // Stored only after every token has been read, so an unknown name leaves the old mask in
    // place. Text without tokens is accepted here as mask 0, which Prepare then refuses.
    m_mask = mask;
    Invalidate();
    return 1;
}

int ZOA_SearchRuleAttr::Prepare(std::string* why) {
    // With an empty mask EQ and NC would match every file, since both sides of their comparisons
    // would be 0.
    if (m_mask == 0) {
        *why = "no attribute is named";
        return 0;
    }
    return 1;
}

int ZOA_SearchRuleAttr::Match(const norv::RuleFile& file, norv::RuleContext& ctx) {
    if (!EnsurePrepared(ctx)) return 0;
    // Only the bits of the mask count; other attributes of the file never affect the result. For
    // the mask HIDDEN READONLY and a file that is just HIDDEN, NE and CS match, EQ and NC do not.
    const uint32_t have = file.attributes & m_mask;
    bool matched = false;
    switch (GetOperator()) {
    case ZOA_RULE_OP_EQ:
        matched = have == m_mask;
        break;
    case ZOA_RULE_OP_NE:
        matched = have != m_mask;
        break;
    case ZOA_RULE_OP_CS:
        matched = have != 0;
        break;
    case ZOA_RULE_OP_NC:
        matched = have == 0;
        break;
    default:
        break;
    }
    if (matched) RecordMatch(ctx, "");
    return matched ? 1 : 0;
}
