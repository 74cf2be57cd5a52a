// Texts of the report database that must come back byte for byte.
//
// Names and paths on Linux are bytes, not always UTF-8, but a PostgreSQL database in UTF-8 refuses
// a text that is not valid UTF-8. On such a server a text column holds:
//   - the text as it is, when it is valid UTF-8 and does not begin with U+FFFF;
//   - otherwise U+FFFF (EF BF BF, a noncharacter no real name starts with) followed by the text,
//     where each byte that is not part of a valid UTF-8 sequence is written "\xHH" (two upper-case
//     hex digits) and each backslash is written "\\".
// So readable names stay readable in the database, and every byte string has one stored text.
// Other servers (SQLite) keep every byte as it is and get the text unchanged.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace norv {

// The column text of a name for a server kind (ZOA_SQL_SERVER_...).
std::string EncodeSqlText(uint32_t serverType, std::string_view text);
// The name of a column text; false for a marked text whose escapes are broken.
bool DecodeSqlText(uint32_t serverType, std::string_view stored, std::string* text);

} // namespace norv
