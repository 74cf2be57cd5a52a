#include "reports/ZOA_DupReportWorker.h"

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
#include "reports/ZOA_DupReportIndex.h"
#include "reports/ZOA_DupReportManager.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/files/ZOA_FileUtil.h"
#include "zoa/files/ZOA_PathUtil.h"
#include "zoa/text/ZOA_Text.h"
#include "zoa/text/ZOA_Time.h"
#include "zoa/threads/ZOA_VirtualEvent.h"
#include "zum/classify/ZOA_CatReport.h"
#include "zum/classify/ZOA_ChartList.h"
#include "zum/config/ZUM_Format.h"
#include "zum/search/ZOA_SearchCommand.h"
#include "zum/search/ZOA_SearchReport.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr const char* kWorkerStarting = "Operation In Progress, Please Wait ...";
constexpr const char* kWorkerSummaryTitle = "Norvale Summary Report";
// The stop check between items.
constexpr uint32_t kWorkerStopWait = 100;

// "<directory>/norvale_report_NNNNNN.<extension>", the id with at least six digits.
std::string workerExportPath(const char* directory, uint32_t reportId, const char* extension) {
    char name[ZOA_MAX_NAME];
    std::snprintf(name, sizeof name, "norvale_report_%.6" PRIu32 ".%s", reportId, extension);
    return norv::JoinPath(directory, name);
}

const char* workerExtension(uint32_t format) {
    // Native reports are stored, never attached or exported under a format extension.
    return format == ZOA_REPORT_FORMAT_NATIVE ? nullptr : ZUM_GetReportFileExt(format);
}

// The pool calls this with the worker as its context.
int workerOwnerTask(tagZOA_SMP_TASK* task, void* context) {
    return static_cast<ZOA_DupReportWorker*>(context)->LoadUsersProcessCallback(task);
}

bool workerYearMode(uint32_t mode) {
    return mode == ZOA_CLS_MODE_CREATION_YEAR || mode == ZOA_CLS_MODE_MODIFICATION_YEAR ||
           mode == ZOA_CLS_MODE_ACCESS_YEAR;
}

} // namespace

ZOA_DupReportWorker::ZOA_DupReportWorker(ZUM_Config* config, ZOA_DupConfigUser* userConfig,
                                         ZOA_ConfigObj* params, ZOA_DupReportManager* manager)
    : m_config(config), m_userConfig(userConfig), m_params(params), m_manager(manager),
      m_index(manager ? manager->GetReportIndex() : nullptr) {
    m_valid = 1;
}

ZOA_DupReportWorker::~ZOA_DupReportWorker() {
    StopAll();
}

// ---- Status texts ----

const char* ZOA_DupReportWorker::GetStatusString() {
    thread_local char copy[ZOA_MAX_NAME];
    std::lock_guard<std::mutex> lock(m_textLock);
    norv::CopyText(copy, m_statusString);
    return copy;
}

const char* ZOA_DupReportWorker::GetStatusStringEx() {
    thread_local char copy[ZOA_MAX_NAME];
    std::lock_guard<std::mutex> lock(m_textLock);
    norv::CopyText(copy, m_statusStringEx);
    return copy;
}

void ZOA_DupReportWorker::SetStatusText(const char* text) {
    std::lock_guard<std::mutex> lock(m_textLock);
    norv::CopyText(m_statusString, text ? text : "");
}

int ZOA_DupReportWorker::SetStatusString(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = norv::FormatString(format, args);
    va_end(args);
    SetStatusText(text.c_str());
    return 1;
}

int ZOA_DupReportWorker::SetStatusStringEx(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = norv::FormatString(format, args);
    va_end(args);
    std::lock_guard<std::mutex> lock(m_textLock);
    norv::CopyText(m_statusStringEx, text);
    return 1;
}

// ---- Requests ----

int ZOA_DupReportWorker::LoadReport(uint32_t reportId, ZOA_DupReport* report) {
    m_reportId.store(reportId);
    m_report = report;
    m_processMode = ZOA_WORKER_LOAD_REPORT;
    return StartProcess();
}

