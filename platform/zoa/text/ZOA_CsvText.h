// Fields of delimited text (CSV) as RFC 4180 writes them: a field that holds the delimiter, a
// double quote, a carriage return or a line feed is put in double quotes, with each quote inside
// doubled; any other field is written as it is. Bytes are never changed otherwise, so a standard
// CSV reader gives back exactly the text that was written.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace norv {

// True when the field must be quoted for this delimiter.
bool CsvFieldNeedsQuotes(std::string_view text, char delimiter);
void AppendCsvField(std::string& out, std::string_view text, char delimiter);

// The delimiter to write with: the given one, or ',' for one that cannot separate fields (a double
// quote, CR, LF or NUL).
char CsvSafeDelimiter(char delimiter);

} // namespace norv

// The name as one field into buffer[capacity] (always terminated when capacity > 0). A field that
// does not fit is cut before the first character that would not fit whole, keeping its closing
// quote, so the result is still one field. Returns buffer.
char* ZOA_FormatCsvName(const char* name, char* buffer, size_t capacity, char delimiter = ',');
