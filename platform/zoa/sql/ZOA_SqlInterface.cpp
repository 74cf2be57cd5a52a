/*
 * Manages one ODBC connection over an environment that lives as long as the object. Both ways to
 * connect end in ConnectSource, which drops the old connection, opens the new one and derives the
 * server type from the name the server reports; that type later picks the SQL for transactions and
 * generated keys. Statements either live in a map under an id or serve a single call. Most
 * failures pass through Fail, which keeps the last and the first error and returns 0, while
 * connection failures go to the caller's buffer or the log.
 */
#include "zoa/sql/ZOA_SqlInterface.h"

#include "zoa/core/ZOA_Report.h"
#include "zoa/sql/OdbcConnection.h"
#include "zoa/sql/OdbcDiagnostics.h"
#include "zoa/sql/OdbcEnvironment.h"
#include "zoa/sql/OdbcStatement.h"

#include <cctype>
#include <cstring>
#include <strings.h>

namespace {

// How long a statement waits for a lock that another connection holds. Writers take turns (see
// BeginTransaction), and another run may be storing a report of millions of files meanwhile.
constexpr const char* kSqlIfEmbeddedBusyTimeoutMs = "600000";

// Cuts the source to capacity - 1 bytes and terminates it, so a buffer of 8 takes at most 7
// characters. A null source gives an empty string, which is how the connect calls clear their
// error buffer.
void sqlIfCopyText(char* target, size_t capacity, const char* source) {
    if (!target || capacity == 0) return;
    size_t length = source ? strnlen(source, capacity - 1) : 0;
    if (length) std::memcpy(target, source, length);
    target[length] = '\0';
}

// The word must be given in lower case, since only the text is lowered before the search.
bool sqlIfContainsNoCase(const std::string& text, const char* word) {
    std::string lower;
    for (char c : text)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find(word) != std::string::npos;
}

} // namespace

ZOA_SqlInterface::ZOA_SqlInterface() {
    m_environment = std::make_unique<norv::OdbcEnvironment>();
    m_valid = m_environment->IsValid() ? 1 : 0;
}

// Disconnect runs while the environment still exists, so statements go first, then the connection,
// then the environment with the members.
ZOA_SqlInterface::~ZOA_SqlInterface() {
    Disconnect();
}

// Returns 0 so that callers can record the error and leave in one statement. m_lastError is
// overwritten by each failure, while NoteError keeps the earliest one until ClearFirstError.
// Switching off m_reportErrors silences the log but not the recording.
int ZOA_SqlInterface::Fail(const char* method, const std::string& text) {
    m_lastError = text;
    NoteError(text);
    if (m_reportErrors) ZOA_REPORT(5, "ZOA_SqlInterface::%s: %s", method, text.c_str());
    return 0;
}

int ZOA_SqlInterface::Connect(const char* dataSource, const char* user, const char* password, char* errorText,
                              uint32_t capacity) {
    sqlIfCopyText(errorText, capacity, "");
    const std::string source = dataSource ? dataSource : "";
    // ConnectSource takes its own copy of the source, so attributes added there, the password
    // among them, do not reach the name built below.
    if (ConnectSource(source, user ? user : "", password ? password : "")) {
        m_databaseName = source.find('=') == std::string::npos ? "ODBC data source " + source
                                                               : std::string("the ODBC database");
        return 1;
    }
    return ConnectFailed("Connect", errorText, capacity);
}

int ZOA_SqlInterface::ConnectEmbedded(const char* databaseFile, char* errorText, uint32_t capacity) {
    sqlIfCopyText(errorText, capacity, "");
    std::string connection;
    // Rejects a null name as well, so databaseFile can be used as a string from here on.
    if (!BuildEmbeddedConnection(databaseFile, &connection)) {
        // A refused name also ends the current connection, as a failed ConnectSource does; after
        // any failed connect the object is disconnected.
        Disconnect();
        m_lastError = "the database file name is empty or holds ';', '{', '}' or a line break";
        return ConnectFailed("ConnectEmbedded", errorText, capacity);
    }
    if (ConnectSource(connection, "", "")) {
        m_databaseName = databaseFile;
        return 1;
    }
    // Puts the file name before the driver's text, because the diagnostics alone may not tell
    // which database was meant.
    m_lastError = "cannot open the report database " + std::string(databaseFile) + ": " + m_lastError;
    return ConnectFailed("ConnectEmbedded", errorText, capacity);
}

