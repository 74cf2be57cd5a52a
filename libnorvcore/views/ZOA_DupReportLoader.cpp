/*
 * Carries out long operations on reports held by a server: a public request stores its arguments
 * in the object and calls StartMode, and RunMode turns the mode number into the matching Do
 * function. The arguments must be in place before StartMode, because the running operation reads
 * them from the members. Report files travel through the client's transport, either to a temporary
 * file that is loaded and deleted or to a file that stays in the target directory. The list loops
 * here handle one report at a time and then ask AdvanceAndCheckStop whether to end early.
 */
#include "views/ZOA_DupReportLoader.h"

#include "exporters/ZOA_DupReportSummary.h"
#include "exporters/ZOA_DupReporter.h"
#include "model/ZOA_DupReport.h"
#include "protocol/ZOA_NorvaleInterface.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/core/ZOA_System.h"
#include "zoa/files/TempBeside.h"
#include "zoa/files/ZOA_FileUtil.h"
#include "zoa/files/ZOA_PathUtil.h"
#include "zoa/files/ZOA_SysDir.h"
#include "zoa/text/ZOA_Text.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
// Clean-up only: a failed delete is ignored, so it cannot change the result of the operation that
// used the file.
void loaderDelete(const std::string& path) {
    uint32_t error = 0;
    ZOA_DeleteFile(path.c_str(), &error);
}

// Puts a received file and its directory entry on the disk.
bool loaderSync(const std::string& path) {
    // fsync works on the file, not on the descriptor that wrote it, so a read-only open is enough
    // to flush what the transport stored.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    // The directory is flushed as well because a renamed file's entry lives there, not in the
    // file. /a/b.kvr gives /a, /b.kvr gives / and a bare b.kvr gives the current directory.
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return synced;
}

} // namespace

ZOA_DupReportLoader::ZOA_DupReportLoader(ZUM_Config* config, ZOA_DupConfigUser* userConfig,
                                         ZOA_ConfigObj* params, ZOA_NorvaleInterface* client)
    : DupReportJob("ZOA_DupReportLoader", config, userConfig, params), m_client(client) {}

// The thread has to end here and not in the base destructor: it runs this class's overrides and
// uses m_client, both gone once this destructor has finished.
ZOA_DupReportLoader::~ZOA_DupReportLoader() {
    StopAll();
}

// ---- Requests ----

int ZOA_DupReportLoader::DownloadReport(uint32_t reportId, ZOA_DupReport* report) {
    // Neither argument is checked here; a null report makes the run fail after the download, at
    // the load step.
    m_reportId = reportId;
    m_report = report;
    return StartMode(ZOA_LOADER_DOWNLOAD_REPORT);
}

int ZOA_DupReportLoader::ExportReports(ZOA_List<ZOA_DupReportInfo*>* reports, uint32_t format,
                                       const char* directory) {
    if (!SetDirectoryRequest("ZOA_DupReportLoader::ExportReports", reports, directory)) return 0;
    // An unknown format is not refused at this point: the run starts and fails at the first
    // report.
    m_reportFormat = format;
    return StartMode(ZOA_LOADER_EXPORT_REPORTS);
}

int ZOA_DupReportLoader::ImportReports(ZOA_List<uint32_t>* files) {
    if (!SetImportRequest("ZOA_DupReportLoader::ImportReports", files)) return 0;
    return StartMode(ZOA_LOADER_IMPORT_REPORTS);
}

int ZOA_DupReportLoader::DeleteReports(ZOA_List<ZOA_DupReportInfo*>* reports) {
    if (!SetListRequest("ZOA_DupReportLoader::DeleteReports", reports)) return 0;
    return StartMode(ZOA_LOADER_DELETE_REPORTS);
}

int ZOA_DupReportLoader::SaveSummaryReport(ZOA_List<ZOA_DupReportInfo*>* reports, const char* fileName,
                                           uint32_t format, uint32_t chartFlags, uint32_t days) {
    if (!SetSummaryRequest("ZOA_DupReportLoader::SaveSummaryReport", reports, fileName, format, chartFlags,
                           days))
        return 0;
    return StartMode(ZOA_LOADER_SAVE_SUMMARY);
}

int ZOA_DupReportLoader::ClassifyReports(ZOA_List<ZOA_DupReportInfo*>* reports, ZOA_DupClassifier* classifier,
                                         uint32_t clsMode, ZOA_SearchRuleList* rules) {
    if (!SetListRequest("ZOA_DupReportLoader::ClassifyReports", reports)) return 0;
    // Set only once the list is accepted, so a refused request leaves the previous classifier,
    // mode and rules in place.
    m_classifier = classifier;
    m_clsMode = clsMode;
    m_ruleList = rules;
    return StartMode(ZOA_LOADER_CLASSIFY_REPORTS);
}

