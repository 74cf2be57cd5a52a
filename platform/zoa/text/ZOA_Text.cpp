#include "zoa/text/ZOA_Text.h"

#include "zoa/text/Utf8.h"

#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace norv {

namespace text_detail {

// Byte offset where the last `chars` characters of text begin.
size_t offsetOfLastChars(std::string_view text, size_t chars) {
    size_t pos = text.size();
    while (pos > 0 && chars > 0) {
        --pos;
        if (!IsUtf8Continuation(static_cast<unsigned char>(text[pos]))) --chars;
    }
    return pos;
}

// Byte length of the first `chars` characters of text.
size_t lengthOfFirstChars(std::string_view text, size_t chars) {
    size_t pos = 0;
    while (pos < text.size()) {
        if (!IsUtf8Continuation(static_cast<unsigned char>(text[pos]))) {
            if (chars == 0) break;
            --chars;
        }
        ++pos;
    }
    return pos;
}

// The first and the last characters of text around "...", limit characters in all.
std::string cutInTheMiddle(std::string_view text, size_t limit) {
    const size_t room = limit - 3;
    std::string out(text.substr(0, lengthOfFirstChars(text, room / 2)));
    out += "...";
    out += text.substr(offsetOfLastChars(text, room - room / 2));
    return out;
}

// The file name stays whole; the room left goes to the leading folders (up to half of it) and to
// the folders just above the file, so that files deep in a tree can still be told apart.
std::string shortenPath(std::string_view path, size_t limit) {
    size_t chars = Utf8Length(path);
    if (chars <= limit) return std::string(path);
    if (limit < 4) return std::string(path.substr(0, lengthOfFirstChars(path, limit)));
    const size_t lastSlash = path.rfind('/');
    if (lastSlash == std::string_view::npos) return cutInTheMiddle(path, limit);
    const std::string_view name = path.substr(lastSlash);
    const size_t nameChars = Utf8Length(name);
    if (nameChars + 3 > limit) return cutInTheMiddle(path, limit);
    const size_t room = limit - 3 - nameChars;
    const std::string_view body = path.substr(0, lastSlash);

    // Longest start of body ending after a '/' within chars characters.
    auto headWithin = [&](size_t within, size_t before) {
        size_t len = 0, count = 0;
        for (size_t k = 0; k < before; ++k) {
            if (!IsUtf8Continuation(static_cast<unsigned char>(body[k])) && ++count > within) break;
            if (body[k] == '/') len = k + 1;
        }
        return len;
    };
    size_t headLen = headWithin(room / 2, body.size());
    const size_t headChars = Utf8Length(body.substr(0, headLen));
    // Longest end of body starting at a '/' within what the head left.
    size_t tailFrom = body.size(), count = 0;
    for (size_t k = body.size(); k > headLen;) {
        --k;
        if (!IsUtf8Continuation(static_cast<unsigned char>(body[k])) && ++count > room - headChars) break;
        if (body[k] == '/') tailFrom = k;
    }
    const size_t tailChars = Utf8Length(body.substr(tailFrom));
    headLen = headWithin(room - tailChars, tailFrom);
    // Cuts at a '/' read better, unless they throw away most of the room.
    if ((Utf8Length(body.substr(0, headLen)) + tailChars) * 2 < room)
        headLen = lengthOfFirstChars(body, room - tailChars);
    std::string out(body.substr(0, headLen));
    out += "...";
    out += body.substr(tailFrom);
    out += name;
    return out;
}

bool isSeparatorOf(char c, const char* separators) {
    return c != '\0' && std::strchr(separators, c) != nullptr;
}

// Shared end of the tokenizers: token is text[begin, end), the scan continues at next.
int emitToken(const char* text, size_t begin, size_t end, size_t next, size_t* position, char* token,
              size_t capacity) {
    size_t length = end - begin;
    if (!token || length + 1 > capacity) return 0;
    std::memcpy(token, text + begin, length);
    token[length] = '\0';
    *position = next;
    return 1;
}

// Tokens of a strtok-like split: runs of separators are skipped.
int splitToken(const char* text, size_t* position, char* token, size_t capacity, const char* separators) {
    if (!text || !position) return 0;
    size_t length = std::strlen(text);
    size_t pos = std::min(*position, length);
    while (pos < length && isSeparatorOf(text[pos], separators))
        ++pos;
    if (pos >= length) {
        *position = length;
        if (token && capacity > 0) token[0] = '\0';
        return 0;
    }
    size_t end = pos;
    while (end < length && !isSeparatorOf(text[end], separators))
        ++end;
    size_t next = end < length ? end + 1 : end;
    return emitToken(text, pos, end, next, position, token, capacity);
}

} // namespace text_detail

size_t Utf8PrefixLength(const char* text, size_t length, size_t max) {
    if (length <= max) return length;
    size_t n = max;
    // Step back over at most three continuation bytes to the start of the cut sequence.
    size_t back = 0;
    while (n > 0 && back < 3 && IsUtf8Continuation(static_cast<unsigned char>(text[n]))) {
        --n;
        ++back;
    }
    unsigned char lead = static_cast<unsigned char>(text[n]);
    if (IsUtf8Continuation(lead) || n + Utf8LeadLength(lead) <= max)
        return max; // no sequence is cut here (stray bytes): a plain byte cut is right
    return n;
}

bool CopyText(char* dst, size_t capacity, std::string_view src) {
    if (!dst || capacity == 0) return false;
    size_t n = Utf8PrefixLength(src.data(), src.size(), capacity - 1);
    std::memcpy(dst, src.data(), n);
    dst[n] = '\0';
    return n == src.size();
}

