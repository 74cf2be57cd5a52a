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

#include "reports/DupReportJob.h"

class ZOA_NorvaleInterface;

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

class ZOA_DupReportLoader : public norv::DupReportJob {
public:
    // The four pointers are kept, not owned; the client may be null when only LoadUsers is used.
    ZOA_DupReportLoader(ZUM_Config* config, ZOA_DupConfigUser* userConfig, ZOA_ConfigObj* params,
                        ZOA_NorvaleInterface* client);
    // Stops and joins a running operation.
    ~ZOA_DupReportLoader() override;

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

protected:
    int RunMode(uint32_t mode) override;
    // Fetches the report into a private temporary file, loads it and deletes the file.
    int LoadListed(uint32_t reportId, ZOA_DupReport* report, const char* method) override;
    int CanLoadListed(const char* failure) override;

    int DoDownloadReport();
    int DoExportReports();
    int DoImportReports();
    int DoDeleteReports();
    int DoSaveSummaryReport();
    int DoArchiveReports();

private:
    // Asks for the report's file name and copies it to local (method names the operation in the
    // messages); error receives the transport's code. Without overwrite a file already at local
    // stays as it is and fails the fetch (EEXIST). 0 (reported) on either failure.
    int FetchReport(uint32_t reportId, const std::string& local, uint32_t* error, const char* method,
                    ZOA_ProgressObj* progress, int overwrite);
    // "<temporary directory>/<process id>_<report id>.<extension>"; "" (reported) without one.
    std::string TempReportPath(uint32_t reportId, const char* extension, const char* text);

    ZOA_NorvaleInterface* m_client;
    uint32_t m_reportId = ZOA_NO_ID;
};
