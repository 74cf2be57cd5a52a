// Runs one report operation on a thread of its own while a dialog or a polling caller watches it:
// an export of a duplicate report in a report format and mode, to a file or into a string list
// (an e-mail body), or a database save or load of the report.
//
//   ZOA_DupReporter reporter(config, user, params);
//   reporter.SetCompress(1);                       // settings the exporters read back
//   reporter.StartExport(report, 0, 5, "/x/report.html.zip");
//   while (reporter.GetProcessStatus() == ZOA_STATUS_RUNNING) ...  // or WaitForExport()
//
// Formats: 0 HTML, 1 text, 2 CSV, 3 native report (".kvr"), 5 XML, 6 PDF, 9 Excel; modes: 0
// summary, 1 compact (the original of each set), 5 full (every file). A string list takes formats
// 0, 1, 2 and 5 only. Database operations: 16 save, 8 load.
//
// A failed export never leaves a half-written target: the exporters write through a temporary file
// that only a complete export renames into place, and the reporter deletes a file at the target
// after a failure only when the target did not exist before the run. A report file that was there
// stays as it was.
//
// Status ZOA_STATUS_IDLE, ZOA_STATUS_RUNNING, ZOA_STATUS_COMPLETED, ZOA_STATUS_ERROR when failed.
// An export may start again from an error or a completion; a database operation only from idle.
// The caller keeps the report, the string list and the SQL manager alive and unchanged while the
// status is ZOA_STATUS_RUNNING; the destructor stops a running thread.
#pragma once

#include "zoa/core/ZOA_List.h"
#include "zoa/core/ZOA_ProgressObj.h"
#include "zoa/core/ZOA_Types.h"
#include "zoa/threads/ZOA_ThreadObj.h"

#include <atomic>
#include <mutex>
#include <string>

template <class T> class ZOA_NameHashTable;
struct tagZOA_CLS_CATEGORY;
class ZOA_ConfigObj;
class ZOA_DupReport;
class ZOA_SqlManager;
class ZOA_StringList;
class ZUM_Config;
class ZUM_ConfigUser;

// Report formats.
inline constexpr uint32_t ZOA_REPORT_FORMAT_HTML = 0;
inline constexpr uint32_t ZOA_REPORT_FORMAT_TEXT = 1;
inline constexpr uint32_t ZOA_REPORT_FORMAT_CSV = 2;
inline constexpr uint32_t ZOA_REPORT_FORMAT_NATIVE = 3;
inline constexpr uint32_t ZOA_REPORT_FORMAT_SQL = 4;
inline constexpr uint32_t ZOA_REPORT_FORMAT_XML = 5;
inline constexpr uint32_t ZOA_REPORT_FORMAT_PDF = 6;
inline constexpr uint32_t ZOA_REPORT_FORMAT_EXCEL = 9;
// Report modes.
inline constexpr uint32_t ZOA_REPORT_MODE_SUMMARY = 0;
inline constexpr uint32_t ZOA_REPORT_MODE_COMPACT = 1;
inline constexpr uint32_t ZOA_REPORT_MODE_FULL = 5;
// Database operations.
inline constexpr uint32_t ZOA_REPORT_DB_LOAD = 8;
inline constexpr uint32_t ZOA_REPORT_DB_SAVE = 16;
// Sets an exporter writes unless told otherwise.
inline constexpr uint32_t ZOA_REPORT_DEFAULT_MAX_SET = 1000;

class ZOA_DupReporter : public ZOA_ProgressObj, public ZOA_ThreadObj {
public:
    // The three pointers are kept, not owned.
    ZOA_DupReporter(ZUM_Config* config, ZUM_ConfigUser* userConfig, ZOA_ConfigObj* params);
    ~ZOA_DupReporter() override;
    ZOA_DupReporter(const ZOA_DupReporter&) = delete;
    ZOA_DupReporter& operator=(const ZOA_DupReporter&) = delete;

