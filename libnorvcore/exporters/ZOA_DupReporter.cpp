/*
 * Runs one export, save or load at a time on a worker thread and publishes its outcome. The start
 * methods fill the operation's fields and set the running status before the thread exists;
 * ThreadFunc then picks the database, summary or full path from those fields. Exporters get the
 * reporter itself, to read settings from and to report to. Progress and status are atomic and the
 * texts are guarded by m_textLock, but the other fields have no lock, so they must not change
 * while the thread runs. The status is written last, after the texts that go with it.
 */
#include "exporters/ZOA_DupReporter.h"

#include "exporters/ZOA_DupExporterCsv.h"
#include "exporters/ZOA_DupExporterHtml.h"
#include "exporters/ZOA_DupExporterPdf.h"
#include "exporters/ZOA_DupExporterSmr.h"
#include "exporters/ZOA_DupExporterText.h"
#include "exporters/ZOA_DupExporterXls.h"
#include "exporters/ZOA_DupExporterXml.h"
#include "model/ReportExportHook.h"
#include "model/ZOA_DupReport.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/files/ZOA_FileList.h"
#include "zoa/files/ZOA_FileUtil.h"
#include "zoa/files/ZOA_PathUtil.h"
#include "zoa/files/ZOA_VirtualFile.h"
#include "zoa/text/ZOA_Text.h"
#include "zum/classify/ZOA_ClsCategory.h"
#include "zum/config/ZUM_ConfigUser.h"
#include "zum/sql/ZOA_SqlManager.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace {

// Uses lstat, so a symbolic link counts as present even when what it points to is gone. A null or
// empty path counts as absent, which keeps operations without a file out of the clean-up in
// ThreadFunc.
bool reporterPathExists(const char* path) {
    struct stat st;
    return path && *path && ::lstat(path, &st) == 0;
}

// The default report file names hold " YYYY-MM-DD hhmmss" right before their extensions
// (ZUM_BuildReportFileName). Where that stamp starts in the name (the last one that is followed
// by a dot or the end), or npos.
size_t reporterStampPosition(std::string_view name) {
    constexpr std::string_view shape = " dddd-dd-dd dddddd";
    // Walks from the last possible start down to 1, never 0, so at least one character must stand
    // before the stamp. In "r 2024-01-02 030405.html" (24 characters) the search starts at 6 and
    // matches at 1, where the end, 19, is the dot. A name shorter than the shape starts at 0 and
    // skips the loop.
    for (size_t at = name.size() >= shape.size() ? name.size() - shape.size() + 1 : 0; at-- > 1;) {
        const size_t end = at + shape.size();
        if (end < name.size() && name[end] != '.') continue;
        bool match = true;
        for (size_t i = 0; i < shape.size() && match; ++i) {
            const char c = name[at + i];
            match = shape[i] == 'd' ? (c >= '0' && c <= '9') : c == shape[i];
        }
        if (match) return at;
    }
    return std::string_view::npos;
}

