/*
 * Escapes text for HTML in one pass over its bytes, appending to the caller's string. ASCII bytes
 * go through HtmlAsciiEscape, the rest through the strict decoder Utf8SequenceLength. HtmlEscape
 * is the same work on a fresh string.
 */
#include "zoa/text/ZOA_HtmlText.h"

#include "zoa/text/Utf8.h"
#include "zoa/text/ZOA_XmlText.h"

namespace norv {

namespace {

constexpr char kHtmlReplacement[] = "\xEF\xBF\xBD"; // U+FFFD

// Returns the text to write in place of an ASCII byte, or null when the byte is written as it is.
const char* HtmlAsciiEscape(unsigned char c) {
    switch (c) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '"':
        return "&quot;";
    case '\'':
        return "&#39;";
    case '\t':
        return "&#9;";
    case '\n':
        return "&#10;";
    case '\r':
        return "&#13;";
    default:
        return c < 0x20 || c == 0x7F ? kHtmlReplacement : nullptr;
    }
}

} // namespace

void AppendHtmlEscaped(std::string& out, std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    size_t left = text.size();
    while (left > 0) {
        if (*p < 0x80) {
            const char* escape = HtmlAsciiEscape(*p);
            if (escape)
                out.append(escape);
            else
                out.push_back(static_cast<char>(*p));
            ++p;
            --left;
            continue;
        }
        size_t n = Utf8SequenceLength(p, left);
        if (n == 0) {
            out.append(kHtmlReplacement, 3);
            // Each bad byte gets its own replacement and decoding resumes at the next one, so E2
            // 41 gives U+FFFD, then A.
            n = 1;
        } else {
            out.append(reinterpret_cast<const char*>(p), n);
        }
        p += n;
        left -= n;
    }
}

std::string HtmlEscape(std::string_view text) {
    std::string out;
    AppendHtmlEscaped(out, text);
    return out;
}

} // namespace norv
