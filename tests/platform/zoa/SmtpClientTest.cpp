#include "support/SmtpSinkServer.h"
#include "support/TestSupport.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/core/ZOA_StringList.h"
#include "zoa/mail/ZOA_SmtpClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

using norv::test::ReadFile;
using norv::test::TempDir;
using norv::test::WriteFile;

namespace {

using SmtpTestServer = norv::test::SmtpSinkServer;
using SmtpTestCertificate = norv::test::SmtpSinkCertificate;

void SmtpTestFill(ZOA_StringList& list, const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        list.AddString(line.c_str());
}

std::string SmtpTestJoin(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

std::string SmtpTestNoCr(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

// The header lines of a stored message, unfolded.
std::vector<std::string> SmtpTestHeaders(const std::string& raw) {
    std::vector<std::string> headers;
    const std::string head = SmtpTestNoCr(raw.substr(0, raw.find("\r\n\r\n")));
    size_t start = 0;
    while (start < head.size()) {
        size_t end = head.find('\n', start);
        if (end == std::string::npos) end = head.size();
        const std::string line = head.substr(start, end - start);
        if (!headers.empty() && !line.empty() && (line[0] == ' ' || line[0] == '\t'))
            headers.back() += line;
        else
            headers.push_back(line);
        start = end + 1;
    }
    return headers;
}

} // namespace

TEST(SmtpClient, SendsPlainTextToEveryRecipient) {
    SmtpTestServer server;
    ASSERT_NE(server.Port(), 0u) << server.Log();
    ZOA_SmtpClient smtp;
    ASSERT_TRUE(smtp.IsValid());
    smtp.SetTimeout(10000);
    uint32_t error = 0;
    ASSERT_EQ(smtp.Connect("127.0.0.1", server.Port(), "", "", 0, 0, ZOA_SMTP_CONNECT_AUTO, &error), 1)
        << smtp.GetLastErrorText();

    // A leading dot, a line longer than SMTP allows, UTF-8 and trailing spaces must all survive.
    const std::vector<std::string> lines = {"Duplicate Files Report", ".hidden line", "",
                                            std::string(1500, 'w'), "caf\xC3\xA9 \xE2\x82\xAC  "};
    ZOA_StringList body;
    SmtpTestFill(body, lines);
    ASSERT_EQ(smtp.SendMessage("Norvale <norvale@example.com>", "a@example.com; b@example.com,c@example.com",
                               "Report", &body, 1, nullptr, &error),
              1)
        << smtp.GetLastErrorText();
    EXPECT_EQ(server.Stored(1, "env"), "norvale@example.com\na@example.com\nb@example.com\nc@example.com\n");
    EXPECT_EQ(server.Stored(1, "subject"), "Report");
    EXPECT_EQ(server.Stored(1, "parts"), "text/plain\tinline\t\n");
    EXPECT_EQ(SmtpTestNoCr(server.Stored(1, "part0")), SmtpTestJoin(lines));

    // A second message goes over the same client.
    ASSERT_EQ(smtp.SendMessage("norvale@example.com", "d@example.com", "Again", &body, 1, nullptr, &error), 1)
        << smtp.GetLastErrorText();
    EXPECT_EQ(server.Stored(2, "env"), "norvale@example.com\nd@example.com\n");
}

TEST(SmtpClient, SendsHtmlWithAnAttachment) {
    SmtpTestServer server;
    ASSERT_NE(server.Port(), 0u) << server.Log();
    TempDir dir;
    std::string bytes;
    for (int i = 0; i < 70000; ++i)
        bytes.push_back(static_cast<char>(i * 31 % 256));
    const std::string name = "Doublons \xC3\xA9t\xC3\xA9 \"final\".pdf";
    WriteFile(dir / name, bytes);

    ZOA_SmtpClient smtp;
    smtp.SetTimeout(10000);
    uint32_t error = 0;
    ASSERT_EQ(smtp.Connect("127.0.0.1", server.Port(), "", "", 0, 0, 0, &error), 1)
        << smtp.GetLastErrorText();
    const std::vector<std::string> lines = {"<html><body>", "<h1>Rapport d\xE2\x80\x99\xC3\xA9t\xC3\xA9</h1>",
                                            "</body></html>"};
    ZOA_StringList body;
    SmtpTestFill(body, lines);
    const std::string subject = "Doublons \xE2\x80\x93 \xC3\xA9t\xC3\xA9 " + std::string(80, 'x');
    ASSERT_EQ(smtp.SendMessage("norvale@example.com", "a@example.com", subject.c_str(), &body, 0,
                               (dir / name).c_str(), 6, nullptr, &error),
              1)
        << smtp.GetLastErrorText();
    EXPECT_EQ(server.Stored(1, "subject"), subject);
    EXPECT_EQ(server.Stored(1, "parts"), "text/html\tinline\t\napplication/pdf\tattachment\t" + name + "\n");
    EXPECT_EQ(SmtpTestNoCr(server.Stored(1, "part0")), SmtpTestJoin(lines));
    EXPECT_EQ(server.Stored(1, "part1"), bytes);

    // An attachment that cannot be read sends nothing.
    norv::ReportCapture quiet;
    EXPECT_EQ(smtp.SendMessage("norvale@example.com", "a@example.com", "x", &body, 0,
                               (dir / "gone.pdf").c_str(), 6, nullptr, &error),
              0);
    EXPECT_EQ(error, ZOA_ERR_SMTP_ATTACHMENT);
    EXPECT_FALSE(server.HasMessage(2));
}

TEST(SmtpClient, LineBreaksCannotAddHeadersOrRecipients) {
    SmtpTestServer server;
    ASSERT_NE(server.Port(), 0u) << server.Log();
    ZOA_SmtpClient smtp;
    smtp.SetTimeout(10000);
    uint32_t error = 0;
    ASSERT_EQ(smtp.Connect("127.0.0.1", server.Port(), "", "", 0, 0, 0, &error), 1)
        << smtp.GetLastErrorText();
    ZOA_StringList body;
    body.AddString("text");
    ASSERT_EQ(smtp.SendMessage("norvale@example.com", "a@example.com",
                               "Report\r\nBcc: intruder@example.com\nX-Injected: 1\r\n\r\nbody", &body, 1,
                               nullptr, &error),
              1)
        << smtp.GetLastErrorText();
    EXPECT_EQ(server.Stored(1, "env"), "norvale@example.com\na@example.com\n");
    EXPECT_EQ(server.Stored(1, "subject"), "Report Bcc: intruder@example.com X-Injected: 1 body");
    for (const std::string& header : SmtpTestHeaders(server.Stored(1, "eml"))) {
        EXPECT_NE(header.rfind("Bcc:", 0), 0u) << header;
        EXPECT_NE(header.rfind("X-Injected:", 0), 0u) << header;
    }

    // Addresses with line breaks or without an address are refused before anything is sent.
    norv::ReportCapture quiet;
    for (const char* to : {"a@example.com\r\nBcc: intruder@example.com", "", " ; ", "a@example.com; <b@x"}) {
        EXPECT_EQ(smtp.SendMessage("norvale@example.com", to, "s", &body, 1, nullptr, &error), 0) << to;
        EXPECT_EQ(error, ZOA_ERR_SMTP_ADDRESS) << to;
    }
    EXPECT_EQ(
        smtp.SendMessage("norvale@example.com\r\nX: y", "a@example.com", "s", &body, 1, nullptr, &error), 0);
    EXPECT_EQ(error, ZOA_ERR_SMTP_ADDRESS);
    EXPECT_FALSE(server.HasMessage(2));
}

TEST(SmtpClient, RefusedConnectionGivesAClearError) {
    // A bound socket that does not listen: connecting to its port is refused.
    const int sock = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(sock, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &length), 0);
    const uint32_t port = ntohs(addr.sin_port);

    norv::ReportCapture capture;
    ZOA_SmtpClient smtp;
    uint32_t error = 0;
    EXPECT_EQ(smtp.Connect("127.0.0.1", port, "user", "s3cret-Pa55", 1, 1, ZOA_SMTP_CONNECT_STARTTLS, &error),
              0);
    ::close(sock);
    EXPECT_EQ(error, ZOA_ERR_SMTP_CONNECT);
    const std::string text = smtp.GetLastErrorText();
    EXPECT_NE(text.find("Cannot connect to the SMTP server"), std::string::npos) << text;
    EXPECT_NE(text.find("127.0.0.1:" + std::to_string(port)), std::string::npos) << text;
    EXPECT_TRUE(capture.Contains("Cannot connect to the SMTP server", ZOA_LEVEL_ERROR));
    EXPECT_FALSE(capture.Contains("s3cret"));

    ZOA_StringList body;
    EXPECT_EQ(smtp.SendMessage("a@example.com", "b@example.com", "s", &body, 1, nullptr, &error), 0);
    EXPECT_EQ(error, ZOA_ERR_SMTP_ARGUMENT);
    for (const char* server : {"", "mail.example.com/evil", "host name", "a@b"}) {
        EXPECT_EQ(smtp.Connect(server, 25, "", "", 0, 0, 0, &error), 0) << server;
        EXPECT_EQ(error, ZOA_ERR_SMTP_ARGUMENT) << server;
    }
}

TEST(SmtpClient, LoginOnlyOverAVerifiedSecureConnection) {
    SmtpTestCertificate certificate;
    ASSERT_TRUE(certificate.ok);
    SmtpTestServer secure({"--tls", certificate.cert, certificate.key, "--auth", "norvale:s3cret-Pa55"});
    ASSERT_NE(secure.Port(), 0u) << secure.Log();
    norv::ReportCapture capture;
    ZOA_StringList body;
    body.AddString("text");
    uint32_t error = 0;

    struct Case {
        const char* name;
        bool trust;
        const char* password;
        uint32_t secure, mode, code;
    };
    const Case cases[] = {
        {"untrusted certificate", false, "s3cret-Pa55", 1, ZOA_SMTP_CONNECT_STARTTLS,
         ZOA_ERR_SMTP_CERTIFICATE},
        {"wrong password", true, "wrong-s3cret", 1, ZOA_SMTP_CONNECT_AUTO, ZOA_ERR_SMTP_LOGIN},
        {"STARTTLS", true, "s3cret-Pa55", 1, ZOA_SMTP_CONNECT_STARTTLS, 0},
        {"login upgrades a plain setting", true, "s3cret-Pa55", 0, ZOA_SMTP_CONNECT_AUTO, 0},
    };
    int sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZOA_SmtpClient smtp;
        smtp.SetTimeout(10000);
        smtp.SetCertificateFile(c.trust ? certificate.cert.c_str() : nullptr);
        const int connected =
            smtp.Connect("127.0.0.1", secure.Port(), "norvale", c.password, 1, c.secure, c.mode, &error);
        EXPECT_EQ(connected, c.code ? 0 : 1) << smtp.GetLastErrorText();
        EXPECT_EQ(error, c.code) << smtp.GetLastErrorText();
        EXPECT_EQ(std::string(smtp.GetLastErrorText()).find("s3cret"), std::string::npos);
        if (!connected) continue;
        ASSERT_EQ(smtp.SendMessage("norvale@example.com", "a@example.com", "s", &body, 1, nullptr, &error), 1)
            << smtp.GetLastErrorText();
        EXPECT_TRUE(secure.HasMessage(++sent));
    }
    EXPECT_FALSE(capture.Contains("s3cret"));

