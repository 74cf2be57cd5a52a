// One run of the engine and the work after it: results, duplicate actions, report outputs,
// process errors, the duplicate sets and the owner lookup.
#include "console/ZOA_Norvale.h"

#include "engine/ZOA_DupActionManager.h"
#include "model/ZOA_DupAction.h"
#include "model/ZOA_DupCommand.h"
#include "model/ZOA_DupReport.h"
#include "zoa/core/ZOA_PerfCounter.h"
#include "zoa/core/ZOA_System.h"
#include "zoa/files/ZOA_FileOwner.h"
#include "zoa/text/ZOA_Format.h"
#include "zoa/text/ZOA_Text.h"
#include "zoa/text/ZOA_Time.h"
#include "zum/config/ZUM_Format.h"
#include "zum/logs/ZOA_ProcessLog.h"

#include <cstdio>

namespace {

// Sets that the removal rules left alone for want of a copy under an original folder.
void ShowPassedOverSets(ZOA_ProcessLog* passedOver) {
    // The log can count more entries than it keeps, so the list may be shorter than the number in
    // the heading. With 120 counted and 100 kept, the last line says that 20 more are not listed.
    // The subtraction is unsigned and is done only when the count is the larger number.
    const uint32_t count = passedOver->GetErrorCount();
    if (count == 0) return;
    std::printf("\nDuplicate File Sets Without Removal Actions (%" PRIu32 "):\n\n", count);
    for (auto& item : *passedOver->GetOperationList())
        std::printf("%s - %s\n", item.GetData()->GetName(), item.GetData()->GetDescription());
    if (count > passedOver->GetKeptCount())
        std::printf("... %" PRIu32 " more not listed\n", count - passedOver->GetKeptCount());
}

} // namespace

// Checks the search rules and the action rules before the engine is touched, and stops at the
// first invalid one with its reason. Having no rules at all is valid.
int ZOA_Norvale::CheckRules(ZOA_DupCommand* command) {
    char why[ZOA_MAX_PATH] = {};
    // The engine falls back to the global rules when the command has none.
    ZOA_SearchRuleList* rules = command->GetSearchRules();
    // The same fallback is made here so that the rules checked are the rules the engine will use.
    // The global rules are not looked at when the command has its own.
    if (rules->GetRuleCount() == 0) rules = m_userConfig.GetRules();
    if (rules->GetRuleCount() > 0 && !rules->IsValid(why, sizeof why)) {
        std::printf("Invalid search rule, the search is not started - %s\n", why);
        return 0;
    }
    for (auto& item : *command->GetActionList()) {
        ZOA_DupAction* action = item.GetData();
        if (action && !action->Validate(why, sizeof why)) {
            std::printf("Invalid duplicate files action rule %" PRIu32 ", the search is not started - %s\n",
                        action->GetActionId(), why);
            return 0;
        }
    }
    return 1;
}

// The common end of the local paths: profiles, XML commands and plain searches come here with
// their options already applied. A 1 means that the search itself ran through; failures in the
// work after it are recorded in m_failedWork.
int ZOA_Norvale::RunSearch(ZOA_DupCommand* command) {
    // A rule that cannot work would let the search run and find or act on the wrong files: the
    // run stops before it starts, with the rule's reason.
    if (!CheckRules(command)) return 0;
    if (!m_engine.Init(command) || !m_engine.StartProcess()) return 0;
    return FinishSearch();
}

