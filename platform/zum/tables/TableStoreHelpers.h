// Small pieces shared by the stored forms of the path table and the owner list: strict decimal
// parsing of stored numbers, and a statement of the report database that is deleted on every path.
#pragma once

#include "zoa/sql/ZOA_SqlInterface.h"

#include <charconv>
#include <cstdint>
#include <string_view>

namespace norv {

// Exactly a decimal number of the type: no sign, no blanks, no overflow.
template <class T> bool ParseStoredNumber(std::string_view text, T* out) {
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    T value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    *out = value;
    return true;
}

// A statement created on a connection for one piece of work.
class ScopedSqlStatement {
public:
    explicit ScopedSqlStatement(ZOA_SqlInterface* sql) : m_sql(sql) {
        if (m_sql && !m_sql->CreateSqlStatement(&m_id)) m_id = 0;
    }
    ~ScopedSqlStatement() {
        if (m_id) m_sql->DeleteSqlStatement(m_id);
    }
    ScopedSqlStatement(const ScopedSqlStatement&) = delete;
    ScopedSqlStatement& operator=(const ScopedSqlStatement&) = delete;

    // Null when no statement could be made (not connected).
    OdbcStatement* Get() const { return m_id ? m_sql->GetSqlStatement(m_id) : nullptr; }

private:
    ZOA_SqlInterface* m_sql;
    uint32_t m_id = 0;
};

} // namespace norv
