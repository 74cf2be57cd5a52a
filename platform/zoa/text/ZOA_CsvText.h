// Fields of delimited text (CSV) as RFC 4180 writes them: a field that holds the delimiter, a
// double quote, a carriage return or a line feed is put in double quotes, with each quote inside
// doubled; any other field is written as it is.
//
// One change to the bytes: a spreadsheet program runs a cell that starts with '=', '+', '-', '@',
// a tab or a carriage return as a formula, so such a field (a title, a label, a file name that
// anyone may choose) is written quoted with an apostrophe before it, which shows it as text. A
// plain number ("-12", "+3.5") stays as it is. Every other field reads back exactly as given.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace norv {

// True when the field must be quoted for this delimiter.
bool CsvFieldNeedsQuotes(std::string_view text, char delimiter);
// True when a spreadsheet program would take the field for a formula (see above).
bool CsvFieldLooksLikeFormula(std::string_view text);
void AppendCsvField(std::string& out, std::string_view text, char delimiter);

// The delimiter to write with: the given one, or ',' for one that cannot separate fields (a double
// quote, CR, LF or NUL).
char CsvSafeDelimiter(char delimiter);

} // namespace norv

// The name as one field into buffer[capacity] (always terminated when capacity > 0). A field that
// does not fit is cut before the first character that would not fit whole, keeping its closing
// quote, so the result is still one field. Returns buffer.
char* ZOA_FormatCsvName(const char* name, char* buffer, size_t capacity, char delimiter = ',');