// Takes the finished run through its results, the action rules, the report outputs, the process
// errors, the list of sets and the owner lookup, in that order. Only a failed search returns 0.
// Later failures set m_failedWork and still return 1, so a batch goes on to its next directory.
int ZOA_Norvale::FinishSearch() {
    if (!DoProcess(&m_engine)) {
        // An aborted run says why: the fatal error is in its process log.
        ZOA_ProcessLog* log = m_engine.GetProcessLog();
        if (log->GetErrorCount() > 0) ShowProcessErrors(log);
        return 0;
    }
    ShowResults(m_engine.GetResults());
    ZOA_DupReport* report = m_engine.GetDupReport();
    ZOA_DupCommand* command = m_engine.GetDupCommand();
    int showSets = 1;

    const bool hasRules = command->GetActionList()->Count() > 0;
    // Actions are executed when the command's mode is 1 or when the option asks for it. Mode 0
    // with the option does both: the preview comes first, then the execution.
    const bool execute = command->GetActionsMode() == 1 || IsOptionPresent("execute_actions");
    if (hasRules) {
        ZOA_DupActionManager rules(&m_config, &m_userConfig, &m_options);
        ZOA_ProcessLog passedOver;
        // The analysis selects files in the report and collects in passedOver the sets it left
        // alone. If it fails, the method ends here, before any preview, execution or report
        // output.
        if (!rules.AnalyzeDuplicates(command, report, &passedOver)) {
            std::printf("\nThe duplicate files removal actions cannot be applied.\n");
            m_failedWork = 1;
            return 1;
        }
        // The counters have to be refreshed after the analysis, because GetSelectedFiles below
        // decides whether there is anything to preview or execute.
        report->UpdateSelectedCounters();
        if (Interrupted()) return 1;
        if (report->GetSelectedFiles() > 0) {
            if (command->GetActionsMode() == 0 && !PreviewActions()) m_failedWork = 1;
            if (execute && !ExecuteActions()) m_failedWork = 1;
        } else {
            std::printf("\nNo duplicate files removal actions selected.\n");
        }
        ShowPassedOverSets(&passedOver);
        showSets = 0;
    }
    // Report outputs are written here only if no action rules were executed in this run. With
    // rules in mode 0 and no execute option, the preview is followed by the reports; with the
    // option, this step is skipped.
    if (!(hasRules && execute) && !Interrupted() && SaveReports()) showSets = 0;
    ZOA_ProcessLog* log = m_engine.GetProcessLog();
    if (log->GetErrorCount() > 0) ShowProcessErrors(log);
    // The sets are listed only when nothing has replaced the list: action rules, a written output
    // or the no_results option each suppress it.
    if (showSets && !IsOptionPresent("no_results")) ShowDupSets(report);
    std::printf("\n");
    if (IsOptionPresent("load_users")) LoadUsers(report);
    return 1;
}

int ZOA_Norvale::ShowDupSets(ZOA_DupReport* report) {
    const uint32_t n = report->GetSetList()->Count();
    if (n == 0) return 1;
    // The report may hold fewer sets than were found. With 100 held and 250 found the heading says
    // "Top 100", otherwise it gives the plain number.
    if (n < report->GetDupSets())
        std::printf("\nTop %" PRIu32 " Duplicate File Sets:\n", n);
    else
        std::printf("\n%" PRIu32 " Duplicate File Sets:\n", n);
    const uint32_t dateFormat = m_userConfig.GetReportsDateFormat();
    uint32_t setNumber = 0;
    for (auto* si = report->GetSetList()->GetHead(); si; si = si->GetNext()) {
        const ZOA_DupSet* set = si->GetData();
        // One copy is needed, so only the others count as wasted: 4 files of 1000 bytes give 3000.
        // The test for more than one file also keeps the unsigned subtraction from wrapping when
        // the count is 0.
        const uint64_t wasted = set->GetFileCount() > 1 ? (set->GetFileCount() - 1) * set->GetFileSize() : 0;
        char size[ZOA_SHORT_TEXT];
        ZOA_FormatSize(wasted, size, sizeof size);
        std::printf("\nDuplicate Set %5" PRIu32 " : Duplicate Files - %" PRIu32 ", Disk Space - %s\n\n",
                    ++setNumber, set->GetFileCount(), size);
        uint32_t fileNumber = 0;
        for (auto* fi = set->GetFileList()->GetHead(); fi; fi = fi->GetNext()) {
            const ZOA_DupFile* file = fi->GetData();
            ZOA_DATE date{};
            ZOA_TIME time{};
            ZOA_ConvertAbsTime(file->GetModificationDate(), &date, &time);
            char dateText[ZOA_SHORT_TEXT] = {};
            char timeText[ZOA_SHORT_TEXT] = {};
            ZUM_BuildDateString(&date, dateFormat, "-", dateText, sizeof dateText);
            ZUM_BuildTimeString(&time, timeText, sizeof timeText);
            char path[ZOA_MAX_PATH] = {};
            // If the directory part cannot be rebuilt, the bare file name is shown, so the file
            // still gets its line.
            if (!report->GetPathHash()->BuildFullName(file->GetDirId(), file->GetName(), path, sizeof path))
                norv::CopyText(path, file->GetName());
            char shortPath[ZOA_MAX_NAME] = {};
            ZOA_BuildShortName(path, 80, shortPath, sizeof shortPath);
            std::printf("%3" PRIu32 " | %s %s | %s\n", ++fileNumber, dateText, timeText, shortPath);
        }
    }
    return 1;
}

