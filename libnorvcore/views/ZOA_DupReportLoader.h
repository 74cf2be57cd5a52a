// Runs one long operation on the stored reports of a remote server, on a thread of its own, while
// the caller polls its progress: download one report, export reports to a directory, import report
// files, delete reports, archive them (download, then delete on the server), write a summary report
// over several of them, classify their duplicates together, search files inside them, and look up
// the owners of a report's files (mode 8, which needs no server).
//
//   ZOA_DupReportLoader loader(config, user, params, client);
//   loader.ArchiveReports(&headers, "/archive");
//   while (loader.GetProcessStatus() == 11) ...   // progress and status text
//   loader.StopAll();                             // back to idle (10) before the next request
//
// The server is reached only through the client: a report is fetched by asking for its file name
// and copying the file over the client's transport into a local file (a private temporary one, or
// the target directory for export and archive). Status 10 idle, 11 running, then 1 done or 0 failed
// (the reason logged). A stop ends the loops with success and what was done so far, except a
// summary report: a stopped summary writes no file and fails.
//
// Archive deletes a report on the server only after its file arrived complete (renamed into place
// by the transport, synced, and loadable here); a failed download never deletes a file it did not
// write.
//
// Threads: the caller's objects (lists, reports, classifier, search command and report) must stay
// alive and unchanged while the status is 11, and the caller must not use the same client for other
// requests meanwhile. The polled fields are atomics or texts copied under a lock.
#pragma once

#include "reports/DupOwnerLookup.h"
#include "zoa/core/ZOA_List.h"
#include "zoa/core/ZOA_ProgressObj.h"
#include "zoa/core/ZOA_Types.h"
#include "zoa/threads/ZOA_SmpLoader.h"
#include "zoa/threads/ZOA_ThreadObj.h"

#include <atomic>
#include <mutex>
#include <string>

class ZOA_ConfigObj;
class ZOA_DupClassifier;
class ZOA_DupConfigUser;
class ZOA_DupReport;
class ZOA_DupReportInfo;
class ZOA_DupReportSummary;
class ZOA_NorvaleInterface;
class ZOA_SearchCommand;
class ZOA_SearchReport;
class ZOA_SearchRuleList;
class ZUM_Config;

// Process modes of the loader.
inline constexpr uint32_t ZOA_LOADER_DOWNLOAD_REPORT = 0;
inline constexpr uint32_t ZOA_LOADER_EXPORT_REPORTS = 1;
inline constexpr uint32_t ZOA_LOADER_IMPORT_REPORTS = 2;
inline constexpr uint32_t ZOA_LOADER_DELETE_REPORTS = 3;
inline constexpr uint32_t ZOA_LOADER_SAVE_SUMMARY = 4;
inline constexpr uint32_t ZOA_LOADER_CLASSIFY_REPORTS = 6;
inline constexpr uint32_t ZOA_LOADER_SEARCH_FILES = 7;
inline constexpr uint32_t ZOA_LOADER_LOAD_USERS = 8;
inline constexpr uint32_t ZOA_LOADER_ARCHIVE_REPORTS = 9;

class ZOA_DupReportLoader : public ZOA_ProgressObj, public ZOA_ThreadObj {
public:
    // The four pointers are kept, not owned; the client may be null when only LoadUsers is used.
    ZOA_DupReportLoader(ZUM_Config* config, ZOA_DupConfigUser* userConfig, ZOA_ConfigObj* params,
                        ZOA_NorvaleInterface* client);
    // Stops and joins a running operation.
    ~ZOA_DupReportLoader() override;
    ZOA_DupReportLoader(const ZOA_DupReportLoader&) = delete;
    ZOA_DupReportLoader& operator=(const ZOA_DupReportLoader&) = delete;

    // ---- Progress interface ----
    uint32_t GetProgress() override { return m_progress.load(); }
    void SetProgress(uint32_t progress) override { m_progress.store(progress); }
    uint32_t GetProcessStatus() override { return m_processStatus.load(); }
    void SetProcessStatus(uint32_t status) override { m_processStatus.store(status); }
    // A copy for the calling thread, good until that thread asks again.
    const char* GetStatusString() override;
    // printf into the status text (callers may set their own before a request); never pass outside
    // text as the format. 1.
    int SetStatusString(const char* format, ...) __attribute__((format(printf, 2, 3)));
    uint32_t GetRepStatus() override { return norv::RepStatusStrict(GetProcessStatus()); }
    void Destroy() override { delete this; }