int ZOA_DupReportWorker::LoadReportFile(const char* fileName, ZOA_DupReport* report) {
    norv::CopyText(m_reportFile, fileName ? fileName : "");
    m_report = report;
    m_processMode = ZOA_WORKER_LOAD_REPORT_FILE;
    return StartProcess();
}

int ZOA_DupReportWorker::AddReport(ZOA_DupCommand* command, ZOA_DupReport* report) {
    m_command = command;
    m_report = report;
    m_processMode = ZOA_WORKER_ADD_REPORT;
    return StartProcess();
}

int ZOA_DupReportWorker::ExportReports(ZOA_List<ZOA_DupReportInfo*>* reports, uint32_t format,
                                       const char* directory) {
    if (!ValidList(reports)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportWorker::ExportReports: report list is invalid");
        return 0;
    }
    if (!directory || !*directory || !ZOA_IsPathExists(directory)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportWorker::ExportReports: reports directory is invalid");
        return 0;
    }
    m_reportList = reports;
    m_reportFormat = format;
    norv::CopyText(m_reportsDir, directory);
    m_processMode = ZOA_WORKER_EXPORT_REPORTS;
    return StartProcess();
}

int ZOA_DupReportWorker::ImportReports(ZOA_List<uint32_t>* files) {
    if (!files || files->Count() == 0) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportWorker::ImportReports: report file list is invalid");
        return 0;
    }
    m_fileList = files;
    m_processMode = ZOA_WORKER_IMPORT_REPORTS;
    return StartProcess();
}

int ZOA_DupReportWorker::DeleteReports(ZOA_List<ZOA_DupReportInfo*>* reports) {
    if (!ValidList(reports)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportWorker::DeleteReports: report list is invalid");
        return 0;
    }
    m_reportList = reports;
    m_processMode = ZOA_WORKER_DELETE_REPORTS;
    return StartProcess();
}

int ZOA_DupReportWorker::SaveSummaryReport(ZOA_List<ZOA_DupReportInfo*>* reports, const char* fileName,
                                           uint32_t format, uint32_t chartFlags, uint32_t days) {
    if (!ValidList(reports)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportWorker::SaveSummaryReport: report list is invalid");
        return 0;
    }
    if (!fileName || !*fileName) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportWorker::SaveSummaryReport: report file name is invalid");
        return 0;
    }
    m_reportList = reports;
    norv::CopyText(m_reportFile, fileName);
    m_reportFormat = format;
    m_chartFlags = chartFlags;
    m_historyDays = days;
    m_processMode = ZOA_WORKER_SAVE_SUMMARY;
    return StartProcess();
}

int ZOA_DupReportWorker::ClassifyReports(ZOA_List<ZOA_DupReportInfo*>* reports, ZOA_DupClassifier* classifier,
                                         uint32_t clsMode) {
    if (!ValidList(reports)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportWorker::ClassifyReports: report list is invalid");
        return 0;
    }
    m_reportList = reports;
    m_classifier = classifier;
    m_clsMode = clsMode;
    m_processMode = ZOA_WORKER_CLASSIFY_REPORTS;
    return StartProcess();
}

int ZOA_DupReportWorker::SearchFiles(ZOA_List<ZOA_DupReportInfo*>* reports, ZOA_SearchCommand* command,
                                     ZOA_SearchReport* searchReport) {
    if (!ValidList(reports)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportWorker::SearchFiles: report list is invalid");
        return 0;
    }
    m_reportList = reports;
    m_searchCommand = command;
    m_searchReport = searchReport;
    m_processMode = ZOA_WORKER_SEARCH_FILES;
    return StartProcess();
}

int ZOA_DupReportWorker::LoadUsers(ZOA_DupReport* report) {
    m_report = report;
    m_totalFiles.store(0);
    m_doneFiles.store(0);
    m_processMode = ZOA_WORKER_LOAD_USERS;
    return StartProcess();
}

