// File names and file steps of the local report store and the report exports, kept in one place so
// that the rules below hold wherever a report file is made or removed:
//   - a stored report is "report_NNNNNN.kvr" (the id in at least six digits) in the reports
//     directory; only such a name, for the id it carries, is ever deleted by the store;
//   - a new file is created exclusively (O_EXCL, no link followed): a name that is taken is
//     never overwritten, the caller moves on to another name;
//   - a damaged stored file is copied aside, flushed, before anything may replace it;
//   - a file name made from a user's text (a rule list name) cannot leave its directory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace norv {

// "report_000042.kvr".
std::string BuildStoredReportName(uint32_t reportId);
// The id of a name that is exactly BuildStoredReportName of some id; false for any other name
// ("report_42.kvr", "report_0000042.kvr", "Report_000042.kvr" and "x/report_000042.kvr" too).
bool ParseStoredReportName(std::string_view name, uint32_t* reportId);
// True when path is the stored file of reportId in directory (both compared after lexical
// normalisation).
bool IsStoredReportFile(std::string_view directory, std::string_view path, uint32_t reportId);

// Creates an empty file at path exclusively (mode 0600, no link followed) and closes it. 0, or the
// errno value (EEXIST when the name is taken).
int ClaimNewFile(const std::string& path);

// Copies the file at path to "<path>.damaged-<UTC time>" (or with "-N" added when that is taken),
// exclusively, and flushes the copy and its directory. 0 with the copy's path, or an errno value
// (nothing is left behind then).
int KeepDamagedCopy(const std::string& path, std::string* copy);

// A file name made from a display text for a file in a directory: the text made a valid name
// (ZOA_NormalizeFileName: '/', control bytes and a leading '.' become '_'), then
// prefix + name + suffix, the name part cut at a whole UTF-8 character so that the whole name
// fits a file system's 255 bytes. Never empty, never "." or "..", never holds '/'.
std::string BuildSafeFileName(std::string_view prefix, const char* text, std::string_view suffix);

} // namespace norv
