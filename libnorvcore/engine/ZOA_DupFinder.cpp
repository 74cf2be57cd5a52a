/*
 * Runs a search command's rules over the files of a duplicate report and adds the hits to a search
 * report. StartSearch resets the state, prepares the command and starts the thread; ThreadFunc
 * times DoSearch, which passes each file to ProcessFile. A refused hit travels back up as 0 with
 * its code, and ThreadFunc decides whether that code means a failure or just a full report.
 * Progress, texts and status are stored along the way for other threads to read.
 */
#include "engine/ZOA_DupFinder.h"

#include "engine/DupFileTask.h"
#include "model/ZOA_DupReport.h"
#include "zoa/core/ZOA_PerfCounter.h"
#include "zoa/core/ZOA_Report.h"
#include "zum/search/ZOA_SearchCommand.h"
#include "zum/search/ZOA_SearchReport.h"
#include "zum/tasks/ZOA_FileTask.h"

#include <cinttypes>
#include <new>

namespace {

// The status texts are literals, so a pointer to one stays valid whichever thread holds it.
constexpr const char* kFinderIdle = "Idle";
constexpr const char* kFinderRunning = "Search in Progress, Please Wait ...";
constexpr const char* kFinderCannotStart = "Cannot Start Search Operation";
constexpr const char* kFinderCompleted = "Search Operation Completed";
constexpr const char* kFinderFailed = "Search Operation Failed";

// Refusals that mean the search report is full: the search has found all it may keep.
bool finderReportFull(uint32_t code) {
    return code == ZOA_ERR_SEARCH_MAX_RESULTS || code == ZOA_ERR_SEARCH_POOL_FULL;
}

} // namespace

ZOA_DupFinder::ZOA_DupFinder(ZUM_Config* config, ZUM_ConfigUser* userConfig, ZOA_ConfigObj* params)
    : m_config(config), m_userConfig(userConfig), m_params(params), m_statusString(kFinderIdle) {
    m_valid = 1;
}

ZOA_DupFinder::~ZOA_DupFinder() {
    ClearAll();
    Unlock("ZOA_DupFinder::~ZOA_DupFinder");
}

int ZOA_DupFinder::StopAll() {
    if (m_status.load() != ZOA_STATUS_IDLE) {
        Unlock("ZOA_DupFinder::StopAll");
        m_status.store(ZOA_STATUS_IDLE);
    }
    return 1;
}

// Leaves the process time and files per second alone, so they stay readable after a clear;
// StartSearch resets them once its arguments have passed the null check.
int ZOA_DupFinder::ClearAll() {
    StopAll();
    m_status.store(ZOA_STATUS_IDLE);
    m_statusCode.store(0);
    m_progress.store(0);
    m_processedFiles.store(0);
    m_totalFiles.store(0);
    m_totalSpace.store(0);
    m_statusString.store(kFinderIdle);
    return 1;
}

// A null argument, or a failure to prepare the task, user or command, returns 0 with the status
// still idle. Only a thread that cannot start leaves status 0 with a code and a text.
int ZOA_DupFinder::StartSearch(ZOA_DupReport* report, ZOA_SearchCommand* command,
                               ZOA_SearchReport* searchReport) {
    ClearAll();
    if (!report || !command || !searchReport) return 0;
    m_command = command;
    m_report = report;
    m_pathHash = report->GetPathHash();
    m_userList = report->GetUserList();
    m_searchReport = searchReport;
    m_processTime.store(0);
    m_filesPerSec.store(0);
    if (!m_task) m_task.reset(new (std::nothrow) ZOA_FileTask());
    if (!m_task || !searchReport->GetUserList()->AddUser(ZOA_UNKNOWN_USER) ||
        !command->Init(m_config, m_userConfig, m_params))
        return 0;
    // The totals are taken before the thread starts, because ProcessFile divides by them to get
    // the progress.
    m_totalFiles.store(report->GetTotalFiles());
    m_totalSpace.store(report->GetTotalSpace());
    m_statusString.store(kFinderRunning);
    m_status.store(ZOA_STATUS_RUNNING);
    uint32_t error = 0;
    if (!Lock(&error)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR,
                   "ZOA_DupFinder::StartSearch: cannot start process thread (ERR:%" PRIu32 ")", error);
        m_statusCode.store(error);
        m_statusString.store(kFinderCannotStart);
        m_status.store(ZOA_STATUS_ERROR);
        return 0;
    }
    return 1;
}

uint32_t ZOA_DupFinder::ThreadFunc() {
    ZOA_PerfCounter timer;
    uint32_t error = 0;
    // A full search report ends the walk early but counts as completed, with progress 100; other
    // codes from AddResult make the run fail.
    const bool ok = DoSearch(&error) || finderReportFull(error);
    const auto elapsed = static_cast<uint64_t>(timer.GetTime());
    m_processTime.store(elapsed);
    // An elapsed time of 2000 with 5000 files gives 2500; an elapsed time of 0 gives 0 rather than
    // a division by zero.
    m_filesPerSec.store(elapsed ? m_totalFiles.load() / (static_cast<double>(elapsed) / 1000.0) : 0.0);
    m_progress.store(ok ? 100 : 0);
    m_statusString.store(ok ? kFinderCompleted : kFinderFailed);
    m_status.store(ok ? ZOA_STATUS_COMPLETED : ZOA_STATUS_ERROR);
    return 1;
}

// A stop is polled here after each whole set and returns 1, as a finished walk does. A refused hit
// leaves both loops at once.
int ZOA_DupFinder::DoSearch(uint32_t* error) {
    for (ZOA_ListItem<ZOA_DupSet*>& set : *m_report->GetSetList()) {
        for (ZOA_ListItem<ZOA_DupFile*>& file : *set.GetData()->GetFileList())
            if (!ProcessFile(file.GetData(), error)) return 0;
        if (IsStopRequested(0)) return 1;
    }
    return 1;
}

int ZOA_DupFinder::ProcessFile(ZOA_DupFile* file, uint32_t* error) {
    // A file whose directory the report does not know cannot be described: it is no hit.
    if (norv::FillDupRecordTask(m_task.get(), m_pathHash, m_userList, file)) {
        ZOA_SEARCH_RESULT result{};
        // Starts at a value other than 1, so a result that the rules leave untouched is not taken
        // for a hit.
        result.status = 2;
        result.ruleId = ZOA_NO_ID;
        uint32_t code = 0;
        // The rules report into code, which is not passed on, so a rule that fails makes the file
        // no hit without ending the search. Only AddResult writes to error.
        if (m_command->GetSearchRules()->DoProcess(m_task.get(), GetStopEvent(), 0, &result, &code) &&
            result.status == 1 &&
            !m_searchReport->AddResult(m_command, m_task.get(), m_task->GetUserName(), &result, error))
            return 0;
    }
    // Files that cannot be described count too, so the progress can still reach 100. With 400
    // files, the 100th gives 25; a total of 0 or a count past the total gives 100.
    const uint32_t processed = m_processedFiles.fetch_add(1) + 1;
    const uint32_t total = m_totalFiles.load();
    m_progress.store(
        total == 0 || processed >= total ? 100u : static_cast<uint32_t>(uint64_t{processed} * 100 / total));
    return 1;
}