int ZOA_Norvale::LoadUsers(ZOA_DupReport* report) {
    // The owners are looked up here, file by file, on the console's thread: the printed progress
    // and rate are those of a lookup on a worker.
    ZOA_PerfCounter clock;
    std::printf("Loading Users ... ");
    std::fflush(stdout);
    norv::InPlaceText progress;
    const uint32_t total = report->CalcCurrentDupFileCount();
    uint32_t done = 0;
    uint32_t percent = 0;
    int canceled = 0;
    for (auto* si = report->GetSetList()->GetHead(); si && !canceled; si = si->GetNext()) {
        ZOA_DupSet* set = si->GetData();
        for (auto* fi = set->GetFileList()->GetHead(); fi; fi = fi->GetNext()) {
            ZOA_DupFile* file = fi->GetData();
            char path[ZOA_MAX_PATH] = {};
            char owner[ZOA_MAX_NAME] = {};
            uint32_t error = 0;
            ZOA_UserInfo* user = nullptr;
            // The steps depend on each other from left to right: the full path is needed for the
            // owner, and the owner for the user entry. A file that fails any of them gets no user
            // but still counts as done, so the progress reaches the end.
            if (report->GetPathHash()->BuildFullName(file->GetDirId(), file->GetName(), path, sizeof path) &&
                ZOA_GetFileUser(path, owner, sizeof owner, &error) &&
                report->GetUserList()->AddUser(owner, &user) && user) {
                file->SetUserId(user->GetUserId());
                // Files of a set share one size, so the set's size is added for each of its files.
                user->AddFile(set->GetFileSize());
            }
            ++done;
            // The floating-point product avoids an overflow of the 32-bit counter with many files.
            // The cast cuts the fraction: 1 of 3 files gives 33. The text is redrawn only when
            // this whole number changes.
            const uint32_t now = total ? static_cast<uint32_t>(done * 100.0 / total) : 100;
            if (now != percent) {
                percent = now;
                char text[32];
                std::snprintf(text, sizeof text, "%" PRIu32 " %c", percent, '%');
                progress.Show(text);
            }
            if (norv::EscapePressed() || norv::StopSignalled()) {
                // The break leaves only the inner loop; the flag also ends the loop over the sets.
                canceled = 1;
                break;
            }
        }
    }
    progress.Erase();
    if (canceled) {
        std::printf("Operation Canceled.\n");
    } else {
        // The user view is switched on only after a complete lookup. After a cancel, the files
        // handled so far keep their user ids.
        report->SetShowUsers(1);
        std::printf("%" PRIu32 " %c   \n", total ? percent : 100, '%');
    }
    const double elapsed = clock.GetTime();
    const double files = static_cast<double>(report->GetSetList()->Count()) + report->GetDupFiles();
    // The elapsed time is in milliseconds, hence the division by 1000: 500 files in 250 ms give
    // 2000 files per second. A time of zero prints a rate of 0 instead of dividing by it.
    std::printf("\nFiles: %.0f, Perf: %.0f Files/Sec, Process Time: %.0f ms.\n", files,
                elapsed > 0 ? files / (elapsed / 1000.0) : 0.0, elapsed);
    return canceled ? 0 : 1;
}
