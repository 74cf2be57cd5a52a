/*
 * Turns program-written markup and raw values into indented XML lines, keeps them in a list and
 * writes them out as a document. Printf-style calls are expanded by FormatEscaped, while tag calls
 * assemble their markup from parts; both end in AddLine, which indents, stores and counts the
 * line. GetText and SaveFile put the declaration in front of the stored lines and leave the list
 * as it is, so one document can be read and saved repeatedly until Clear.
 */
#include "zum/xml/ZOA_XmlExporter.h"

#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/core/ZOA_System.h"
#include "zoa/files/ZOA_StringStor.h"
#include "zoa/text/CLocaleScope.h"
#include "zoa/text/ZOA_Text.h"
#include "zoa/text/ZOA_XmlText.h"
#include "zum/records/ZOA_EmailOptions.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

namespace norv::xmlexport_detail {

constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
// snprintf of one conversion whose directive was checked by the caller.
template <class T> void AppendNumber(std::string& out, const std::string& directive, T value) {
    char buf[512];
    int n = std::snprintf(buf, sizeof buf, directive.c_str(), value);
    // snprintf returns the length the full text needs, which can exceed buf. The min limits the
    // append to what was written: a return of 600 appends 511 characters.
    if (n > 0) out.append(buf, std::min<size_t>(static_cast<size_t>(n), sizeof buf - 1));
}
#pragma GCC diagnostic pop

// Pads an escaped text to the field width (in characters) the format asked for.
void AppendPadded(std::string& out, const std::string& text, long width, bool left) {
    // Width counts characters, not bytes, and never cuts: "ab" in width 5 gains three blanks,
    // "abcdef" none. Testing width against length first keeps the unsigned subtraction from
    // wrapping.
    size_t length = norv::Utf8Length(text);
    std::string pad =
        width > 0 && static_cast<size_t>(width) > length ? std::string(width - length, ' ') : "";
    out += left ? text + pad : pad + text;
}

// Formats like vsnprintf with every text value escaped. False for a conversion it does not take.
bool FormatEscaped(std::string& out, const char* format, va_list args) {
    // Must cover the whole walk, since snprintf takes the decimal sign from the locale and could
    // write 1,5 for 1.5.
    CLocaleScope cLocale;
    for (const char* p = format; *p;) {
        if (*p != '%') {
            const char* next = std::strchr(p, '%');
            size_t n = next ? static_cast<size_t>(next - p) : std::strlen(p);
            out.append(p, n);
            p += n;
            continue;
        }
        const char* start = p++;
        if (*p == '%') {
            out += '%';
            ++p;
            continue;
        }
        bool left = false;
        // *p is tested first because strchr also matches the terminating null, which would carry
        // the loop past the end.
        while (*p && std::strchr("-+ #0'", *p)) {
            if (*p == '-') left = true;
            ++p;
        }
        long width = 0;
        // Rebuilds this one conversion for snprintf with each * replaced by its number, so the
        // numeric cases pass only the value: "%-*d" with 6 becomes "%-6d".
        std::string directive(start, p);
        if (*p == '*') {
            int w = va_arg(args, int);
            if (w < 0) {
                left = true;
                w = -w;
                directive += '-';
            }
            width = w;
            directive += std::to_string(w);
            ++p;
        } else {
            while (*p >= '0' && *p <= '9')
                width = width * 10 + (*p++ - '0');
            // directive holds just the % and the flags here, so its size is the offset of the
            // first width digit.
            directive.append(start + directive.size(), p);
        }
        // -1 means no precision and leaves a string uncut; a lone "." means 0 and empties it.
        long precision = -1;
        if (*p == '.') {
            directive += *p++;
            precision = 0;
            if (*p == '*') {
                int prec = va_arg(args, int);
                precision = prec < 0 ? -1 : prec;
                directive += std::to_string(prec < 0 ? 0 : prec);
                ++p;
            } else {
                const char* digits = p;
                while (*p >= '0' && *p <= '9')
                    precision = precision * 10 + (*p++ - '0');
                directive.append(digits, p);
            }
        }
        std::string length;
        while (*p && std::strchr("hlLqjzt", *p))
            length += *p++;
        // A format that ends inside a conversion gives a null character, which the switch rejects
        // as unknown.
        char conversion = *p ? *p++ : '\0';
        directive += length;
        directive += conversion;
        // These flags choose the type that va_arg reads; a mismatch with the passed argument would
        // also spoil the ones after it. h and hh need no flag, because such values arrive promoted
        // to int and the directive narrows them. z and t rely on size_t and ptrdiff_t being as
        // wide as long.
        const bool isLong = length == "l";
        const bool isLongLong = length == "ll" || length == "q" || length == "j";
        const bool isSize = length == "z" || length == "t";
        if ((conversion == 's' || conversion == 'c') && !length.empty()) return false; // wide texts
        switch (conversion) {
        case 's': {
            // The text is measured up to its terminating null before the precision applies, so it
            // needs that null even then. Null prints as empty.
            const char* text = va_arg(args, const char*);
            std::string_view view = text ? text : "";
            // The cut is made on the raw text, before escaping, so it cannot split an escape
            // sequence.
            if (precision >= 0 && view.size() > static_cast<size_t>(precision))
                view = view.substr(0, norv::Utf8PrefixLength(view.data(), view.size(), precision));
            AppendPadded(out, norv::XmlEscape(view), width, left);
            break;
        }
        case 'c': {
            char c = static_cast<char>(va_arg(args, int));
            AppendPadded(out, norv::XmlEscape(std::string_view(&c, 1)), width, left);
            break;
        }
        case 'd':
        case 'i':
            if (isLongLong)
                AppendNumber(out, directive, va_arg(args, long long));
            else if (isLong || isSize)
                AppendNumber(out, directive, va_arg(args, long));
            else
                AppendNumber(out, directive, va_arg(args, int));
            break;
        case 'u':
        case 'x':
        case 'X':
        case 'o':
            if (isLongLong)
                AppendNumber(out, directive, va_arg(args, unsigned long long));
            else if (isLong || isSize)
                AppendNumber(out, directive, va_arg(args, unsigned long));
            else
                AppendNumber(out, directive, va_arg(args, unsigned int));
            break;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            if (length == "L")
                AppendNumber(out, directive, va_arg(args, long double));
            else
                AppendNumber(out, directive, va_arg(args, double));
            break;
        default:
            return false; // %n, %p and unknown letters have no place in a document
        }
    }
    return true;
}

} // namespace norv::xmlexport_detail