bool CopyText(char* dst, size_t capacity, const char* src) {
    return CopyText(dst, capacity, std::string_view(src ? src : ""));
}

bool AppendText(char* dst, size_t capacity, std::string_view src) {
    if (!dst || capacity == 0) return false;
    size_t used = strnlen(dst, capacity);
    if (used >= capacity) { // not terminated: repair rather than run off the end
        dst[capacity - 1] = '\0';
        return false;
    }
    return CopyText(dst + used, capacity - used, src);
}

void AppendDecimal(std::string& out, uint64_t value) {
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, static_cast<size_t>(end - digits));
}

std::string FormatString(const char* format, va_list args) {
    if (!format) return std::string();
    char small[512];
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0) return std::string();
    if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
    std::string text(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<size_t>(n));
    return text;
}

bool FormatText(char* dst, size_t capacity, const char* format, ...) {
    if (!dst || capacity == 0) return false;
    if (!format) {
        dst[0] = '\0';
        return true;
    }
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(dst, capacity, format, args);
    va_end(args);
    if (n < 0) {
        dst[0] = '\0';
        return false;
    }
    if (static_cast<size_t>(n) < capacity) return true;
    // Cut: the snprintf result ends at capacity - 1 bytes; trim a split sequence. The byte that
    // followed is gone, so look at the tail itself for an incomplete sequence.
    size_t len = capacity - 1;
    size_t start = len;
    while (start > 0 && len - start < 3 && IsUtf8Continuation(static_cast<unsigned char>(dst[start - 1])))
        --start;
    if (start > 0) {
        size_t need = Utf8LeadLength(static_cast<unsigned char>(dst[start - 1]));
        if (len - (start - 1) < need) dst[start - 1] = '\0';
    }
    return false;
}

size_t Utf8Length(std::string_view text) {
    size_t n = 0;
    for (char c : text)
        if (!IsUtf8Continuation(static_cast<unsigned char>(c))) ++n;
    return n;
}

bool IsAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

} // namespace norv

int ZOA_GetToken1(const char* text, size_t* position, char* token, size_t capacity) {
    if (!text || !position) return 0;
    size_t length = std::strlen(text);
    size_t pos = std::min(*position, length);
    if (pos >= length) {
        *position = length;
        if (token && capacity > 0) token[0] = '\0';
        return 0;
    }
    const char* space = std::strchr(text + pos, ' ');
    size_t end = space ? static_cast<size_t>(space - text) : length;
    size_t next = space ? end + 1 : end;
    return norv::text_detail::emitToken(text, pos, end, next, position, token, capacity);
}

int ZOA_GetToken2(const char* text, size_t* position, char* token, size_t capacity, char separator) {
    const char separators[2] = {separator, '\0'};
    return norv::text_detail::splitToken(text, position, token, capacity, separators);
}

int ZOA_GetToken3(const char* text, size_t* position, char* token, size_t capacity, const char* separators) {
    return norv::text_detail::splitToken(text, position, token, capacity, separators ? separators : "");
}

char* ZOA_BuildShortName(const char* path, size_t maxChars, char* text, size_t capacity) {
    if (!text || capacity == 0) return text;
    text[0] = '\0';
    if (!path) return text;
    // Each character takes at least one byte: start from what the buffer could hold, then
    // shrink until the bytes of multi-byte characters fit as well.
    size_t limit = std::min(maxChars, capacity - 1);
    for (;;) {
        std::string shortened = norv::text_detail::shortenPath(path, limit);
        if (shortened.size() < capacity) {
            std::memcpy(text, shortened.data(), shortened.size() + 1);
            return text;
        }
        if (limit == 0) return text;
        --limit;
    }
}

int ZOA_StrCompareNoCase(const char* a, const char* b) {
    if (!a || !b) return a ? 1 : (b ? -1 : 0);
    for (;; ++a, ++b) {
        unsigned char ca = static_cast<unsigned char>(norv::AsciiLower(*a));
        unsigned char cb = static_cast<unsigned char>(norv::AsciiLower(*b));
        if (ca != cb) return ca < cb ? -1 : 1;
        if (ca == 0) return 0;
    }
}

const char* ZOA_StrFindNoCase(const char* text, const char* needle) {
    if (!text || !needle) return nullptr;
    size_t n = std::strlen(needle);
    for (const char* p = text;; ++p) {
        size_t i = 0;
        while (i < n && p[i] != '\0' && norv::AsciiLower(p[i]) == norv::AsciiLower(needle[i]))
            ++i;
        if (i == n) return p;
        if (*p == '\0') return nullptr;
    }
}

char* ZOA_StrToUpper(char* text) {
    for (char* p = text; p && *p; ++p)
        *p = norv::AsciiUpper(*p);
    return text;
}

char* ZOA_StrToLower(char* text) {
    for (char* p = text; p && *p; ++p)
        *p = norv::AsciiLower(*p);
    return text;
}

int ZOA_StrCopyToUpper(const char* source, char* destination, size_t capacity) {
    bool whole = norv::CopyText(destination, capacity, source);
    if (capacity > 0 && destination) ZOA_StrToUpper(destination);
    return whole ? 1 : 0;
}

int ZOA_StrCopyToLower(const char* source, char* destination, size_t capacity) {
    bool whole = norv::CopyText(destination, capacity, source);
    if (capacity > 0 && destination) ZOA_StrToLower(destination);
    return whole ? 1 : 0;
}
