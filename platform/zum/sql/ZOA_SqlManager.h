// The report database over one ODBC connection: the catalogue of stored reports with their
// state, the tables of each report, the schemas of those tables for the connected server,
// and the row numbering that report writers share.
//
// Catalogue: "rp_reports" (one row per report, its key counting up) and "rp_states" (the state
// bytes of a report). A report's own tables are "rp_<id>_sets", "_files", "_dirs" and "_users",
// made from the schema kinds "DupSets", "DupFiles", "PathHash" and "UserList". Every value goes
// into statements as a bound parameter.
//
// Without a data source the manager uses the embedded SQLite database, by default the file
// "norvale.db" in the user's data directory (ZOA_GetUserAppDataDir; docs/formats/report-database.md).
#pragma once

#include "zoa/sql/ZOA_SqlInterface.h"
#include "zum/sql/ZOA_SqlReportInfo.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class ZUM_Config;
class ZUM_ConfigUser;
class ZOA_ConfigObj;
class ZOA_SqlReportList;

inline constexpr const char* ZOA_SQL_REPORTS_TABLE = "rp_reports";
inline constexpr const char* ZOA_SQL_STATES_TABLE = "rp_states";
// File name of the default embedded database in the data directory.
inline constexpr const char* ZOA_SQL_DEFAULT_DATABASE = "norvale.db";

class ZOA_SqlManager : public ZOA_SqlInterface {
public:
    // The three pointers are kept, not owned.
    ZOA_SqlManager(ZUM_Config* config, ZUM_ConfigUser* userConfig, ZOA_ConfigObj* params);
    ~ZOA_SqlManager() override;

    // An empty data source connects to the default database file: the one set with
    // SetDefaultDatabaseFile, else <data directory>/norvale.db (the directory is made when missing).
    int Connect(const char* dataSource, const char* user, const char* password, char* errorText,
                uint32_t capacity) override;
    // The SQLite file used when no data source is given; null or "" goes back to the default.
    void SetDefaultDatabaseFile(const char* path) { m_defaultDatabase = path ? path : ""; }
    const char* GetDefaultDatabaseFile() const { return m_defaultDatabase.c_str(); }
    // <data directory>/norvale.db; 0 when the data directory cannot be had.
    static int GetStandardDatabaseFile(std::string* path);

    ZUM_Config* GetConfig() const { return m_config; }
    ZUM_ConfigUser* GetUserConfig() const { return m_userConfig; }
    ZOA_ConfigObj* GetParams() const { return m_params; }

    uint32_t GetCurrentStatementId() const { return m_currentStatementId; }
    void SetCurrentStatementId(uint32_t id) { m_currentStatementId = id; }
    // Each getter gives the current value and then raises the counter by one.
    uint32_t GetNextGroupId() { return m_nextGroupId++; }
    void SetNextGroupId(uint32_t id) { m_nextGroupId = id; }
    uint32_t GetNextClassId() { return m_nextClassId++; }
    void SetNextClassId(uint32_t id) { m_nextClassId = id; }
    uint32_t GetNextSetId() { return m_nextSetId++; }
    void SetNextSetId(uint32_t id) { m_nextSetId = id; }
    uint32_t GetNextDirId() { return m_nextDirId++; }
    void SetNextDirId(uint32_t id) { m_nextDirId = id; }
    // Restarts the four counters at 0.
    void ResetState();

    // The column list of a table kind for the connected server; an empty text (and a logged
    // error) for a name without a schema.
    const char* GetTableSchema(const char* name);
    // The key-column clause that counts up by itself on this server. Key columns that use it are
    // typed INTEGER (SQLite accepts AUTOINCREMENT only there).
    const char* GetAutoIncrement() const;
    // The column types of long bytes and of date-times on this server.
    const char* GetBinaryType() const;
    const char* GetDateTimeType() const;
    // Escapes a text for an SQL string literal, for display only (statements bind their values):
    // quotes doubled, and backslashes too on MySQL. Never splits an escape, always terminates;
    // gives the length written.
    uint32_t FormatSqlString(const char* text, char* buffer, uint32_t capacity) const;

    // CREATE TABLE name with the schema of a kind; the name must be a plain identifier.
    int CreateTable(const char* kind, const char* name);
    // Drops a table when it exists (1 also when it does not).
    int DropTable(const char* name);

    // Adds a catalogue entry (status 0 until CloseReport) and gives its id.
    int CreateReport(uint32_t type, const char* date, const char* time, const char* hostName,
                     const char* userName, const char* reportTitle, const char* label, uint32_t totalFiles,
                     uint64_t totalSpace, const char* inputDescription, const char* inputSignature,
                     uint32_t* reportId);
    // Marks a written report complete (status 1).
    int CloseReport(uint32_t reportId);
    // Removes the entry, the state and the tables of a report (after a failed save; quiet when
    // parts are missing).
    int CleanupReport(uint32_t reportId);
    // The same for a stored report; 0 when there is no such report.
    int DeleteReport(uint32_t reportId);
    // Keeps the newest complete reports of a type for one host and input signature (exact,
    // case-sensitive matches): while more than the user configuration's MaxReportsInDatabase are
    // stored, the oldest (lowest id) is deleted. At least one report is always kept. 0 without a
    // user configuration or when a list or a delete fails.
    int ManageReports(uint32_t type, const char* hostName, const char* inputSignature);
    // 1 with the id when a complete report of the type has this date, time and host name;
    // 0 with all ones otherwise.
    int IsReportExists(uint32_t type, const char* date, const char* time, const char* hostName,
                       uint32_t* reportId);
    int GetReportInfo(uint32_t reportId, ZOA_SqlReportInfo* info);
    // Appends the reports of a type (all ones: every type) with a status (all ones: any status;
    // by default the complete ones) in id order, item id = report id. On failure the list is left
    // as it was.
    int GetReportInfoList(uint32_t type, ZOA_SqlReportList* list, uint32_t status = ZOA_SQL_REPORT_STORED);
    // The state object of a report, stored in its binary form and replacing any earlier one.
    int SaveReportState(const ZOA_ConfigObj* state, uint32_t reportId);
    // Replaces the object's children with the stored state (its name stays); 0, with the object
    // unchanged, when there is no state or it does not decode.
    int LoadReportState(ZOA_ConfigObj* state, uint32_t reportId);
    // The same as bytes.
    int SaveReportStateData(const std::string& state, uint32_t reportId);
    int LoadReportStateData(uint32_t reportId, std::string* state);

    // "rp_<id><suffix>", e.g. "_sets".
    static std::string BuildReportTableName(uint32_t reportId, const char* suffix);

private:
    int EnsureCatalogue();
    int RemoveReport(uint32_t reportId, bool mustExist, const char* method);
    int Failed(const char* method, const std::string& text);
    void BuildTableSchemas();

    ZUM_Config* m_config;
    ZUM_ConfigUser* m_userConfig;
    ZOA_ConfigObj* m_params;
    uint32_t m_currentStatementId = ZOA_NO_ID;
    uint32_t m_nextGroupId = 0;
    uint32_t m_nextClassId = 0;
    uint32_t m_nextSetId = 0;
    uint32_t m_nextDirId = 0;
    // Schema name and column list, for the server kind they were built for.
    std::vector<std::pair<std::string, std::string>> m_schemas;
    uint32_t m_schemaServerType = ZOA_NO_ID;
    std::string m_defaultDatabase;
};
