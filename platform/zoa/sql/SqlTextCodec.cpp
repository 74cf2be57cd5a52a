#include "zoa/sql/SqlTextCodec.h"

#include "zoa/sql/ZOA_SqlInterface.h"

namespace {

constexpr std::string_view kSqlTextMarker = "\xEF\xBF\xBF";

// Length of the valid UTF-8 sequence at text[at], or 0 when the byte there does not start one.
size_t sqlTextSequenceLength(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;  // no overlong forms
        if (lead == 0xED) high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F; // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (size_t i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
    return length;
}

int sqlTextHexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

} // namespace

namespace norv {

bool IsValidUtf8(std::string_view text) {
    for (size_t at = 0; at < text.size();) {
        size_t length = sqlTextSequenceLength(text, at);
        if (!length) return false;
        at += length;
    }
    return true;
}

std::string EncodeSqlText(uint32_t serverType, std::string_view text) {
    if (serverType != ZOA_SQL_SERVER_POSTGRESQL ||
        (IsValidUtf8(text) && text.substr(0, kSqlTextMarker.size()) != kSqlTextMarker))
        return std::string(text);
    static const char digits[] = "0123456789ABCDEF";
    std::string stored(kSqlTextMarker);
    stored.reserve(kSqlTextMarker.size() + text.size() + text.size() / 4);
    for (size_t at = 0; at < text.size();) {
        size_t length = sqlTextSequenceLength(text, at);
        if (length == 0) {
            const auto b = static_cast<unsigned char>(text[at]);
            stored += "\\x";
            stored += digits[b >> 4];
            stored += digits[b & 0xF];
            ++at;
        } else if (text[at] == '\\') {
            stored += "\\\\";
            ++at;
        } else {
            stored.append(text.substr(at, length));
            at += length;
        }
    }
    return stored;
}

bool DecodeSqlText(uint32_t serverType, std::string_view stored, std::string* text) {
    if (serverType != ZOA_SQL_SERVER_POSTGRESQL ||
        stored.substr(0, kSqlTextMarker.size()) != kSqlTextMarker) {
        text->assign(stored);
        return true;
    }
    text->clear();
    for (size_t at = kSqlTextMarker.size(); at < stored.size(); ++at) {
        if (stored[at] != '\\') {
            *text += stored[at];
            continue;
        }
        if (at + 1 < stored.size() && stored[at + 1] == '\\') {
            *text += '\\';
            ++at;
            continue;
        }
        if (at + 3 >= stored.size() || stored[at + 1] != 'x') return false;
        int high = sqlTextHexValue(stored[at + 2]), low = sqlTextHexValue(stored[at + 3]);
        if (high < 0 || low < 0) return false;
        *text += static_cast<char>(high * 16 + low);
        at += 3;
    }
    return true;
}

} // namespace norv