int ZOA_DupReportWorker::BuildChartList(ZOA_DupReport* report, ZOA_List<uint32_t>* modes,
                                        ZOA_ChartList* chartList) {
    m_report = report;
    m_clsModeList = modes;
    m_chartList = chartList;
    m_totalFiles.store(0);
    m_doneFiles.store(0);
    m_processMode = ZOA_WORKER_BUILD_CHART_LIST;
    return StartProcess();
}

// ---- Thread ----

int ZOA_DupReportWorker::StartProcess() {
    if (GetProcessStatus() != ZOA_STATUS_IDLE) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportWorker::StartProcess: already running.");
        return 0;
    }
    m_totalFiles.store(0);
    m_totalSpace.store(0);
    m_startTime.store(ZOA_GetAbsTime());
    m_stopped = false;
    SetProcessStatus(ZOA_STATUS_RUNNING);
    SetProgress(0);
    uint32_t error = 0;
    if (!Lock(&error)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR,
                   "ZOA_DupReportWorker::StartProcess: cannot start process thread (ERR:%" PRIu32 ")", error);
        SetStatusText("Error");
        SetProcessStatus(ZOA_STATUS_ERROR);
        SetProgress(0);
        return 0;
    }
    return 1;
}

int ZOA_DupReportWorker::StopAll() {
    if (GetThreadState() == ZOA_STATUS_RUNNING) Unlock("ZOA_DupReportWorker");
    // A thread that ended by itself is joined too before the fields are used again.
    Wait(ZOA_INFINITE);
    SetProcessStatus(ZOA_STATUS_IDLE);
    return 1;
}

uint32_t ZOA_DupReportWorker::ThreadFunc() {
    int result = 0;
    switch (m_processMode) {
    case ZOA_WORKER_LOAD_REPORT:
        result = DoLoadReport();
        break;
    case ZOA_WORKER_EXPORT_REPORTS:
        result = DoExportReports();
        break;
    case ZOA_WORKER_IMPORT_REPORTS:
        result = DoImportReports();
        break;
    case ZOA_WORKER_DELETE_REPORTS:
        result = DoDeleteReports();
        break;
    case ZOA_WORKER_SAVE_SUMMARY:
        result = DoSaveSummaryReport();
        break;
    case ZOA_WORKER_CLASSIFY_REPORTS:
        result = DoClassifyReports();
        break;
    case ZOA_WORKER_SEARCH_FILES:
        result = DoSearchFiles();
        break;
    case ZOA_WORKER_LOAD_USERS:
        result = DoLoadUsers();
        break;
    case ZOA_WORKER_LOAD_REPORT_FILE:
        result = DoLoadReportFile();
        break;
    case ZOA_WORKER_ADD_REPORT:
        result = DoAddReport();
        break;
    case ZOA_WORKER_BUILD_CHART_LIST:
        result = DoBuildChartList();
        break;
    default:
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportWorker::ThreadFunc: unsupported process mode - %ld",
                   static_cast<long>(static_cast<int32_t>(m_processMode)));
        break;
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

bool ZOA_DupReportWorker::AdvanceAndCheckStop(uint32_t done, uint32_t total, bool setProgress) {
    if (setProgress && total) SetProgress(static_cast<uint32_t>(static_cast<double>(done) / total * 100.0));
    ZOA_VirtualEvent* stop = GetStopEvent();
    return stop && stop->Wait(kWorkerStopWait) == ZOA_WAIT_SIGNALED;
}

// ---- Single reports ----

int ZOA_DupReportWorker::DoLoadReport() {
    SetStatusString("Loading Dupicate Files Report ...");
    const uint32_t reportId = m_reportId.load();
    if (!m_manager || !m_manager->LoadReport(ZOA_REPORTS_LOCAL, reportId, m_report, this)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportWorker::DoLoadReport: Cannot load report - %" PRIu32,
                   reportId);
        return 0;
    }
    return 1;
}

int ZOA_DupReportWorker::DoLoadReportFile() {
    SetStatusString("Loading Dupicate Files Report ...");
    uint32_t error = 0;
    const int loaded = m_report && m_report->Load(m_reportFile, this, 1, &error);
    m_statusCode.store(error);
    if (!loaded) {
        ZOA_REPORT(ZOA_LEVEL_ERROR,
                   "ZOA_DupReportWorker::DoLoadReportFile: Cannot load report (ERR:%" PRIu32 ") - %s", error,
                   m_reportFile);
        return 0;
    }
    return 1;
}

