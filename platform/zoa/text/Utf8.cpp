/*
 * Decodes UTF-8 strictly, one sequence at a time, and builds the text checks on that.
 * Utf8SequenceLength judges the bytes at one position; IsValidUtf8 and EscapeControlText walk a
 * text by the length it returns, where 0 means that no valid sequence starts there.
 * IsPrintableName compares a text with its escaped form. Nothing is kept between calls.
 */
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
        // Bytes 80 to C1 and F5 to FF cannot start a sequence.
        return 0;
    }
    // The length test comes first because it keeps p[1] and the loop below inside the buffer: E2
    // 82 with length 2 needs three bytes and gives 0.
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

std::string EscapeControlText(std::string_view text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    auto escape = [&](unsigned char c) {
        out += "\\x";
        out += kHex[c >> 4];
        out += kHex[c & 0x0F];
    };
    for (size_t at = 0; at < text.size();) {
        const auto c = static_cast<unsigned char>(text[at]);
        const size_t n = Utf8SequenceLength(text, at);
        if (n == 0 || (n == 1 && (c < 0x20 || c == 0x7F))) {
            escape(c);
            // Skip one byte only, so that a good byte after a broken lead survives: E2 41 gives
            // \xE2, then A.
            ++at;
        } else if (n == 2 && c == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0) {
            // U+0080..U+009F: the C1 controls, CSI among them.
            escape(c);
            escape(static_cast<unsigned char>(text[at + 1]));
            at += 2;
        } else {
            out.append(text, at, n);
            at += n;
        }
    }
    return out;
}

bool IsPrintableName(std::string_view text) {
    // Printable exactly when the escaping rule has nothing to escape.
    return !text.empty() && EscapeControlText(text) == text;
}

} // namespace norv