    uint32_t GetStatusCode() const { return m_statusCode.load(); }
    void SetStatusCode(uint32_t code) { m_statusCode.store(code); }
    uint32_t GetDoneFiles() const { return m_doneFiles.load(); }
    uint32_t GetProcessMode() const { return m_processMode; }

    // ---- Requests: store the arguments and start the thread; 1 when it started ----
    int DownloadReport(uint32_t reportId, ZOA_DupReport* report);
    int ExportReports(ZOA_List<ZOA_DupReportInfo*>* reports, uint32_t format, const char* directory);
    // Item names are the paths of native report files.
    int ImportReports(ZOA_List<uint32_t>* files);
    int DeleteReports(ZOA_List<ZOA_DupReportInfo*>* reports);
    int SaveSummaryReport(ZOA_List<ZOA_DupReportInfo*>* reports, const char* fileName, uint32_t format,
                          uint32_t chartFlags, uint32_t days);
    int ClassifyReports(ZOA_List<ZOA_DupReportInfo*>* reports, ZOA_DupClassifier* classifier,
                        uint32_t clsMode, ZOA_SearchRuleList* rules);
    int SearchFiles(ZOA_List<ZOA_DupReportInfo*>* reports, ZOA_SearchCommand* command,
                    ZOA_SearchReport* searchReport);
    int LoadUsers(ZOA_DupReport* report);
    int ArchiveReports(ZOA_List<ZOA_DupReportInfo*>* reports, const char* directory);

    // Stops and joins a running thread, then sets the status to idle. 1.
    int StopAll();
    // The pool's task: looks up the owners of the set the task carries. 1.
    int LoadUsersProcessCallback(tagZOA_SMP_TASK* task);

protected:
    int StartProcess();
    uint32_t ThreadFunc() override;

    int DoDownloadReport();
    int DoExportReports();
    int DoImportReports();
    int DoDeleteReports();
    int DoSaveSummaryReport();
    int DoClassifyReports();
    int DoSearchFiles();
    int DoLoadUsers();
    int DoLoadUsersDirect();
    int DoLoadUsersSMP();
    int DoArchiveReports();

private:
    static bool ValidList(const ZOA_List<ZOA_DupReportInfo*>* list) { return list && list->Count() > 0; }
    static bool ValidDirectory(const char* directory);
    void SetStatusText(const char* text);
    // Progress of n items of total, then a wait of up to 100 ms on the stop event: true when a
    // stop was asked for.
    bool AdvanceAndCheckStop(uint32_t done, uint32_t total, bool setProgress = true);
    // Asks for the report's file name and copies it to local (method names the operation in the
    // messages); error receives the transport's code. 0 (reported) on either failure.
    int FetchReport(uint32_t reportId, const std::string& local, uint32_t* error, const char* method,
                    ZOA_ProgressObj* progress);
    // "<temporary directory>/<process id>_<report id>.<extension>"; "" (reported) without one.
    std::string TempReportPath(uint32_t reportId, const char* extension, const char* text);
    int DoSaveSummaryReportWith(ZOA_DupReportSummary* writer, const char* method, const char* endText);
    int SearchOneReport(ZOA_DupReport* report, uint64_t* processTime);
    int LookUpOwners(ZOA_DupReport* report);

    ZUM_Config* m_config;
    ZOA_DupConfigUser* m_userConfig;
    ZOA_ConfigObj* m_params;
    ZOA_NorvaleInterface* m_client;

    std::atomic<uint32_t> m_progress{0};
    std::atomic<uint32_t> m_processStatus{ZOA_STATUS_IDLE};
    std::atomic<uint32_t> m_statusCode{0};
    std::atomic<uint32_t> m_totalFiles{0};
    std::atomic<uint32_t> m_doneFiles{0};
    mutable std::mutex m_textLock;
    char m_statusString[ZOA_MAX_NAME] = "Operation In Progress, Please Wait ...";

    // The request, written before the thread starts and read by it.
    uint32_t m_processMode = ZOA_NO_ID;
    uint32_t m_reportId = ZOA_NO_ID;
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
    ZOA_SearchRuleList* m_ruleList = nullptr;

    bool m_stopped = false;
    norv::DupOwnerLookup m_owners{"ZOA_DupReportLoader", &m_totalFiles, &m_doneFiles, &m_progress};
};
