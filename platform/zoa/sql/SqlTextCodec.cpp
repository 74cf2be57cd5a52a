/*
 * Converts names to and from the column text of a database server. Encoding puts a marker and
 * escapes only into PostgreSQL texts that could not be stored or told apart as they are; decoding
 * takes that marker as the sign to undo the escapes. Both calls need the same server type, or a
 * marked text comes back still escaped.
 */
#include "zoa/sql/SqlTextCodec.h"

#include "zoa/sql/ZOA_SqlInterface.h"
#include "zoa/text/Utf8.h"

namespace {

constexpr std::string_view kSqlTextMarker = "\xEF\xBF\xBF";

int sqlTextHexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

} // namespace

namespace norv {

// On PostgreSQL the bytes "a", FF, "\" become the marker followed by a\xFF\\. A valid text that
// itself begins with the marker is encoded too, so it gets a second marker and decoding removes
// just the first.
std::string EncodeSqlText(uint32_t serverType, std::string_view text) {
    if (serverType != ZOA_SQL_SERVER_POSTGRESQL ||
        (IsValidUtf8(text) && text.substr(0, kSqlTextMarker.size()) != kSqlTextMarker))
        return std::string(text);
    static const char digits[] = "0123456789ABCDEF";
    std::string stored(kSqlTextMarker);
    stored.reserve(kSqlTextMarker.size() + text.size() + text.size() / 4);
    for (size_t at = 0; at < text.size();) {
        size_t length = Utf8SequenceLength(text, at);
        if (length == 0) {
            const auto b = static_cast<unsigned char>(text[at]);
            stored += "\\x";
            stored += digits[b >> 4];
            stored += digits[b & 0xF];
            ++at;
        } else if (text[at] == '\\') {
            stored += "\\\\";
            ++at;
        } else {
            stored.append(text.substr(at, length));
            at += length;
        }
    }
    return stored;
}

bool DecodeSqlText(uint32_t serverType, std::string_view stored, std::string* text) {
    if (serverType != ZOA_SQL_SERVER_POSTGRESQL ||
        stored.substr(0, kSqlTextMarker.size()) != kSqlTextMarker) {
        text->assign(stored);
        return true;
    }
    text->clear();
    // A failed decode leaves the part already decoded in *text, so callers must check the result
    // before using it.
    for (size_t at = kSqlTextMarker.size(); at < stored.size(); ++at) {
        if (stored[at] != '\\') {
            *text += stored[at];
            continue;
        }
        if (at + 1 < stored.size() && stored[at + 1] == '\\') {
            *text += '\\';
            ++at;
            continue;
        }
        // Both hex digits must be present: with the backslash at index 0, a stored rest of three
        // characters fails.
        if (at + 3 >= stored.size() || stored[at + 1] != 'x') return false;
        int high = sqlTextHexValue(stored[at + 2]), low = sqlTextHexValue(stored[at + 3]);
        if (high < 0 || low < 0) return false;
        *text += static_cast<char>(high * 16 + low);
        at += 3;
    }
    return true;
}

} // namespace norv