int ZOA_DupReportLoader::SearchFiles(ZOA_List<ZOA_DupReportInfo*>* reports, ZOA_SearchCommand* command,
                                     ZOA_SearchReport* searchReport) {
    if (!SetSearchRequest("ZOA_DupReportLoader::SearchFiles", reports, command, searchReport)) return 0;
    return StartMode(ZOA_LOADER_SEARCH_FILES);
}

int ZOA_DupReportLoader::LoadUsers(ZOA_DupReport* report) {
    SetUsersRequest(report);
    return StartMode(ZOA_LOADER_LOAD_USERS);
}

int ZOA_DupReportLoader::ArchiveReports(ZOA_List<ZOA_DupReportInfo*>* reports, const char* directory) {
    // Its checks are reported under the export's name.
    if (!SetDirectoryRequest("ZOA_DupReportLoader::ExportReports", reports, directory)) return 0;
    return StartMode(ZOA_LOADER_ARCHIVE_REPORTS);
}

// ---- Thread ----

int ZOA_DupReportLoader::RunMode(uint32_t mode) {
    // This is the check for a missing client: the Do functions of this class use m_client without
    // a test of their own. Owner lookup is let through because it needs no server.
    if (!m_client && mode != ZOA_LOADER_LOAD_USERS) {
        ZOA_REPORT(ZOA_LEVEL_ERROR,
                   "ZOA_DupReportLoader::ThreadFunc: no server connection for process mode - %ld",
                   static_cast<long>(static_cast<int32_t>(mode)));
        return 0;
    }
    switch (mode) {
    case ZOA_LOADER_DOWNLOAD_REPORT:
        return DoDownloadReport();
    case ZOA_LOADER_EXPORT_REPORTS:
        return DoExportReports();
    case ZOA_LOADER_IMPORT_REPORTS:
        return DoImportReports();
    case ZOA_LOADER_DELETE_REPORTS:
        return DoDeleteReports();
    case ZOA_LOADER_SAVE_SUMMARY:
        return DoSaveSummaryReport();
    case ZOA_LOADER_CLASSIFY_REPORTS:
        return DoClassifyReports();
    case ZOA_LOADER_SEARCH_FILES:
        return DoSearchFiles();
    case ZOA_LOADER_LOAD_USERS:
        return DoLoadUsers();
    case ZOA_LOADER_ARCHIVE_REPORTS:
        return DoArchiveReports();
    default:
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportLoader::ThreadFunc: unsupported process mode - %ld",
                   static_cast<long>(static_cast<int32_t>(mode)));
        return 0;
    }
}

// Tests ahead of any fetch whether LoadListed would have a place for its file. The failure text
// goes in as an argument to %s, so a percent sign in it is printed as it is.
int ZOA_DupReportLoader::CanLoadListed(const char* failure) {
    char temp[ZOA_MAX_PATH] = {};
    if (!ZOA_GetTempDir(temp, sizeof temp, 1) || !temp[0]) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "%s", failure);
        return 0;
    }
    return 1;
}

// The temporary file serves only the load, so the result is kept and the file deleted whether the
// load worked or not. No message is written here for a failed load; the caller gets the 0.
int ZOA_DupReportLoader::LoadListed(uint32_t reportId, ZOA_DupReport* report, const char* method) {
    const std::string failure = std::string(method) + ": cannot get temp directory";
    const std::string local = TempReportPath(reportId, "kvr", failure.c_str());
    uint32_t error = 0;
    // An empty path means TempReportPath has already reported the failure, and the test order
    // keeps it from reaching the fetch. Overwriting is allowed because a leftover of an earlier
    // run may bear the same name.
    if (local.empty() || !FetchReport(reportId, local, &error, method, nullptr, 1)) return 0;
    const int loaded = report->Load(local.c_str(), nullptr, 1, &error);
    loaderDelete(local);
    return loaded;
}

// ---- Fetching ----

