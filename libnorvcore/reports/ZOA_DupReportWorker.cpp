/*
 * Runs report store jobs away from the caller: loading, adding, importing, exporting and deleting
 * reports, saving summaries and building charts. A request method puts its inputs in members and
 * calls StartMode; RunMode then picks the Do method for the mode, which reads those members back.
 * They are shared by all requests and set without a lock, so a new request must wait until the
 * running job has ended, and report objects passed in must outlive the job. Results come back
 * through the caller's objects, m_reportId and m_statusCode. In the loops shown here a stop
 * request ends the job early with result 1, while 0 means failure.
 */
#include "reports/ZOA_DupReportWorker.h"

#include "classifier/ZOA_DupClassifier.h"
#include "exporters/ZOA_DupReportSummary.h"
#include "exporters/ZOA_DupReporter.h"
#include "model/ZOA_DupReport.h"
#include "reports/ZOA_DupReportIndex.h"
#include "reports/ZOA_DupReportManager.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/text/ZOA_Time.h"
#include "zum/classify/ZOA_CatReport.h"
#include "zum/classify/ZOA_ChartList.h"

#include <cinttypes>
#include <string>

namespace {

// True for the three modes that sort files by a year; DoBuildChartList gives these a range of
// years before it classifies.
bool workerYearMode(uint32_t mode) {
    return mode == ZOA_CLS_MODE_CREATION_YEAR || mode == ZOA_CLS_MODE_MODIFICATION_YEAR ||
           mode == ZOA_CLS_MODE_ACCESS_YEAR;
}

} // namespace

// The index pointer is borrowed from the manager, so the manager must outlive the worker. A null
// manager is accepted here and gives a null index; loading and adding then fail with 0.
ZOA_DupReportWorker::ZOA_DupReportWorker(ZUM_Config* config, ZOA_DupConfigUser* userConfig,
                                         ZOA_ConfigObj* params, ZOA_DupReportManager* manager)
    : DupReportJob("ZOA_DupReportWorker", config, userConfig, params), m_manager(manager),
      m_index(manager ? manager->GetReportIndex() : nullptr) {}

// The job runs methods of this class on its members, so it has to be stopped before those members
// are destroyed.
ZOA_DupReportWorker::~ZOA_DupReportWorker() {
    StopAll();
}

// ---- Requests ----

int ZOA_DupReportWorker::LoadReport(uint32_t reportId, ZOA_DupReport* report) {
    // Inputs are set before StartMode, because the job may read them as soon as it starts.
    m_reportId.store(reportId);
    m_report = report;
    return StartMode(ZOA_WORKER_LOAD_REPORT);
}

int ZOA_DupReportWorker::LoadReportFile(const char* fileName, ZOA_DupReport* report) {
    // A null name becomes an empty string, so the job fails in Load with a normal error and the
    // log line still has a string to print.
    norv::CopyText(m_reportFile, fileName ? fileName : "");
    m_report = report;
    return StartMode(ZOA_WORKER_LOAD_REPORT_FILE);
}

int ZOA_DupReportWorker::AddReport(ZOA_DupCommand* command, ZOA_DupReport* report) {
    m_command = command;
    m_report = report;
    return StartMode(ZOA_WORKER_ADD_REPORT);
}

int ZOA_DupReportWorker::ExportReports(ZOA_List<ZOA_DupReportInfo*>* reports, uint32_t format,
                                       const char* directory) {
    // A refused request returns 0 here and no job is started.
    if (!SetDirectoryRequest("ZOA_DupReportWorker::ExportReports", reports, directory)) return 0;
    // DoSaveSummaryReport picks its writer by this same member, so the format belongs to the
    // latest request, whichever kind it was.
    m_reportFormat = format;
    return StartMode(ZOA_WORKER_EXPORT_REPORTS);
}

int ZOA_DupReportWorker::ImportReports(ZOA_List<uint32_t>* files) {
    if (!SetImportRequest("ZOA_DupReportWorker::ImportReports", files)) return 0;
    return StartMode(ZOA_WORKER_IMPORT_REPORTS);
}

int ZOA_DupReportWorker::DeleteReports(ZOA_List<ZOA_DupReportInfo*>* reports) {
    if (!SetListRequest("ZOA_DupReportWorker::DeleteReports", reports)) return 0;
    return StartMode(ZOA_WORKER_DELETE_REPORTS);
}

int ZOA_DupReportWorker::SaveSummaryReport(ZOA_List<ZOA_DupReportInfo*>* reports, const char* fileName,
                                           uint32_t format, uint32_t chartFlags, uint32_t days) {
    if (!SetSummaryRequest("ZOA_DupReportWorker::SaveSummaryReport", reports, fileName, format, chartFlags,
                           days))
        return 0;
    return StartMode(ZOA_WORKER_SAVE_SUMMARY);
}

