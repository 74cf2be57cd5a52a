/*
 * Runs one long report task on a thread of its own, such as saving a summary, classifying,
 * searching files or looking up owners. A caller stores its arguments with a request method, then
 * StartMode records the mode and starts the thread, where ThreadFunc turns the result of RunMode
 * into the final percent, text and status. The tasks that walk the report list load one report at
 * a time into a single object and check for a stop between items. Lists and reports are kept as
 * pointers, so they must outlive the run, and StopAll has to come before the next start.
 */
#include "reports/DupReportJob.h"

#include "classifier/ZOA_DupClassifier.h"
#include "engine/ZOA_DupFinder.h"
#include "exporters/ZOA_DupReportSummaryCsv.h"
#include "exporters/ZOA_DupReportSummaryExcel.h"
#include "exporters/ZOA_DupReportSummaryHtml.h"
#include "exporters/ZOA_DupReportSummaryPdf.h"
#include "exporters/ZOA_DupReportSummaryText.h"
#include "exporters/ZOA_DupReportSummaryXml.h"
#include "exporters/ZOA_DupReporter.h"
#include "model/ZOA_DupConfigUser.h"
#include "model/ZOA_DupReport.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/files/ZOA_FileUtil.h"
#include "zoa/files/ZOA_PathUtil.h"
#include "zoa/text/ZOA_Text.h"
#include "zoa/text/ZOA_Time.h"
#include "zoa/threads/ZOA_VirtualEvent.h"
#include "zum/config/ZUM_Format.h"
#include "zum/search/ZOA_SearchCommand.h"
#include "zum/search/ZOA_SearchReport.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>

namespace norv {

namespace {

constexpr const char* kSummaryTitle = "Norvale Summary Report";
// The stop check between items.
constexpr uint32_t kStopWait = 100;

// The pool calls this with the job as its context.
int ownerTask(tagZOA_SMP_TASK* task, void* context) {
    // The pool takes a plain function, so the job travels as the context that LookUpOwners and
    // DoLoadUsersSMP pass as this.
    return static_cast<DupReportJob*>(context)->LoadUsersProcessCallback(task);
}

bool validList(const ZOA_List<ZOA_DupReportInfo*>* list) {
    return list && list->Count() > 0;
}

} // namespace

// m_owners gets the addresses of this job's own counters, so an owner pass shows up where the
// job's pollers look. In a copied or moved job those addresses would still point into the old
// object.
DupReportJob::DupReportJob(const char* className, ZUM_Config* config, ZOA_DupConfigUser* userConfig,
                           ZOA_ConfigObj* params)
    : m_className(className), m_config(config), m_userConfig(userConfig), m_params(params),
      m_owners(className, &m_totalFiles, &m_doneFiles, &m_progress) {
    m_valid = 1;
}

// ---- Status texts ----

const char* DupReportJob::GetStatusString() {
    // The copy belongs to the calling thread, so the returned pointer stays usable after the lock
    // is released. The next call on the same thread overwrites it, even when it is made on another
    // job.
    thread_local char copy[ZOA_MAX_NAME];
    std::lock_guard<std::mutex> lock(m_textLock);
    CopyText(copy, m_statusString);
    return copy;
}

const char* DupReportJob::GetStatusStringEx() {
    // A buffer separate from the one in GetStatusString, so a thread can hold both texts at once.
    thread_local char copy[ZOA_MAX_NAME];
    std::lock_guard<std::mutex> lock(m_textLock);
    CopyText(copy, m_statusStringEx);
    return copy;
}

void DupReportJob::SetStatusText(const char* text) {
    std::lock_guard<std::mutex> lock(m_textLock);
    CopyText(m_statusString, text ? text : "");
}

int DupReportJob::SetStatusString(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = FormatString(format, args);
    va_end(args);
    // SetStatusText takes m_textLock itself. Holding the lock here as well would lock a plain
    // mutex twice on one thread.
    SetStatusText(text.c_str());
    return 1;
}

int DupReportJob::SetStatusStringEx(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = FormatString(format, args);
    va_end(args);
    std::lock_guard<std::mutex> lock(m_textLock);
    CopyText(m_statusStringEx, text);
    return 1;
}

// ---- Requests ----

bool DupReportJob::SetListRequest(const char* method, ZOA_List<ZOA_DupReportInfo*>* reports) {
    if (!validList(reports)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "%s: report list is invalid", method);
        return false;
    }
    // Only the pointer is kept, so the caller's list must stay alive and unchanged until the
    // thread has ended.
    m_reportList = reports;
    return true;
}

