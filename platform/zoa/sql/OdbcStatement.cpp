/*
 * Runs SQL on one ODBC statement handle and reads the results. Either ExecuteDirect runs a text at
 * once, or Prepare is followed by Bind calls and Execute; Fetch then steps through the rows and
 * the Get methods read columns of the current row. Bound values are copied into m_params and
 * handed to the driver only in Execute. Each new statement closes the previous cursor and drops
 * the earlier parameters. Failed ODBC calls go through Check, which stores their text in m_error.
 */
#include "zoa/sql/OdbcStatement.h"

#include "zoa/sql/OdbcConnection.h"
#include "zoa/sql/OdbcDiagnostics.h"

#include <sql.h>
#include <sqlext.h>

#include <climits>
#include <cstring>

namespace {

// Texts longer than this go as long texts; some drivers cap plain VARCHAR parameters.
constexpr size_t kOdbcStmtShortText = 4000;
// Bytes asked for per SQLGetData call; longer columns take several rounds.
constexpr size_t kOdbcStmtChunk = 8192;

// ODBC takes this length as a signed 32-bit number, so a larger size is clamped to INT_MAX instead
// of wrapping.
SQLINTEGER odbcStmtLength(std::string_view text) {
    return text.size() > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<SQLINTEGER>(text.size());
}

} // namespace

namespace norv {

// One parameter with the storage it is sent from. The driver gets pointers into this object and
// reads them during SQLExecute, so it must neither move nor change between binding and execution.
// `kind` tells which value field counts; Unset marks an index that was never bound.
struct OdbcStatement::Param {
    enum class Kind { Unset, Text, Bytes, Int32, Int64, Double, Null, Timestamp };
    Kind kind = Kind::Unset;
    std::string bytes;
    SQLINTEGER int32 = 0;
    SQLBIGINT int64 = 0;
    double real = 0;
    SQL_TIMESTAMP_STRUCT timestamp{};
    // Read by the driver at execution: the byte length for Text and Bytes, SQL_NULL_DATA for Null.
    SQLLEN indicator = 0;
};

OdbcStatement::OdbcStatement(OdbcConnection& connection) {
    if (!connection.IsConnected()) {
        m_error = "not connected";
        return;
    }
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, connection.Handle(), &stmt))) {
        // The statement does not exist yet, so the connection handle holds the reason.
        m_error = OdbcDiagnostics(SQL_HANDLE_DBC, connection.Handle());
        if (m_error.empty()) m_error = "cannot allocate an ODBC statement";
        return;
    }
    m_handle = stmt;
}

OdbcStatement::~OdbcStatement() {
    if (m_handle) SQLFreeHandle(SQL_HANDLE_STMT, m_handle);
}

// Must directly follow the ODBC call it judges, since another call on the handle replaces the
// diagnostics. A success with warnings passes; SQL_NO_DATA does not, so callers for whom that is a
// normal outcome test for it first.
bool OdbcStatement::Check(short rc, const char* what) {
    if (SQL_SUCCEEDED(rc)) return true;
    m_error = OdbcDiagnostics(SQL_HANDLE_STMT, m_handle);
    if (m_error.empty()) m_error = what;
    return false;
}

// Parameters have to be bound after this call, because it discards those bound before.
bool OdbcStatement::Prepare(std::string_view sql) {
    if (!m_handle) return false;
    SQLFreeStmt(m_handle, SQL_CLOSE);
    ClearParams();
    m_paramCount = 0;
    if (!Check(SQLPrepare(m_handle, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.data())),
                          odbcStmtLength(sql)),
               "cannot prepare the statement"))
        return false;
    SQLSMALLINT count = 0;
    // If the driver cannot count the markers, m_paramCount stays 0 and Execute can only find gaps
    // below the highest index bound.
    if (SQL_SUCCEEDED(SQLNumParams(m_handle, &count)) && count > 0) m_paramCount = count;
    return true;
}

