/*
 * Runs one operation over a set of database reports on a worker thread. StartProcess checks the
 * request, resets the last run's state and starts the thread; ThreadFunc picks the Run method and
 * turns its result, the stop flag and the failure count into the final status. The Run methods
 * look for a stop between reports and close each report through Count, so one failure does not end
 * the run. Counters and status are atomics and the status text has its own lock, but the id and
 * file lists have neither and must not be changed during a run.
 */
#include "ZOA_SqlReporter.h"

#include "ZOA_FileList.h"
#include "ZOA_FileUtil.h"
#include "ZOA_PathUtil.h"
#include "ZOA_ProcessLog.h"
#include "ZOA_Report.h"
#include "ZOA_SqlManager.h"
#include "ZOA_SqlReportList.h"
#include "ZOA_Text.h"
#include "ZUM_Format.h"

#include <cerrno>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Native report files.
constexpr uint32_t kSqlRepNativeFormat = 3;

} // namespace

ZOA_SqlReporter::ZOA_SqlReporter(ZUM_Config* config, ZUM_ConfigUser* userConfig, ZOA_ConfigObj* params,
                                 ZOA_SqlManager* sql)
    : m_config(config), m_userConfig(userConfig), m_params(params), m_sql(sql),
      m_log(new (std::nothrow) ZOA_ProcessLog()) {
    // Without a log the object is not valid and must not be started: StartProcess and Count use
    // m_log without testing it.
    m_valid = m_log ? 1 : 0;
}

ZOA_SqlReporter::~ZOA_SqlReporter() {
    // The derived part is gone by now: a product class stops the thread in its own destructor.
    StopAll();
    // Deleted only after the stop, because the worker writes its failures to the log.
    delete m_log;
}

const char* ZOA_SqlReporter::GetStatusString() {
    // One buffer per thread, shared by all reporters: asking a second reporter overwrites the text
    // got from the first.
    thread_local char copy[ZOA_MAX_NAME];
    std::lock_guard<std::mutex> lock(m_textLock);
    norv::CopyText(copy, m_statusString);
    return copy;
}

// Formats into a local buffer first, so the lock is held only for the copy. Text longer than the
// buffer is cut.
void ZOA_SqlReporter::SetStatusText(const char* format, ...) {
    char text[ZOA_MAX_NAME];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::lock_guard<std::mutex> lock(m_textLock);
    norv::CopyText(m_statusString, text);
}

// Goes into status, log and error texts. Before the first start the operation is 0, which gives
// the default name.
const char* ZOA_SqlReporter::GetOperationName() {
    switch (m_operation) {
    case ZOA_SQL_OP_DELETE:
        return "Delete";
    case ZOA_SQL_OP_EXPORT:
        return "Export";
    case ZOA_SQL_OP_IMPORT:
        return "Import";
    case ZOA_SQL_OP_BACKUP:
        return "Backup";
    case ZOA_SQL_OP_RESTORE:
        return "Restore";
    default:
        return "Operation";
    }
}

// Returns 1 once the thread has started, not when the work is done; the outcome is read from the
// process status. A refused request leaves the last run's results untouched.
int ZOA_SqlReporter::StartProcess(uint32_t operation, uint32_t reportType, const char* path) {
    if (GetProcessStatus() == ZOA_STATUS_RUNNING) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_SqlReporter::StartProcess: already running.");
        return 0;
    }
    // Relies on the operation numbers running from 1 to 5 without a gap; 0 and 6 are refused.
    if (operation < ZOA_SQL_OP_DELETE || operation > ZOA_SQL_OP_RESTORE) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_SqlReporter::StartProcess: invalid operation - %" PRIu32, operation);
        return 0;
    }
    // A delete works from the ids and an import from the file names, so both may come with a null
    // path.
    const bool needsDirectory =
        operation == ZOA_SQL_OP_EXPORT || operation == ZOA_SQL_OP_BACKUP || operation == ZOA_SQL_OP_RESTORE;
    if (needsDirectory && (!path || !ZOA_IsPathExists(path))) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_SqlReporter::StartProcess: invalid directory - %s",
                   path ? path : "");
        return 0;
    }
    if (!m_sql || !m_sql->IsConnected()) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_SqlReporter::StartProcess: SQL database is not connected");
        return 0;
    }
    // A thread that ended by itself is joined before its fields change.
    WaitForProcess();
    // With the old thread joined, nothing else reads these plain fields, so they are set without a
    // lock.
    m_operation = operation;
    m_reportType = reportType;
    norv::CopyText(m_path, path ? path : "");
    m_written.clear();
    m_log->Clear();
    m_total = m_done = m_skipped = m_failed = 0;
    SetProgress(0);
    // Set before the thread starts: set afterwards, it could overwrite the final status of a very
    // short run and leave it running for ever.
    SetProcessStatus(ZOA_STATUS_RUNNING);
    SetStatusText("%s, Please Wait ...", GetOperationName());
    uint32_t code = 0;
    if (Lock(&code)) return 1;
    ZOA_REPORT(ZOA_LEVEL_ERROR,
               "ZOA_SqlReporter::StartProcess: cannot start process thread (ERR:%" PRIu32 ")", code);
    SetStatusText("Error");
    SetProcessStatus(ZOA_STATUS_ERROR);
    return 0;
}

