// Line output of the exporters that write text (the HTML, text, CSV and XML reports and
// summaries): one line per call into an export sink, printf lines into a buffer that grows to any
// length (a line is never cut), and the head that every HTML page of ours starts with.
#pragma once

#include <cstdarg>
#include <span>
#include <string>
#include <string_view>

namespace norv {

class ExportSink;

class ExportLines {
public:
    // The sink is borrowed; null refuses every line.
    void SetSink(ExportSink* sink) { m_sink = sink; }
    ExportSink* GetSink() const { return m_sink; }

    // One line; 1, or 0 once any write has failed.
    int WriteString(const char* text);
    int WriteString(const std::string& text) { return WriteString(text.c_str()); }
    // printf into a line of any length, then WriteString. Never pass outside text as the format.
    int WriteStringEx(const char* format, ...) __attribute__((format(printf, 2, 3)));
    int WriteStringV(const char* format, va_list args) __attribute__((format(printf, 2, 0)));

    // The head of an HTML page up to the opening <center>: the escaped title, the style rules, and
    // the header bar naming the product (linked to its address) and the time of writing.
    int WriteHtmlHead(const char* title, std::span<const char* const> styleRules, const char* productUrl,
                      const char* productName);

    // Gives back the line buffer's memory.
    void Release() { m_line = {}; }

private:
    ExportSink* m_sink = nullptr;
    std::string m_line;
};

// The text with control characters (a tab, a line break, ...) shown as '?', appended to out: what
// the plain-text forms write for names, so that a name can never break a line or forge one.
void AppendPlainText(std::string& out, std::string_view text);

} // namespace norv
