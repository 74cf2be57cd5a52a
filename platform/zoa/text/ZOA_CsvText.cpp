#include "zoa/text/ZOA_CsvText.h"

#include "zoa/text/ZOA_Text.h"

#include <cstring>

namespace norv {

bool CsvFieldNeedsQuotes(std::string_view text, char delimiter) {
    for (char c : text)
        if (c == delimiter || c == '"' || c == '\r' || c == '\n') return true;
    return false;
}

void AppendCsvField(std::string& out, std::string_view text, char delimiter) {
    if (!CsvFieldNeedsQuotes(text, delimiter)) {
        out.append(text);
        return;
    }
    out.push_back('"');
    for (char c : text) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

char CsvSafeDelimiter(char delimiter) {
    return delimiter == '"' || delimiter == '\r' || delimiter == '\n' || delimiter == '\0' ? ',' : delimiter;
}

} // namespace norv

char* ZOA_FormatCsvName(const char* name, char* buffer, size_t capacity, char delimiter) {
    if (!buffer || capacity == 0) return buffer;
    std::string field;
    norv::AppendCsvField(field, name ? name : "", norv::CsvSafeDelimiter(delimiter));
    if (field.size() < capacity) {
        std::memcpy(buffer, field.data(), field.size() + 1);
        return buffer;
    }
    const bool quoted = !field.empty() && field.front() == '"' && norv::CsvFieldNeedsQuotes(name, delimiter);
    // Room for the text, keeping one byte for the terminator and, quoted, one for the closing quote.
    const size_t reserved = quoted ? 2 : 1;
    if (capacity < reserved + (quoted ? 1 : 0)) {
        *buffer = '\0';
        return buffer;
    }
    size_t room = capacity - reserved;
    size_t keep = norv::Utf8PrefixLength(field.data(), field.size(), room);
    if (quoted) {
        // A doubled quote must not lose its second half: count the quotes kept after the opening one.
        size_t quotes = 0;
        for (size_t i = 1; i < keep; ++i)
            quotes = field[i] == '"' ? quotes + 1 : 0;
        if (quotes % 2) --keep;
    }
    std::memcpy(buffer, field.data(), keep);
    if (quoted && keep > 0) buffer[keep++] = '"';
    buffer[keep] = '\0';
    return buffer;
}
