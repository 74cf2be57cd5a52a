#include "views/ZOA_DupReportLoader.h"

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
#include "protocol/ZOA_NorvaleInterface.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/core/ZOA_System.h"
#include "zoa/files/ZOA_FileUtil.h"
#include "zoa/files/ZOA_PathUtil.h"
#include "zoa/files/ZOA_SysDir.h"
#include "zoa/text/ZOA_Text.h"
#include "zoa/threads/ZOA_VirtualEvent.h"
#include "zum/search/ZOA_SearchCommand.h"
#include "zum/search/ZOA_SearchReport.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr const char* kLoaderSummaryTitle = "Norvale Summary Report";
// The stop check between items.
constexpr uint32_t kLoaderStopWait = 100;

// "<directory>/norvale_report_NNNNNN.<extension>", the id with at least six digits.
std::string loaderExportPath(const char* directory, uint32_t reportId, const char* extension) {
    char name[ZOA_MAX_NAME];
    std::snprintf(name, sizeof name, "norvale_report_%.6" PRIu32 ".%s", reportId, extension);
    char normal[ZOA_MAX_PATH] = {};
    const std::string joined = norv::JoinPath(directory, name);
    return ZOA_NormalizePath(joined.c_str(), normal, sizeof normal, 0) ? std::string(normal) : joined;
}

// The export formats and their extensions; any other format is refused.
const char* loaderExtension(uint32_t format) {
    switch (format) {
    case 0:
        return "html";
    case 1:
        return "txt";
    case 2:
        return "csv";
    case 5:
        return "xml";
    case 6:
        return "pdf";
    case 9:
        return "xlsx";
    default:
        return nullptr;
    }
}

void loaderDelete(const std::string& path) {
    uint32_t error = 0;
    ZOA_DeleteFile(path.c_str(), &error);
}

// Puts a received file and its directory entry on the disk.
bool loaderSync(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return synced;
}

// The pool calls this with the loader as its context.
int loaderOwnerTask(tagZOA_SMP_TASK* task, void* context) {
    return static_cast<ZOA_DupReportLoader*>(context)->LoadUsersProcessCallback(task);
}

} // namespace

ZOA_DupReportLoader::ZOA_DupReportLoader(ZUM_Config* config, ZOA_DupConfigUser* userConfig,
                                         ZOA_ConfigObj* params, ZOA_NorvaleInterface* client)
    : m_config(config), m_userConfig(userConfig), m_params(params), m_client(client) {
    m_valid = 1;
}

ZOA_DupReportLoader::~ZOA_DupReportLoader() {
    StopAll();
}

// ---- Status text ----

const char* ZOA_DupReportLoader::GetStatusString() {
    thread_local char copy[ZOA_MAX_NAME];
    std::lock_guard<std::mutex> lock(m_textLock);
    norv::CopyText(copy, m_statusString);
    return copy;
}

void ZOA_DupReportLoader::SetStatusText(const char* text) {
    std::lock_guard<std::mutex> lock(m_textLock);
    norv::CopyText(m_statusString, text ? text : "");
}

int ZOA_DupReportLoader::SetStatusString(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = norv::FormatString(format, args);
    va_end(args);
    SetStatusText(text.c_str());
    return 1;
}

// ---- Requests ----

bool ZOA_DupReportLoader::ValidDirectory(const char* directory) {
    return directory && *directory && ZOA_IsPathExists(directory);
}

int ZOA_DupReportLoader::DownloadReport(uint32_t reportId, ZOA_DupReport* report) {
    m_reportId = reportId;
    m_report = report;
    m_processMode = ZOA_LOADER_DOWNLOAD_REPORT;
    return StartProcess();
}

int ZOA_DupReportLoader::ExportReports(ZOA_List<ZOA_DupReportInfo*>* reports, uint32_t format,
                                       const char* directory) {
    if (!ValidList(reports)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportLoader::ExportReports: report list is invalid");
        return 0;
    }
    if (!ValidDirectory(directory)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportLoader::ExportReports: reports directory is invalid");
        return 0;
    }
    m_reportList = reports;
    m_reportFormat = format;
    norv::CopyText(m_reportsDir, directory);
    m_processMode = ZOA_LOADER_EXPORT_REPORTS;
    return StartProcess();
}