    // A server that cannot do TLS never gets the login.
    SmtpTestServer plain;
    ASSERT_NE(plain.Port(), 0u) << plain.Log();
    ZOA_SmtpClient smtp;
    smtp.SetTimeout(10000);
    EXPECT_EQ(smtp.Connect("127.0.0.1", plain.Port(), "norvale", "s3cret-Pa55", 1, 0, 0, &error), 0);
    EXPECT_EQ(error, ZOA_ERR_SMTP_NO_TLS) << smtp.GetLastErrorText();
}

TEST(SmtpClient, ImplicitTlsWhenAsked) {
    SmtpTestCertificate certificate;
    ASSERT_TRUE(certificate.ok);
    SmtpTestServer server({"--tls", certificate.cert, certificate.key, "--implicit"});
    ASSERT_NE(server.Port(), 0u) << server.Log();
    ZOA_SmtpClient smtp;
    smtp.SetTimeout(10000);
    smtp.SetCertificateFile(certificate.cert.c_str());
    uint32_t error = 0;
    ASSERT_EQ(smtp.Connect("127.0.0.1", server.Port(), "", "", 0, 1, ZOA_SMTP_CONNECT_TLS, &error), 1)
        << smtp.GetLastErrorText();
    ZOA_StringList body;
    body.AddString("over TLS");
    ASSERT_EQ(smtp.SendMessage("norvale@example.com", "a@example.com", "s", &body, 1, nullptr, &error), 1)
        << smtp.GetLastErrorText();
    EXPECT_EQ(SmtpTestNoCr(server.Stored(1, "part0")), "over TLS\n");
}
