// Text helpers: bounded copies into fixed buffers, tokenizers, ASCII case folding, short path names.
//
// Text is UTF-8 bytes. Every function that fills a buffer takes its capacity (terminator included),
// never writes past it and always terminates when the capacity is not 0. A copy that must be
// shortened stops before a UTF-8 sequence that does not fit whole, so a shortened name is still
// valid UTF-8 when the source was. Case folding touches the ASCII letters only.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace norv {

// Length of the longest prefix of text[0, length) that is at most max bytes and does not end
// inside a UTF-8 sequence (a lead byte whose continuation bytes are cut off).
size_t Utf8PrefixLength(const char* text, size_t length, size_t max);

// Copies src into dst[capacity]; true when the whole text fit, false when it was shortened
// (or capacity is 0). dst is always terminated when capacity > 0.
bool CopyText(char* dst, size_t capacity, std::string_view src);
bool CopyText(char* dst, size_t capacity, const char* src);
template <size_t N> bool CopyText(char (&dst)[N], std::string_view src) {
    return CopyText(dst, N, src);
}

// Appends src to the terminated text in dst[capacity]; same result as CopyText.
bool AppendText(char* dst, size_t capacity, std::string_view src);
template <size_t N> bool AppendText(char (&dst)[N], std::string_view src) {
    return AppendText(dst, N, src);
}

// snprintf into dst[capacity] that never leaves half a UTF-8 sequence at the cut; true when it fit.
bool FormatText(char* dst, size_t capacity, const char* format, ...) __attribute__((format(printf, 3, 4)));
// printf into a string of whatever length the text needs ("" for a null format).
std::string FormatString(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
// Appends the decimal digits of value, as "%llu" would write them, without printf's parsing: for
// stored lines that are mostly numbers.
void AppendDecimal(std::string& out, uint64_t value);

// Number of UTF-8 characters (lead bytes and stray bytes count one each).
size_t Utf8Length(std::string_view text);

bool IsAsciiSpace(char c);
char AsciiUpper(char c);
char AsciiLower(char c);
bool EqualsNoCase(std::string_view a, std::string_view b);

} // namespace norv

// Tokenizers. Each reads text from *position, writes the token into token[capacity], moves
// *position past the token and its separator, and returns 1; it returns 0 when no token is left
// (the position then stays at the end) and also when a token does not fit the buffer (never
// cutting a token silently; the position then stays where it was).
//
// ZOA_GetToken1 reads fields separated by single spaces: two spaces in a row enclose an empty
// field, so a fixed record like "7 512  4294967295 2" keeps its empty third field. The end of
// the text ends the last field; a text that ends right after a space has no further field.
int ZOA_GetToken1(const char* text, size_t* position, char* token, size_t capacity);
// ZOA_GetToken2 splits at one separator character and skips runs of it, so empty tokens never
// appear: "\\server\share" split at '\' gives "server", then "share".
int ZOA_GetToken2(const char* text, size_t* position, char* token, size_t capacity, char separator);
// ZOA_GetToken3 splits at any of the separator characters, skipping runs of them: "a, b;c" with
// ";, " gives "a", "b", "c".
int ZOA_GetToken3(const char* text, size_t* position, char* token, size_t capacity, const char* separators);

// Shortens a path to at most maxChars characters (UTF-8 characters, and at most capacity - 1
// bytes) by replacing a middle part with "...". The file name stays whole; leading folders take up
// to half of the room left and the folders above the file the rest, each cut at a '/'
// ("/home/u/.../deep/dir/file.txt"). A name that does not fit alone, or a text without '/', keeps
// its start and its end ("/data/a-...-test.txt"). Returns text.
char* ZOA_BuildShortName(const char* path, size_t maxChars, char* text, size_t capacity);

// strcmp-like comparison with ASCII letters folded to one case; other bytes compare as unsigned
// bytes, untouched. Null sorts before any text.
int ZOA_StrCompareNoCase(const char* a, const char* b);
// First place where needle occurs in text, ASCII letters folded; null when absent. An empty
// needle is found at the start.
const char* ZOA_StrFindNoCase(const char* text, const char* needle);

// In-place and copying ASCII case conversion (source first, then the destination buffer).
char* ZOA_StrToUpper(char* text);
char* ZOA_StrToLower(char* text);
int ZOA_StrCopyToUpper(const char* source, char* destination, size_t capacity);
int ZOA_StrCopyToLower(const char* source, char* destination, size_t capacity);