bool DupReportJob::SetDirectoryRequest(const char* method, ZOA_List<ZOA_DupReportInfo*>* reports,
                                       const char* directory) {
    // The list is stored before the directory is checked, so after a false the request is only
    // half set and must not be started.
    if (!SetListRequest(method, reports)) return false;
    if (!directory || !*directory || !ZOA_IsPathExists(directory)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "%s: reports directory is invalid", method);
        return false;
    }
    CopyText(m_reportsDir, directory);
    return true;
}

bool DupReportJob::SetImportRequest(const char* method, ZOA_List<uint32_t>* files) {
    if (!files || files->Count() == 0) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "%s: report file list is invalid", method);
        return false;
    }
    m_fileList = files;
    return true;
}

bool DupReportJob::SetSummaryRequest(const char* method, ZOA_List<ZOA_DupReportInfo*>* reports,
                                     const char* fileName, uint32_t format, uint32_t chartFlags,
                                     uint32_t days) {
    if (!SetListRequest(method, reports)) return false;
    if (!fileName || !*fileName) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "%s: report file name is invalid", method);
        return false;
    }
    CopyText(m_reportFile, fileName);
    m_reportFormat = format;
    m_chartFlags = chartFlags;
    m_historyDays = days;
    return true;
}

bool DupReportJob::SetSearchRequest(const char* method, ZOA_List<ZOA_DupReportInfo*>* reports,
                                    ZOA_SearchCommand* command, ZOA_SearchReport* searchReport) {
    // The command and the search report are stored unchecked; DoSearchFiles and SearchOneReport
    // test them for null before they dereference them.
    if (!SetListRequest(method, reports)) return false;
    m_searchCommand = command;
    m_searchReport = searchReport;
    return true;
}

void DupReportJob::SetUsersRequest(ZOA_DupReport* report) {
    m_report = report;
    // A start resets the total but not the files done, so both are cleared here and a poller does
    // not see the figures of an earlier pass.
    m_totalFiles.store(0);
    m_doneFiles.store(0);
}

int DupReportJob::StartMode(uint32_t mode) {
    // Stored before the start because ThreadFunc reads it as soon as the thread runs.
    m_processMode = mode;
    return StartProcess();
}

// ---- Thread ----

int DupReportJob::StartProcess() {
    // A finished job keeps its completed or error status and is refused here too; StopAll makes it
    // idle again.
    if (GetProcessStatus() != ZOA_STATUS_IDLE) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "%s::StartProcess: already running.", m_className);
        return 0;
    }
    m_totalFiles.store(0);
    m_totalSpace.store(0);
    m_startTime.store(ZOA_GetAbsTime());
    m_stopped = false;
    // Set before the thread exists. Set after Lock, it could overwrite the final status of a task
    // that had already ended.
    SetProcessStatus(ZOA_STATUS_RUNNING);
    SetProgress(0);
    uint32_t error = 0;
    if (!Lock(&error)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "%s::StartProcess: cannot start process thread (ERR:%" PRIu32 ")",
                   m_className, error);
        SetStatusText("Error");
        SetProcessStatus(ZOA_STATUS_ERROR);
        SetProgress(0);
        return 0;
    }
    return 1;
}