bool OdbcStatement::ExecuteDirect(std::string_view sql) {
    if (!m_handle) return false;
    SQLFreeStmt(m_handle, SQL_CLOSE);
    ClearParams();
    m_paramCount = 0;
    SQLRETURN rc = SQLExecDirect(m_handle, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.data())),
                                 odbcStmtLength(sql));
    // A searched UPDATE or DELETE that touches no row gives SQL_NO_DATA: not a failure.
    return rc == SQL_NO_DATA || Check(rc, "cannot execute the statement");
}

// Parameter n lives in element n; element 0 collects indexes below 1, so that Execute can report
// them although the Bind methods return nothing. The reference lasts only until the next call,
// which may grow the vector and move its elements.
OdbcStatement::Param& OdbcStatement::Slot(int index) {
    size_t at = index < 1 ? 0 : static_cast<size_t>(index);
    if (m_params.size() <= at) m_params.resize(at + 1);
    // Binding an index again starts from a clean slot, with nothing left of the earlier value.
    m_params[at] = Param{};
    return m_params[at];
}

void OdbcStatement::BindText(int index, std::string_view text) {
    Param& p = Slot(index);
    p.kind = Param::Kind::Text;
    // A copy, so the caller's text may go away before Execute.
    p.bytes.assign(text);
}

void OdbcStatement::BindBytes(int index, std::string_view bytes) {
    Param& p = Slot(index);
    p.kind = Param::Kind::Bytes;
    p.bytes.assign(bytes);
}

void OdbcStatement::BindInt32(int index, int32_t value) {
    Param& p = Slot(index);
    p.kind = Param::Kind::Int32;
    p.int32 = value;
}

// Widened because the upper half of the range, such as 4000000000, does not fit a signed 32-bit
// parameter.
void OdbcStatement::BindUInt32(int index, uint32_t value) {
    BindInt64(index, value);
}

void OdbcStatement::BindInt64(int index, int64_t value) {
    Param& p = Slot(index);
    p.kind = Param::Kind::Int64;
    p.int64 = value;
}

// Values above INT64_MAX are sent as negative numbers with the same bits: 18446744073709551615
// goes as -1. GetUInt64 turns them back, but the database compares and sorts them as negative.
void OdbcStatement::BindUInt64(int index, uint64_t value) {
    BindInt64(index, static_cast<int64_t>(value));
}

void OdbcStatement::BindDouble(int index, double value) {
    Param& p = Slot(index);
    p.kind = Param::Kind::Double;
    p.real = value;
}

void OdbcStatement::BindNull(int index) {
    Slot(index).kind = Param::Kind::Null;
}

// The fraction of a second stays 0 from the fresh slot.
void OdbcStatement::BindTimestamp(int index, const SqlTimestamp& value) {
    Param& p = Slot(index);
    p.kind = Param::Kind::Timestamp;
    p.timestamp.year = static_cast<SQLSMALLINT>(value.year);
    p.timestamp.month = static_cast<SQLUSMALLINT>(value.month);
    p.timestamp.day = static_cast<SQLUSMALLINT>(value.day);
    p.timestamp.hour = static_cast<SQLUSMALLINT>(value.hour);
    p.timestamp.minute = static_cast<SQLUSMALLINT>(value.minute);
    p.timestamp.second = static_cast<SQLUSMALLINT>(value.second);
}

void OdbcStatement::ClearParams() {
    m_params.clear();
    // Makes the driver forget its pointers into the elements just destroyed.
    if (m_handle) SQLFreeStmt(m_handle, SQL_RESET_PARAMS);
}