// The text with the shell pattern characters escaped, so that it matches only itself.
std::string reporterGlobLiteral(std::string_view text) {
    // For example "a[1]" becomes "a\[1\]"; unescaped, the brackets would be a character class and
    // match "a1" instead.
    std::string out;
    for (char c : text) {
        if (c == '*' || c == '?' || c == '[' || c == ']' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

} // namespace

ZOA_DupReporter::ZOA_DupReporter(ZUM_Config* config, ZUM_ConfigUser* userConfig, ZOA_ConfigObj* params)
    : m_config(config), m_userConfig(userConfig), m_params(params) {
    if (userConfig) m_dateFormat = userConfig->GetReportsDateFormat();
    m_valid = 1;
}

// The thread has to end here, while the members it uses and the override of ThreadFunc still
// exist; a base class destructor would run too late for that.
ZOA_DupReporter::~ZOA_DupReporter() {
    StopAll();
}

const char* ZOA_DupReporter::GetStatusString() {
    // The caller gets a copy because the worker may replace the text as soon as the lock is
    // released. The buffer belongs to the thread, not to the object, so asking a second reporter
    // on the same thread overwrites the first one's text.
    thread_local char copy[ZOA_MAX_NAME];
    std::lock_guard<std::mutex> lock(m_textLock);
    norv::CopyText(copy, m_statusString);
    return copy;
}

void ZOA_DupReporter::SetStatusString(const char* text) {
    std::lock_guard<std::mutex> lock(m_textLock);
    norv::CopyText(m_statusString, text ? text : "");
}

const char* ZOA_DupReporter::GetOperationName() {
    thread_local char copy[ZOA_MAX_NAME];
    std::lock_guard<std::mutex> lock(m_textLock);
    norv::CopyText(copy, m_operationName);
    return copy;
}

void ZOA_DupReporter::SetOperationName(const char* name) {
    std::lock_guard<std::mutex> lock(m_textLock);
    norv::CopyText(m_operationName, name ? name : "");
}

std::string ZOA_DupReporter::GetFailureText() const {
    std::lock_guard<std::mutex> lock(m_textLock);
    return m_failure;
}

void ZOA_DupReporter::SetFailure(const char* target, uint32_t code) {
    // Code 0 means that no reason is known and becomes "unknown error" in the other overload. The
    // temporary text lives until that call returns.
    SetFailure(target, code ? norv::FileErrorText(code).c_str() : nullptr);
}

// Builds, for example, "/x/report.html: unknown error". FailureTarget is called with m_textLock
// held, and the mutex is not recursive, so neither it nor anything it calls on this object may
// take that lock.
void ZOA_DupReporter::SetFailure(const char* target, const char* reason) {
    std::lock_guard<std::mutex> lock(m_textLock);
    if (!m_failure.empty()) return;
    m_failure = target && *target ? std::string(target) : FailureTarget();
    m_failure += ": ";
    m_failure += reason && *reason ? reason : "unknown error";
}

// The file name comes first, then the database. Both start methods clear the fields of the other
// kind of operation, so a stale name cannot be reported; an export to a string list has neither
// and gets the general text.
std::string ZOA_DupReporter::FailureTarget() const {
    if (m_fileName[0]) return m_fileName;
    if (m_sql) return m_sql->GetDatabaseName();
    return "the report text";
}

void ZOA_DupReporter::SetDateDelimiter(const char* delimiter) {
    norv::CopyText(m_dateDelimiter, delimiter ? delimiter : "");
}

int ZOA_DupReporter::StartExport(ZOA_DupReport* report, uint32_t format, uint32_t mode,
                                 const char* fileName) {
    return BeginExport(report, format, mode, fileName ? fileName : "", nullptr);
}

int ZOA_DupReporter::StartExport(ZOA_DupReport* report, uint32_t format, uint32_t mode,
                                 ZOA_StringList* list) {
    return BeginExport(report, format, mode, "", list);
}

// Refuses only while an operation is running, so a reporter can be used again after a completion
// or an error.
int ZOA_DupReporter::BeginExport(ZOA_DupReport* report, uint32_t format, uint32_t mode, const char* fileName,
                                 ZOA_StringList* list) {
    if (GetProcessStatus() == ZOA_STATUS_RUNNING) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReporter::StartExport: export manager is already running.");
        return 0;
    }
    // A thread that ended by itself is joined before its fields change.
    WaitForExport();
    m_report = report;
    m_format = format;
    m_reportMode = mode;
    norv::CopyText(m_fileName, fileName);
    m_stringList = list;
    // Both database fields must be reset, because ThreadFunc takes the database path when either
    // of them is set.
    m_sql = nullptr;
    m_dbOperation = ZOA_NO_ID;
    m_reportId = ZOA_NO_ID;
    // Has to be checked before the thread starts: later, a file written by this very run would
    // look like one that was there before.
    m_targetExisted = reporterPathExists(m_fileName);
    ClearFailure();
    // Set before the thread starts. Afterwards it could overwrite the final status of a thread
    // that ended quickly, and a polling caller would wait forever.
    SetProcessStatus(ZOA_STATUS_RUNNING);
    SetProgress(0);
    SetStatusString("Exporting Report, Please Wait ...");
    SetOperationName("Export");
    return StartThread("ZOA_DupReporter::StartExport");
}

// Needs the idle status, so a completed or failed operation blocks it too, unlike BeginExport.
int ZOA_DupReporter::StartProcess(ZOA_SqlManager* sql, ZOA_DupReport* report, uint32_t reportId,
                                  uint32_t operation) {
    if (GetProcessStatus() != ZOA_STATUS_IDLE) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReporter::StartExport: export manager is already running.");
        return 0;
    }
    m_sql = sql;
    m_report = report;
    // A save is handed the address of this field, so GetReportId afterwards gives whatever the
    // save stored there.
    m_reportId = reportId;
    m_dbOperation = operation;
    m_format = ZOA_NO_ID;
    m_reportMode = ZOA_NO_ID;
    // With no file name and no list, ThreadFunc finds no target to delete after a failure.
    m_fileName[0] = '\0';
    m_stringList = nullptr;
    m_targetExisted = false;
    ClearFailure();
    SetProcessStatus(ZOA_STATUS_RUNNING);
    SetProgress(0);
    const bool load = operation == ZOA_REPORT_DB_LOAD;
    SetOperationName(load ? "Load" : "Export");
    char text[ZOA_MAX_NAME];
    std::snprintf(text, sizeof text, "%s Report, Please Wait ...", load ? "Loading" : "Exporting");
    SetStatusString(text);
    return StartThread("ZOA_DupReporter::StartProcess");
}