int DupReportJob::StopAll() {
    if (GetThreadState() == ZOA_STATUS_RUNNING) Unlock(m_className);
    // A thread that ended by itself is joined too before the fields are used again.
    Wait(ZOA_INFINITE);
    // Comes after the join because ThreadFunc stores its own status as its last step and would
    // replace the idle one.
    SetProcessStatus(ZOA_STATUS_IDLE);
    return 1;
}

uint32_t DupReportJob::ThreadFunc() {
    if (RunMode(m_processMode)) {
        // The status is changed last, so a poller that waits for it finds the final percent and
        // text already in place.
        SetProgress(100);
        SetStatusText(ZOA_STATUS_TEXT_COMPLETED);
        SetProcessStatus(ZOA_STATUS_COMPLETED);
        return 1;
    }
    // A canceled and a failed task share the error status; only the text tells them apart.
    SetStatusText(m_stopped ? ZOA_STATUS_TEXT_CANCELED : ZOA_STATUS_TEXT_FAILED);
    SetProgress(0);
    SetProcessStatus(ZOA_STATUS_ERROR);
    return 0;
}

bool DupReportJob::AdvanceAndCheckStop(uint32_t done, uint32_t total, bool setProgress) {
    // The percent is cut, not rounded: 1 of 3 gives 33. A total of 0 leaves the progress as it
    // was.
    if (setProgress && total) SetProgress(static_cast<uint32_t>(static_cast<double>(done) / total * 100.0));
    ZOA_VirtualEvent* stop = GetStopEvent();
    // Returns at once when a stop is signaled, otherwise after the full 100 ms, so each item of a
    // list also pays for this pause. Without a stop event there is no wait and the answer is
    // false.
    return stop && stop->Wait(kStopWait) == ZOA_WAIT_SIGNALED;
}

std::string DupReportJob::ExportPath(const char* directory, uint32_t reportId, const char* extension) {
    char name[ZOA_MAX_NAME];
    // The precision pads with zeros to six digits: report 42 with extension csv gives
    // "norvale_report_000042.csv".
    std::snprintf(name, sizeof name, "norvale_report_%.6" PRIu32 ".%s", reportId, extension);
    char normal[ZOA_MAX_PATH] = {};
    const std::string joined = JoinPath(directory, name);
    // A path that cannot be normalised is used as it was joined.
    return ZOA_NormalizePath(joined.c_str(), normal, sizeof normal, 0) ? std::string(normal) : joined;
}

const char* DupReportJob::ExportExtension(uint32_t format) {
    // Native reports are stored, never exported under a format extension.
    return format == ZOA_REPORT_FORMAT_NATIVE ? nullptr : ZUM_GetReportFileExt(format);
}

// ---- Summary ----

std::unique_ptr<ZOA_DupReportSummary> DupReportJob::NewSummaryWriter(uint32_t format) {
    switch (format) {
    case ZOA_REPORT_FORMAT_HTML:
        return std::make_unique<ZOA_DupReportSummaryHtml>(m_config, m_userConfig, m_params, GetStopEvent());
    case ZOA_REPORT_FORMAT_TEXT:
        return std::make_unique<ZOA_DupReportSummaryText>(m_config, m_userConfig, m_params, GetStopEvent());
    case ZOA_REPORT_FORMAT_CSV:
        return std::make_unique<ZOA_DupReportSummaryCsv>(m_config, m_userConfig, m_params, GetStopEvent());
    case ZOA_REPORT_FORMAT_XML:
        return std::make_unique<ZOA_DupReportSummaryXml>(m_config, m_userConfig, m_params, GetStopEvent());
    case ZOA_REPORT_FORMAT_PDF:
        return std::make_unique<ZOA_DupReportSummaryPdf>(m_config, m_userConfig, m_params, GetStopEvent());
    case ZOA_REPORT_FORMAT_EXCEL:
        return std::make_unique<ZOA_DupReportSummaryExcel>(m_config, m_userConfig, m_params, GetStopEvent());
    default:
        // Null tells the caller that the format has no summary writer; the native format ends here
        // too.
        return nullptr;
    }
}