// Parameters are kept afterwards, so a prepared statement can be run again after changing only
// some of them; all are bound anew each time.
bool OdbcStatement::Execute() {
    if (!m_handle) return false;
    SQLFreeStmt(m_handle, SQL_CLOSE);
    SQLFreeStmt(m_handle, SQL_RESET_PARAMS);
    if (!m_params.empty() && m_params[0].kind != Param::Kind::Unset) {
        m_error = "a parameter index below 1 was bound";
        return false;
    }
    // Makes missing trailing parameters visible as Unset: with three markers and only the first
    // bound, the size becomes 4 and parameter 3 is reported. It also ensures at least one element,
    // without which size() - 1 below would wrap.
    if (m_params.size() < static_cast<size_t>(m_paramCount) + 1)
        m_params.resize(static_cast<size_t>(m_paramCount) + 1);
    // The buffers are bound only now, when the parameter vector no longer moves. The last one
    // first: drivers grow their parameter array to the highest number bound, so this way it
    // grows once (in order, SQLite's driver copies the array at every bind).
    for (size_t i = m_params.size() - 1; i >= 1; --i) {
        Param& p = m_params[i];
        SQLUSMALLINT number = static_cast<SQLUSMALLINT>(i);
        SQLRETURN rc = SQL_ERROR;
        switch (p.kind) {
        case Param::Kind::Unset:
            m_error = "parameter " + std::to_string(i) + " is not bound";
            return false;
        case Param::Kind::Text:
        case Param::Kind::Bytes: {
            bool text = p.kind == Param::Kind::Text;
            bool longValue = p.bytes.size() > kOdbcStmtShortText;
            SQLSMALLINT sqlType = text ? (longValue ? SQL_LONGVARCHAR : SQL_VARCHAR)
                                       : (longValue ? SQL_LONGVARBINARY : SQL_VARBINARY);
            p.indicator = static_cast<SQLLEN>(p.bytes.size());
            // An empty value is declared with column size 1, as drivers may reject 0 as an invalid
            // precision; the indicator still gives its true length, 0.
            rc = SQLBindParameter(m_handle, number, SQL_PARAM_INPUT, text ? SQL_C_CHAR : SQL_C_BINARY,
                                  sqlType, p.bytes.empty() ? 1 : p.bytes.size(), 0, p.bytes.data(),
                                  static_cast<SQLLEN>(p.bytes.size()), &p.indicator);
            break;
        }
        // For the numeric kinds below, the column size is a count of decimal digits: 10 for
        // INTEGER, 19 for BIGINT and 15 for DOUBLE.
        case Param::Kind::Int32:
            p.indicator = 0;
            rc = SQLBindParameter(m_handle, number, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 10, 0,
                                  &p.int32, 0, &p.indicator);
            break;
        case Param::Kind::Int64:
            p.indicator = 0;
            rc = SQLBindParameter(m_handle, number, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 19, 0,
                                  &p.int64, 0, &p.indicator);
            break;
        case Param::Kind::Double:
            p.indicator = 0;
            rc = SQLBindParameter(m_handle, number, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 15, 0, &p.real,
                                  0, &p.indicator);
            break;
        case Param::Kind::Null:
            // The indicator alone makes this a NULL, so no value pointer is needed.
            p.indicator = SQL_NULL_DATA;
            rc = SQLBindParameter(m_handle, number, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0, nullptr,
                                  0, &p.indicator);
            break;
        case Param::Kind::Timestamp:
            p.indicator = 0;
            rc = SQLBindParameter(m_handle, number, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP,
                                  19, 0, &p.timestamp, 0, &p.indicator);
            break;
        }
        if (!Check(rc, "cannot bind a parameter")) return false;
    }
    SQLRETURN rc = SQLExecute(m_handle);
    // As in ExecuteDirect, a statement that touched no row has not failed.
    return rc == SQL_NO_DATA || Check(rc, "cannot execute the statement");
}

// Gives 1 for a row, 0 after the last one and -1 on failure, so the result must not be tested as a
// plain bool.
int OdbcStatement::Fetch() {
    if (!m_handle) return -1;
    SQLRETURN rc = SQLFetch(m_handle);
    if (rc == SQL_NO_DATA) return 0;
    return Check(rc, "cannot fetch a row") ? 1 : -1;
}