// Lock is the thread class's start call, non-zero on success. When it fails, no ThreadFunc will
// ever set a final status, so the error status is set here to release a caller that polls for the
// end of the running state.
int ZOA_DupReporter::StartThread(const char* method) {
    uint32_t code = 0;
    if (Lock(&code)) return 1;
    ZOA_REPORT(ZOA_LEVEL_ERROR, "%s: Cannot start process thread (ERR:%" PRIu32 ")", method, code);
    SetStatusString("Error");
    SetProcessStatus(ZOA_STATUS_ERROR);
    return 0;
}

int ZOA_DupReporter::StopAll() {
    if (GetThreadState() == ZOA_STATUS_RUNNING) Unlock("ZOA_DupReporter::StopAll");
    return 1;
}

// Every result but a time-out is reported as signaled, also when no thread was running. It says
// nothing about success; GetProcessStatus does.
uint32_t ZOA_DupReporter::WaitForExport(uint32_t timeout) {
    const uint32_t result = Wait(timeout);
    return result == ZOA_WAIT_TIMEOUT ? ZOA_WAIT_TIMEOUT : ZOA_WAIT_SIGNALED;
}

uint32_t ZOA_DupReporter::ThreadFunc() {
    int done = 0;
    // Either field is enough, so a StartProcess call without an SQL manager still gets to
    // DoProcessSql, which reports it, and is not taken for an export.
    if (m_sql || m_dbOperation != ZOA_NO_ID) {
        done = DoProcessSql();
    } else if (m_reportMode == ZOA_REPORT_MODE_SUMMARY) {
        done = DoProcessSummary();
    } else if (m_reportMode == ZOA_REPORT_MODE_COMPACT || m_reportMode == ZOA_REPORT_MODE_FULL) {
        done = DoProcessFull();
    } else {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReporter::ThreadFunc: invalid report mode - %" PRIu32,
                   m_reportMode);
        SetFailure(FailureTarget().c_str(), "invalid report mode");
    }
    if (done) {
        SetProgress(100);
        SetStatusString(ZOA_STATUS_TEXT_COMPLETED);
        // Comes after the progress and the text, so that a watcher who sees the completion also
        // finds them final.
        SetProcessStatus(ZOA_STATUS_COMPLETED);
        return 1;
    }
    // Gives a failure that recorded no reason a text of its own: "stopped before the end" after a
    // stop request, otherwise "unknown error". A reason recorded earlier stays.
    if (GetFailureText().empty())
        SetFailure(FailureTarget().c_str(), IsStopRequested(0) ? "stopped before the end" : nullptr);
    // Only a file this run made may go: a report that stood at the target before stays.
    if (!m_targetExisted && !m_stringList && reporterPathExists(m_fileName)) {
        uint32_t error = 0;
        ZOA_DeleteFile(m_fileName, &error);
    }
    SetStatusString(ZOA_STATUS_TEXT_FAILED);
    SetProgress(0);
    SetProcessStatus(ZOA_STATUS_ERROR);
    return 0;
}

int ZOA_DupReporter::DoProcessSql() {
    if (!m_sql) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReporter::DoProcessSql: SQL manager is not set");
        return 0;
    }
    if (!m_report) return 0;
    // DatabaseFailed reads the manager's first error; without this reset it could blame this
    // operation for an error left by an earlier one.
    m_sql->ClearFirstError();
    if (m_dbOperation == ZOA_REPORT_DB_SAVE) {
        if (!m_report->Save(m_sql, this, &m_reportId)) return DatabaseFailed();
        // Trimming older reports never turns a saved report into a failure.
        if (m_manageReports)
            m_sql->ManageReports(ZOA_DUP_REPORT_TYPE, m_report->GetHostName(), m_report->GetInputSignature());
        return 1;
    }
    if (m_dbOperation == ZOA_REPORT_DB_LOAD)
        return m_report->Load(m_sql, this, m_reportId) ? 1 : DatabaseFailed();
    ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReporter::DoProcessSql: invalid database operation - %" PRIu32,
               m_dbOperation);
    return 0;
}