// Drives a writer in a fixed order: Start, the index of the whole list, AddReport for each loaded
// report, then Finish. The texts carry the wording of the messages, so callers with different
// method names can share this code. Any failure ends the summary, as one report that cannot be
// loaded would leave it incomplete.
int DupReportJob::DoSaveSummaryReportWith(ZOA_DupReportSummary* writer, const SummaryTexts& texts) {
    const char* method = texts.method.c_str();
    const std::string tempText = texts.method + ": cannot access temp directory";
    if (!CanLoadListed(tempText.c_str())) return 0;
    if (!writer->Start(m_reportFile, kSummaryTitle, m_chartFlags, m_historyDays)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "%s: cannot init summary report object", texts.start.c_str());
        return 0;
    }
    if (!writer->AddReportIndex(m_reportList)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "%s: cannot add report index", method);
        return 0;
    }
    ZOA_DupReport report(m_config, m_userConfig, m_params);
    const uint32_t total = m_reportList->Count();
    uint32_t done = 0;
    for (ZOA_ListItem<ZOA_DupReportInfo*>& item : *m_reportList) {
        const uint32_t reportId = item.GetData()->GetReportId();
        // The same object is filled in every round, so the previous report has to go before the
        // next is loaded.
        report.ClearAll();
        SetStatusString("Please Wait, Processing Report %" PRIu32 " of %" PRIu32 " ...", done + 1, total);
        if (!LoadListed(reportId, &report, texts.load.c_str())) return 0;
        if (!writer->AddReport(&report)) return 0;
        // A stop seen after the last report still ends here, before Finish is called.
        if (AdvanceAndCheckStop(++done, total)) {
            // A summary of part of the reports is not the summary asked for: the writer goes
            // without its end call and leaves no file.
            m_stopped = true;
            ZOA_REPORT(ZOA_LEVEL_WARNING, "%s: stopped, no summary report file written - %s", method,
                       m_reportFile);
            return 0;
        }
    }
    if (!writer->Finish(m_reportFile)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "%s - %s", texts.finish.c_str(), m_reportFile);
        return 0;
    }
    return 1;
}

// ---- Classification and file search ----

int DupReportJob::DoClassifyReports() {
    const std::string method = Method("DoClassifyReports");
    if (!CanLoadListed((method + ": cannot get temp directory").c_str())) return 0;
    ZOA_DupReport report(m_config, m_userConfig, m_params);
    const uint32_t total = m_reportList->Count();
    uint32_t done = 0;
    // Once an owner pass has run, the percent is left to it for the rest of the list. That pass
    // starts again from 0 and counts files, and a percent counted in reports would make the figure
    // jump between two scales.
    bool ownersLooked = false;
    for (ZOA_ListItem<ZOA_DupReportInfo*>& item : *m_reportList) {
        const uint32_t reportId = item.GetData()->GetReportId();
        report.ClearAll();
        SetStatusString("Please Wait, Processing Report %" PRIu32 " of %" PRIu32 " ...", done + 1, total);
        if (!LoadListed(reportId, &report, method.c_str())) return 0;
        // Classifying by user needs the owners, so they are looked up only for a report that was
        // stored without them.
        if (m_clsMode == ZOA_CLS_MODE_USER && !report.GetShowUsers()) {
            ownersLooked = true;
            if (!LookUpOwners(&report)) return 1;
        }
        // The categories of all listed reports add up in the caller's classifier.
        if (m_classifier) m_classifier->DoClassify(&report, m_clsMode, 0, m_ruleList);
        if (AdvanceAndCheckStop(++done, total, !ownersLooked)) return 1;
    }
    return 1;
}