int ZOA_DupReportLoader::ImportReports(ZOA_List<uint32_t>* files) {
    if (!files || files->Count() == 0) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportLoader::ImportReports: report file list is invalid");
        return 0;
    }
    m_fileList = files;
    m_processMode = ZOA_LOADER_IMPORT_REPORTS;
    return StartProcess();
}

int ZOA_DupReportLoader::DeleteReports(ZOA_List<ZOA_DupReportInfo*>* reports) {
    if (!ValidList(reports)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportLoader::DeleteReports: report list is invalid");
        return 0;
    }
    m_reportList = reports;
    m_processMode = ZOA_LOADER_DELETE_REPORTS;
    return StartProcess();
}

int ZOA_DupReportLoader::SaveSummaryReport(ZOA_List<ZOA_DupReportInfo*>* reports, const char* fileName,
                                           uint32_t format, uint32_t chartFlags, uint32_t days) {
    if (!ValidList(reports)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportLoader::SaveSummaryReport: report list is invalid");
        return 0;
    }
    if (!fileName || !*fileName) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportLoader::SaveSummaryReport: report file name is invalid");
        return 0;
    }
    m_reportList = reports;
    norv::CopyText(m_reportFile, fileName);
    m_reportFormat = format;
    m_chartFlags = chartFlags;
    m_historyDays = days;
    m_processMode = ZOA_LOADER_SAVE_SUMMARY;
    return StartProcess();
}

int ZOA_DupReportLoader::ClassifyReports(ZOA_List<ZOA_DupReportInfo*>* reports, ZOA_DupClassifier* classifier,
                                         uint32_t clsMode, ZOA_SearchRuleList* rules) {
    if (!ValidList(reports)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportLoader::ClassifyReports: report list is invalid");
        return 0;
    }
    m_reportList = reports;
    m_classifier = classifier;
    m_clsMode = clsMode;
    m_ruleList = rules;
    m_processMode = ZOA_LOADER_CLASSIFY_REPORTS;
    return StartProcess();
}

int ZOA_DupReportLoader::SearchFiles(ZOA_List<ZOA_DupReportInfo*>* reports, ZOA_SearchCommand* command,
                                     ZOA_SearchReport* searchReport) {
    if (!ValidList(reports)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportLoader::SearchFiles: report list is invalid");
        return 0;
    }
    m_reportList = reports;
    m_searchCommand = command;
    m_searchReport = searchReport;
    m_processMode = ZOA_LOADER_SEARCH_FILES;
    return StartProcess();
}

int ZOA_DupReportLoader::LoadUsers(ZOA_DupReport* report) {
    m_report = report;
    m_totalFiles.store(0);
    m_doneFiles.store(0);
    m_processMode = ZOA_LOADER_LOAD_USERS;
    return StartProcess();
}

int ZOA_DupReportLoader::ArchiveReports(ZOA_List<ZOA_DupReportInfo*>* reports, const char* directory) {
    if (!ValidList(reports)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportLoader::ExportReports: report list is invalid");
        return 0;
    }
    if (!ValidDirectory(directory)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportLoader::ExportReports: reports directory is invalid");
        return 0;
    }
    m_reportList = reports;
    norv::CopyText(m_reportsDir, directory);
    m_processMode = ZOA_LOADER_ARCHIVE_REPORTS;
    return StartProcess();
}

// ---- Thread ----

int ZOA_DupReportLoader::StartProcess() {
    if (GetProcessStatus() != ZOA_STATUS_IDLE) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportLoader::StartProcess: already running.");
        return 0;
    }
    m_stopped = false;
    SetProcessStatus(ZOA_STATUS_RUNNING);
    SetProgress(0);
    uint32_t error = 0;
    if (!Lock(&error)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR,
                   "ZOA_DupReportLoader::StartProcess: cannot start process thread (ERR:%" PRIu32 ")", error);
        SetStatusText("Error");
        SetProcessStatus(ZOA_STATUS_ERROR);
        SetProgress(0);
        return 0;
    }
    return 1;
}

