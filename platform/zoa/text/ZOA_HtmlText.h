// Escaping of text for HTML pages, so that a name or a title can never become markup.
//
//   & < > " '           -> &amp; &lt; &gt; &quot; &#39;  (valid in content and in quoted attributes)
//   TAB LF CR           -> &#9; &#10; &#13;
//   other C0 controls, DEL and bytes that are not valid UTF-8 -> U+FFFD
// Everything else (valid UTF-8) passes unchanged.
#pragma once

#include <string>
#include <string_view>

namespace norv {

void AppendHtmlEscaped(std::string& out, std::string_view text);
std::string HtmlEscape(std::string_view text);

} // namespace norv