// Must be called before anything else clears the manager's first error. Returning 0 lets callers
// hand its result straight back as their own failure.
int ZOA_DupReporter::DatabaseFailed() {
    const std::string& reason = m_sql->GetFirstError();
    SetFailure(m_sql->GetDatabaseName().c_str(), reason.empty() ? nullptr : reason.c_str());
    return 0;
}

int ZOA_DupReporter::DoProcessSummary() {
    if (!m_report) return 0;
    ZOA_DupExporterSmr exporter(this);
    // A string list leaves no file behind, so this path returns before the trimming of older
    // files.
    if (m_stringList) return exporter.DoExport(m_report, m_format, m_stringList);
    const int done = exporter.DoExport(m_report, m_format, m_fileName);
    if (done && m_manageReports) ManageReportFiles();
    return done;
}

// Serves both the compact and the full mode; an exporter can tell them apart only by asking the
// reporter it was given. The list and file branches have separate switches because a list takes
// fewer formats.
int ZOA_DupReporter::DoProcessFull() {
    if (!m_report) return 0;
    if (m_stringList) {
        switch (m_format) {
        case ZOA_REPORT_FORMAT_HTML:
            return ZOA_DupExporterHtml(this).DoExport(m_report, m_stringList);
        case ZOA_REPORT_FORMAT_TEXT:
            return ZOA_DupExporterText(this).DoExport(m_report, m_stringList);
        case ZOA_REPORT_FORMAT_CSV:
            return ZOA_DupExporterCsv(this).DoExport(m_report, m_stringList);
        case ZOA_REPORT_FORMAT_XML:
            return ZOA_DupExporterXml(this).DoExport(m_report, m_stringList);
        // PDF, Excel and the native format end here, as they can only be written to a file.
        default:
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReporter::DoProcessFull: invalid report format - %" PRIu32,
                       m_format);
            SetFailure(FailureTarget().c_str(), "invalid report format");
            return 0;
        }
    }
    int done = 0;
    switch (m_format) {
    case ZOA_REPORT_FORMAT_HTML:
        done = ZOA_DupExporterHtml(this).DoExport(m_report, m_fileName);
        break;
    case ZOA_REPORT_FORMAT_TEXT:
        done = ZOA_DupExporterText(this).DoExport(m_report, m_fileName);
        break;
    case ZOA_REPORT_FORMAT_CSV:
        done = ZOA_DupExporterCsv(this).DoExport(m_report, m_fileName);
        break;
    case ZOA_REPORT_FORMAT_XML:
        done = ZOA_DupExporterXml(this).DoExport(m_report, m_fileName);
        break;
    case ZOA_REPORT_FORMAT_NATIVE: {
        uint32_t error = 0;
        // The report writes this format itself, so the error code is turned into a failure text
        // here. When it fails with code 0 nothing is recorded, and ThreadFunc supplies the text.
        done = m_report->Save(m_fileName, this, &error);
        if (!done && error) SetFailure(m_fileName, error);
        break;
    }
    case ZOA_REPORT_FORMAT_PDF:
        done = ZOA_DupExporterPdf(this).DoExport(m_report, m_fileName);
        break;
    case ZOA_REPORT_FORMAT_EXCEL:
        done = ZOA_DupExporterXls(this).DoExport(m_report, m_fileName);
        break;
    default:
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReporter::DoProcessFull: invalid report format - %" PRIu32,
                   m_format);
        SetFailure(FailureTarget().c_str(), "invalid report format");
        return 0;
    }
    if (done && m_manageReports) ManageReportFiles();
    return done;
}

// Relies on m_fileName still naming the file just exported: its directory is searched, and its
// name without the stamp tells which files belong together.
int ZOA_DupReporter::ManageReportFiles() {
    char directory[ZOA_MAX_PATH];
    if (!ZOA_GetDirName(m_fileName, directory, sizeof directory) || !directory[0]) return 0;
    struct stat st;
    if (::stat(directory, &st) != 0 || !S_ISDIR(st.st_mode)) return 0;
    // Only the product's own files, named like this one but for their time stamp, are trimmed.
    const std::string_view name = ZOA_GetFileName(m_fileName);
    const size_t stamp = reporterStampPosition(name);
    // Without a stamp there is no way to tell related files from others, so nothing is deleted and
    // the call still counts as a success.
    if (stamp == std::string_view::npos) return 1;
    // Only the stamp varies: "Dup 2024-05-06 070809.html.zip" gives "Dup ", the digit classes and
    // ".html.zip", so files with another extension are neither counted nor deleted. The 18 is the
    // length of the shape in reporterStampPosition and must change with it.
    const std::string pattern = reporterGlobLiteral(name.substr(0, stamp)) +
                                " [0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9][0-9][0-9][0-9][0-9]" +
                                reporterGlobLiteral(name.substr(stamp + 18));
    ZOA_FileList files;
    if (!files.Update(directory, pattern.c_str())) return 0;
    // Never below one: the file just written is the newest and stays.
    const uint32_t limit = std::max<uint32_t>(1, m_userConfig ? m_userConfig->GetMaxReportFiles() : 1);
    if (files.Count() <= limit) return 1;
    // The list holds what will be deleted, so the files to keep are taken out of it. With 7 files
    // and a limit of 5, the five newest leave the list and the two oldest are deleted. Ascending
    // order would delete the newest instead.
    files.Sort(ZOA_FILE_SORT_MODIFICATION_TIME, ZOA_FILE_SORT_DESCENDING);
    files.RemoveFilesFromHead(limit);
    return files.DeleteFiles();
}