// The worker sees the stop only between reports, so this call lasts until the report in hand is
// finished.
int ZOA_SqlReporter::StopAll() {
    if (GetThreadState() == ZOA_STATUS_RUNNING) Unlock("ZOA_SqlReporter::StopAll");
    return 1;
}

uint32_t ZOA_SqlReporter::WaitForProcess(uint32_t timeout) {
    // Everything but a time-out counts as ended, also when no thread was ever started.
    return Wait(timeout) == ZOA_WAIT_TIMEOUT ? ZOA_WAIT_TIMEOUT : ZOA_WAIT_SIGNALED;
}

// A passed-over report adds nothing here, as its caller has already raised m_skipped. A zero
// result counts as failed whatever the skipped flag says.
void ZOA_SqlReporter::Count(int result, const std::string& name, bool skipped) {
    if (result) {
        if (!skipped) m_done.fetch_add(1);
        return;
    }
    m_failed.fetch_add(1);
    m_log->AddError(name.c_str(), "%s failed", GetOperationName());
    ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_SqlReporter: %s failed - %s", GetOperationName(), name.c_str());
}

uint32_t ZOA_SqlReporter::ThreadFunc() {
    int ran = 0;
    switch (m_operation) {
    case ZOA_SQL_OP_DELETE:
        ran = RunDelete();
        break;
    case ZOA_SQL_OP_EXPORT:
    case ZOA_SQL_OP_BACKUP:
        ran = RunExport(m_operation == ZOA_SQL_OP_BACKUP);
        break;
    case ZOA_SQL_OP_IMPORT:
    case ZOA_SQL_OP_RESTORE:
        ran = RunImport(m_operation == ZOA_SQL_OP_RESTORE);
        break;
    }
    // Tested before the stop flag: an operation that could not run ends as an error even if a stop
    // came too.
    if (!ran) {
        SetStatusText("%s", ZOA_STATUS_TEXT_FAILED);
        SetProgress(0);
        SetProcessStatus(ZOA_STATUS_ERROR);
        return 0;
    }
    // A stop that arrives after the last report still ends the run as canceled. As in the other
    // endings, the text is set before the status, so whoever sees the final status finds the
    // matching text.
    if (IsStopRequested()) {
        SetStatusText("%s", ZOA_STATUS_TEXT_CANCELED);
        SetProcessStatus(ZOA_STATUS_CANCELED);
        return 0;
    }
    SetProgress(100);
    // Failures of single reports show up only here, since the Run methods return 1 despite them.
    if (m_failed.load() > 0) {
        SetStatusText("%s", ZOA_STATUS_TEXT_COMPLETED_ERRORS);
        SetProcessStatus(ZOA_STATUS_COMPLETED_ERRORS);
        return 1;
    }
    SetStatusText("%s", ZOA_STATUS_TEXT_COMPLETED);
    SetProcessStatus(ZOA_STATUS_COMPLETED);
    return 1;
}

// An empty id list is no error: the loop is passed by and the run ends as completed.
int ZOA_SqlReporter::RunDelete() {
    m_total = static_cast<uint32_t>(m_reportIds.size());
    uint32_t count = 0;
    for (uint32_t id : m_reportIds) {
        if (IsStopRequested()) break;
        SetStatusText("Please Wait, Deleting Report %" PRIu32 " of %" PRIu32 " ...", ++count, m_total.load());
        Count(m_sql->DeleteReport(id), "report " + std::to_string(id), false);
        // The first of 3 reports gives 100 / 3 = 33. The product is taken in 64 bits, as 32 would
        // overflow above 42,949,672 reports. Inside the loop the total is at least 1.
        SetProgress(static_cast<uint32_t>(uint64_t{count} * 100 / m_total.load()));
    }
    return 1;
}

