/*
 * Owns one ODBC connection handle and tracks whether it is connected and inside a transaction. The
 * constructor allocates the handle from a valid environment, Connect or DriverConnect opens it,
 * and the destructor undoes both in reverse. A transaction is run either through the driver's
 * auto-commit switch or through SQL texts, and m_textTransaction remembers which, so that it is
 * ended the same way. Failures end up as text in m_error.
 */
#include "zoa/sql/OdbcConnection.h"

#include "zoa/sql/OdbcDiagnostics.h"
#include "zoa/sql/OdbcEnvironment.h"

#include <sql.h>
#include <sqlext.h>

#include <climits>

namespace {

// A server that does not answer must not hang the caller for ever.
constexpr SQLULEN kOdbcLoginTimeoutSeconds = 15;

// The connect calls take lengths as SQLSMALLINT. Without the clamp a size of 40000 would wrap to
// -25536; with it, 32767 is passed.
SQLSMALLINT odbcConnShortLength(std::string_view text) {
    return text.size() > SHRT_MAX ? SHRT_MAX : static_cast<SQLSMALLINT>(text.size());
}

// ODBC declares its input texts as non-const. A string_view need not end in a zero byte, so the
// length has to be passed along with this pointer.
SQLCHAR* odbcConnChars(std::string_view text) {
    return reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.data()));
}

} // namespace

namespace norv {

OdbcConnection::OdbcConnection(OdbcEnvironment& environment) {
    if (!environment.IsValid()) {
        m_error = environment.Error();
        return;
    }
    SQLHDBC dbc = SQL_NULL_HDBC;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, environment.Handle(), &dbc))) {
        // There is no connection handle yet, so the reason is held by the environment handle.
        m_error = OdbcDiagnostics(SQL_HANDLE_ENV, environment.Handle());
        if (m_error.empty()) m_error = "cannot allocate an ODBC connection";
        return;
    }
    m_handle = dbc;
    // A login timeout has effect only when set before connecting. The result is not checked, so a
    // driver that refuses it can still be used.
    SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(kOdbcLoginTimeoutSeconds), 0);
}

OdbcConnection::~OdbcConnection() {
    Disconnect();
    if (m_handle) SQLFreeHandle(SQL_HANDLE_DBC, m_handle);
}

// Call this right after the failing call: the next ODBC call on the same handle discards its
// diagnostics.
void OdbcConnection::SetErrorFromHandle(const char* fallback, std::string_view secret) {
    m_error = OdbcDiagnostics(SQL_HANDLE_DBC, m_handle, secret);
    if (m_error.empty()) m_error = fallback;
}

bool OdbcConnection::Connect(std::string_view dataSource, std::string_view user, std::string_view password) {
    if (!m_handle || m_connected) {
        // Without a handle, the constructor's reason is kept.
        m_error = m_handle ? "already connected" : m_error;
        return false;
    }
    SQLRETURN rc =
        SQLConnect(m_handle, odbcConnChars(dataSource), odbcConnShortLength(dataSource), odbcConnChars(user),
                   odbcConnShortLength(user), odbcConnChars(password), odbcConnShortLength(password));
    if (!SQL_SUCCEEDED(rc)) {
        // The password goes along so that it is masked if the driver repeats it in its message.
        SetErrorFromHandle("cannot connect to the data source", password);
        return false;
    }
    m_connected = true;
    m_error.clear();
    return true;
}

bool OdbcConnection::DriverConnect(const std::string& connection, std::string_view secret) {
    if (!m_handle || m_connected) {
        m_error = m_handle ? "already connected" : m_error;
        return false;
    }
    SQLSMALLINT outLength = 0;
    SQLRETURN rc =
        SQLDriverConnect(m_handle, nullptr, odbcConnChars(connection), odbcConnShortLength(connection),
                         nullptr, 0, &outLength, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) {
        SetErrorFromHandle("cannot connect with the connection string", secret);
        return false;
    }
    m_connected = true;
    m_error.clear();
    return true;
}

void OdbcConnection::Disconnect() {
    if (!m_connected) return;
    // ODBC refuses to disconnect while a manual transaction is open, so it is rolled back first.
    if (m_inTransaction) Rollback();
    SQLDisconnect(m_handle);
    m_connected = false;
}

