#include "zoa/text/Utf8.h"

#include <cstdio>

namespace norv {

size_t Utf8SequenceLength(const unsigned char* p, size_t length) {
    if (length == 0) return 0;
    const unsigned char c = p[0];
    if (c < 0x80) return 1;
    size_t n;
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) low = 0xA0;  // no overlong forms
        if (c == 0xED) high = 0x9F; // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) low = 0x90;
        if (c == 0xF4) high = 0x8F; // nothing past U+10FFFF
    } else {
        return 0;
    }
    if (length < n || p[1] < low || p[1] > high) return 0;
    for (size_t i = 2; i < n; ++i)
        if (!IsUtf8Continuation(p[i])) return 0;
    return n;
}

bool IsValidUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    size_t left = text.size();
    while (left > 0) {
        const size_t n = Utf8SequenceLength(p, left);
        if (n == 0) return false;
        p += n;
        left -= n;
    }
    return true;
}

namespace {

// U+0080..U+009F, the C1 controls, are C2 80..C2 9F in UTF-8.
bool IsC1(const unsigned char* p, size_t n) {
    return n == 2 && p[0] == 0xC2 && p[1] <= 0x9F;
}

} // namespace

std::string EscapeControlText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    size_t left = text.size();
    auto hex = [&out](unsigned char c) {
        char code[5];
        std::snprintf(code, sizeof code, "\\x%02x", c);
        out += code;
    };
    while (left > 0) {
        size_t n = Utf8SequenceLength(p, left);
        if (n == 0 || IsC1(p, n) || (n == 1 && (p[0] < 0x20 || p[0] == 0x7F))) {
            size_t bad = n == 0 ? 1 : n;
            for (size_t i = 0; i < bad; ++i)
                hex(p[i]);
            p += bad;
            left -= bad;
            continue;
        }
        out.append(reinterpret_cast<const char*>(p), n);
        p += n;
        left -= n;
    }
    return out;
}

bool IsPrintableName(std::string_view text) {
    if (text.empty()) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    size_t left = text.size();
    while (left > 0) {
        size_t n = Utf8SequenceLength(p, left);
        if (n == 0 || IsC1(p, n) || (n == 1 && (p[0] < 0x20 || p[0] == 0x7F))) return false;
        p += n;
        left -= n;
    }
    return true;
}

} // namespace norv