int ZOA_DupReportLoader::StopAll() {
    if (GetThreadState() == ZOA_STATUS_RUNNING) Unlock("ZOA_DupReportLoader");
    // A thread that ended by itself is joined too before the fields are used again.
    Wait(ZOA_INFINITE);
    SetProcessStatus(ZOA_STATUS_IDLE);
    return 1;
}

uint32_t ZOA_DupReportLoader::ThreadFunc() {
    int result = 0;
    if (!m_client && m_processMode != ZOA_LOADER_LOAD_USERS) {
        ZOA_REPORT(ZOA_LEVEL_ERROR,
                   "ZOA_DupReportLoader::ThreadFunc: no server connection for process mode - %ld",
                   static_cast<long>(static_cast<int32_t>(m_processMode)));
    } else {
        switch (m_processMode) {
        case ZOA_LOADER_DOWNLOAD_REPORT:
            result = DoDownloadReport();
            break;
        case ZOA_LOADER_EXPORT_REPORTS:
            result = DoExportReports();
            break;
        case ZOA_LOADER_IMPORT_REPORTS:
            result = DoImportReports();
            break;
        case ZOA_LOADER_DELETE_REPORTS:
            result = DoDeleteReports();
            break;
        case ZOA_LOADER_SAVE_SUMMARY:
            result = DoSaveSummaryReport();
            break;
        case ZOA_LOADER_CLASSIFY_REPORTS:
            result = DoClassifyReports();
            break;
        case ZOA_LOADER_SEARCH_FILES:
            result = DoSearchFiles();
            break;
        case ZOA_LOADER_LOAD_USERS:
            result = DoLoadUsers();
            break;
        case ZOA_LOADER_ARCHIVE_REPORTS:
            result = DoArchiveReports();
            break;
        default:
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportLoader::ThreadFunc: unsupported process mode - %ld",
                       static_cast<long>(static_cast<int32_t>(m_processMode)));
            break;
        }
    }
    if (result) {
        SetProgress(100);
        SetStatusText(ZOA_STATUS_TEXT_COMPLETED);
        SetProcessStatus(ZOA_STATUS_COMPLETED);
        return 1;
    }
    SetStatusText(m_stopped ? ZOA_STATUS_TEXT_CANCELED : ZOA_STATUS_TEXT_FAILED);
    SetProgress(0);
    SetProcessStatus(ZOA_STATUS_ERROR);
    return 0;
}

bool ZOA_DupReportLoader::AdvanceAndCheckStop(uint32_t done, uint32_t total, bool setProgress) {
    if (setProgress && total) SetProgress(static_cast<uint32_t>(static_cast<double>(done) / total * 100.0));
    ZOA_VirtualEvent* stop = GetStopEvent();
    return stop && stop->Wait(kLoaderStopWait) == ZOA_WAIT_SIGNALED;
}

// ---- Fetching ----

int ZOA_DupReportLoader::FetchReport(uint32_t reportId, const std::string& local, uint32_t* error,
                                     const char* method, ZOA_ProgressObj* progress) {
    char remote[ZOA_MAX_NAME] = {};
    if (!m_client->GetReportFileName(reportId, remote)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "%s: cannot get report info for - %" PRIu32, method, reportId);
        return 0;
    }
    // The transport writes beside the target and renames only a complete copy, so a failed download
    // leaves nothing to delete and never touches a file already there.
    if (!m_client->GetTransport()->DownloadFile(remote, local.c_str(), 1, error, progress)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "%s: Cannot download report file (ERR:%" PRIu32 ") - %s", method, *error,
                   remote);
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
    std::snprintf(name, sizeof name, "%" PRIu32 "_%" PRIu32 ".%s", ZOA_GetProcId(), reportId, extension);
    return norv::JoinPath(temp, name);
}

// ---- Single report ----

int ZOA_DupReportLoader::DoDownloadReport() {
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
    m_statusCode.store(error);
    if (!loaded)
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportLoader::DoDownloadReport: Cannot load report file - %s",
                   local.c_str());
    loaderDelete(local);
    return loaded ? 1 : 0;
}