int ZOA_DupReportLoader::FetchReport(uint32_t reportId, const std::string& local, uint32_t* error,
                                     const char* method, ZOA_ProgressObj* progress, int overwrite) {
    char remote[ZOA_MAX_NAME] = {};
    // When the name lookup fails, error keeps the value the caller gave it. The callers here start
    // it at 0, so this failure cannot be taken for EEXIST.
    if (!m_client->GetReportFileName(reportId, remote)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "%s: cannot get report info for - %" PRIu32, method, reportId);
        return 0;
    }
    // The transport writes beside the target and renames only a complete copy, so a failed download
    // leaves nothing to delete and never touches a file already there.
    if (!m_client->GetTransport()->DownloadFile(remote, local.c_str(), overwrite, error, progress)) {
        if (*error == EEXIST)
            ZOA_REPORT(ZOA_LEVEL_ERROR, "%s: The file already exists - %s", method, local.c_str());
        else
            ZOA_REPORT(ZOA_LEVEL_ERROR, "%s: Cannot download report file (ERR:%" PRIu32 ") - %s", method,
                       *error, remote);
        return 0;
    }
    return 1;
}

std::string ZOA_DupReportLoader::TempReportPath(uint32_t reportId, const char* extension, const char* text) {
    char temp[ZOA_MAX_PATH] = {};
    if (!ZOA_GetTempDir(temp, sizeof temp, 1) || !temp[0]) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "%s", text);
        return std::string();
    }
    char name[ZOA_MAX_NAME];
    // The process id keeps two running processes apart when they fetch the same report: process
    // 4120 and report 17 with kvx give 4120_17.kvx.
    std::snprintf(name, sizeof name, "%" PRIu32 "_%" PRIu32 ".%s", ZOA_GetProcId(), reportId, extension);
    return norv::JoinPath(temp, name);
}

// ---- Single report ----

int ZOA_DupReportLoader::DoDownloadReport() {
    // The steps are those of FetchReport, but the code of each transfer or load is also kept in
    // m_statusCode, which FetchReport does not touch, and this object itself receives the
    // progress.
    char remote[ZOA_MAX_NAME] = {};
    if (!m_client->GetReportFileName(m_reportId, remote)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR,
                   "ZOA_DupReportLoader::DoDownloadReport: cannot get report info for - %" PRIu32,
                   m_reportId);
        return 0;
    }
    const std::string local = TempReportPath(
        m_reportId, "kvx", "ZOA_DupReportLoader::DoDownloadReport: cannot access temp directory");
    if (local.empty()) return 0;
    uint32_t error = 0;
    const int downloaded = m_client->GetTransport()->DownloadFile(remote, local.c_str(), 1, &error, this);
    m_statusCode.store(error);
    if (!downloaded) {
        ZOA_REPORT(ZOA_LEVEL_ERROR,
                   "ZOA_DupReportLoader::DoDownloadReport: Cannot download report file (ERR:%" PRIu32
                   ") - %s",
                   error, remote);
        loaderDelete(local);
        return 0;
    }
    const int loaded = m_report && m_report->Load(local.c_str(), nullptr, 1, &error);
    // Stored again after the load, so a load error replaces the download's code.
    m_statusCode.store(error);
    if (!loaded)
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportLoader::DoDownloadReport: Cannot load report file - %s",
                   local.c_str());
    loaderDelete(local);
    return loaded ? 1 : 0;
}

// ---- Report lists ----

