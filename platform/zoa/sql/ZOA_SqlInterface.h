// ODBC access of the platform: one connection, its statements by id, driver and database
// information, transactions and the errors of the driver.
//
// Statement text never carries values: use GetSqlStatement(id) to prepare "?" markers and bind
// the values; ExecuteSqlStatement and ExecuteQuery are for text made only of the program's own
// words, table names and numbers. Texts that may reach a log (errors, diagnostics) have every
// password masked; connection strings are never logged. One thread uses an object at a time.
#pragma once

#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Types.h"

#include <map>
#include <memory>
#include <string>

namespace norv {
class OdbcEnvironment;
class OdbcConnection;
class OdbcStatement;
} // namespace norv

// Kinds of database server (ServerType). 0 and 1 have their own key clauses; so do SQLite and
// PostgreSQL, which get numbers after "other" so that 2 keeps meaning an unknown server.
inline constexpr uint32_t ZOA_SQL_SERVER_MSSQL = 0;
inline constexpr uint32_t ZOA_SQL_SERVER_MYSQL = 1;
inline constexpr uint32_t ZOA_SQL_SERVER_OTHER = 2;
inline constexpr uint32_t ZOA_SQL_SERVER_SQLITE = 3;
inline constexpr uint32_t ZOA_SQL_SERVER_POSTGRESQL = 4;

// The ODBC driver name of the embedded database (Debian's libsqliteodbc).
inline constexpr const char* ZOA_SQL_EMBEDDED_DRIVER = "SQLite3";

class ZOA_SqlInterface : public ZOA_Object {
public:
    ZOA_SqlInterface();
    ~ZOA_SqlInterface() override;

    // The data source is a data-source name, or a connection string when it holds '='. User and
    // password are added to a connection string that does not set UID or PWD itself. On failure
    // the driver's masked diagnostics go to errorText (bounded, terminated), or to the log when
    // errorText is null. 1 on success.
    virtual int Connect(const char* dataSource, const char* user, const char* password, char* errorText,
                        uint32_t capacity);
    // Connects to (and creates when absent) an SQLite database file through the embedded driver.
    int ConnectEmbedded(const char* databaseFile, char* errorText, uint32_t capacity);
    void Disconnect();
    int IsConnected() const;

    // Statements of the connection, by id (never 0 or all ones).
    int CreateSqlStatement(uint32_t* statementId);
    int DeleteSqlStatement(uint32_t statementId);
    // Runs text without values on a statement; 0 on failure (see ReportSqlErrors).
    int ExecuteSqlStatement(uint32_t statementId, const char* text);
    // Writes the last diagnostics of the statement to the log (level 5) when ReportErrors is set.
    void ReportSqlErrors(uint32_t statementId);
    // The statement for prepared and bound work; null for an unknown id.
    norv::OdbcStatement* GetSqlStatement(uint32_t statementId);

    // Runs text without values on a statement of its own; errors are logged when ReportErrors is set.
    int ExecuteQuery(const char* text);
    // 1 when a table of this name exists (names compared without ASCII case).
    int IsTableExists(const char* name);
    // The key that the last INSERT into a table with an auto-increment key gave, on this
    // connection (SQLite, PostgreSQL, MySQL and SQL Server).
    int GetLastInsertId(uint64_t* id);

    int BeginTransaction();
    int IsInTransaction() const;
    int CommitTransaction();
    int RollbackTransaction();

    // What the connection reaches, for messages: the database file of the embedded database,
    // else "ODBC data source <name>" (a connection string is never shown: it may hold a password).
    const std::string& GetDatabaseName() const { return m_databaseName; }
    // The first error since ClearFirstError (masked driver diagnostics or the manager's own
    // text): the cause, where later errors are mostly its consequences.
    const std::string& GetFirstError() const { return m_firstError; }
    void ClearFirstError() { m_firstError.clear(); }
    // Keeps the text as the first error when there is none yet (for callers that run their own
    // statements on the connection).
    void NoteError(const std::string& text) {
        if (m_firstError.empty()) m_firstError = text.empty() ? "unknown error" : text;
    }

    uint32_t GetServerType() const { return m_serverType; }
    void SetServerType(uint32_t type) { m_serverType = type; }
    const char* GetDriverName() const { return m_driverName; }
    void SetDriverName(const char* name);
    const char* GetDbmsName() const { return m_dbmsName; }
    void SetDbmsName(const char* name);
    const char* GetDbmsVersion() const { return m_dbmsVersion; }
    void SetDbmsVersion(const char* version);
    int GetReportErrors() const { return m_reportErrors; }
    void SetReportErrors(int report) { m_reportErrors = report; }

    // The server kind of an SQL_DBMS_NAME text.
    static uint32_t ServerTypeFromDbmsName(const char* dbmsName);
    // 1 for a plain SQL identifier: 1 to 130 ASCII letters, digits or '_', not starting with a digit.
    static int IsPlainIdentifier(const char* name);
    // The embedded driver's connection string for a database file; 0 for a path the string
    // cannot carry (empty, or holding ';', '{', '}' or a line break).
    static int BuildEmbeddedConnection(const char* databaseFile, std::string* connection);

protected:
    // A statement of its own for one piece of work (null when not connected; see GetLastError).
    std::unique_ptr<norv::OdbcStatement> NewStatement();
    // The masked error text of the last failed connection-level call.
    const std::string& GetLastError() const { return m_lastError; }
    int Fail(const char* method, const std::string& text);

private:
    bool ConnectSource(std::string source, const std::string& user, const std::string& password);
    int ConnectFailed(const char* method, char* errorText, uint32_t capacity);
    int RunScalar(const char* text, uint64_t* value);

    std::unique_ptr<norv::OdbcEnvironment> m_environment;
    std::unique_ptr<norv::OdbcConnection> m_connection;
    std::map<uint32_t, std::unique_ptr<norv::OdbcStatement>> m_statements;
    uint32_t m_nextStatementId = 1;
    std::string m_lastError;
    std::string m_firstError;
    std::string m_databaseName;

    uint32_t m_serverType = ZOA_SQL_SERVER_OTHER;
    char m_driverName[ZOA_MAX_NAME] = {};
    char m_dbmsName[ZOA_MAX_NAME] = {};
    char m_dbmsVersion[ZOA_MAX_NAME] = {};
    int m_reportErrors = 1;
};