// ---- Report lists ----

int ZOA_DupReportLoader::DoExportReports() {
    const uint32_t total = m_reportList->Count();
    uint32_t done = 0;
    for (ZOA_ListItem<ZOA_DupReportInfo*>& item : *m_reportList) {
        const uint32_t reportId = item.GetData()->GetReportId();
        SetStatusString("Please Wait, Exporting Report %" PRIu32 " of %" PRIu32 " ...", done + 1, total);
        const std::string native = loaderExportPath(m_reportsDir, reportId, "kvr");
        uint32_t error = 0;
        if (!FetchReport(reportId, native, &error, "ZOA_DupReportLoader::DoExportReports", nullptr)) return 0;
        if (m_reportFormat != ZOA_REPORT_FORMAT_NATIVE) {
            ZOA_DupReport report(m_config, m_userConfig, m_params);
            const int loaded = report.Load(native.c_str(), nullptr, 1, &error);
            loaderDelete(native);
            if (!loaded) return 0;
            const char* extension = loaderExtension(m_reportFormat);
            if (!extension) {
                ZOA_REPORT(ZOA_LEVEL_ERROR,
                           "ZOA_DupReportLoader::DoExportReports: invalid report format - %" PRIu32,
                           m_reportFormat);
                return 0;
            }
            // A failed export is the exporter's to report; the others still go.
            report.Export(loaderExportPath(m_reportsDir, reportId, extension).c_str(), m_reportFormat,
                          ZOA_REPORT_MODE_FULL, &error);
        }
        if (AdvanceAndCheckStop(++done, total)) return 1;
    }
    return 1;
}

