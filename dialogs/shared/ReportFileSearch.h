// The plain file search over duplicate reports, shared by the results window, the main window and
// the report database window: the criteria asked in the find dialog, the in-report finder run
// under the progress window, and the found files shown in the search-results window.
#pragma once

#include "zoa/core/ZOA_List.h"

#include <cstdint>

class QWidget;
class ZOA_ConfigObj;
class ZOA_DupConfigUser;
class ZOA_DupReport;
class ZOA_SearchCommand;
class ZOA_SearchReport;
class ZOA_SearchRuleSet;
class ZUM_Config;
class ZUM_MainWindow;

namespace norv {

// What the search windows are made with.
struct SearchWindows {
    QWidget* parent = nullptr;
    ZUM_MainWindow* mainWindow = nullptr;
    ZUM_Config* config = nullptr;
    ZOA_DupConfigUser* user = nullptr;
    ZOA_ConfigObj* params = nullptr;
    ZOA_SearchRuleSet* customRules = nullptr;
};

// Looks up the owner names of the report's files on a report loader under the progress window
// ("Scanning Duplicate Files User Names ..."). 1 when they were loaded; 0 when the user closed
// the window (the loader is stopped) or the lookup failed, reported at level 5 as
// "<owner>::LoadUserNames: Cannot load user names (ERR:<code>)".
int LoadReportOwners(const SearchWindows& windows, ZOA_DupReport* report, const char* owner);

// The find dialog titled "Search Files" on the command; 1 when it was filled, accepted and its
// criteria written into the command.
int AskSearchCriteria(const SearchWindows& windows, ZOA_SearchCommand* command);

// The search-results window over the report, run modally when it has rows. 1 when it ran.
int ShowSearchResults(const SearchWindows& windows, ZOA_SearchReport* found);

// The whole search inside one loaded report: a command named "Search Duplicate Files" with the
// given inputs, the criteria, the owner names when they are asked for and the report lacks them,
// the finder under the progress window, then "Operation Canceled",
// "No search results to display." or the results. A failure is reported at level 5 as
// "<owner>::SearchFiles: Cannot search files (ERR:<code>)". 1 when results were shown.
int SearchReportFiles(const SearchWindows& windows, ZOA_DupReport* report, const ZOA_List<uint32_t>* inputs,
                      const char* owner);

} // namespace norv
