/*
 * Allocates the environment handle and selects ODBC 3 on it; m_handle is set only when both steps
 * succeed, otherwise m_error says why.
 */
#include "zoa/sql/OdbcEnvironment.h"

#include "zoa/sql/OdbcDiagnostics.h"

#include <sql.h>
#include <sqlext.h>

namespace norv {

OdbcEnvironment::OdbcEnvironment() {
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) {
        m_error = "cannot allocate an ODBC environment";
        return;
    }
    // The version has to be set before a connection is allocated from this environment.
    SQLRETURN rc = SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!SQL_SUCCEEDED(rc)) {
        // Must be read before the handle is freed.
        m_error = OdbcDiagnostics(SQL_HANDLE_ENV, env);
        if (m_error.empty()) m_error = "cannot select ODBC version 3";
        SQLFreeHandle(SQL_HANDLE_ENV, env);
        return;
    }
    m_handle = env;
}

OdbcEnvironment::~OdbcEnvironment() {
    if (m_handle) SQLFreeHandle(SQL_HANDLE_ENV, m_handle);
}

} // namespace norv