// out may be null when only the title is wanted, and a null title or a size of 0 skips the text. A
// null array counts as empty. A request for all categories wins over an active filter.
int ZOA_DupReporter::FillExpCats(tagZOA_CLS_CATEGORY** categories, uint32_t count,
                                 ZOA_List<tagZOA_CLS_CATEGORY*>* out, char* title, uint32_t titleSize,
                                 int all) {
    if (!categories) count = 0;
    uint32_t taken = 0;
    const char* prefix = "";
    const char* kind = "";
    uint32_t plural = 0;
    if (all) {
        for (uint32_t i = 0; i < count; ++i)
            if (out) out->AddItemToTail(categories[i]);
        taken = plural = count;
    } else if (m_filterActive) {
        for (uint32_t i = 0; i < count; ++i) {
            if (!categories[i] || !categories[i]->selected) continue;
            if (out) out->AddItemToTail(categories[i]);
            ++taken;
        }
        plural = taken;
        kind = "Selected ";
    } else {
        // "Top " appears only when something was left out: 25 categories give "Top 10 File
        // Categories", while 10 give "10 File Categories".
        taken = std::min<uint32_t>(count, 10);
        for (uint32_t i = 0; i < taken; ++i)
            if (out) out->AddItemToTail(categories[i]);
        prefix = taken < count ? "Top " : "";
        plural = count;
    }
    // Only a count of exactly 1 takes the singular, so an active filter with nothing selected
    // gives "0 Selected File Categories". A title longer than the buffer is cut off.
    if (title && titleSize)
        std::snprintf(title, titleSize, "%s%" PRIu32 " %sFile Categor%s", prefix, taken, kind,
                      plural == 1 ? "y" : "ies");
    return 1;
}

// Modes without a case of their own, among them the initial ZOA_NO_ID, give the general word.
const char* ZOA_DupReporter::GetCatModeDescription() const {
    switch (m_catMode) {
    case 100:
        return "File Extension";
    case 101:
        return "File Type";
    case 102:
        return "File Size";
    case 103:
        return "User Name";
    case 104:
        return "Creation Time";
    case 105:
        return "Modification Time";
    case 106:
        return "Last Access Time";
    case 107:
        return "Creation Date";
    case 108:
        return "Modification Date";
    case 109:
        return "Last Access Date";
    case 116:
        return "Directory";
    case 124:
        return "User Group";
    default:
        return "Category";
    }
}

namespace {

// ZOA_DupReport::Export: every set, no compression, no filter, no trimming of older files.
int exportReportThroughReporter(ZOA_DupReport* report, const char* fileName, uint32_t format, uint32_t mode) {
    // The reporter is local and its thread works on the caller's report, so this call blocks until
    // the export has ended. The failure text goes away with the reporter; the caller learns only 1
    // or 0.
    ZOA_DupReporter reporter(report->GetConfig(), report->GetUserConfig(), report->GetParams());
    reporter.SetCompress(0);
    reporter.SetFilterActive(0);
    reporter.SetManageReports(0);
    reporter.SetMaxSet(ZOA_NO_ID);
    if (!reporter.StartExport(report, format, mode, fileName)) return 0;
    // The status is final only after this wait; read earlier, it would still say running and a
    // good export would be returned as 0.
    reporter.WaitForExport();
    return reporter.GetProcessStatus() == ZOA_STATUS_COMPLETED ? 1 : 0;
}

// The model cannot include the reporter: it is handed this function when the library is loaded.
[[maybe_unused]] const bool reportExportRegistered =
    (norv::SetReportExport(&exportReportThroughReporter), true);

} // namespace