// Report 7 tries the stem "report_db_000007", then "report_db_000007-1" and so on up to "-999". An
// id of more than six digits is written in full.
int ZOA_SqlReporter::ClaimExportFile(uint32_t reportId, std::string* path) {
    const char* ext = ZUM_GetReportFileExt(kSqlRepNativeFormat);
    for (int n = 0; n < 1000; ++n) {
        char name[ZOA_MAX_NAME];
        if (n == 0)
            std::snprintf(name, sizeof name, "report_db_%06" PRIu32 ".%s", reportId, ext);
        else
            std::snprintf(name, sizeof name, "report_db_%06" PRIu32 "-%d.%s", reportId, n, ext);
        const std::string candidate = norv::JoinPath(m_path, name);
        // Creating the file is itself the test for a free name, so two writers cannot claim the
        // same one. A symbolic link of that name counts as taken.
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) {
            ::close(fd);
            *path = candidate;
            return 1;
        }
        // Only a taken name is worth another try; an error such as a missing directory would meet
        // the next name as well.
        if (errno != EEXIST) return 0;
    }
    return 0;
}

int ZOA_SqlReporter::RunExport(bool everyReport) {
    ZOA_SqlReportList reports;
    if (everyReport) {
        // A backup takes its reports from the database and ignores the chosen ids.
        if (!reports.Load(m_sql, ZOA_NO_ID, ZOA_SQL_REPORT_STORED, 1)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_SqlReporter::%s: cannot read the database report list",
                       GetOperationName());
            return 0;
        }
    } else {
        for (uint32_t id : m_reportIds) {
            ZOA_SqlReportInfo info;
            if (!m_sql->GetReportInfo(id, &info) || !reports.AddReportInfo(info)) {
                // An id that cannot be looked up is failed here and never reaches the list; the
                // others go on.
                Count(0, "report " + std::to_string(id), false);
                continue;
            }
        }
    }
    // Adds back the ids that failed above: with 5 chosen and 2 not found, the total is 3 + 2 = 5
    // and the first text says 3 of 5. This needs m_failed to be 0 at the start, which StartProcess
    // sees to.
    m_total = reports.Count() + m_failed.load();
    uint32_t count = m_failed.load();
    for (ZOA_ListItem<ZOA_SqlReportInfo*>& item : reports) {
        if (IsStopRequested()) break;
        ZOA_SqlReportInfo* info = item.GetData();
        SetStatusText("Please Wait, Exporting Report %" PRIu32 " of %" PRIu32 " ...", ++count,
                      m_total.load());
        const std::string name = "report " + std::to_string(info->GetReportId());
        std::string path;
        // Without a claim there is no file to remove, so the report is failed and left at once.
        if (!ClaimExportFile(info->GetReportId(), &path)) {
            Count(0, name, false);
            continue;
        }
        const int result = DoExportReport(info, path.c_str());
        // A report passed over leaves its claim empty; neither it nor a failed one leaves a file.
        struct stat st;
        // The file size tells a report passed over from a written one, since DoExportReport
        // returns 1 for both.
        const bool empty = ::stat(path.c_str(), &st) == 0 && st.st_size == 0;
        if (!result || empty) {
            uint32_t error = 0;
            ZOA_DeleteFile(path.c_str(), &error);
        } else {
            m_written.push_back(path);
        }
        // Raised here because Count leaves passed-over reports alone; a failed export with an
        // empty file counts only as failed.
        if (result && empty) m_skipped.fetch_add(1);
        Count(result, name, empty);
    }
    return 1;
}

// A restore takes its files from the directory, an import from SetFileNames. Only an unreadable
// directory makes it return 0.
int ZOA_SqlReporter::RunImport(bool wholeDirectory) {
    std::vector<std::string> files;
    if (wholeDirectory) {
        ZOA_FileList list;
        const std::string pattern = std::string("*.") + ZUM_GetReportFileExt(kSqlRepNativeFormat);
        if (!list.Update(m_path, pattern.c_str())) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_SqlReporter::%s: cannot read directory - %s", GetOperationName(),
                       m_path);
            return 0;
        }
        // Gives a repeatable order. As ids are padded with zeros, report_db_000009 comes before
        // report_db_000010.
        list.Sort(ZOA_FILE_SORT_NAME, ZOA_FILE_SORT_ASCENDING);
        for (const ZOA_ListItem<ZOA_FileInfo*>& item : list)
            files.push_back(item.GetData()->GetFullPath());
    } else {
        files = m_fileNames;
    }
    m_total = static_cast<uint32_t>(files.size());
    uint32_t count = 0;
    for (const std::string& file : files) {
        if (IsStopRequested()) break;
        SetStatusText("Please Wait, Importing Report %" PRIu32 " of %" PRIu32 " ...", ++count,
                      m_total.load());
        // DoImportReport returns 1 for a passed-over file too, so a change in the counter across
        // the call is what shows the skip.
        const uint32_t skipped = m_skipped.load();
        const int result = DoImportReport(m_reportType, file.c_str());
        Count(result, file, m_skipped.load() != skipped);
    }
    return 1;
}
