// Sends e-mail through an SMTP server (libcurl underneath).
//
// Connect checks the settings against the server at once (greeting, TLS, login and a NOOP), so
// that a wrong server or account is reported there; SendMessage then sends over the same
// connection, or a new one when the server has closed it meanwhile.
//
// Security:
// - secure != 0 asks for TLS; the connect mode says how (ZOA_SMTP_CONNECT_*): STARTTLS on a
//   plain connection, or TLS from the first byte (SMTPS). The automatic mode uses SMTPS on port
//   465 and STARTTLS elsewhere. The server's certificate and name are always checked.
// - A login is sent only when login is non-zero, and never in clear text: without secure the
//   connection is upgraded with STARTTLS, and a server that cannot do that is refused.
// - The password is kept only as long as the connection, wiped afterwards, and never goes into
//   an error text or a log line.
//
// Messages are MIME, UTF-8: the body (text/plain or text/html, quoted-printable, one list item a
// line) and an optional attachment (base64). CR, LF and other control characters in the subject
// become spaces, so no text can add a header; a subject that is not plain ASCII is sent as
// RFC 2047 encoded words. Recipients are separated by ';' or ','; each address may be given as
// "Name <address>", of which only the address is used.
#pragma once

#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Types.h"

#include <string>

class ZOA_ProgressObj;
class ZOA_StringList;

// Connect modes when a secure connection is asked for.
inline constexpr uint32_t ZOA_SMTP_CONNECT_AUTO = 0;     // SMTPS on port 465, STARTTLS on any other
inline constexpr uint32_t ZOA_SMTP_CONNECT_STARTTLS = 1; // a plain connection upgraded by STARTTLS
inline constexpr uint32_t ZOA_SMTP_CONNECT_TLS = 2;      // TLS from the first byte (SMTPS)

class ZOA_SmtpClient : public ZOA_Object {
public:
    ZOA_SmtpClient();
    ~ZOA_SmtpClient() override;

    // port 0 means 465 for SMTPS and 25 otherwise. account and password are used only with login.
    int Connect(const char* server, uint32_t port, const char* account, const char* password, int login,
                uint32_t secure, uint32_t connectMode, uint32_t* error = nullptr);
    // Sends the lines of body as the message text: plain text when plainText is non-zero, else
    // HTML. progress is accepted for the callers' sake and not used.
    int SendMessage(const char* from, const char* to, const char* subject, ZOA_StringList* body,
                    int plainText, ZOA_ProgressObj* progress, uint32_t* error = nullptr);
    // The same with the file at attachment attached under its own name; format is the report
    // format id (0 HTML, 1 text, 2 CSV, 5 XML, 6 PDF, 9 Excel) that gives its content type.
    int SendMessage(const char* from, const char* to, const char* subject, ZOA_StringList* body,
                    int plainText, const char* attachment, uint32_t format, ZOA_ProgressObj* progress,
                    uint32_t* error = nullptr);
    // Closes the connection and forgets the settings; the destructor does it too.
    void Disconnect();

    // Trust the certificate authorities in this PEM file instead of the system's (a private
    // relay); null or "" goes back to the system's. Takes effect at the next Connect.
    void SetCertificateFile(const char* path) { m_caFile = path ? path : ""; }
    // Time allowed to connect and for each reply of the server.
    void SetTimeout(uint32_t milliseconds) { m_timeout = milliseconds ? milliseconds : 1; }

    // The last failure: a platform code and a text that adds what the server or libcurl said.
    uint32_t GetLastError() const { return m_error; }
    const char* GetLastErrorText() const { return m_errorText.c_str(); }

private:
    int Fail(const char* operation, uint32_t code, const std::string& detail, uint32_t* error);
    int FailTransfer(const char* operation, int curlCode, uint32_t* error);
    int ApplyConnection();
    int Send(const char* from, const char* to, const char* subject, ZOA_StringList* body, int plainText,
             const char* attachment, uint32_t format, uint32_t* error);
    void WipeSecrets();

    void* m_curl = nullptr;
    std::string m_url;
    std::string m_endpoint; // host:port for messages
    std::string m_ehloName;
    std::string m_account;
    std::string m_password;
    bool m_login = false;
    int m_tls = 0; // 0 none, 1 STARTTLS, 2 SMTPS
    std::string m_caFile;
    uint32_t m_timeout = 30000;
    char m_curlError[256] = {};
    uint32_t m_error = 0;
    std::string m_errorText;
};