int ZOA_DupReportWorker::ClassifyReports(ZOA_List<ZOA_DupReportInfo*>* reports, ZOA_DupClassifier* classifier,
                                         uint32_t clsMode) {
    if (!SetListRequest("ZOA_DupReportWorker::ClassifyReports", reports)) return 0;
    m_classifier = classifier;
    m_clsMode = clsMode;
    return StartMode(ZOA_WORKER_CLASSIFY_REPORTS);
}

int ZOA_DupReportWorker::SearchFiles(ZOA_List<ZOA_DupReportInfo*>* reports, ZOA_SearchCommand* command,
                                     ZOA_SearchReport* searchReport) {
    if (!SetSearchRequest("ZOA_DupReportWorker::SearchFiles", reports, command, searchReport)) return 0;
    return StartMode(ZOA_WORKER_SEARCH_FILES);
}

int ZOA_DupReportWorker::LoadUsers(ZOA_DupReport* report) {
    SetUsersRequest(report);
    return StartMode(ZOA_WORKER_LOAD_USERS);
}

int ZOA_DupReportWorker::BuildChartList(ZOA_DupReport* report, ZOA_List<uint32_t>* modes,
                                        ZOA_ChartList* chartList) {
    SetUsersRequest(report);
    // Neither list is checked here. DoBuildChartList tests both, so a null one shows up as a
    // failed job and not as a refused request.
    m_clsModeList = modes;
    m_chartList = chartList;
    return StartMode(ZOA_WORKER_BUILD_CHART_LIST);
}

// ---- Thread ----

int ZOA_DupReportWorker::RunMode(uint32_t mode) {
    switch (mode) {
    case ZOA_WORKER_LOAD_REPORT:
        return DoLoadReport();
    case ZOA_WORKER_EXPORT_REPORTS:
        return DoExportReports();
    case ZOA_WORKER_IMPORT_REPORTS:
        return DoImportReports();
    case ZOA_WORKER_DELETE_REPORTS:
        return DoDeleteReports();
    case ZOA_WORKER_SAVE_SUMMARY:
        return DoSaveSummaryReport();
    case ZOA_WORKER_CLASSIFY_REPORTS:
        return DoClassifyReports();
    case ZOA_WORKER_SEARCH_FILES:
        return DoSearchFiles();
    case ZOA_WORKER_LOAD_USERS:
        return DoLoadUsers();
    case ZOA_WORKER_LOAD_REPORT_FILE:
        return DoLoadReportFile();
    case ZOA_WORKER_ADD_REPORT:
        return DoAddReport();
    case ZOA_WORKER_BUILD_CHART_LIST:
        return DoBuildChartList();
    default:
        // The cast through int32_t prints the mode as a signed number: 4294967295 appears as -1.
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportWorker::ThreadFunc: unsupported process mode - %ld",
                   static_cast<long>(static_cast<int32_t>(mode)));
        return 0;
    }
}

// Loads one stored report for the list jobs; method is the name put in front of the log line. No
// progress object is passed, as the list jobs count whole reports themselves.
int ZOA_DupReportWorker::LoadListed(uint32_t reportId, ZOA_DupReport* report, const char* method) {
    if (!m_manager || !m_manager->LoadReport(ZOA_REPORTS_LOCAL, reportId, report, nullptr)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "%s: cannot load report - %" PRIu32, method, reportId);
        return 0;
    }
    return 1;
}

// ---- Single reports ----

int ZOA_DupReportWorker::DoLoadReport() {
    SetStatusString("Loading Dupicate Files Report ...");
    const uint32_t reportId = m_reportId.load();
    // The worker passes itself as the progress object, so the load of this single report drives
    // the job's own progress.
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
    // A null report skips Load and leaves the error at 0, so a failed job with status code 0 is
    // possible.
    const int loaded = m_report && m_report->Load(m_reportFile, this, 1, &error);
    // Stored before the result is tested, so that the code is there for the caller after a failure
    // as well.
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
    // Adding also applies the manager's limit on stored reports, so older reports may vanish from
    // the index during this job. Header pointers taken from the index earlier should not be used
    // after it.
    if (!m_manager || !m_manager->AddReport(m_command, m_report, &reportId, this)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportWorker::DoAddReport: Cannot add report");
        return 0;
    }
    // The new id is published after success only; after a failure m_reportId keeps its earlier
    // value.
    m_reportId.store(reportId);
    return 1;
}

// ---- Report lists ----