// Reports m_lastError, so the caller must have set it before. The log is used only without a
// usable buffer, and then whatever m_reportErrors says.
int ZOA_SqlInterface::ConnectFailed(const char* method, char* errorText, uint32_t capacity) {
    if (errorText && capacity)
        sqlIfCopyText(errorText, capacity, m_lastError.c_str());
    else
        ZOA_REPORT(5, "ZOA_SqlInterface::%s: %s", method, m_lastError.c_str());
    return 0;
}

bool ZOA_SqlInterface::ConnectSource(std::string source, const std::string& user,
                                     const std::string& password) {
    // The old connection goes before anything is checked, so even an empty source leaves the
    // object disconnected.
    Disconnect();
    if (!m_environment->IsValid()) {
        m_lastError = m_environment->Error();
        return false;
    }
    if (source.empty()) {
        m_lastError = "no ODBC data source given";
        return false;
    }
    m_connection = std::make_unique<norv::OdbcConnection>(*m_environment);
    bool connected = false;
    // The '=' decides the route: "DSN=reports" is a connection string for DriverConnect, plain
    // "reports" is a data source name for Connect. UID and PWD already in the string win over the
    // arguments.
    if (source.find('=') != std::string::npos) {
        if (!user.empty() && !norv::HasConnectionAttribute(source, "UID"))
            norv::AppendConnectionAttribute(source, "UID", user);
        if (!password.empty() && !norv::HasConnectionAttribute(source, "PWD"))
            norv::AppendConnectionAttribute(source, "PWD", password);
        connected = m_connection->DriverConnect(source, password);
    } else {
        connected = m_connection->Connect(source, user, password);
    }
    if (!connected) {
        // The error text must be copied before the reset, which destroys the connection that holds
        // it.
        m_lastError = m_connection->LastError();
        m_connection.reset();
        return false;
    }
    SetDriverName(m_connection->GetDriverName().c_str());
    SetDbmsName(m_connection->GetDbmsName().c_str());
    SetDbmsVersion(m_connection->GetDbmsVersion().c_str());
    // Reads the m_dbmsName buffer, so SetDbmsName must have run first.
    m_serverType = ServerTypeFromDbmsName(m_dbmsName);
    m_lastError.clear();
    return true;
}

// The name goes unquoted into a list of attributes separated by ';', so "a;b.db" would end the
// Database value after "a" and is refused. On failure *connection is left untouched.
int ZOA_SqlInterface::BuildEmbeddedConnection(const char* databaseFile, std::string* connection) {
    if (!databaseFile || !*databaseFile || std::strpbrk(databaseFile, ";{}\r\n")) return 0;
    *connection = "DRIVER=";
    *connection += ZOA_SQL_EMBEDDED_DRIVER;
    *connection += ";Database=";
    *connection += databaseFile;
    // Wait for a lock held by another connection instead of failing at once.
    *connection += ";Timeout=";
    *connection += kSqlIfEmbeddedBusyTimeoutMs;
    *connection += ";";
    return 1;
}

void ZOA_SqlInterface::Disconnect() {
    // Statements were created on the connection and must go before it. Pointers from
    // GetSqlStatement are dangling afterwards; a statement from NewStatement is not in this map,
    // so its owner must destroy it before disconnecting.
    m_statements.clear();
    m_connection.reset();
    m_databaseName.clear();
}

int ZOA_SqlInterface::IsConnected() const {
    return m_connection && m_connection->IsConnected() ? 1 : 0;
}

int ZOA_SqlInterface::CreateSqlStatement(uint32_t* statementId) {
    if (!IsConnected()) return Fail("CreateSqlStatement", "not connected");
    auto statement = std::make_unique<norv::OdbcStatement>(*m_connection);
    if (!statement->IsValid()) return Fail("CreateSqlStatement", statement->LastError());
    // The counter wraps after 2^32 ids, so besides the two reserved values it skips ids whose
    // statements still exist.
    while (m_nextStatementId == 0 || m_nextStatementId == ZOA_NO_ID || m_statements.count(m_nextStatementId))
        ++m_nextStatementId;
    uint32_t id = m_nextStatementId++;
    m_statements.emplace(id, std::move(statement));
    if (statementId) *statementId = id;
    return 1;
}

// Destroys the statement, which ends the life of any pointer GetSqlStatement gave for this id. An
// unknown id gives 0 and records no error.
int ZOA_SqlInterface::DeleteSqlStatement(uint32_t statementId) {
    return m_statements.erase(statementId) ? 1 : 0;
}