int ZOA_DupReportLoader::DoExportReports() {
    // With reports 4, 5 and 6 and a file already there for 5, reports 4 and 6 are written, 5 is
    // reported and the result is 0. A stop returns the same value as a full run, so it is a
    // success unless a clash came before it.
    constexpr const char* method = "ZOA_DupReportLoader::DoExportReports";
    const uint32_t total = m_reportList->Count();
    uint32_t done = 0;
    // A file already at a report's name is the user's: that report fails, the others still go.
    int clash = 0;
    for (ZOA_ListItem<ZOA_DupReportInfo*>& item : *m_reportList) {
        const uint32_t reportId = item.GetData()->GetReportId();
        SetStatusString("Please Wait, Exporting Report %" PRIu32 " of %" PRIu32 " ...", done + 1, total);
        uint32_t error = 0;
        if (m_reportFormat == ZOA_REPORT_FORMAT_NATIVE) {
            if (!FetchReport(reportId, ExportPath(m_reportsDir, reportId, "kvr"), &error, method, nullptr,
                             0)) {
                // Only a file in the way lets the loop go on. Another fetch failure ends the
                // export, and the files written so far stay in the directory.
                if (error != EEXIST) return 0;
                clash = 1;
            }
        } else {
            // The extension depends on the format alone, so an unknown format ends the run before
            // anything is fetched.
            const char* extension = ExportExtension(m_reportFormat);
            if (!extension) {
                ZOA_REPORT(ZOA_LEVEL_ERROR, "%s: invalid report format - %" PRIu32, method, m_reportFormat);
                return 0;
            }
            // The native copy is only a step: it goes to the private temporary directory.
            const std::string native = TempReportPath(
                reportId, "kvx", "ZOA_DupReportLoader::DoExportReports: cannot access temp directory");
            if (native.empty() || !FetchReport(reportId, native, &error, method, nullptr, 1)) return 0;
            ZOA_DupReport report(m_config, m_userConfig, m_params);
            const int loaded = report.Load(native.c_str(), nullptr, 1, &error);
            // The loaded report is all that Export works from, so the native copy can go now;
            // deleting it before the result is tested also covers a failed load.
            loaderDelete(native);
            if (!loaded) return 0;
            const std::string target = ExportPath(m_reportsDir, reportId, extension);
            // A failed export is the exporter's to report; the others still go.
            const int code = norv::WriteBesideNoReplace(target, [&](const std::string& temp) {
                return report.Export(temp.c_str(), m_reportFormat, ZOA_REPORT_MODE_FULL, &error) != 0;
            });
            if (code == EEXIST) {
                ZOA_REPORT(ZOA_LEVEL_ERROR, "%s: The file already exists - %s", method, target.c_str());
                clash = 1;
            }
        }
        if (AdvanceAndCheckStop(++done, total)) return !clash;
    }
    return !clash;
}

int ZOA_DupReportLoader::DoImportReports() {
    ZOA_DupReport report(m_config, m_userConfig, m_params);
    const uint32_t total = m_fileList->Count();
    uint32_t done = 0;
    for (ZOA_ListItem<uint32_t>& item : *m_fileList) {
        const char* path = item.GetName() ? item.GetName() : "";
        SetStatusString("Please Wait, Importing Report %" PRIu32 " of %" PRIu32 " ...", done + 1, total);
        // The one report object is reused, so what the last file left in it must go before the
        // next load.
        report.ClearAll();
        uint32_t error = 0;
        const int loaded = report.Load(path, nullptr, 1, &error);
        m_statusCode.store(error);
        // An upload needs three things: the file loads, the query succeeds, and the id still says
        // that no such report was found. The return value of the query alone does not tell whether
        // the report exists. The match is made on date, time, host, label and input signature.
        uint32_t reportId = ZOA_NO_ID;
        // Files that do not load, and reports the server holds, are passed over.
        if (loaded &&
            m_client->IsReportExists(0, report.GetDate(), report.GetTime(), report.GetHostName(),
                                     report.GetLabel(), report.GetInputSignature(), &reportId) &&
            reportId == ZOA_NO_ID) {
            char remote[ZOA_MAX_NAME] = {};
            // The client supplies the remote name, the file is uploaded under it, and ImportReport
            // then takes it in by that same name, so the three steps must keep this order. A
            // failure in any of them ends the run, with earlier files already imported.
            if (!m_client->GetNextReportFileName(remote)) {
                ZOA_REPORT(ZOA_LEVEL_ERROR,
                           "ZOA_DupReportLoader::DoImportReports: cannot get remote report file name");
                return 0;
            }
            uint32_t code = 0;
            const int uploaded = m_client->GetTransport()->UploadFile(path, remote, 1, &code, nullptr);
            m_statusCode.store(code);
            if (!uploaded) {
                ZOA_REPORT(ZOA_LEVEL_ERROR,
                           "ZOA_DupReportLoader::DoImportReports: cannot upload report file (ERR:%" PRIu32
                           ") - %s",
                           code, path);
                return 0;
            }
            code = 0;
            const int imported = m_client->ImportReport(0, remote, &code, &reportId);
            m_statusCode.store(code);
            if (!imported) {
                ZOA_REPORT(ZOA_LEVEL_ERROR,
                           "ZOA_DupReportLoader::DoImportReports: cannot import report file (ERR:%" PRIu32
                           ") - %s",
                           code, path);
                return 0;
            }
        }
        if (AdvanceAndCheckStop(++done, total)) return 1;
    }
    return 1;
}