int ZOA_DupReportLoader::DoImportReports() {
    ZOA_DupReport report(m_config, m_userConfig, m_params);
    const uint32_t total = m_fileList->Count();
    uint32_t done = 0;
    for (ZOA_ListItem<uint32_t>& item : *m_fileList) {
        const char* path = item.GetName() ? item.GetName() : "";
        SetStatusString("Please Wait, Importing Report %" PRIu32 " of %" PRIu32 " ...", done + 1, total);
        report.ClearAll();
        uint32_t error = 0;
        const int loaded = report.Load(path, nullptr, 1, &error);
        m_statusCode.store(error);
        uint32_t reportId = ZOA_NO_ID;
        // Files that do not load, and reports the server holds, are passed over.
        if (loaded &&
            m_client->IsReportExists(0, report.GetDate(), report.GetTime(), report.GetHostName(),
                                     report.GetLabel(), report.GetInputSignature(), &reportId) &&
            reportId == ZOA_NO_ID) {
            char remote[ZOA_MAX_NAME] = {};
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
        const std::string path = loaderExportPath(m_reportsDir, reportId, "kvr");
        uint32_t error = 0;
        if (!FetchReport(reportId, path, &error, method, nullptr)) return 0;
        // The server's copy goes only once this one is on the disk and reads back whole.
        check.ClearAll();
        if (!loaderSync(path) || !check.Load(path.c_str(), nullptr, 1, &error)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "%s: Cannot load report file - %s", method, path.c_str());
            return 0;
        }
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
    switch (m_reportFormat) {
    case ZOA_REPORT_FORMAT_HTML: {
        ZOA_DupReportSummaryHtml writer(m_config, m_userConfig, m_params, GetStopEvent());
        return DoSaveSummaryReportWith(&writer, "DoSaveSummaryReportHtml", "close");
    }
    case ZOA_REPORT_FORMAT_TEXT: {
        ZOA_DupReportSummaryText writer(m_config, m_userConfig, m_params, GetStopEvent());
        return DoSaveSummaryReportWith(&writer, "DoSaveSummaryReportText", "close");
    }
    case ZOA_REPORT_FORMAT_CSV: {
        ZOA_DupReportSummaryCsv writer(m_config, m_userConfig, m_params, GetStopEvent());
        return DoSaveSummaryReportWith(&writer, "DoSaveSummaryReportCsv", "close");
    }
    case ZOA_REPORT_FORMAT_XML: {
        ZOA_DupReportSummaryXml writer(m_config, m_userConfig, m_params, GetStopEvent());
        return DoSaveSummaryReportWith(&writer, "DoSaveSummaryReportXml", "close");
    }
    case ZOA_REPORT_FORMAT_PDF: {
        ZOA_DupReportSummaryPdf writer(m_config, m_userConfig, m_params, GetStopEvent());
        return DoSaveSummaryReportWith(&writer, "DoSaveSummaryReportPdf", "save");
    }
    case ZOA_REPORT_FORMAT_EXCEL: {
        ZOA_DupReportSummaryExcel writer(m_config, m_userConfig, m_params, GetStopEvent());
        return DoSaveSummaryReportWith(&writer, "DoSaveSummaryReportExcel", "close");
    }
    default:
        ZOA_REPORT(ZOA_LEVEL_ERROR,
                   "ZOA_DupReportLoader::DoSaveSummaryReport: invalid summary report format - %" PRIu32,
                   m_reportFormat);
        return 0;
    }
}

int ZOA_DupReportLoader::DoSaveSummaryReportWith(ZOA_DupReportSummary* writer, const char* method,
                                                 const char* endVerb) {
    const std::string name = std::string("ZOA_DupReportLoader::") + method;
    // The HTML and PDF writers name their fetch and end failures after the classifying loader.
    const bool clsNames = std::strcmp(method, "DoSaveSummaryReportHtml") == 0 ||
                          std::strcmp(method, "DoSaveSummaryReportPdf") == 0;
    const std::string fetchName = clsNames ? std::string("ZOA_ClsReportLoader::") + method : name;
    const bool pdf = std::strcmp(method, "DoSaveSummaryReportPdf") == 0;
    const std::string initName = pdf ? std::string("ZOA_DupReportLoader::DoSaveSummaryReport") : name;
    const std::string tempText = name + ": cannot access temp directory";
    if (TempReportPath(0, "kvr", tempText.c_str()).empty()) return 0;
    if (!writer->Start(m_reportFile, kLoaderSummaryTitle, m_chartFlags, m_historyDays)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "%s: cannot init summary report object", initName.c_str());
        return 0;
    }
    if (!writer->AddReportIndex(m_reportList)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "%s: cannot add report index", name.c_str());
        return 0;
    }
    ZOA_DupReport report(m_config, m_userConfig, m_params);
    const uint32_t total = m_reportList->Count();
    uint32_t done = 0;
    for (ZOA_ListItem<ZOA_DupReportInfo*>& item : *m_reportList) {
        const uint32_t reportId = item.GetData()->GetReportId();
        report.ClearAll();
        SetStatusString("Please Wait, Processing Report %" PRIu32 " of %" PRIu32 " ...", done + 1, total);
        const std::string local = TempReportPath(reportId, "kvr", tempText.c_str());
        uint32_t error = 0;
        if (local.empty() || !FetchReport(reportId, local, &error, fetchName.c_str(), nullptr)) return 0;
        const int added = report.Load(local.c_str(), nullptr, 1, &error) && writer->AddReport(&report);
        loaderDelete(local);
        if (!added) return 0;
        if (AdvanceAndCheckStop(++done, total)) {
            // A summary of part of the reports is not the summary asked for: the writer goes
            // without its end call and leaves no file.
            m_stopped = true;
            ZOA_REPORT(ZOA_LEVEL_WARNING, "%s: stopped, no summary report file written - %s", name.c_str(),
                       m_reportFile);
            return 0;
        }
    }
    if (!writer->Finish(m_reportFile)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "%s: cannot %s summary report file - %s", fetchName.c_str(), endVerb,
                   m_reportFile);
        return 0;
    }
    return 1;
}

// ---- Classification and file search ----