    // ---- Progress interface ----
    uint32_t GetProgress() override { return m_progress.load(std::memory_order_relaxed); }
    void SetProgress(uint32_t progress) override { m_progress.store(progress, std::memory_order_relaxed); }
    uint32_t GetProcessStatus() override { return m_status.load(); }
    void SetProcessStatus(uint32_t status) override { m_status.store(status); }
    // A copy for the calling thread, good until that thread asks again.
    const char* GetStatusString() override;
    void SetStatusString(const char* text) override;
    void Destroy() override { delete this; }
    // "Export" or "Load"; a copy like the status text.
    virtual const char* GetOperationName();
    // Why the last operation failed, for the user: "<file or database>: <reason>" (the system's
    // text of the error where there is one). Empty unless the status is 0.
    std::string GetFailureText() const;
    // Records why the running operation fails, against the target it could not write or read
    // (null: the operation's file, database or string list). Only the first call of an operation
    // counts: later ones are consequences. A code is an errno value or a platform code.
    void SetFailure(const char* target, uint32_t code);
    void SetFailure(const char* target, const char* reason);

    // ---- Operations ----
    // Starts the export thread (see above); 0 when an export is running or the thread cannot start.
    int StartExport(ZOA_DupReport* report, uint32_t format, uint32_t mode, const char* fileName);
    int StartExport(ZOA_DupReport* report, uint32_t format, uint32_t mode, ZOA_StringList* list);
    // A database save (16; report id all ones for a new report) or load (8); only when idle.
    int StartProcess(ZOA_SqlManager* sql, ZOA_DupReport* report, uint32_t reportId, uint32_t operation);
    // Stops and joins a running thread; the status stays as it is. 1.
    int StopAll();
    // Waits until the thread has ended (at most timeout ms); 1 ended or none running, 15 time-out.
    uint32_t WaitForExport(uint32_t timeout = ZOA_INFINITE);

    // The category section of an export: appends the categories to show to out and writes its
    // title. all: every category, "%u File Categor(y|ies)"; else with the filter active the
    // selected ones, "%u Selected File Categor(y|ies)"; else the first ten at most,
    // "[Top ]%u File Categor(y|ies)". The list points at the caller's records. 1.
    int FillExpCats(tagZOA_CLS_CATEGORY** categories, uint32_t count, ZOA_List<tagZOA_CLS_CATEGORY*>* out,
                    char* title, uint32_t titleSize, int all);
    // The text of the category mode ("File Extension", ..., "Category").
    const char* GetCatModeDescription() const;

    // Keeps the newest MaxReportFiles report files that share the exported file's product name
    // form ("<name> YYYY-MM-DD hhmmss<extensions>") in its directory and deletes the older ones;
    // a file of any other name is never touched. 0 when the directory cannot be read.
    int ManageReportFiles();