int ZOA_DupReportLoader::DoDeleteReports() {
    const uint32_t total = m_reportList->Count();
    uint32_t done = 0;
    for (ZOA_ListItem<ZOA_DupReportInfo*>& item : *m_reportList) {
        const uint32_t reportId = item.GetData()->GetReportId();
        SetStatusString("Please Wait, Deleting Report %" PRIu32 " of %" PRIu32 " ...", done + 1, total);
        // Deletion is not undone: when one report fails, those before it in the list are already
        // gone and those after it are left alone.
        if (!m_client->DeleteReport(0, reportId)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "ZOA_DupReportLoader::DoDeleteReports: cannot delete report - %" PRIu32, reportId);
            return 0;
        }
        if (AdvanceAndCheckStop(++done, total)) return 1;
    }
    return 1;
}

int ZOA_DupReportLoader::DoArchiveReports() {
    constexpr const char* method = "ZOA_DupReportLoader::DoArchiveReports";
    ZOA_DupReport check(m_config, m_userConfig, m_params);
    const uint32_t total = m_reportList->Count();
    uint32_t done = 0;
    for (ZOA_ListItem<ZOA_DupReportInfo*>& item : *m_reportList) {
        const uint32_t reportId = item.GetData()->GetReportId();
        SetStatusString("Please Wait, Archiving Report %" PRIu32 " of %" PRIu32 " ...", done + 1, total);
        // A clash ends the archive, while an export goes on to the next report. The fetched file
        // stays when a later step fails, so another run into the same directory stops at it.
        const std::string path = ExportPath(m_reportsDir, reportId, "kvr");
        uint32_t error = 0;
        // Never over a file already there: the archive copy must be this report's, whole.
        if (!FetchReport(reportId, path, &error, method, nullptr, 0)) return 0;
        // The server's copy goes only once this one is on the disk and reads back whole.
        check.ClearAll();
        if (!loaderSync(path) || !check.Load(path.c_str(), nullptr, 1, &error)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "%s: Cannot load report file - %s", method, path.c_str());
            return 0;
        }
        // A failure here leaves the report in the archive directory as well as on the server.
        if (!m_client->DeleteReport(0, reportId)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "%s: cannot delete report - %" PRIu32, method, reportId);
            return 0;
        }
        if (AdvanceAndCheckStop(++done, total)) return 1;
    }
    return 1;
}

// ---- Summary ----

int ZOA_DupReportLoader::DoSaveSummaryReport() {
    // Each row gives a format, the method name used in its messages and the verb for its end
    // failure. A new format needs a row here, or the search falls through to the error below, and
    // a writer from NewSummaryWriter.
    static const struct {
        uint32_t format;
        const char* name;
        const char* endVerb;
    } kFormats[] = {{ZOA_REPORT_FORMAT_HTML, "DoSaveSummaryReportHtml", "close"},
                    {ZOA_REPORT_FORMAT_TEXT, "DoSaveSummaryReportText", "close"},
                    {ZOA_REPORT_FORMAT_CSV, "DoSaveSummaryReportCsv", "close"},
                    {ZOA_REPORT_FORMAT_XML, "DoSaveSummaryReportXml", "close"},
                    {ZOA_REPORT_FORMAT_PDF, "DoSaveSummaryReportPdf", "save"},
                    {ZOA_REPORT_FORMAT_EXCEL, "DoSaveSummaryReportExcel", "close"}};
    for (const auto& entry : kFormats) {
        if (entry.format != m_reportFormat) continue;
        const std::string name = Method(entry.name);
        // The HTML and PDF writers name their fetch and end failures after the classifying loader,
        // and the PDF writer its start failure after the summary.
        const bool html = entry.format == ZOA_REPORT_FORMAT_HTML;
        const bool pdf = entry.format == ZOA_REPORT_FORMAT_PDF;
        // For HTML the fetch name is ZOA_ClsReportLoader::DoSaveSummaryReportHtml, and the end
        // message is that name followed by ": cannot close summary report file". For CSV the start
        // and fetch names both equal name.
        const std::string fetch = html || pdf ? std::string("ZOA_ClsReportLoader::") + entry.name : name;
        const std::string start = pdf ? Method("DoSaveSummaryReport") : name;
        // The writer is owned here and only lent to DoSaveSummaryReportWith; it is destroyed once
        // that call returns.
        std::unique_ptr<ZOA_DupReportSummary> writer = NewSummaryWriter(entry.format);
        return DoSaveSummaryReportWith(
            writer.get(), {name, start, fetch, fetch + ": cannot " + entry.endVerb + " summary report file"});
    }
    ZOA_REPORT(ZOA_LEVEL_ERROR,
               "ZOA_DupReportLoader::DoSaveSummaryReport: invalid summary report format - %" PRIu32,
               m_reportFormat);
    return 0;
}
