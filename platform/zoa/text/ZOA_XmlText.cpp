/*
 * Turns arbitrary bytes into text that XML 1.0 can carry. One loop walks the input character by
 * character and hands each escaped piece to a callback, which either appends to a string or fills
 * a fixed buffer and can stop the walk by returning false. Comment texts are built on top of the
 * escaped string, while element names follow their own byte-by-byte rule.
 */
#include "zoa/text/ZOA_XmlText.h"

#include "zoa/text/Utf8.h"

#include <cstring>

namespace norv {

namespace xmltext_detail {

constexpr char kReplacement[] = "\xEF\xBF\xBD"; // U+FFFD

// The escape of one byte below 0x80, or null when the byte passes as it is.
const char* AsciiEscape(unsigned char c) {
    switch (c) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '\'':
        return "&apos;";
    case '"':
        return "&quot;";
    case '\t':
        return "&#9;";
    case '\n':
        return "&#10;";
    case '\r':
        return "&#13;";
    default:
        return c < 0x20 ? kReplacement : nullptr;
    }
}

// Calls emit(bytes, count) once per input character with its escaped form.
template <class Emit> void EscapeEach(std::string_view text, Emit emit) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    size_t left = text.size();
    while (left > 0) {
        if (*p < 0x80) {
            const char* escape = AsciiEscape(*p);
            if (escape) {
                if (!emit(escape, std::strlen(escape))) return;
            } else if (!emit(reinterpret_cast<const char*>(p), 1)) {
                return;
            }
            ++p;
            --left;
            continue;
        }
        size_t n = Utf8SequenceLength(p, left);
        // U+FFFE and U+FFFF are valid UTF-8 but not XML characters.
        bool nonCharacter = n == 3 && p[0] == 0xEF && p[1] == 0xBF && (p[2] == 0xBE || p[2] == 0xBF);
        if (n == 0 || nonCharacter) {
            if (!emit(kReplacement, 3)) return;
            // A malformed byte is skipped alone, so reading resumes at the very next byte and each
            // bad byte gets its own replacement; a noncharacter is skipped as a whole.
            n = n == 0 ? 1 : n;
        } else if (!emit(reinterpret_cast<const char*>(p), n)) {
            return;
        }
        p += n;
        left -= n;
    }
}

} // namespace xmltext_detail

void AppendXmlEscaped(std::string& out, std::string_view text) {
    // A lower bound: no character's escaped form is shorter than its input.
    out.reserve(out.size() + text.size());
    xmltext_detail::EscapeEach(text, [&out](const char* bytes, size_t count) {
        out.append(bytes, count);
        return true;
    });
}

std::string XmlEscape(std::string_view text) {
    std::string out;
    AppendXmlEscaped(out, text);
    return out;
}

std::string XmlElementName(std::string_view field) {
    std::string name;
    for (char c : field) {
        if (c >= 'A' && c <= 'Z')
            name.push_back(static_cast<char>(c - 'A' + 'a'));
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.')
            name.push_back(c);
        else
            name.push_back('-');
    }
    // Digits, '-' and '.' are kept above but may not start a name: "2nd" becomes "_2nd", and an
    // empty field becomes "_".
    if (name.empty() || !((name[0] >= 'a' && name[0] <= 'z') || name[0] == '_')) name.insert(0, "_");
    return name;
}

std::string XmlCommentText(std::string_view text) {
    std::string out;
    for (char c : XmlEscape(text)) {
        // Compares with the output, not the input, so longer runs are split as well: "a---"
        // becomes "a- - - " together with the blank added after the loop.
        if (c == '-' && !out.empty() && out.back() == '-') out.push_back(' ');
        out.push_back(c);
    }
    if (!out.empty() && out.back() == '-') out.push_back(' ');
    return out;
}

} // namespace norv

char* ZOA_FormatXmlString(const char* text, char* buffer, size_t capacity) {
    if (!buffer || capacity == 0) return buffer;
    size_t used = 0;
    norv::xmltext_detail::EscapeEach(text ? text : "", [&](const char* bytes, size_t count) {
        // The >= keeps one byte for the terminator: "a&" needs capacity 7, and with 6 only "a" is
        // written.
        if (used + count >= capacity) return false;
        std::memcpy(buffer + used, bytes, count);
        used += count;
        return true;
    });
    buffer[used] = '\0';
    return buffer;
}