int ZOA_DupReportWorker::DoAddReport() {
    SetStatusString("Saving Dupicate Files Report ...");
    uint32_t reportId = ZOA_NO_ID;
    if (!m_manager || !m_manager->AddReport(m_command, m_report, &reportId, this)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportWorker::DoAddReport: Cannot add report");
        return 0;
    }
    m_reportId.store(reportId);
    return 1;
}

// ---- Report lists ----

int ZOA_DupReportWorker::DoExportReports() {
    ZOA_DupReport report(m_config, m_userConfig, m_params);
    const uint32_t total = m_reportList->Count();
    uint32_t done = 0;
    for (ZOA_ListItem<ZOA_DupReportInfo*>& item : *m_reportList) {
        const uint32_t reportId = item.GetData()->GetReportId();
        SetStatusString("Please Wait, Exporting Report %" PRIu32 " of %" PRIu32 " ...", done + 1, total);
        if (!m_manager->LoadReport(ZOA_REPORTS_LOCAL, reportId, &report, nullptr)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportWorker::DoExportReports: cannot load report - %" PRIu32,
                       reportId);
            return 0;
        }
        uint32_t error = 0;
        if (m_reportFormat == ZOA_REPORT_FORMAT_NATIVE) {
            const std::string path = workerExportPath(m_reportsDir, reportId, "kvr");
            if (!report.Save(path.c_str(), nullptr, &error)) {
                ZOA_REPORT(ZOA_LEVEL_ERROR,
                           "ZOA_DupReportWorker::DoExportReports: cannot save report file - %s",
                           path.c_str());
                return 0;
            }
        } else {
            const char* extension = workerExtension(m_reportFormat);
            if (!extension) {
                ZOA_REPORT(ZOA_LEVEL_ERROR,
                           "ZOA_DupReportWorker::DoExportReports: invalid report format - %" PRIu32,
                           m_reportFormat);
                return 0;
            }
            // A failed export is the exporter's to report; the others still go.
            report.Export(workerExportPath(m_reportsDir, reportId, extension).c_str(), m_reportFormat,
                          ZOA_REPORT_MODE_FULL, &error);
        }
        if (AdvanceAndCheckStop(++done, total)) return 1;
    }
    return 1;
}

int ZOA_DupReportWorker::DoImportReports() {
    ZOA_DupReport report(m_config, m_userConfig, m_params);
    const uint32_t total = m_fileList->Count();
    uint32_t done = 0;
    for (ZOA_ListItem<uint32_t>& item : *m_fileList) {
        const char* path = item.GetName() ? item.GetName() : "";
        SetStatusString("Please Wait, Importing Report %" PRIu32 " of %" PRIu32 " ...", done + 1, total);
        uint32_t error = 0;
        const int loaded = report.Load(path, nullptr, 1, &error);
        m_statusCode.store(error);
        if (loaded) {
            uint32_t reportId = ZOA_NO_ID;
            int stored = 0;
            {
                auto lock = m_manager->LockIndex();
                stored = m_index->IsReportExists(ZOA_REPORTS_LOCAL, &report, &reportId);
            }
            if (!stored && !m_manager->AddReportEx(ZOA_REPORTS_LOCAL, &report, &reportId)) {
                ZOA_REPORT(ZOA_LEVEL_ERROR,
                           "ZOA_DupReportWorker::DoImportReports: cannot add report file - %s", path);
                return 0;
            }
        }
        if (AdvanceAndCheckStop(++done, total)) return 1;
    }
    return 1;
}

