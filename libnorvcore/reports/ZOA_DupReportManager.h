// The local report store: the reports directory with one native report file per stored report
// ("report_NNNNNN.kvr", NNNNNN the report id) and its index (ZOA_DupReportIndex), plus reads and
// deletes of the reports of the SQL report database. It adds finished reports and keeps at most
// MaxReportsInDatabase of them (the oldest go), imports report files, loads, caches and deletes
// reports, and keeps one display state per report for the results views.
//
// Threads: the desktop's GUI thread, the report worker and the server host call it at once. One
// lock guards the index, the caches and the displays; report files are written and read outside
// it. Reports are held by shared ownership:
//   - GetReport with a std::shared_ptr gives a report that lives as long as anyone holds it;
//   - GetReport with a raw pointer gives a report that the manager keeps for the caller until
//     UnloadReport, DeleteReport, DeleteAllReports or ClearAll of it; a later GetReport never
//     frees it (it only leaves the cache of the two most recent reports);
//   - GetReportIndex and the raw GetReportInfo hand out the index itself: hold LockIndex() while
//     using them on a thread where another may change the store.
//
// Files: a new report claims its file name exclusively (O_EXCL) before writing it; a taken name
// (a report file the index lost) is skipped, never overwritten. Only files the index names, with
// the store's own name for their id, in the reports directory, are ever deleted: an imported
// report's file stays where the user keeps it. Retention never deletes the report just added.
#pragma once

#include "reports/ZOA_DupReportIndex.h"
#include "zoa/core/ZOA_List.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class ZOA_ConfigObj;
class ZOA_DupCommand;
class ZOA_DupConfigUser;
class ZOA_DupReport;
class ZOA_DupReportDisplay;
class ZOA_ProgressObj;
class ZOA_SqlManager;
class ZUM_Config;

// Reports a cache keeps per reports mode.
inline constexpr size_t ZOA_REPORT_CACHE_SIZE = 2;

class ZOA_DupReportManager : public ZOA_List<ZOA_DupReportInfo*> {
public:
    // The three pointers are kept, not owned.
    ZOA_DupReportManager(ZUM_Config* config, ZOA_DupConfigUser* userConfig, ZOA_ConfigObj* params);
    // Frees what the manager holds without saving the index.
    ~ZOA_DupReportManager() override;
    ZOA_DupReportManager(const ZOA_DupReportManager&) = delete;
    ZOA_DupReportManager& operator=(const ZOA_DupReportManager&) = delete;

    // Creates the reports directory when missing and loads the index.
    int Init();

    // Saves the report as a new stored report, adds it to the index, deletes the oldest reports
    // beyond MaxReportsInDatabase and saves the index (its result is the result). A failed add
    // leaves no report file behind.
    int AddReport(ZOA_DupCommand* command, ZOA_DupReport* report, uint32_t* reportId,
                  ZOA_ProgressObj* progress);
    // The same without command, progress and retention.
    int AddReportEx(uint32_t ignored, ZOA_DupReport* report, uint32_t* reportId);
    // Writes the report again over the store's file of a stored report (atomically); 0 for an id
    // the index does not hold or an imported report (its file is the user's). The index is not
    // touched.
    int SaveReport(ZOA_DupReport* report, uint32_t reportId);
    // Adds a native report file where it lies (nothing is copied); error 100144 when it does not
    // load, 100137 when it cannot be indexed.
    int ImportReport(uint32_t ignored, const char* fileName, uint32_t* error, uint32_t* reportId);

    // Loads a stored report (mode 0) or a database report (mode 1) into the caller's report.
    int LoadReport(uint32_t reportsMode, uint32_t reportId, ZOA_DupReport* report, ZOA_ProgressObj* progress);
    // A cached report (see above).
    int GetReport(uint32_t reportsMode, uint32_t reportId, std::shared_ptr<ZOA_DupReport>* out);
    int GetReport(uint32_t reportsMode, uint32_t reportId, ZOA_DupReport** out);
    // Lets go of the manager's hold on a report (1 also when it held none).
    int UnloadReport(uint32_t reportsMode, uint32_t reportId);

