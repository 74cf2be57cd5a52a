// Driver diagnostics as text, with secrets masked before the text can reach a log or a dialog.
#pragma once

#include <string>
#include <string_view>

namespace norv {

// Replaces the value of every PWD=... or PASSWORD=... attribute (case-insensitive, braced values
// included) with "***"; when `secret` holds 4 bytes or more, its verbatim occurrences too.
std::string MaskSecrets(std::string_view text, std::string_view secret = {});

// Every diagnostic record of an ODBC handle (SQL_HANDLE_ENV 1, DBC 2, STMT 3) as
// "[SQLSTATE] message" joined by "; ", masked as above. Empty when the handle has none.
std::string OdbcDiagnostics(short handleType, void* handle, std::string_view secret = {});

// Appends a value to a connection string as attr={value}, doubling any '}' inside.
void AppendConnectionAttribute(std::string& connection, std::string_view attribute, std::string_view value);

// True when the connection string sets the attribute (case-insensitive name before '=').
bool HasConnectionAttribute(std::string_view connection, std::string_view attribute);

} // namespace norv
