// Where the server writes the report file of a stored command's run: only into the directory its
// administrator set (--command-reports; by default the server's reports directory), under a plain
// name that a client chose ("" for the product's dated name), and never over a file already there.
#pragma once

#include <string>

class ZOA_ConfigObj;
class ZOA_DupCommand;

namespace norv {

// Longest report file name a client may give, in bytes (the extension may still be added).
inline constexpr size_t kMaxReportFileName = 200;

// 1 when name is a plain name there ("" included); 0 with why for a "/", a leading ".", a
// control byte or a name longer than kMaxReportFileName.
int CheckReportFileName(const char* name, std::string* why);

// 1 when every "SaveReportFile" field of a command's stored form passes CheckReportFileName.
int CheckCommandForm(ZOA_ConfigObj* form, std::string* why);

// Points a command that saves its report to a file into dir, and tells the run (params) to create
// that file exclusively; 0 with why when its name is refused. A report saved into the report
// database is left as it is.
int PlaceCommandReport(ZOA_DupCommand* command, const std::string& dir, ZOA_ConfigObj* params,
                       std::string* why);

} // namespace norv
