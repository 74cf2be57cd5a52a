// A transaction on a ZOA_SqlInterface connection that is rolled back unless committed.
#pragma once

#include "zoa/sql/ZOA_SqlInterface.h"

namespace norv {

class SqlTransaction {
public:
    explicit SqlTransaction(ZOA_SqlInterface* sql) : m_sql(sql), m_open(sql && sql->BeginTransaction()) {}
    ~SqlTransaction() {
        if (m_open) m_sql->RollbackTransaction();
    }
    SqlTransaction(const SqlTransaction&) = delete;
    SqlTransaction& operator=(const SqlTransaction&) = delete;

    bool IsOpen() const { return m_open; }
    bool Commit() {
        if (!m_open) return false;
        m_open = false;
        return m_sql->CommitTransaction() != 0;
    }

private:
    ZOA_SqlInterface* m_sql;
    bool m_open;
};

} // namespace norv