std::string OdbcConnection::InfoText(unsigned short infoType) const {
    if (!m_connected) return {};
    char buffer[512] = {};
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(
            SQLGetInfo(m_handle, infoType, buffer, static_cast<SQLSMALLINT>(sizeof buffer), &length)))
        return {};
    // A longer text counts as success with a warning and arrives cut to 511 characters.
    buffer[sizeof buffer - 1] = '\0';
    return buffer;
}

std::string OdbcConnection::GetDbmsName() const {
    return InfoText(SQL_DBMS_NAME);
}
std::string OdbcConnection::GetDbmsVersion() const {
    return InfoText(SQL_DBMS_VER);
}
std::string OdbcConnection::GetDriverName() const {
    return InfoText(SQL_DRIVER_NAME);
}

// Runs one text on a statement handle of its own. The diagnostics must be read before that handle
// is freed, because they go with it.
bool OdbcConnection::ExecuteText(std::string_view text, const char* fallback) {
    SQLHSTMT statement = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_handle, &statement))) {
        SetErrorFromHandle(fallback);
        return false;
    }
    const SQLRETURN rc = SQLExecDirect(statement, odbcConnChars(text), static_cast<SQLINTEGER>(text.size()));
    const bool done = SQL_SUCCEEDED(rc);
    if (!done) {
        m_error = OdbcDiagnostics(SQL_HANDLE_STMT, statement);
        if (m_error.empty()) m_error = fallback;
    }
    SQLFreeHandle(SQL_HANDLE_STMT, statement);
    return done;
}

bool OdbcConnection::BeginTransaction(std::string_view beginText) {
    if (!m_connected || m_inTransaction) {
        m_error = m_connected ? "a transaction is already open" : "not connected";
        return false;
    }
    // With a begin text, auto-commit is left alone and ExecuteText sends the statement; the flags
    // are set only after it succeeded.
    if (!beginText.empty()) {
        if (!ExecuteText(beginText, "cannot start a transaction")) return false;
        m_inTransaction = true;
        m_textTransaction = true;
        return true;
    }
    SQLRETURN rc = SQLSetConnectAttr(m_handle, SQL_ATTR_AUTOCOMMIT,
                                     reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), SQL_IS_UINTEGER);
    if (!SQL_SUCCEEDED(rc)) {
        SetErrorFromHandle("cannot start a transaction");
        return false;
    }
    m_inTransaction = true;
    return true;
}

bool OdbcConnection::EndTextTransaction(bool commit) {
    bool ended = ExecuteText(commit ? "COMMIT" : "ROLLBACK", commit ? "cannot commit" : "cannot roll back");
    // As below: nothing half-done may stay open to be committed later by accident.
    if (!ended && commit) {
        // The rollback may overwrite m_error, but the caller needs the reason the commit failed.
        const std::string why = m_error;
        ExecuteText("ROLLBACK", "cannot roll back");
        m_error = why;
    }
    // Cleared even after a failure, so that a new transaction can be started.
    m_inTransaction = false;
    m_textTransaction = false;
    return ended;
}

bool OdbcConnection::EndTransaction(short completion) {
    if (!m_inTransaction) {
        m_error = "no transaction is open";
        return false;
    }
    if (m_textTransaction) return EndTextTransaction(completion == SQL_COMMIT);
    bool ended = SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, m_handle, completion));
    // Read before the rollback below, which would replace the commit's diagnostics on this handle.
    if (!ended) SetErrorFromHandle(completion == SQL_COMMIT ? "cannot commit" : "cannot roll back");
    // A failed commit leaves the transaction open on most drivers: roll it back so that
    // nothing half-done can be committed later by accident.
    if (!ended && completion == SQL_COMMIT) SQLEndTran(SQL_HANDLE_DBC, m_handle, SQL_ROLLBACK);
    SQLSetConnectAttr(m_handle, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON),
                      SQL_IS_UINTEGER);
    m_inTransaction = false;
    return ended;
}

bool OdbcConnection::Commit() {
    return EndTransaction(SQL_COMMIT);
}
bool OdbcConnection::Rollback() {
    return EndTransaction(SQL_ROLLBACK);
}

} // namespace norv
