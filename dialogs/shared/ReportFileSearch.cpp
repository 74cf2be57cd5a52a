/*
 * SearchReportFiles drives one modal pass: it keeps the command and the hit report on its own
 * stack, has AskSearchCriteria fill the command, calls LoadReportOwners when the report lacks
 * wanted names, runs the finder and hands the hits to ShowSearchResults. The dialogs take their
 * parent and settings from one SearchWindows. A step returns 1 to go on and 0 to stop, so a caller
 * that gets 0 can't tell a cancelled dialog from a failure or an empty result.
 */
#include "dialogs/shared/ReportFileSearch.h"

#include "engine/ZOA_DupFinder.h"
#include "model/ZOA_DupConfigUser.h"
#include "model/ZOA_DupReport.h"
#include "views/ZOA_DupReportLoader.h"
#include "zoa/core/ZOA_Report.h"
#include "zum/search/ZOA_SearchCommand.h"
#include "zum/search/ZOA_SearchReport.h"
#include "zumgui/progress/ZOA_ProgressDlgEx.h"
#include "zumgui/search/ZOA_FindDialog.h"
#include "zumgui/search/ZOA_SearchResultsDlg.h"
#include "zumgui/text/GuiMessage.h"

#include <cinttypes>

namespace norv {

int LoadReportOwners(const SearchWindows& windows, ZOA_DupReport* report, const char* owner) {
    ZOA_DupReportLoader loader(windows.config, windows.user, windows.params, nullptr);
    loader.SetStatusString("%s", "Scanning Duplicate Files User Names ...");
    if (!loader.LoadUsers(report)) return 0;
    ZOA_ProgressDlgEx progress(windows.parent, &loader, 1, 1);
    if (!progress.StartProcess()) return 0;
    progress.exec();
    // What exec returned is ignored: the loader's own status decides. Still running means the
    // window closed before the work ended, so the loader, a local, is stopped before it goes out
    // of scope.
    const uint32_t status = loader.GetProcessStatus();
    if (status == ZOA_STATUS_RUNNING) {
        loader.StopAll();
        return 0;
    }
    if (status == ZOA_STATUS_COMPLETED) return 1;
    ZOA_REPORT(ZOA_LEVEL_ERROR, "%s::LoadUserNames: Cannot load user names (ERR:%" PRIu32 ")", owner,
               loader.GetStatusCode());
    return 0;
}

int AskSearchCriteria(const SearchWindows& windows, ZOA_SearchCommand* command) {
    ZOA_FindDialog dialog(windows.parent, windows.config, windows.user, windows.params, command,
                          "Search Files");
    if (!dialog.FillDialog() || dialog.exec() != QDialog::Accepted) return 0;
    // Acceptance alone is not enough: the result of writing the criteria into the command is
    // passed on.
    return dialog.GetSearchData();
}

int ShowSearchResults(const SearchWindows& windows, ZOA_SearchReport* found) {
    ZOA_SearchResultsDlg dialog(windows.parent, windows.mainWindow, windows.config, windows.user,
                                windows.params, found, windows.customRules);
    if (!dialog.UpdateDialog()) return 0;
    dialog.exec();
    return 1;
}

int SearchReportFiles(const SearchWindows& windows, ZOA_DupReport* report, const ZOA_List<uint32_t>* inputs,
                      const char* owner) {
    ZOA_SearchReport found(windows.config, windows.user, windows.params);
    ZOA_SearchCommand command(windows.user);
    // Checked before the find dialog opens, so the user is not asked for criteria that could not
    // be used.
    if (!report || !found.IsValid()) return 0;
    command.SetName("Search Duplicate Files");
    if (inputs) ZUM_Command::CopyInputs(inputs, command.GetInputs());
    if (!AskSearchCriteria(windows, &command)) return 0;
    // Hits carry the owner names the report holds: look them up first when they are wanted.
    if (command.GetShowUserNames() && !report->GetShowUsers() && !LoadReportOwners(windows, report, owner))
        return 0;

    ZOA_DupFinder finder(windows.config, windows.user, windows.params);
    if (!finder.StartSearch(report, &command, &found)) return 0;
    ZOA_ProgressDlgEx progress(windows.parent, &finder, 1, 1);
    // A dialog that doesn't start skips exec but still goes through the status checks below.
    if (progress.StartProcess()) progress.exec();
    const uint32_t status = finder.GetProcessStatus();
    if (status == ZOA_STATUS_RUNNING) {
        finder.StopAll();
        ShowInfo(windows.parent, "Operation Canceled");
        return 0;
    }
    if (status != ZOA_STATUS_COMPLETED) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "%s::SearchFiles: Cannot search files (ERR:%" PRIu32 ")", owner,
                   finder.GetStatusCode());
        return 0;
    }
    if (found.GetFilePool()->GetResultCount() == 0) {
        ShowInfo(windows.parent, "No search results to display.");
        return 0;
    }
    // The finder's totals and timing go into the hit report before the results window is built on
    // it.
    found.UpdateResults(&command, 0, finder.GetTotalFiles(), finder.GetTotalSpace(), finder.GetProcessTime(),
                        finder.GetFilesPerSec());
    // Passing the address of a local works because the results window is modal and closed by the
    // time this returns.
    return ShowSearchResults(windows, &found);
}

} // namespace norv