    // ---- Settings (read by the exporters) ----
    ZUM_Config* GetConfig() const { return m_config; }
    ZUM_ConfigUser* GetUserConfig() const { return m_userConfig; }
    ZOA_ConfigObj* GetParams() const { return m_params; }
    int GetManageReports() const { return m_manageReports; }
    void SetManageReports(int manage) { m_manageReports = manage; }
    uint32_t GetFormat() const { return m_format; }
    uint32_t GetReportMode() const { return m_reportMode; }
    void SetReportMode(uint32_t mode) { m_reportMode = mode; }
    const char* GetFileName() const { return m_fileName; }
    uint32_t GetReportId() const { return m_reportId; }
    int GetCompress() const { return m_compress; }
    void SetCompress(int compress) { m_compress = compress; }
    int IsFilterActive() const { return m_filterActive; }
    void SetFilterActive(int active) { m_filterActive = active; }
    ZOA_NameHashTable<tagZOA_CLS_CATEGORY*>* GetCategories() const { return m_categories; }
    void SetCategories(ZOA_NameHashTable<tagZOA_CLS_CATEGORY*>* categories) { m_categories = categories; }
    uint64_t GetCatSpace() const { return m_catSpace; }
    void SetCatSpace(uint64_t space) { m_catSpace = space; }
    uint32_t GetCatFiles() const { return m_catFiles; }
    void SetCatFiles(uint32_t files) { m_catFiles = files; }
    uint32_t GetCatMode() const { return m_catMode; }
    void SetCatMode(uint32_t mode) { m_catMode = mode; }
    uint32_t GetMaxSet() const { return m_maxSet; }
    void SetMaxSet(uint32_t count) { m_maxSet = count; }
    uint32_t GetFilteredSets() const { return m_filteredSets; }
    void SetFilteredSets(uint32_t count) { m_filteredSets = count; }
    uint64_t GetMaxFilteredSpace() const { return m_maxFilteredSpace; }
    void SetMaxFilteredSpace(uint64_t space) { m_maxFilteredSpace = space; }
    uint32_t GetDateFormat() const { return m_dateFormat; }
    uint32_t GetDateFormatA() const { return m_dateFormat; }
    void SetDateFormat(uint32_t format) { m_dateFormat = format; }
    const char* GetDateDelimiter() const { return m_dateDelimiter; }
    void SetDateDelimiter(const char* delimiter);
    // The clock ("now" as an absolute time) of the classifications a summary runs, for ages and
    // days; null (the default) is the system clock.
    using Clock = uint64_t (*)();
    Clock GetClock() const { return m_clock; }
    void SetClock(Clock clock) { m_clock = clock; }

protected:
    uint32_t ThreadFunc() override;
    int DoProcessFull();
    int DoProcessSummary();
    int DoProcessSql();

private:
    int BeginExport(ZOA_DupReport* report, uint32_t format, uint32_t mode, const char* fileName,
                    ZOA_StringList* list);
    int StartThread(const char* method);
    void SetOperationName(const char* name);
    // The target named when a failure was not given a reason of its own.
    std::string FailureTarget() const;
    void ClearFailure() {
        std::lock_guard<std::mutex> lock(m_textLock);
        m_failure.clear();
    }
    // Records the database's first error of the operation; 0.
    int DatabaseFailed();

    ZUM_Config* m_config;
    ZUM_ConfigUser* m_userConfig;
    ZOA_ConfigObj* m_params;
    int m_manageReports = 0;
    std::atomic<uint32_t> m_progress{0};
    std::atomic<uint32_t> m_status{ZOA_STATUS_IDLE};
    mutable std::mutex m_textLock;
    char m_statusString[ZOA_MAX_NAME] = {};
    char m_operationName[ZOA_MAX_NAME] = {};
    std::string m_failure; // guarded by m_textLock
    uint32_t m_format = ZOA_REPORT_FORMAT_PDF;
    uint32_t m_reportMode = ZOA_REPORT_MODE_FULL;
    char m_fileName[ZOA_MAX_PATH] = {};
    ZOA_StringList* m_stringList = nullptr;
    ZOA_SqlManager* m_sql = nullptr;
    uint32_t m_dbOperation = ZOA_NO_ID;
    uint32_t m_reportId = ZOA_NO_ID;
    ZOA_DupReport* m_report = nullptr;
    int m_compress = 0;
    int m_filterActive = 0;
    ZOA_NameHashTable<tagZOA_CLS_CATEGORY*>* m_categories = nullptr;
    uint64_t m_catSpace = 0;
    uint32_t m_catFiles = 0;
    uint32_t m_catMode = ZOA_NO_ID;
    uint32_t m_maxSet = ZOA_REPORT_DEFAULT_MAX_SET;
    uint32_t m_filteredSets = 0;
    uint64_t m_maxFilteredSpace = 0;
    uint32_t m_dateFormat = 0;
    char m_dateDelimiter[ZOA_SHORT_TEXT] = "-";
    Clock m_clock = nullptr;
    // Whether something stood at the target when the export started: only a file this run made
    // may be deleted after a failure.
    bool m_targetExisted = false;
};
