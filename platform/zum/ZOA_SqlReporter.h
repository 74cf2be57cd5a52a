// A worker that runs one operation over the reports of the report database on its own thread,
// while a progress dialog polls it. The walk is the platform's; turning one database report into
// a file (DoExportReport) and one file into a database report (DoImportReport) is the product's.
//
//   operation 1 delete   the chosen reports (SetReportIds) are deleted from the database
//             2 export   the chosen reports are written as files into the directory
//             3 import   the chosen files (SetFileNames) are read into the database
//             4 backup   every stored report of the database is written into the directory
//             5 restore  every native report file (".kvr") of the directory is read into the database
//
// Per report: a failure of one report is logged in the process log and the walk goes on with
// the next; the run ends with status 1 when every report went well, 22 ("Operation Completed With
// Errors") when some failed, 17 when it was stopped, 0 when the operation itself could not run (no
// connection, a directory that cannot be read). A report the product passes over (already in the
// database, or of another kind) counts as skipped.
//
// Files written: "report_db_NNNNNN.kvr" (the database id); a name that is taken is never
// overwritten ("report_db_NNNNNN-1.kvr" and so on): the name is claimed with O_EXCL first and
// the product's save replaces only that claimed file. A failed export removes its claim.
//
// The caller keeps the SQL manager connected and unused by others while the status is 11.
#pragma once

#include "ZOA_ProgressObj.h"
#include "ZOA_ThreadObj.h"
#include "ZOA_Types.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

class ZOA_ConfigObj;
class ZOA_ProcessLog;
class ZOA_SqlManager;
class ZOA_SqlReportInfo;
class ZUM_Config;
class ZUM_ConfigUser;

inline constexpr uint32_t ZOA_SQL_OP_DELETE = 1;
inline constexpr uint32_t ZOA_SQL_OP_EXPORT = 2;
inline constexpr uint32_t ZOA_SQL_OP_IMPORT = 3;
inline constexpr uint32_t ZOA_SQL_OP_BACKUP = 4;
inline constexpr uint32_t ZOA_SQL_OP_RESTORE = 5;

class ZOA_SqlReporter : public ZOA_ProgressObj, public ZOA_ThreadObj {
public:
    // The four pointers are kept, not owned.
    ZOA_SqlReporter(ZUM_Config* config, ZUM_ConfigUser* userConfig, ZOA_ConfigObj* params,
                    ZOA_SqlManager* sql);
    ~ZOA_SqlReporter() override;
    ZOA_SqlReporter(const ZOA_SqlReporter&) = delete;
    ZOA_SqlReporter& operator=(const ZOA_SqlReporter&) = delete;

    // ---- Progress interface ----
    uint32_t GetProgress() override { return m_progress.load(std::memory_order_relaxed); }
    void SetProgress(uint32_t progress) override { m_progress.store(progress, std::memory_order_relaxed); }
    uint32_t GetProcessStatus() override { return m_status.load(); }
    void SetProcessStatus(uint32_t status) override { m_status.store(status); }
    // A copy for the calling thread, good until that thread asks again.
    const char* GetStatusString() override;
    // The worker keeps its own texts.
    void SetStatusString(const char*) override {}
    void Destroy() override { delete this; }
    uint32_t GetRepStatus() override { return norv::RepStatusStrict(GetProcessStatus()); }

    // ---- The product's part, called on the worker's thread once per report ----
    // Writes one database report into the (claimed, empty) file; 1 also for a report passed over.
    virtual int DoExportReport(ZOA_SqlReportInfo* info, const char* fileName) = 0;
    // Reads one file into the database; 1 also for a report passed over (call AddSkippedReport).
    virtual int DoImportReport(uint32_t reportType, const char* fileName) = 0;
    // "Delete", "Export", "Import", "Backup", "Restore", or "Operation".
    virtual const char* GetOperationName();

    // ---- Starting ----
    // The reports of a delete or an export, and the files of an import (taken at the next start).
    void SetReportIds(std::vector<uint32_t> ids) { m_reportIds = std::move(ids); }
    void SetFileNames(std::vector<std::string> files) { m_fileNames = std::move(files); }
    // Starts an operation; path is the directory of an export, backup or restore; reportType is
    // what imports and restores pass to DoImportReport. 0 when a run is going on, the operation
    // is unknown, a directory is missing, or the thread cannot start.
    int StartProcess(uint32_t operation, uint32_t reportType, const char* path);
    // Stops and joins a running thread. 1.
    int StopAll();
    // Waits for the thread to end: 1 ended (or none started), 15 time-out.
    uint32_t WaitForProcess(uint32_t timeout = ZOA_INFINITE);

    uint32_t GetOperation() const { return m_operation; }
    uint32_t GetReportType() const { return m_reportType; }
    const char* GetPath() const { return m_path; }
    ZOA_SqlManager* GetSqlManager() const { return m_sql; }
    ZUM_Config* GetConfig() const { return m_config; }
    ZUM_ConfigUser* GetUserConfig() const { return m_userConfig; }
    ZOA_ConfigObj* GetParams() const { return m_params; }

    // Counters of the last run (read after it ended).
    uint32_t GetTotalReports() const { return m_total.load(); }
    uint32_t GetDoneReports() const { return m_done.load(); }
    uint32_t GetSkippedReports() const { return m_skipped.load(); }
    uint32_t GetFailedReports() const { return m_failed.load(); }
    // The reports and files that failed, with the reason (read after the run).
    ZOA_ProcessLog* GetProcessLog() { return m_log; }
    // The files an export or backup wrote (read after the run).
    const std::vector<std::string>& GetWrittenFiles() const { return m_written; }

protected:
    uint32_t ThreadFunc() override;
    // Counts the current report as passed over (the product's call from DoImportReport).
    void AddSkippedReport() { m_skipped.fetch_add(1); }
    void SetStatusText(const char* format, ...) __attribute__((format(printf, 2, 3)));

private:
    int RunDelete();
    int RunExport(bool everyReport);
    int RunImport(bool wholeDirectory);
    // Claims a fresh file for a database report in the target directory.
    int ClaimExportFile(uint32_t reportId, std::string* path);
    // Ends one report: counts it (done, or skipped when it was passed over) and logs a failure
    // under the given name.
    void Count(int result, const std::string& name, bool skipped);

    ZUM_Config* m_config;
    ZUM_ConfigUser* m_userConfig;
    ZOA_ConfigObj* m_params;
    ZOA_SqlManager* m_sql;
    std::atomic<uint32_t> m_progress{0};
    std::atomic<uint32_t> m_status{ZOA_STATUS_IDLE};
    mutable std::mutex m_textLock;
    char m_statusString[ZOA_MAX_NAME] = "Idle";
    uint32_t m_operation = 0;
    uint32_t m_reportType = 0;
    char m_path[ZOA_MAX_PATH] = {};
    std::vector<uint32_t> m_reportIds;
    std::vector<std::string> m_fileNames;
    std::vector<std::string> m_written;
    ZOA_ProcessLog* m_log = nullptr;
    std::atomic<uint32_t> m_total{0};
    std::atomic<uint32_t> m_done{0};
    std::atomic<uint32_t> m_skipped{0};
    std::atomic<uint32_t> m_failed{0};
};