int ZOA_DupReportWorker::DoExportReports() {
    // One report object serves the whole list, and each pass loads the next report into it.
    ZOA_DupReport report(m_config, m_userConfig, m_params);
    const uint32_t total = m_reportList->Count();
    uint32_t done = 0;
    for (ZOA_ListItem<ZOA_DupReportInfo*>& item : *m_reportList) {
        const uint32_t reportId = item.GetData()->GetReportId();
        // done counts finished reports, hence the + 1: with three reports the texts run from "1 of
        // 3" to "3 of 3".
        SetStatusString("Please Wait, Exporting Report %" PRIu32 " of %" PRIu32 " ...", done + 1, total);
        // A report that cannot be loaded ends the export; files written for earlier reports stay
        // in the directory.
        if (!LoadListed(reportId, &report, "ZOA_DupReportWorker::DoExportReports")) return 0;
        uint32_t error = 0;
        if (m_reportFormat == ZOA_REPORT_FORMAT_NATIVE) {
            const std::string path = ExportPath(m_reportsDir, reportId, "kvr");
            // Unlike an export to another format, a failed native save ends the whole job.
            if (!report.Save(path.c_str(), nullptr, &error)) {
                ZOA_REPORT(ZOA_LEVEL_ERROR,
                           "ZOA_DupReportWorker::DoExportReports: cannot save report file - %s",
                           path.c_str());
                return 0;
            }
        } else {
            // The format is looked up inside the loop, so an unsupported one is noticed at the
            // first report, after its load. With an empty list it goes unnoticed and the job
            // returns 1.
            const char* extension = ExportExtension(m_reportFormat);
            if (!extension) {
                ZOA_REPORT(ZOA_LEVEL_ERROR,
                           "ZOA_DupReportWorker::DoExportReports: invalid report format - %" PRIu32,
                           m_reportFormat);
                return 0;
            }
            // A failed export is the exporter's to report; the others still go.
            report.Export(ExportPath(m_reportsDir, reportId, extension).c_str(), m_reportFormat,
                          ZOA_REPORT_MODE_FULL, &error);
        }
        // The stop is checked after a report is finished, so no export is cut off halfway by it.
        // The count is raised first: after the second of four reports the call gets 2 and 4.
        if (AdvanceAndCheckStop(++done, total)) return 1;
    }
    return 1;
}

