// Runs one long operation on the local report store (ZOA_DupReportManager) on a thread of its own
// while a dialog or the desktop polls its progress: load a stored report or a report file, store a
// finished report, export, import or delete stored reports, write a summary report over several of
// them, classify their duplicates together, search files inside several of them, look up the
// owners of a report's files, and build the category charts of one report.
//
//   ZOA_DupReportWorker worker(config, user, params, manager);
//   worker.SaveSummaryReport(&headers, "/x/summary.pdf", 6, flags, 30);
//   while (worker.GetProcessStatus() == 11) ...   // progress, status texts, totals
//   worker.StopAll();                             // back to idle (10) before the next request
//
// Status 10 idle, 11 running, then 1 done or 0 failed (with the text "Operation Failed" and the
// reason logged). A stop (StopAll, or the thread's stop event) ends the loops with success and
// what was done so far, except a summary report: a stopped summary writes no file and fails.
//
// Threads: the caller's objects (lists, reports, classifier, search command and report, chart
// list) must stay alive and unchanged while the status is 11. The fields other threads poll are
// atomics or texts copied under a lock. The manager is used from the worker's thread during an
// operation; the caller does not change the store through it meanwhile. The owner lookup may run
// on a pool (DupOwnerLookup.h).
#pragma once

#include "reports/DupReportJob.h"

class ZOA_ChartList;
class ZOA_DupCommand;
class ZOA_DupReportIndex;
class ZOA_DupReportManager;

// Process modes of the worker.
inline constexpr uint32_t ZOA_WORKER_LOAD_REPORT = 0;
inline constexpr uint32_t ZOA_WORKER_EXPORT_REPORTS = 1;
inline constexpr uint32_t ZOA_WORKER_IMPORT_REPORTS = 2;
inline constexpr uint32_t ZOA_WORKER_DELETE_REPORTS = 3;
inline constexpr uint32_t ZOA_WORKER_SAVE_SUMMARY = 4;
inline constexpr uint32_t ZOA_WORKER_CLASSIFY_REPORTS = 5;
inline constexpr uint32_t ZOA_WORKER_SEARCH_FILES = 6;
inline constexpr uint32_t ZOA_WORKER_LOAD_USERS = 7;
inline constexpr uint32_t ZOA_WORKER_LOAD_REPORT_FILE = 8;
inline constexpr uint32_t ZOA_WORKER_ADD_REPORT = 9;
inline constexpr uint32_t ZOA_WORKER_BUILD_CHART_LIST = 10;

class ZOA_DupReportWorker : public norv::DupReportJob {
public:
    // The four pointers are kept, not owned; the report index is the manager's.
    ZOA_DupReportWorker(ZUM_Config* config, ZOA_DupConfigUser* userConfig, ZOA_ConfigObj* params,
                        ZOA_DupReportManager* manager);
    // Stops and joins a running operation.
    ~ZOA_DupReportWorker() override;

    uint64_t GetStartTime() override { return m_startTime.load(); }
    uint32_t GetTotalFiles() override { return m_totalFiles.load(); }
    uint64_t GetTotalSpace() override { return m_totalSpace.load(); }
    // The id of the report stored by the last AddReport.
    uint32_t GetReportId() const { return m_reportId.load(); }

    // ---- Requests: store the arguments and start the thread; 1 when it started ----
    int LoadReport(uint32_t reportId, ZOA_DupReport* report);
    int LoadReportFile(const char* fileName, ZOA_DupReport* report);
    int AddReport(ZOA_DupCommand* command, ZOA_DupReport* report);
    int ExportReports(ZOA_List<ZOA_DupReportInfo*>* reports, uint32_t format, const char* directory);
    // Item names are the paths of native report files.
    int ImportReports(ZOA_List<uint32_t>* files);
    int DeleteReports(ZOA_List<ZOA_DupReportInfo*>* reports);
    int SaveSummaryReport(ZOA_List<ZOA_DupReportInfo*>* reports, const char* fileName, uint32_t format,
                          uint32_t chartFlags, uint32_t days);
    int ClassifyReports(ZOA_List<ZOA_DupReportInfo*>* reports, ZOA_DupClassifier* classifier,
                        uint32_t clsMode);
    // The hits of all listed reports go to searchReport, whose figures are stored at the end (also
    // after a stop); the reports' inputs are added to the command's.
    int SearchFiles(ZOA_List<ZOA_DupReportInfo*>* reports, ZOA_SearchCommand* command,
                    ZOA_SearchReport* searchReport);
    int LoadUsers(ZOA_DupReport* report);
    // Each item's element is a classification mode; the charts go to chartList.
    int BuildChartList(ZOA_DupReport* report, ZOA_List<uint32_t>* modes, ZOA_ChartList* chartList);

protected:
    int RunMode(uint32_t mode) override;
    int LoadListed(uint32_t reportId, ZOA_DupReport* report, const char* method) override;

    int DoLoadReport();
    int DoLoadReportFile();
    int DoAddReport();
    int DoExportReports();
    int DoImportReports();
    int DoDeleteReports();
    int DoSaveSummaryReport();
    int DoSaveSummaryReportHtml();
    int DoSaveSummaryReportText();
    int DoSaveSummaryReportCsv();
    int DoSaveSummaryReportXml();
    int DoSaveSummaryReportPdf();
    int DoSaveSummaryReportExcel();
    int DoBuildChartList();

private:
    // The summary in one format; name ends the method's name ("Html"), finish is the writer's end
    // failure.
    int DoSaveSummaryReportAs(uint32_t format, const char* name, const char* finish);

    ZOA_DupReportManager* m_manager;
    ZOA_DupReportIndex* m_index;
    std::atomic<uint32_t> m_reportId{ZOA_NO_ID};
    ZOA_DupCommand* m_command = nullptr;
    ZOA_ChartList* m_chartList = nullptr;
    ZOA_List<uint32_t>* m_clsModeList = nullptr;
};