// The map keeps ownership: callers must not delete the pointer or hold it past DeleteSqlStatement
// or Disconnect.
norv::OdbcStatement* ZOA_SqlInterface::GetSqlStatement(uint32_t statementId) {
    auto found = m_statements.find(statementId);
    return found == m_statements.end() ? nullptr : found->second.get();
}

// Does not call Fail, so a driver error stays in the statement alone, for ReportSqlErrors to log
// or the caller to pass to NoteError.
int ZOA_SqlInterface::ExecuteSqlStatement(uint32_t statementId, const char* text) {
    norv::OdbcStatement* statement = GetSqlStatement(statementId);
    if (!statement || !text) return 0;
    return statement->ExecuteDirect(text) ? 1 : 0;
}

void ZOA_SqlInterface::ReportSqlErrors(uint32_t statementId) {
    if (!m_reportErrors) return;
    norv::OdbcStatement* statement = GetSqlStatement(statementId);
    if (!statement) {
        ZOA_REPORT(5, "ZOA_SqlInterface::ReportSqlErrors: invalid statement id - %" PRIu32, statementId);
        return;
    }
    const std::string& text = statement->LastError();
    ZOA_REPORT(5, "ZOA_SqlInterface::ReportSqlErrors: %s", text.empty() ? "no diagnostics" : text.c_str());
}

int ZOA_SqlInterface::ExecuteQuery(const char* text) {
    if (!IsConnected()) return Fail("ExecuteQuery", "not connected");
    // The statement ends with this call, so rows that the text produces cannot be fetched; use a
    // statement by id for those.
    norv::OdbcStatement statement(*m_connection);
    if (!statement.IsValid() || !text || !statement.ExecuteDirect(text))
        return Fail("ExecuteQuery", statement.LastError());
    return 1;
}

// A result of 0 means either no such table or a failed lookup; only the failure leaves an error
// behind, so a caller that must tell them apart has to look at GetFirstError.
int ZOA_SqlInterface::IsTableExists(const char* name) {
    if (!IsConnected() || !name || !*name) return 0;
    norv::OdbcStatement statement(*m_connection);
    if (!statement.ListTables(name)) return Fail("IsTableExists", statement.LastError());
    for (;;) {
        int fetched = statement.Fetch();
        if (fetched < 0) return Fail("IsTableExists", statement.LastError());
        if (fetched == 0) return 0;
        std::string catalog, schema, table;
        // Catalogue and schema are read in column order but not compared, so a table of this name
        // in any listed schema counts.
        if (!statement.GetText(1, &catalog) || !statement.GetText(2, &schema) ||
            !statement.GetText(3, &table))
            return Fail("IsTableExists", statement.LastError());
        // The lookup treats '_' as a pattern: asking for "log_1" may also list "logA1", which this
        // comparison drops before the loop goes on.
        if (strcasecmp(table.c_str(), name) == 0) return 1;
    }
}

// Expects an open connection, which GetLastInsertId checks, and reports its errors under that
// method's name. Exactly the first column of the first row is read.
int ZOA_SqlInterface::RunScalar(const char* text, uint64_t* value) {
    norv::OdbcStatement statement(*m_connection);
    bool isNull = false;
    if (!statement.ExecuteDirect(text) || statement.Fetch() != 1 || !statement.GetUInt64(1, value, &isNull))
        return Fail("GetLastInsertId", statement.LastError().empty() ? "no row" : statement.LastError());
    // A NULL reads as 0 without an error, so it has to be turned into a failure here; SQL Server's
    // @@IDENTITY is NULL when no key was generated.
    if (isNull) return Fail("GetLastInsertId", "no key was generated on this connection");
    return 1;
}

int ZOA_SqlInterface::GetLastInsertId(uint64_t* id) {
    if (!IsConnected()) return Fail("GetLastInsertId", "not connected");
    // Each of these functions reads a value the server keeps per connection, so call this right
    // after the INSERT, before another insert on the same connection replaces it.
    switch (m_serverType) {
    case ZOA_SQL_SERVER_SQLITE:
        return RunScalar("SELECT last_insert_rowid()", id);
    case ZOA_SQL_SERVER_POSTGRESQL:
        return RunScalar("SELECT lastval()", id);
    case ZOA_SQL_SERVER_MYSQL:
        return RunScalar("SELECT LAST_INSERT_ID()", id);
    case ZOA_SQL_SERVER_MSSQL:
        return RunScalar("SELECT @@IDENTITY", id);
    default:
        return Fail("GetLastInsertId", "not supported for this database server");
    }
}

