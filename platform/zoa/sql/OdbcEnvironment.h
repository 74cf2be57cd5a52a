// An ODBC environment handle (ODBC 3 behaviour), freed with the object.
#pragma once

#include <string>

namespace norv {

class OdbcEnvironment {
public:
    OdbcEnvironment();
    ~OdbcEnvironment();
    OdbcEnvironment(const OdbcEnvironment&) = delete;
    OdbcEnvironment& operator=(const OdbcEnvironment&) = delete;

    bool IsValid() const { return m_handle != nullptr; }
    void* Handle() const { return m_handle; }
    // Why the handle could not be made; empty when it was.
    const std::string& Error() const { return m_error; }

private:
    void* m_handle = nullptr;
    std::string m_error;
};

} // namespace norv
