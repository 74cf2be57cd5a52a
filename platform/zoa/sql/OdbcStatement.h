// One ODBC statement: prepared text with bound parameters, direct text without values,
// and typed reads of the rows.
//
// Values never go into statement text: Prepare takes "?" markers and the Bind calls give the
// values, which the statement keeps until the next Prepare or ClearParams. Columns are read
// left to right, each once per row (not every driver can go back).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace norv {

class OdbcConnection;

struct SqlTimestamp {
    int year = 0;
    unsigned month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

class OdbcStatement {
public:
    explicit OdbcStatement(OdbcConnection& connection);
    ~OdbcStatement();
    OdbcStatement(const OdbcStatement&) = delete;
    OdbcStatement& operator=(const OdbcStatement&) = delete;

    bool IsValid() const { return m_handle != nullptr; }
    void* Handle() const { return m_handle; }

    bool Prepare(std::string_view sql);
    // Runs text that holds no values (schema statements, fixed queries).
    bool ExecuteDirect(std::string_view sql);

    // Parameters are numbered from 1. A uint32 travels as a 64-bit integer, a uint64 as the
    // int64 of the same bits (so it reads back exactly; SQL compares it as signed).
    void BindText(int index, std::string_view text);
    void BindBytes(int index, std::string_view bytes);
    void BindInt32(int index, int32_t value);
    void BindUInt32(int index, uint32_t value);
    void BindInt64(int index, int64_t value);
    void BindUInt64(int index, uint64_t value);
    void BindDouble(int index, double value);
    void BindNull(int index);
    void BindTimestamp(int index, const SqlTimestamp& value);
    void ClearParams();
    // Executes the prepared statement with every parameter bound; an open cursor is closed first.
    bool Execute();

    // 1 a row, 0 no more rows, -1 an error.
    int Fetch();
    bool CloseCursor();
    int ColumnCount();
    // Rows changed by the last INSERT, UPDATE or DELETE; -1 when the driver cannot tell.
    int64_t RowCount();

    // Column reads (columns from 1). A NULL value gives 0 or empty and sets *isNull when given.
    // Numbers out of the type's range fail.
    bool GetText(int column, std::string* out, bool* isNull = nullptr);
    bool GetBytes(int column, std::string* out, bool* isNull = nullptr);
    bool GetInt32(int column, int32_t* out, bool* isNull = nullptr);
    bool GetUInt32(int column, uint32_t* out, bool* isNull = nullptr);
    bool GetInt64(int column, int64_t* out, bool* isNull = nullptr);
    bool GetUInt64(int column, uint64_t* out, bool* isNull = nullptr);
    bool GetDouble(int column, double* out, bool* isNull = nullptr);
    bool GetTimestamp(int column, SqlTimestamp* out, bool* isNull = nullptr);

    // Opens the catalogue's result set of tables named like `name` (TABLE_NAME is column 3;
    // '_' in the name is a pattern character there, so callers compare the names).
    bool ListTables(std::string_view name);

    // The masked diagnostics of the last failure.
    const std::string& LastError() const { return m_error; }

private:
    struct Param;
    Param& Slot(int index);
    bool Check(short rc, const char* what);
    bool ReadLong(int column, bool binary, std::string* out, bool* isNull);
    bool ReadInt64(int column, int64_t* out, bool* isNull);

    void* m_handle = nullptr;
    std::vector<Param> m_params;
    int m_paramCount = 0; // markers of the prepared text, when the driver tells
    std::string m_error;
};

} // namespace norv