// SQL_CLOSE does nothing when no cursor is open, so a repeated call does no harm. A failure is
// returned but not put into m_error.
bool OdbcStatement::CloseCursor() {
    return m_handle && SQL_SUCCEEDED(SQLFreeStmt(m_handle, SQL_CLOSE));
}

// A statement without a result set, such as an UPDATE, gives 0; -1 means failure.
int OdbcStatement::ColumnCount() {
    SQLSMALLINT count = 0;
    if (!m_handle || !Check(SQLNumResultCols(m_handle, &count), "cannot count the columns")) return -1;
    return count;
}

// A driver that does not know the count may itself report -1, so -1 is not proof of an error.
int64_t OdbcStatement::RowCount() {
    SQLLEN count = -1;
    if (!m_handle || !Check(SQLRowCount(m_handle, &count), "cannot count the rows")) return -1;
    return count;
}

// Repeats SQLGetData, which continues where the last call on the column stopped. A text of 20000
// bytes arrives as 8191, 8191 and 3618. If a later round fails, `out` still holds the chunks read
// before it.
bool OdbcStatement::ReadLong(int column, bool binary, std::string* out, bool* isNull) {
    out->clear();
    if (isNull) *isNull = false;
    if (!m_handle) return false;
    char buffer[kOdbcStmtChunk];
    // A character chunk ends with a terminator that is not data; a binary one does not.
    const size_t room = binary ? sizeof buffer : sizeof buffer - 1;
    for (bool first = true;; first = false) {
        SQLLEN indicator = 0;
        SQLRETURN rc =
            SQLGetData(m_handle, static_cast<SQLUSMALLINT>(column), binary ? SQL_C_BINARY : SQL_C_CHAR,
                       buffer, static_cast<SQLLEN>(sizeof buffer), &indicator);
        // Nothing is left to read, so what has been gathered is the whole value.
        if (rc == SQL_NO_DATA) return true;
        if (!Check(rc, "cannot read a column")) return false;
        if (indicator == SQL_NULL_DATA) {
            if (isNull && first) *isNull = true;
            return true;
        }
        // The indicator gives the length that was left before this call, not the bytes delivered,
        // and may be SQL_NO_TOTAL. In both cases of a cut chunk the buffer is full, so `room`
        // bytes are taken.
        size_t got = (indicator == SQL_NO_TOTAL || indicator < 0 || static_cast<size_t>(indicator) > room)
                         ? room
                         : static_cast<size_t>(indicator);
        out->append(buffer, got);
        // A cut chunk comes back as SQL_SUCCESS_WITH_INFO and leads to another round; plain
        // SQL_SUCCESS marks the last.
        if (rc == SQL_SUCCESS) return true;
    }
}

bool OdbcStatement::GetText(int column, std::string* out, bool* isNull) {
    return ReadLong(column, false, out, isNull);
}

bool OdbcStatement::GetBytes(int column, std::string* out, bool* isNull) {
    return ReadLong(column, true, out, isNull);
}

// A NULL column is a success with value 0, so a caller that passes no isNull cannot tell it from a
// stored 0.
bool OdbcStatement::ReadInt64(int column, int64_t* out, bool* isNull) {
    *out = 0;
    if (isNull) *isNull = false;
    if (!m_handle) return false;
    SQLBIGINT value = 0;
    SQLLEN indicator = 0;
    if (!Check(SQLGetData(m_handle, static_cast<SQLUSMALLINT>(column), SQL_C_SBIGINT, &value, 0, &indicator),
               "cannot read a column"))
        return false;
    if (indicator == SQL_NULL_DATA) {
        if (isNull) *isNull = true;
        return true;
    }
    *out = value;
    return true;
}

bool OdbcStatement::GetInt64(int column, int64_t* out, bool* isNull) {
    return ReadInt64(column, out, isNull);
}