int ZOA_DupReportWorker::DoImportReports() {
    ZOA_DupReport report(m_config, m_userConfig, m_params);
    const uint32_t total = m_fileList->Count();
    uint32_t done = 0;
    for (ZOA_ListItem<uint32_t>& item : *m_fileList) {
        // The path travels as the item's name; the item's number is not used. A null name becomes
        // an empty string for Load and the log.
        const char* path = item.GetName() ? item.GetName() : "";
        SetStatusString("Please Wait, Importing Report %" PRIu32 " of %" PRIu32 " ...", done + 1, total);
        uint32_t error = 0;
        const int loaded = report.Load(path, nullptr, 1, &error);
        // Overwritten for each file, so after the job it holds the code of the last file tried. A
        // file that does not load is passed over and still counts as done.
        m_statusCode.store(error);
        if (loaded) {
            uint32_t reportId = ZOA_NO_ID;
            int stored = 0;
            {
                // The index is used directly here, so the manager's lock must be held. The inner
                // block releases it before AddReportEx: the manager guards its index with this
                // same std::mutex, which a thread cannot lock twice.
                auto lock = m_manager->LockIndex();
                stored = m_index->IsReportExists(ZOA_REPORTS_LOCAL, &report, &reportId);
            }
            // A report the store already has is skipped without an error. A new one is saved as
            // the store's own copy, and AddReportEx applies no retention, so a large import does
            // not push out older reports while it runs.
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
        // Stepping on before the deletion keeps the loop from reading the item afterwards, as a
        // range-based for would do.
        item = item->GetNext();
        SetStatusString("Please Wait, Deleting Report %" PRIu32 " of %" PRIu32 " ...", done + 1, total);
        // The index is saved with every deletion, before the report's file is removed. If the job
        // stops or fails midway, the saved index already lacks the reports deleted so far.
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

// Builds the messages for one format and hands them to the shared summary code. The first three
// entries are just the method name, while the fourth is a complete message: the caller's finish
// text, or the method name plus the standard closing text when finish is null. The writer is owned
// here and is freed after the save returns.
int ZOA_DupReportWorker::DoSaveSummaryReportAs(uint32_t format, const char* name, const char* finish) {
    const std::string method = Method((std::string("DoSaveSummaryReport") + name).c_str());
    std::unique_ptr<ZOA_DupReportSummary> writer = NewSummaryWriter(format);
    const std::string end = finish ? std::string(finish) : method + ": cannot close summary report file";
    return DoSaveSummaryReportWith(writer.get(), {method, method, method, end});
}

int ZOA_DupReportWorker::DoSaveSummaryReportHtml() {
    // The finish text is passed whole, so its prefix does not follow the method name as the
    // default text does; a search of the messages for the method name will not find it.
    return DoSaveSummaryReportAs(
        ZOA_REPORT_FORMAT_HTML, "Html",
        "ZOA_ClsReportLoader::DoSaveSummaryReport: cannot close summary report file");
}

int ZOA_DupReportWorker::DoSaveSummaryReportText() {
    return DoSaveSummaryReportAs(ZOA_REPORT_FORMAT_TEXT, "Text", nullptr);
}

int ZOA_DupReportWorker::DoSaveSummaryReportCsv() {
    return DoSaveSummaryReportAs(ZOA_REPORT_FORMAT_CSV, "Csv", nullptr);
}

int ZOA_DupReportWorker::DoSaveSummaryReportXml() {
    return DoSaveSummaryReportAs(ZOA_REPORT_FORMAT_XML, "Xml", nullptr);
}

int ZOA_DupReportWorker::DoSaveSummaryReportPdf() {
    return DoSaveSummaryReportAs(ZOA_REPORT_FORMAT_PDF, "Pdf",
                                 "ZOA_ClsReportLoader::DoSaveSummaryReport: cannot save summary report file");
}

int ZOA_DupReportWorker::DoSaveSummaryReportExcel() {
    return DoSaveSummaryReportAs(ZOA_REPORT_FORMAT_EXCEL, "Excel", nullptr);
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
    // Read after the null check above, and set before the classifying starts so that the totals
    // are known for the whole job.
    m_totalFiles.store(m_report->GetTotalFiles());
    m_totalSpace.store(m_report->GetTotalSpace());
    if (!classifier.Init()) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_ClsReportWorker::DoBuildChartList: cannot init classifier");
        return 0;
    }
    const uint32_t total = m_clsModeList->Count();
    uint32_t done = 0;
    // Once set it stays set, and it turns off the last argument of AdvanceAndCheckStop. If the
    // user mode is second of three and needs a lookup, the calls get true, false, false.
    bool ownersLooked = false;
    for (ZOA_ListItem<uint32_t>& item : *m_clsModeList) {
        const uint32_t mode = item.GetData();
        // One classifier serves all modes, so the categories of the previous mode must go before
        // the next one is counted.
        classifier.ClearAll();
        // Owners are looked up only when the report does not already show users. If the lookup
        // gives 0, the loop ends but the job still returns 1, and the charts added before it
        // remain.
        if (mode == ZOA_CLS_MODE_USER && !m_report->GetShowUsers()) {
            SetStatusStringEx("Scanning Files User Names");
            ownersLooked = true;
            if (!LookUpOwners(m_report)) break;
        }
        const char* description = ZUM_GetClsModeDescription(mode);
        SetStatusStringEx("Classifying Files By %s", description);
        if (ZUM_GetClsModeChartType(mode) == ZOA_CLS_CHART_BARS) {
            // Both switches are set in either branch, so the choice made for a bar chart does not
            // carry over to the next mode.
            classifier.SetBuildShortNames(1);
            classifier.SetPreBuildCategories(1);
            if (workerYearMode(mode)) {
                ZOA_DATE today{};
                ZOA_GetCurrentDate(&today);
                // The limits are taken from today's date on each pass: in 2024 they are 2009 and
                // 2024.
                classifier.SetMinYear(today.year - 15);
                classifier.SetMaxYear(today.year);
            }
        } else {
            classifier.SetBuildShortNames(0);
            classifier.SetPreBuildCategories(0);
        }
        if (!classifier.DoClassify(m_report, mode, 1, nullptr)) return 0;
        // A mode that yields no categories adds no chart, but it still counts as done below.
        if (classifier.GetCatCount() > 0) {
            const std::string space = std::string("Duplicate Disk Space Per ") + description;
            const std::string files = std::string("Number of Duplicates Per ") + description;
            // One classification feeds two charts, disk space first and then number of files. If
            // the first cannot be added the second is not tried; if the second fails, the first
            // stays in the list although the job returns 0.
            if (!m_chartList->AddChart(mode, space.c_str(), m_report->GetDate(), m_report->GetTime(),
                                       m_report->GetHostName(), space.c_str(), classifier.GetCatReport(),
                                       description, ZOA_CHART_KIND_SPACE, "Duplicate Disk Space") ||
                !m_chartList->AddChart(mode, files.c_str(), m_report->GetDate(), m_report->GetTime(),
                                       m_report->GetHostName(), files.c_str(), classifier.GetCatReport(),
                                       description, ZOA_CHART_KIND_FILES, "Number Of Duplicates"))
                return 0;
        }
        // Leaving the loop on a stop still returns 1, with the charts of the finished modes in the
        // list.
        if (AdvanceAndCheckStop(++done, total, !ownersLooked)) break;
    }
    return 1;
}
