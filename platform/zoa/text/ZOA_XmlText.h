// Escaping of text for XML 1.0 output, shared by every writer of XML files.
//
// The escaped form is valid both in element content and inside attribute values quoted with ' or ":
//   & < > ' "            -> &amp; &lt; &gt; &apos; &quot;
//   TAB LF CR            -> &#9; &#10; &#13;  (a parser would otherwise fold them in attributes)
//   other C0 controls, bytes that are not valid UTF-8, U+FFFE and U+FFFF
//                        -> U+FFFD (XML 1.0 cannot carry them at all)
// Everything else passes unchanged, so valid UTF-8 text round-trips through a parser exactly.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace norv {

void AppendXmlEscaped(std::string& out, std::string_view text);
std::string XmlEscape(std::string_view text);

// An element name made from a field name ("Total Dirs" -> "total-dirs"): ASCII letters lower-cased,
// digits, '-', '_' and '.' kept, anything else '-', and a leading '_' when the name would not start
// with a letter or '_'.
std::string XmlElementName(std::string_view field);
// Text for a comment: escaped, and never holding "--" or ending in '-'.
std::string XmlCommentText(std::string_view text);

} // namespace norv

// Escapes text into buffer[capacity] (always terminated when capacity > 0); a result that does not
// fit is cut before the first escape or character that would not fit whole. Returns buffer.
char* ZOA_FormatXmlString(const char* text, char* buffer, size_t capacity);