int ZOA_DupReportWorker::DoDeleteReports() {
    const uint32_t total = m_reportList->Count();
    uint32_t done = 0;
    for (ZOA_ListItem<ZOA_DupReportInfo*>* item = m_reportList->GetHead(); item;) {
        // The header may belong to the index that the deletion changes: take what is needed first.
        const uint32_t reportId = item->GetData()->GetReportId();
        item = item->GetNext();
        SetStatusString("Please Wait, Deleting Report %" PRIu32 " of %" PRIu32 " ...", done + 1, total);
        if (!m_manager->DeleteReport(ZOA_REPORTS_LOCAL, reportId, 1)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "ZOA_DupReportWorker::DoDeleteReports: cannot delete report - %" PRIu32, reportId);
            return 0;
        }
        if (AdvanceAndCheckStop(++done, total)) return 1;
    }
    return 1;
}

// ---- Summary ----

int ZOA_DupReportWorker::DoSaveSummaryReport() {
    switch (m_reportFormat) {
    case ZOA_REPORT_FORMAT_HTML:
        return DoSaveSummaryReportHtml();
    case ZOA_REPORT_FORMAT_TEXT:
        return DoSaveSummaryReportText();
    case ZOA_REPORT_FORMAT_CSV:
        return DoSaveSummaryReportCsv();
    case ZOA_REPORT_FORMAT_XML:
        return DoSaveSummaryReportXml();
    case ZOA_REPORT_FORMAT_PDF:
        return DoSaveSummaryReportPdf();
    case ZOA_REPORT_FORMAT_EXCEL:
        return DoSaveSummaryReportExcel();
    default:
        ZOA_REPORT(ZOA_LEVEL_ERROR,
                   "ZOA_DupReportWorker::DoSaveSummaryReport: invalid summary report format - %" PRIu32,
                   m_reportFormat);
        return 0;
    }
}

int ZOA_DupReportWorker::DoSaveSummaryReportHtml() {
    ZOA_DupReportSummaryHtml writer(m_config, m_userConfig, m_params, GetStopEvent());
    return DoSaveSummaryReportWith(
        &writer, "ZOA_DupReportWorker::DoSaveSummaryReportHtml",
        "ZOA_ClsReportLoader::DoSaveSummaryReport: cannot close summary report file");
}

int ZOA_DupReportWorker::DoSaveSummaryReportText() {
    ZOA_DupReportSummaryText writer(m_config, m_userConfig, m_params, GetStopEvent());
    return DoSaveSummaryReportWith(
        &writer, "ZOA_DupReportWorker::DoSaveSummaryReportText",
        "ZOA_DupReportWorker::DoSaveSummaryReportText: cannot close summary report file");
}

int ZOA_DupReportWorker::DoSaveSummaryReportCsv() {
    ZOA_DupReportSummaryCsv writer(m_config, m_userConfig, m_params, GetStopEvent());
    return DoSaveSummaryReportWith(
        &writer, "ZOA_DupReportWorker::DoSaveSummaryReportCsv",
        "ZOA_DupReportWorker::DoSaveSummaryReportCsv: cannot close summary report file");
}

int ZOA_DupReportWorker::DoSaveSummaryReportXml() {
    ZOA_DupReportSummaryXml writer(m_config, m_userConfig, m_params, GetStopEvent());
    return DoSaveSummaryReportWith(
        &writer, "ZOA_DupReportWorker::DoSaveSummaryReportXml",
        "ZOA_DupReportWorker::DoSaveSummaryReportXml: cannot close summary report file");
}

int ZOA_DupReportWorker::DoSaveSummaryReportPdf() {
    ZOA_DupReportSummaryPdf writer(m_config, m_userConfig, m_params, GetStopEvent());
    return DoSaveSummaryReportWith(
        &writer, "ZOA_DupReportWorker::DoSaveSummaryReportPdf",
        "ZOA_ClsReportLoader::DoSaveSummaryReport: cannot save summary report file");
}

int ZOA_DupReportWorker::DoSaveSummaryReportExcel() {
    ZOA_DupReportSummaryExcel writer(m_config, m_userConfig, m_params, GetStopEvent());
    return DoSaveSummaryReportWith(
        &writer, "ZOA_DupReportWorker::DoSaveSummaryReportExcel",
        "ZOA_DupReportWorker::DoSaveSummaryReportExcel: cannot close summary report file");
}

