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

#include "reports/DupOwnerLookup.h"
#include "zoa/core/ZOA_List.h"
#include "zoa/core/ZOA_ProgressObj.h"
#include "zoa/core/ZOA_Types.h"
#include "zoa/threads/ZOA_SmpLoader.h"
#include "zoa/threads/ZOA_ThreadObj.h"

#include <atomic>
#include <mutex>

class ZOA_ChartList;
class ZOA_ConfigObj;
class ZOA_DupClassifier;
class ZOA_DupCommand;
class ZOA_DupConfigUser;
class ZOA_DupReport;
class ZOA_DupReportIndex;
class ZOA_DupReportInfo;
class ZOA_DupReportManager;
class ZOA_DupReportSummary;
class ZOA_SearchCommand;
class ZOA_SearchReport;
class ZUM_Config;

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

class ZOA_DupReportWorker : public ZOA_ProgressObj, public ZOA_ThreadObj {
public:
    // The four pointers are kept, not owned; the report index is the manager's.
    ZOA_DupReportWorker(ZUM_Config* config, ZOA_DupConfigUser* userConfig, ZOA_ConfigObj* params,
                        ZOA_DupReportManager* manager);
    // Stops and joins a running operation.
    ~ZOA_DupReportWorker() override;
    ZOA_DupReportWorker(const ZOA_DupReportWorker&) = delete;
    ZOA_DupReportWorker& operator=(const ZOA_DupReportWorker&) = delete;

    // ---- Progress interface ----
    uint32_t GetProgress() override { return m_progress.load(); }
    void SetProgress(uint32_t progress) override { m_progress.store(progress); }
    uint32_t GetProcessStatus() override { return m_processStatus.load(); }
    void SetProcessStatus(uint32_t status) override { m_processStatus.store(status); }
    // Copies for the calling thread, good until that thread asks again.
    const char* GetStatusString() override;
    const char* GetStatusStringEx() override;
    // printf into the status texts (callers may set their own before a request); never pass
    // outside text as the format. 1. The progress interface's own SetStatusString is left doing
    // nothing: only the worker's owner sets its texts.
    int SetStatusString(const char* format, ...) __attribute__((format(printf, 2, 3)));
    int SetStatusStringEx(const char* format, ...) __attribute__((format(printf, 2, 3)));
    uint64_t GetStartTime() override { return m_startTime.load(); }
    uint32_t GetTotalFiles() override { return m_totalFiles.load(); }
    uint64_t GetTotalSpace() override { return m_totalSpace.load(); }
    uint32_t GetDoneFiles() const { return m_doneFiles.load(); }
    uint32_t GetRepStatus() override { return norv::RepStatusStrict(GetProcessStatus()); }
    void Destroy() override { delete this; }

    uint32_t GetStatusCode() const { return m_statusCode.load(); }
    void SetStatusCode(uint32_t code) { m_statusCode.store(code); }
    // The id of the report stored by the last AddReport.
    uint32_t GetReportId() const { return m_reportId.load(); }
    uint32_t GetProcessMode() const { return m_processMode; }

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

    // Stops and joins a running thread, then sets the status to idle. 1.
    int StopAll();
    // The pool's task: looks up the owners of the set the task carries. 1.
    int LoadUsersProcessCallback(tagZOA_SMP_TASK* task);

protected:
    int StartProcess();
    uint32_t ThreadFunc() override;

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
    int DoClassifyReports();
    int DoSearchFiles();
    int DoLoadUsers();
    int DoLoadUsersDirect();
    int DoLoadUsersSMP();
    int DoBuildChartList();

private:
    // The checks of a request: a list with at least one item, a directory that exists.
    static bool ValidList(const ZOA_List<ZOA_DupReportInfo*>* list) { return list && list->Count() > 0; }
    // The summary with the writer of the format; method names the operation in the messages.
    int DoSaveSummaryReportWith(ZOA_DupReportSummary* writer, const char* method, const char* endText);
    // Progress of n items of total, then a wait of up to 100 ms on the stop event: true when a stop
    // was asked for.
    bool AdvanceAndCheckStop(uint32_t done, uint32_t total, bool setProgress = true);
    // The owner lookup of a report other than Report (classification).
    int LookUpOwners(ZOA_DupReport* report);
    // Runs the file finder on one loaded report; adds its process time to *processTime. 0 when the
    // finder does not start.
    int SearchOneReport(ZOA_DupReport* report, uint64_t* processTime);

    ZUM_Config* m_config;
    ZOA_DupConfigUser* m_userConfig;
    ZOA_ConfigObj* m_params;
    ZOA_DupReportManager* m_manager;
    ZOA_DupReportIndex* m_index;

    std::atomic<uint32_t> m_progress{0};
    std::atomic<uint32_t> m_processStatus{ZOA_STATUS_IDLE};
    std::atomic<uint32_t> m_statusCode{0};
    std::atomic<uint64_t> m_startTime{0};
    std::atomic<uint32_t> m_totalFiles{0};
    std::atomic<uint64_t> m_totalSpace{0};
    std::atomic<uint32_t> m_doneFiles{0};
    std::atomic<uint32_t> m_reportId{ZOA_NO_ID};
    mutable std::mutex m_textLock;
    char m_statusString[ZOA_MAX_NAME] = "Operation In Progress, Please Wait ...";
    char m_statusStringEx[ZOA_MAX_NAME] = {};

    // The request, written before the thread starts and read by it.
    uint32_t m_processMode = ZOA_NO_ID;
    ZOA_DupCommand* m_command = nullptr;
    char m_reportsDir[ZOA_MAX_PATH] = {};
    char m_reportFile[ZOA_MAX_PATH] = {};
    uint32_t m_reportFormat = 0;
    uint32_t m_chartFlags = 0;
    uint32_t m_historyDays = 30;
    ZOA_List<ZOA_DupReportInfo*>* m_reportList = nullptr;
    ZOA_List<uint32_t>* m_fileList = nullptr;
    ZOA_DupReport* m_report = nullptr;
    ZOA_DupClassifier* m_classifier = nullptr;
    uint32_t m_clsMode = 0;
    ZOA_SearchCommand* m_searchCommand = nullptr;
    ZOA_SearchReport* m_searchReport = nullptr;
    ZOA_ChartList* m_chartList = nullptr;
    ZOA_List<uint32_t>* m_clsModeList = nullptr;
    void SetStatusText(const char* text);

    // Whether a stop ended the operation (a stopped summary is a failure).
    bool m_stopped = false;

    norv::DupOwnerLookup m_owners{"ZOA_DupReportWorker", &m_totalFiles, &m_doneFiles, &m_progress};
};
