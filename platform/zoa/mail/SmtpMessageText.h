// The header texts of an e-mail: addresses, subject, date and attachment names, made safe for
// a message header (no CR, LF or other control characters from outside text).
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace norv {

// The address of "Name <address>" or of a bare address; false when none is there or it holds
// spaces, control characters or characters that would break a header or an SMTP command.
bool ExtractMailAddress(std::string_view text, std::string* address);
// The addresses of a list separated by ';' or ','; false when one is not valid or none is given.
bool SplitMailAddresses(std::string_view text, std::vector<std::string>* addresses);

// The text with every run of CR, LF and other control characters made into one space.
std::string CleanHeaderText(std::string_view text);
// The value of a Subject header: the cleaned text as it is when it is short printable ASCII,
// otherwise RFC 2047 encoded words (UTF-8, base64) on folded lines.
std::string EncodeSubject(std::string_view subject);

// "Date" header value in RFC 5322 form, in UTC, independent of the locale.
std::string FormatMailDate(time_t when);

// A Content-Disposition header for an attachment named after the base name of path: a plain
// ASCII filename that any reader takes, and the exact UTF-8 name (RFC 2231) when that differs.
std::string AttachmentDisposition(std::string_view path);
// The content type of a report format id (0 HTML, 1 text, 2 CSV, 5 XML, 6 PDF, 9 Excel).
const char* ReportContentType(uint32_t format);

} // namespace norv