// Sets m_lastError without logging or noting a first error; the caller decides whether to pass it
// to Fail. The caller owns the statement and must drop it before the connection closes.
std::unique_ptr<norv::OdbcStatement> ZOA_SqlInterface::NewStatement() {
    if (!IsConnected()) {
        m_lastError = "not connected";
        return nullptr;
    }
    auto statement = std::make_unique<norv::OdbcStatement>(*m_connection);
    if (!statement->IsValid()) {
        m_lastError = statement->LastError();
        return nullptr;
    }
    return statement;
}

int ZOA_SqlInterface::IsInTransaction() const {
    return m_connection && m_connection->InTransaction() ? 1 : 0;
}

int ZOA_SqlInterface::BeginTransaction() {
    if (!IsConnected()) return Fail("BeginTransaction", "not connected");
    // SQLite's deferred transaction takes a read lock first; two writers that both hold one cannot
    // wait for each other and one fails at once with "database is locked". Taking the write lock
    // at the start lets the second writer wait (the busy timeout) for the first to commit.
    const std::string_view begin = m_serverType == ZOA_SQL_SERVER_SQLITE ? "BEGIN IMMEDIATE" : "";
    return m_connection->BeginTransaction(begin) ? 1 : Fail("BeginTransaction", m_connection->LastError());
}

// Returns 1 only when the driver confirms the commit; SqlTransaction passes this result on from
// its own Commit.
int ZOA_SqlInterface::CommitTransaction() {
    if (!IsConnected()) return Fail("CommitTransaction", "not connected");
    return m_connection->Commit() ? 1 : Fail("CommitTransaction", m_connection->LastError());
}

// SqlTransaction calls this from its destructor, where the result is dropped, so a failed rollback
// shows only through the error that Fail records.
int ZOA_SqlInterface::RollbackTransaction() {
    if (!IsConnected()) return Fail("RollbackTransaction", "not connected");
    return m_connection->Rollback() ? 1 : Fail("RollbackTransaction", m_connection->LastError());
}

// This setter and the two below cut the name to ZOA_MAX_NAME - 1 bytes and take null as an empty
// name.
void ZOA_SqlInterface::SetDriverName(const char* name) {
    sqlIfCopyText(m_driverName, sizeof m_driverName, name);
}
void ZOA_SqlInterface::SetDbmsName(const char* name) {
    sqlIfCopyText(m_dbmsName, sizeof m_dbmsName, name);
}
void ZOA_SqlInterface::SetDbmsVersion(const char* version) {
    sqlIfCopyText(m_dbmsVersion, sizeof m_dbmsVersion, version);
}

// Matches parts of the name without case, so "MariaDB" gives the MySQL type. The SQL Server test
// needs the full phrase with "microsoft"; a bare "SQL Server" ends as other, as does a null name.
uint32_t ZOA_SqlInterface::ServerTypeFromDbmsName(const char* dbmsName) {
    std::string name = dbmsName ? dbmsName : "";
    if (sqlIfContainsNoCase(name, "microsoft sql server")) return ZOA_SQL_SERVER_MSSQL;
    if (sqlIfContainsNoCase(name, "mysql") || sqlIfContainsNoCase(name, "mariadb"))
        return ZOA_SQL_SERVER_MYSQL;
    if (sqlIfContainsNoCase(name, "sqlite")) return ZOA_SQL_SERVER_SQLITE;
    if (sqlIfContainsNoCase(name, "postgresql")) return ZOA_SQL_SERVER_POSTGRESQL;
    return ZOA_SQL_SERVER_OTHER;
}

// Table names cannot be bound as parameters and have to stand in the statement text, so this
// admits no quote, blank, dot or semicolon.
int ZOA_SqlInterface::IsPlainIdentifier(const char* name) {
    if (!name || !*name || std::isdigit(static_cast<unsigned char>(*name))) return 0;
    size_t length = 0;
    for (const char* p = name; *p; ++p, ++length) {
        unsigned char c = static_cast<unsigned char>(*p);
        // The length is tested before the character is counted: the 130th is seen at length 129
        // and passes, a 131st at 130 fails. The test against 0x80 keeps the locale from letting
        // other letters through isalnum.
        if (length >= 130 || !(c < 0x80 && (std::isalnum(c) || c == '_'))) return 0;
    }
    return 1;
}