// Reverses the cast in BindUInt64: a stored -1 comes back as 18446744073709551615.
bool OdbcStatement::GetUInt64(int column, uint64_t* out, bool* isNull) {
    int64_t value = 0;
    bool ok = ReadInt64(column, &value, isNull);
    *out = static_cast<uint64_t>(value);
    return ok;
}

bool OdbcStatement::GetInt32(int column, int32_t* out, bool* isNull) {
    int64_t value = 0;
    *out = 0;
    if (!ReadInt64(column, &value, isNull)) return false;
    // Reading 64 bits first lets the range be checked here: 3000000000 is refused, with `out` left
    // at 0, though GetUInt32 would accept it.
    if (value < INT32_MIN || value > INT32_MAX) {
        m_error = "column " + std::to_string(column) + " does not fit a 32-bit integer";
        return false;
    }
    *out = static_cast<int32_t>(value);
    return true;
}

bool OdbcStatement::GetUInt32(int column, uint32_t* out, bool* isNull) {
    int64_t value = 0;
    *out = 0;
    if (!ReadInt64(column, &value, isNull)) return false;
    // Negative values are refused rather than wrapped, unlike in GetUInt64.
    if (value < 0 || value > static_cast<int64_t>(UINT32_MAX)) {
        m_error = "column " + std::to_string(column) + " does not fit an unsigned 32-bit integer";
        return false;
    }
    *out = static_cast<uint32_t>(value);
    return true;
}

bool OdbcStatement::GetDouble(int column, double* out, bool* isNull) {
    *out = 0;
    if (isNull) *isNull = false;
    if (!m_handle) return false;
    SQLDOUBLE value = 0;
    SQLLEN indicator = 0;
    if (!Check(SQLGetData(m_handle, static_cast<SQLUSMALLINT>(column), SQL_C_DOUBLE, &value, 0, &indicator),
               "cannot read a column"))
        return false;
    if (indicator == SQL_NULL_DATA) {
        if (isNull) *isNull = true;
        return true;
    }
    *out = value;
    return true;
}

// A NULL column succeeds and leaves the default SqlTimestamp. Fractions of a second delivered by
// the driver are dropped.
bool OdbcStatement::GetTimestamp(int column, SqlTimestamp* out, bool* isNull) {
    *out = SqlTimestamp{};
    if (isNull) *isNull = false;
    if (!m_handle) return false;
    SQL_TIMESTAMP_STRUCT value{};
    SQLLEN indicator = 0;
    if (!Check(SQLGetData(m_handle, static_cast<SQLUSMALLINT>(column), SQL_C_TYPE_TIMESTAMP, &value,
                          sizeof value, &indicator),
               "cannot read a column"))
        return false;
    if (indicator == SQL_NULL_DATA) {
        if (isNull) *isNull = true;
        return true;
    }
    out->year = value.year;
    out->month = value.month;
    out->day = value.day;
    out->hour = value.hour;
    out->minute = value.minute;
    out->second = value.second;
    return true;
}

// Success means only that the catalogue query ran; the matches are a result set to be read with
// Fetch. ODBC normally treats the name as a search pattern, where '_' stands for one character and
// '%' for any number, so "my_table" also finds "my1table".
bool OdbcStatement::ListTables(std::string_view name) {
    if (!m_handle) return false;
    SQLFreeStmt(m_handle, SQL_CLOSE);
    ClearParams();
    m_paramCount = 0;
    // Restricts the result to ordinary tables, leaving out views. It ends in a zero byte, so
    // SQL_NTS can stand for its length.
    static const char tableType[] = "TABLE";
    return Check(SQLTables(m_handle, nullptr, 0, nullptr, 0,
                           reinterpret_cast<SQLCHAR*>(const_cast<char*>(name.data())),
                           static_cast<SQLSMALLINT>(name.size() > SHRT_MAX ? SHRT_MAX : name.size()),
                           reinterpret_cast<SQLCHAR*>(const_cast<char*>(tableType)), SQL_NTS),
                 "cannot list the tables");
}

} // namespace norv