ZOA_XmlExporter::ZOA_XmlExporter(ZUM_Config* config) : m_config(config) {
    m_valid = 1;
}

int ZOA_XmlExporter::AddString(uint32_t level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int ok = AddStringV(level, format, args);
    va_end(args);
    return ok;
}

int ZOA_XmlExporter::AddStringV(uint32_t level, const char* format, va_list args) {
    if (!format) return 0;
    try {
        // Formatting into a local line means that a conversion rejected halfway leaves nothing in
        // the document.
        std::string line;
        // FormatEscaped consumes the copy, so the caller's args keeps its position and stays the
        // caller's to end.
        va_list copy;
        va_copy(copy, args);
        bool ok = norv::xmlexport_detail::FormatEscaped(line, format, copy);
        va_end(copy);
        if (!ok) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_XmlExporter::%s: unsupported conversion in a format", __func__);
            return 0;
        }
        // Values cannot bring line ends (they are escaped); markup must not either.
        if (line.find_first_of("\r\n\x1b") != std::string::npos) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_XmlExporter::%s: a format holds a line end", __func__);
            return 0;
        }
        return AddLine(level, std::move(line));
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

// Common end of the Add methods. m_length grows only after the list has taken the line, and counts
// the tabs and the line feed: level 2 with a 3-byte line adds 2 + 3 + 1 = 6. Lines changed through
// GetStringList bypass this count.
int ZOA_XmlExporter::AddLine(uint32_t level, std::string line) {
    try {
        line.insert(0, std::min(level, MaxLevel), '\t');
        if (!m_lines.AddString(line.c_str())) return 0;
        m_length += line.size() + 1;
        return 1;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

namespace norv::xmlexport_detail {

// Only values are escaped; the tag and attribute names go in unchanged, so they must already be
// valid XML names. The pair format and 9 becomes format='9'.
std::string Tag(const char* name, const XmlAttributes& attributes) {
    std::string tag = "<";
    tag += name;
    for (const auto& [attribute, value] : attributes) {
        tag += ' ';
        tag += attribute;
        tag += "='";
        AppendXmlEscaped(tag, value);
        tag += '\'';
    }
    tag += '>';
    return tag;
}

} // namespace norv::xmlexport_detail

int ZOA_XmlExporter::AddOpenTag(uint32_t level, const char* name, const norv::XmlAttributes& attributes) {
    if (!name) return 0;
    try {
        return AddLine(level, norv::xmlexport_detail::Tag(name, attributes));
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

int ZOA_XmlExporter::AddElement(uint32_t level, const char* name, const norv::XmlAttributes& attributes,
                                std::string_view text) {
    if (!name) return 0;
    try {
        std::string line = norv::xmlexport_detail::Tag(name, attributes);
        norv::AppendXmlEscaped(line, text);
        line += "</";
        line += name;
        line += '>';
        return AddLine(level, std::move(line));
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

int ZOA_XmlExporter::AddCloseTag(uint32_t level, const char* name) {
    if (!name) return 0;
    try {
        return AddLine(level, std::string("</") + name + ">");
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

// Nothing is rolled back: if a later line fails, the opening tag and the directories added so far
// stay in the list, and 0 then means an incomplete element.
int ZOA_XmlExporter::AddExcludeDirs(uint32_t level, ZOA_ConfigObj* excludes) {
    if (!excludes || excludes->GetFieldCount() == 0) return 1;
    if (!AddString(level, "<exclude>")) return 0;
    for (ZOA_Field* f = excludes->GetHead(); f; f = f->GetNext())
        if (!AddString(level + 1, "<directory>%s</directory>", f->GetName())) return 0;
    return AddString(level, "</exclude>");
}

int ZOA_XmlExporter::AddEmailOptions(uint32_t level, const char* name, ZOA_EmailOptions* options) {
    if (!name || !options) return 0;
    try {
        const norv::XmlAttributes attributes = {{"format", std::to_string(options->GetFormat())},
                                                {"flags", std::to_string(options->GetFlags())}};
        return AddElement(level, name, attributes, options->GetSubject());
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

std::string ZOA_XmlExporter::GetText() const {
    std::string text = norv::xmlexport_detail::kDeclaration;
    text += '\n';
    for (const ZOA_ListItem<char*>& item : m_lines) {
        text += item.GetData();
        text += '\n';
    }
    return text;
}

void ZOA_XmlExporter::Clear() {
    m_lines.Clear();
    m_length = 0;
}

// Close decides success: a failed WriteLine only ends the loop. code brings the reason from Create
// or Close into the report, and *error is written only on failure.
int ZOA_XmlExporter::SaveFile(const char* path, uint32_t* error) {
    uint32_t code = 0;
    ZOA_StringStor file;
    if (file.Create(path, &code)) {
        file.WriteLine(norv::xmlexport_detail::kDeclaration);
        for (const ZOA_ListItem<char*>& item : m_lines)
            if (!file.WriteLine(item.GetData())) break;
        if (file.Close(&code)) return 1;
    }
    char reason[ZOA_MAX_NAME];
    ZOA_GetErrorDescr(code, reason, sizeof reason);
    ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_XmlExporter::SaveFile: cannot write %s - %s", path ? path : "", reason);
    if (error) *error = code;
    return 0;
}