    // Mode 0: removes the report from the index, the caches and the displays and deletes its file
    // (after the index was saved, when saveIndex is set). Mode 1: deletes the database report.
    int DeleteReport(uint32_t reportsMode, uint32_t reportId, int saveIndex);
    // Deletes every stored report and their files; the index is saved empty.
    int DeleteAllReports();

    // The display state of a report, made on first request.
    int GetReportDisplay(uint32_t reportId, std::shared_ptr<ZOA_DupReportDisplay>* out);
    int GetReportDisplay(uint32_t reportId, ZOA_DupReportDisplay** out);
    int DeleteReportDisplay(uint32_t reportId);

    int IsReportExists(uint32_t reportsMode, uint32_t reportId);
    // The index's own header (see the threads note above).
    int GetReportInfo(uint32_t reportsMode, uint32_t reportId, ZOA_DupReportInfo** out);
    // A copy of the header, safe on any thread.
    int GetReportInfoCopy(uint32_t reportsMode, uint32_t reportId, ZOA_DupReportInfo* out);
    uint32_t GetReportCount();
    // "<reports directory>/report_NNNNNN.kvr". 1.
    int BuildReportFileName(uint32_t reportId, char* buffer, uint32_t size);

    // Lets go of every cached report and display and empties the index in memory (files stay). 1.
    int ClearAll();

    ZOA_DupReportIndex* GetReportIndex() { return &m_index; }
    // The three objects the manager was made with (a report loaded beside the store uses them).
    ZUM_Config* GetConfig() const { return m_config; }
    ZOA_DupConfigUser* GetUserConfig() const { return m_userConfig; }
    ZOA_ConfigObj* GetParams() const { return m_params; }
    std::unique_lock<std::mutex> LockIndex() { return std::unique_lock<std::mutex>(m_lock); }

private:
    struct HeldReport {
        uint32_t mode;
        uint32_t id;
        std::shared_ptr<ZOA_DupReport> report;
    };
    struct HeldDisplay {
        uint32_t id;
        std::shared_ptr<ZOA_DupReportDisplay> display;
    };

    int AddNewReport(ZOA_DupCommand* command, ZOA_DupReport* report, uint32_t* reportId,
                     ZOA_ProgressObj* progress, bool retention, const char* method);
    // Under the lock: a free id whose file this call created empty.
    int ClaimReportFile(uint32_t* reportId, std::string* path, const char* method);
    // Under the lock: drops the report from the index, caches, lends and displays; the file it may
    // delete afterwards (the store's own file of that id) goes to doomed.
    void ForgetReport(uint32_t reportId, std::vector<std::string>* doomed);
    void DropHeld(uint32_t mode, uint32_t reportId);
    // Under the lock: the stored file of a header in the index; false when the id is not there.
    bool FindReportFile(uint32_t reportId, std::string* path);
    int GetLocalReport(uint32_t reportId, std::shared_ptr<ZOA_DupReport>* out);
    int GetSqlReport(uint32_t reportId, std::shared_ptr<ZOA_DupReport>* out);
    // Adds a loaded report to a cache (or gives the one another thread added meanwhile).
    std::shared_ptr<ZOA_DupReport> CacheReport(uint32_t mode, uint32_t reportId,
                                               std::shared_ptr<ZOA_DupReport> report);
    std::unique_ptr<ZOA_SqlManager> ConnectDatabase(const char* method);
    int LoadSqlReport(uint32_t reportId, ZOA_DupReport* report, const char* method);
    static void DeleteFiles(const std::vector<std::string>& paths);

    ZUM_Config* m_config;
    ZOA_DupConfigUser* m_userConfig;
    ZOA_ConfigObj* m_params;
    std::mutex m_lock;
    ZOA_DupReportIndex m_index;
    std::vector<HeldReport> m_cache; // both modes, oldest first
    std::vector<HeldReport> m_lent;  // handed out as raw pointers
    std::vector<HeldDisplay> m_displays;
};