int DupReportJob::DoSearchFiles() {
    const std::string method = Method("DoSearchFiles");
    if (!CanLoadListed((method + ": cannot get temp directory").c_str())) return 0;
    ZOA_DupReport report(m_config, m_userConfig, m_params);
    uint32_t totalFiles = 0;
    uint64_t totalSpace = 0;
    // Milliseconds, added up over the finders. The rate below turns them into seconds: 5000 files
    // in 2500 ms make 2000 files per second, and a time of 0 gives a rate of 0 instead of a
    // division by zero.
    uint64_t processTime = 0;
    const uint32_t total = m_reportList->Count();
    uint32_t done = 0;
    for (ZOA_ListItem<ZOA_DupReportInfo*>& item : *m_reportList) {
        const ZOA_DupReportInfo* header = item.GetData();
        const uint32_t reportId = header->GetReportId();
        // Taken from the header in the list before the report is loaded, so a report that the
        // finder refuses still counts in the totals.
        totalFiles += header->GetTotalFiles();
        totalSpace += header->GetTotalSpace();
        report.ClearAll();
        SetStatusString("Please Wait, Processing Report %" PRIu32 " of %" PRIu32 " ...", done + 1, total);
        if (!LoadListed(reportId, &report, method.c_str())) return 0;
        // A report the finder cannot search adds no hits; the others still go.
        SearchOneReport(&report, &processTime);
        if (AdvanceAndCheckStop(++done, total)) break;
    }
    // A stopped search keeps what it found: its figures are stored all the same.
    const double filesPerSec = processTime ? totalFiles / (static_cast<double>(processTime) / 1000.0) : 0.0;
    if (m_searchReport)
        m_searchReport->UpdateResults(m_searchCommand, 0, totalFiles, totalSpace, processTime, filesPerSec);
    return 1;
}

int DupReportJob::SearchOneReport(ZOA_DupReport* report, uint64_t* processTime) {
    ZOA_DupFinder finder(m_config, m_userConfig, m_params);
    if (!finder.StartSearch(report, m_searchCommand, m_searchReport)) return 0;
    ZOA_VirtualEvent* stop = GetStopEvent();
    // The wait on the stop event also paces this loop at 100 ms a round. With no such event the
    // wait is on the finder instead, which keeps the loop from spinning.
    while (finder.GetProcessStatus() == ZOA_STATUS_RUNNING) {
        if (stop && stop->Wait(kStopWait) == ZOA_WAIT_SIGNALED) break;
        if (!stop) finder.Wait(kStopWait);
    }
    // Reached after a stop as well as after a normal end, before the finder's time is read and
    // before it goes out of scope.
    finder.StopAll();
    if (m_searchCommand) ZUM_Command::AddInputs(report->GetInputs(), m_searchCommand->GetInputs());
    *processTime += finder.GetProcessTime();
    return 1;
}

// ---- Owners ----

int DupReportJob::LookUpOwners(ZOA_DupReport* report) {
    // Each task comes back through ownerTask and LoadUsersProcessCallback to LookupSet of this
    // same m_owners, which holds the report while the pass runs.
    return m_owners.Run(report, GetStopEvent(), &ownerTask, this);
}

int DupReportJob::DoLoadUsers() {
    return m_report ? LookUpOwners(m_report) : 0;
}

int DupReportJob::DoLoadUsersDirect() {
    // Goes past Run, so the counters are not reset and the percent is worked out from the total
    // already stored. A null report gives 0.
    return m_owners.RunDirect(m_report, GetStopEvent());
}

int DupReportJob::DoLoadUsersSMP() {
    // Also goes past Run. A total still at 0 gives the smallest pool, 2 threads, and no percent.
    return m_owners.RunPooled(m_report, GetStopEvent(), &ownerTask, this);
}

int DupReportJob::LoadUsersProcessCallback(tagZOA_SMP_TASK* task) {
    // The data of a task is the set that RunPooled submitted, which is what makes the cast valid.
    // A null task counts as done.
    return task ? m_owners.LookupSet(static_cast<ZOA_DupSet*>(task->data)) : 1;
}

} // namespace norv