int ZOA_DupReportLoader::DoClassifyReports() {
    constexpr const char* method = "ZOA_DupReportLoader::DoClassifyReports";
    ZOA_DupReport report(m_config, m_userConfig, m_params);
    const uint32_t total = m_reportList->Count();
    uint32_t done = 0;
    bool ownersLooked = false;
    for (ZOA_ListItem<ZOA_DupReportInfo*>& item : *m_reportList) {
        const uint32_t reportId = item.GetData()->GetReportId();
        report.ClearAll();
        SetStatusString("Please Wait, Processing Report %" PRIu32 " of %" PRIu32 " ...", done + 1, total);
        const std::string local = TempReportPath(
            reportId, "kvr", "ZOA_DupReportLoader::DoClassifyReports: cannot get temp directory");
        uint32_t error = 0;
        if (local.empty() || !FetchReport(reportId, local, &error, method, nullptr)) return 0;
        const int loaded = report.Load(local.c_str(), nullptr, 1, &error);
        loaderDelete(local);
        if (!loaded) return 0;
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

int ZOA_DupReportLoader::DoSearchFiles() {
    constexpr const char* method = "ZOA_DupReportLoader::DoSearchFiles";
    ZOA_DupReport report(m_config, m_userConfig, m_params);
    uint32_t totalFiles = 0;
    uint64_t totalSpace = 0, processTime = 0;
    const uint32_t total = m_reportList->Count();
    uint32_t done = 0;
    for (ZOA_ListItem<ZOA_DupReportInfo*>& item : *m_reportList) {
        const ZOA_DupReportInfo* header = item.GetData();
        const uint32_t reportId = header->GetReportId();
        totalFiles += header->GetTotalFiles();
        totalSpace += header->GetTotalSpace();
        report.ClearAll();
        SetStatusString("Please Wait, Processing Report %" PRIu32 " of %" PRIu32 " ...", done + 1, total);
        const std::string local =
            TempReportPath(reportId, "kvr", "ZOA_DupReportLoader::DoSearchFiles: cannot get temp directory");
        uint32_t error = 0;
        if (local.empty() || !FetchReport(reportId, local, &error, method, nullptr)) return 0;
        const int loaded = report.Load(local.c_str(), nullptr, 1, &error);
        loaderDelete(local);
        if (!loaded) return 0;
        // A report the finder cannot search adds no hits; the others still go.
        SearchOneReport(&report, &processTime);
        if (AdvanceAndCheckStop(++done, total)) break;
    }
    const double filesPerSec = processTime ? totalFiles / (static_cast<double>(processTime) / 1000.0) : 0.0;
    if (m_searchReport)
        m_searchReport->UpdateResults(m_searchCommand, 0, totalFiles, totalSpace, processTime, filesPerSec);
    return 1;
}

int ZOA_DupReportLoader::SearchOneReport(ZOA_DupReport* report, uint64_t* processTime) {
    ZOA_DupFinder finder(m_config, m_userConfig, m_params);
    if (!finder.StartSearch(report, m_searchCommand, m_searchReport)) return 0;
    ZOA_VirtualEvent* stop = GetStopEvent();
    while (finder.GetProcessStatus() == ZOA_STATUS_RUNNING) {
        if (stop && stop->Wait(kLoaderStopWait) == ZOA_WAIT_SIGNALED) break;
        if (!stop) finder.Wait(kLoaderStopWait);
    }
    finder.StopAll();
    if (m_searchCommand) ZUM_Command::AddInputs(report->GetInputs(), m_searchCommand->GetInputs());
    *processTime += finder.GetProcessTime();
    return 1;
}

// ---- Owners ----

int ZOA_DupReportLoader::LookUpOwners(ZOA_DupReport* report) {
    return m_owners.Run(report, GetStopEvent(), &loaderOwnerTask, this);
}

int ZOA_DupReportLoader::DoLoadUsers() {
    return m_report ? LookUpOwners(m_report) : 0;
}

int ZOA_DupReportLoader::DoLoadUsersDirect() {
    return m_owners.RunDirect(m_report, GetStopEvent());
}

int ZOA_DupReportLoader::DoLoadUsersSMP() {
    return m_owners.RunPooled(m_report, GetStopEvent(), &loaderOwnerTask, this);
}

int ZOA_DupReportLoader::LoadUsersProcessCallback(tagZOA_SMP_TASK* task) {
    return task ? m_owners.LookupSet(static_cast<ZOA_DupSet*>(task->data)) : 1;
}