int ZOA_DupReportWorker::DoSaveSummaryReportWith(ZOA_DupReportSummary* writer, const char* method,
                                                 const char* endText) {
    ZOA_DupReport report(m_config, m_userConfig, m_params);
    if (!writer->Start(m_reportFile, kWorkerSummaryTitle, m_chartFlags, m_historyDays)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "%s: cannot init summary report object", method);
        return 0;
    }
    if (!writer->AddReportIndex(m_reportList)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "%s: cannot add report index", method);
        return 0;
    }
    const uint32_t total = m_reportList->Count();
    uint32_t done = 0;
    for (ZOA_ListItem<ZOA_DupReportInfo*>& item : *m_reportList) {
        const uint32_t reportId = item.GetData()->GetReportId();
        report.ClearAll();
        SetStatusString("Please Wait, Processing Report %" PRIu32 " of %" PRIu32 " ...", done + 1, total);
        if (!m_manager->LoadReport(ZOA_REPORTS_LOCAL, reportId, &report, nullptr)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "%s: cannot load report - %" PRIu32, method, reportId);
            return 0;
        }
        if (!writer->AddReport(&report)) return 0;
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
        ZOA_REPORT(ZOA_LEVEL_ERROR, "%s - %s", endText, m_reportFile);
        return 0;
    }
    return 1;
}

// ---- Classification and owners ----

int ZOA_DupReportWorker::DoClassifyReports() {
    ZOA_DupReport report(m_config, m_userConfig, m_params);
    const uint32_t total = m_reportList->Count();
    uint32_t done = 0;
    bool ownersLooked = false;
    for (ZOA_ListItem<ZOA_DupReportInfo*>& item : *m_reportList) {
        const uint32_t reportId = item.GetData()->GetReportId();
        report.ClearAll();
        SetStatusString("Please Wait, Processing Report %" PRIu32 " of %" PRIu32 " ...", done + 1, total);
        if (!m_manager->LoadReport(ZOA_REPORTS_LOCAL, reportId, &report, nullptr)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "ZOA_DupReportWorker::DoClassifyReports: cannot load report - %" PRIu32, reportId);
            return 0;
        }
        if (m_clsMode == ZOA_CLS_MODE_USER && !report.GetShowUsers()) {
            ownersLooked = true;
            if (!LookUpOwners(&report)) return 1;
        }
        // The categories of all listed reports add up in the caller's classifier.
        if (m_classifier) m_classifier->DoClassify(&report, m_clsMode, 0, nullptr);
        if (AdvanceAndCheckStop(++done, total, !ownersLooked)) return 1;
    }
    return 1;
}

// ---- File search ----

