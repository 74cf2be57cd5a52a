/*
 * Writes a text as one delimited field, quoted when its bytes demand it and with an apostrophe
 * when a spreadsheet would run it. AppendCsvField decides by the two tests and appends the whole
 * field; ZOA_FormatCsvName builds that field in a string first, then copies or cuts it into the
 * caller's buffer. AppendCsvField uses the delimiter as given, so replacing an unusable one
 * through CsvSafeDelimiter is up to its caller.
 */
#include "zoa/text/ZOA_CsvText.h"

#include "zoa/text/ZOA_Text.h"

#include <cstring>

namespace norv {

namespace {

// An optional sign, digits, and an optional '.' with digits after it.
bool CsvPlainNumber(std::string_view text) {
    size_t at = text.empty() || (text[0] != '-' && text[0] != '+') ? 0 : 1;
    const auto digits = [&] {
        const size_t from = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
        return at > from;
    };
    // digits() moves at forward and fails on an empty run, so "-.5" and "-5." are not plain
    // numbers.
    if (!digits()) return false;
    if (at < text.size() && text[at] == '.') {
        ++at;
        if (!digits()) return false;
    }
    return at == text.size();
}

} // namespace

bool CsvFieldNeedsQuotes(std::string_view text, char delimiter) {
    for (char c : text)
        if (c == delimiter || c == '"' || c == '\r' || c == '\n') return true;
    return false;
}

bool CsvFieldLooksLikeFormula(std::string_view text) {
    if (text.empty()) return false;
    const char first = text[0];
    if (first != '=' && first != '+' && first != '-' && first != '@' && first != '\t' && first != '\r')
        return false;
    // "-12" passes as a number; in "-12+3" the digits stop at the second sign, so it counts as a
    // formula.
    return !CsvPlainNumber(text);
}

void AppendCsvField(std::string& out, std::string_view text, char delimiter) {
    const bool formula = CsvFieldLooksLikeFormula(text);
    if (!formula && !CsvFieldNeedsQuotes(text, delimiter)) {
        out.append(text);
        return;
    }
    out.push_back('"');
    if (formula) out.push_back('\'');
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
        // The extra byte is the string's own terminator. A null name gives an empty field, which
        // fits any capacity, so name is not null below.
        std::memcpy(buffer, field.data(), field.size() + 1);
        return buffer;
    }
    const bool quoted = !field.empty() && field.front() == '"' &&
                        (norv::CsvFieldNeedsQuotes(name, delimiter) || norv::CsvFieldLooksLikeFormula(name));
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
        // Counts the run of quotes that ends at the cut. For a"b in capacity 5, room is 3 and the
        // kept bytes end in one quote of a pair; the odd count drops it, leaving "a" once closed.
        for (size_t i = 1; i < keep; ++i)
            quotes = field[i] == '"' ? quotes + 1 : 0;
        if (quotes % 2) --keep;
    }
    std::memcpy(buffer, field.data(), keep);
    if (quoted && keep > 0) buffer[keep++] = '"';
    buffer[keep] = '\0';
    return buffer;
}
