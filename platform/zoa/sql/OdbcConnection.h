// One ODBC connection handle: connect by data-source name or by connection string,
// driver information, and manual transactions. Errors are kept as masked text.
#pragma once

#include <string>
#include <string_view>

namespace norv {

class OdbcEnvironment;

class OdbcConnection {
public:
    explicit OdbcConnection(OdbcEnvironment& environment);
    ~OdbcConnection();
    OdbcConnection(const OdbcConnection&) = delete;
    OdbcConnection& operator=(const OdbcConnection&) = delete;

    bool IsValid() const { return m_handle != nullptr; }
    bool IsConnected() const { return m_connected; }
    void* Handle() const { return m_handle; }

    // SQLConnect to a configured data source.
    bool Connect(std::string_view dataSource, std::string_view user, std::string_view password);
    // SQLDriverConnect without prompting. `secret` is masked out of any error text as well.
    bool DriverConnect(const std::string& connection, std::string_view secret);
    void Disconnect();

    // SQLGetInfo texts; empty when the driver does not give them.
    std::string GetDbmsName() const;
    std::string GetDbmsVersion() const;
    std::string GetDriverName() const;

    // Turns auto-commit off until Commit or Rollback, which turn it on again. With beginText (for
    // SQLite "BEGIN IMMEDIATE", which takes the write lock at once and so waits for another
    // writer instead of failing when both would upgrade a read lock), the database's own
    // statements open and end the transaction and the driver's auto-commit stays on.
    bool BeginTransaction(std::string_view beginText = {});
    bool Commit();
    bool Rollback();
    bool InTransaction() const { return m_inTransaction; }

    // The masked diagnostics of the last failure.
    const std::string& LastError() const { return m_error; }

private:
    std::string InfoText(unsigned short infoType) const;
    bool EndTransaction(short completion);
    bool EndTextTransaction(bool commit);
    bool ExecuteText(std::string_view text, const char* fallback);
    void SetErrorFromHandle(const char* fallback, std::string_view secret = {});

    void* m_handle = nullptr;
    bool m_connected = false;
    bool m_inTransaction = false;
    bool m_textTransaction = false; // opened by a statement text (see BeginTransaction)
    std::string m_error;
};

} // namespace norv