int ZOA_DupReportWorker::DoSearchFiles() {
    ZOA_DupReport report(m_config, m_userConfig, m_params);
    uint32_t totalFiles = 0;
    uint64_t totalSpace = 0;
    uint64_t processTime = 0;
    const uint32_t total = m_reportList->Count();
    uint32_t done = 0;
    for (ZOA_ListItem<ZOA_DupReportInfo*>& item : *m_reportList) {
        const ZOA_DupReportInfo* header = item.GetData();
        const uint32_t reportId = header->GetReportId();
        totalFiles += header->GetTotalFiles();
        totalSpace += header->GetTotalSpace();
        report.ClearAll();
        SetStatusString("Please Wait, Processing Report %" PRIu32 " of %" PRIu32 " ...", done + 1, total);
        if (!m_manager->LoadReport(ZOA_REPORTS_LOCAL, reportId, &report, nullptr)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportWorker::DoSearchFiles: cannot load report - %" PRIu32,
                       reportId);
            return 0;
        }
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

int ZOA_DupReportWorker::SearchOneReport(ZOA_DupReport* report, uint64_t* processTime) {
    ZOA_DupFinder finder(m_config, m_userConfig, m_params);
    if (!finder.StartSearch(report, m_searchCommand, m_searchReport)) return 0;
    ZOA_VirtualEvent* stop = GetStopEvent();
    while (finder.GetProcessStatus() == ZOA_STATUS_RUNNING) {
        if (stop && stop->Wait(kWorkerStopWait) == ZOA_WAIT_SIGNALED) break;
        if (!stop) finder.Wait(kWorkerStopWait);
    }
    finder.StopAll();
    ZUM_Command::AddInputs(report->GetInputs(), m_searchCommand->GetInputs());
    *processTime += finder.GetProcessTime();
    return 1;
}

int ZOA_DupReportWorker::LookUpOwners(ZOA_DupReport* report) {
    return m_owners.Run(report, GetStopEvent(), &workerOwnerTask, this);
}

int ZOA_DupReportWorker::DoLoadUsers() {
    return LookUpOwners(m_report);
}

int ZOA_DupReportWorker::DoLoadUsersDirect() {
    return m_owners.RunDirect(m_report, GetStopEvent());
}

int ZOA_DupReportWorker::DoLoadUsersSMP() {
    return m_owners.RunPooled(m_report, GetStopEvent(), &workerOwnerTask, this);
}

int ZOA_DupReportWorker::LoadUsersProcessCallback(tagZOA_SMP_TASK* task) {
    return task ? m_owners.LookupSet(static_cast<ZOA_DupSet*>(task->data)) : 1;
}

// ---- Category charts of one report ----

int ZOA_DupReportWorker::DoBuildChartList() {
    ZOA_DupClassifier classifier(m_config, m_userConfig, m_params, nullptr);
    if (!m_report) {
        ZOA_REPORT(ZOA_LEVEL_ERROR,
                   "ZOA_ClsReportWorker::DoBuildChartList: disk space analysis report is not set");
        return 0;
    }
    if (!m_clsModeList || !m_chartList) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_ClsReportWorker::DoBuildChartList: CLS list is not set");
        return 0;
    }
    m_totalFiles.store(m_report->GetTotalFiles());
    m_totalSpace.store(m_report->GetTotalSpace());
    if (!classifier.Init()) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_ClsReportWorker::DoBuildChartList: cannot init classifier");
        return 0;
    }
    const uint32_t total = m_clsModeList->Count();
    uint32_t done = 0;
    bool ownersLooked = false;
    for (ZOA_ListItem<uint32_t>& item : *m_clsModeList) {
        const uint32_t mode = item.GetData();
        classifier.ClearAll();
        if (mode == ZOA_CLS_MODE_USER && !m_report->GetShowUsers()) {
            SetStatusStringEx("Scanning Files User Names");
            ownersLooked = true;
            if (!LookUpOwners(m_report)) break;
        }
        const char* description = ZUM_GetClsModeDescription(mode);
        SetStatusStringEx("Classifying Files By %s", description);
        if (ZUM_GetClsModeChartType(mode) == ZOA_CLS_CHART_BARS) {
            classifier.SetBuildShortNames(1);
            classifier.SetPreBuildCategories(1);
            if (workerYearMode(mode)) {
                ZOA_DATE today{};
                ZOA_GetCurrentDate(&today);
                classifier.SetMinYear(today.year - 15);
                classifier.SetMaxYear(today.year);
            }
        } else {
            classifier.SetBuildShortNames(0);
            classifier.SetPreBuildCategories(0);
        }
        if (!classifier.DoClassify(m_report, mode, 1, nullptr)) return 0;
        if (classifier.GetCatCount() > 0) {
            const std::string space = std::string("Duplicate Disk Space Per ") + description;
            const std::string files = std::string("Number of Duplicates Per ") + description;
            if (!m_chartList->AddChart(mode, space.c_str(), m_report->GetDate(), m_report->GetTime(),
                                       m_report->GetHostName(), space.c_str(), classifier.GetCatReport(),
                                       description, ZOA_CHART_KIND_SPACE, "Duplicate Disk Space") ||
                !m_chartList->AddChart(mode, files.c_str(), m_report->GetDate(), m_report->GetTime(),
                                       m_report->GetHostName(), files.c_str(), classifier.GetCatReport(),
                                       description, ZOA_CHART_KIND_FILES, "Number Of Duplicates"))
                return 0;
        }
        if (AdvanceAndCheckStop(++done, total, !ownersLooked)) break;
    }
    return 1;
}
