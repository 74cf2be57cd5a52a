// The end of a search run: the report saved and e-mailed as the command asks, through a real
// search on a temporary tree, a real SMTP server process on loopback and the embedded SQLite
// report database.
#include "engine/DupSearchFinish.h"
#include "engine/ZOA_DupManager.h"
#include "model/ZOA_DupConfigUser.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/core/ZOA_System.h"
#include "zoa/mail/ZOA_SmtpClient.h"
#include "zoa/text/ZOA_Text.h"
#include "zum/config/ZUM_Config.h"
#include "zum/sql/ZOA_SqlManager.h"
#include "zum/sql/ZOA_SqlReportList.h"

#include "support/SmtpSinkServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using norv::test::ReadFile;
using norv::test::SmtpSinkServer;
using norv::test::TempDir;
using norv::test::WriteFile;

// A loopback port nobody listens on: bound, then closed.
uint32_t finishTestClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    uint32_t port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

// A tree with two duplicate pairs and a single file.
void finishTestTree(const std::string& root) {
    WriteFile(root + "/a.txt", "twin text");
    WriteFile(root + "/b.txt", "twin text");
    WriteFile(root + "/photo.jpg", std::string(5000, 'j'));
    WriteFile(root + "/copy.jpg", std::string(5000, 'j'));
    WriteFile(root + "/alone.doc", "only one");
}

// One engine run with e-mail set up for the server's port (plain SMTP, no login).
struct FinishRun {
    ZUM_Config config;
    ZOA_ConfigObj params{"Params"};
    ZOA_DupConfigUser user{&config, &params};
    ZOA_DupCommand command{&user};
    ZOA_DupManager* engine = nullptr;

    FinishRun(const std::vector<std::string>& inputs, uint32_t port) {
        command.SetName("finish test");
        command.SetReportTitle("Nightly");
        command.SetStreamCount(2);
        for (const std::string& input : inputs)
            command.AddInput(ZUM_INPUT_DIRECTORY, input.c_str());
        user.SetEnableEmail(1);
        user.SetEmailServer("127.0.0.1");
        user.SetEmailServerPort(static_cast<uint16_t>(port));
        user.SetEmailAddress("norvale@example.test");
        user.SetEmailSecureConnect(0);
        user.SetEmailLogin(0);
    }
    ~FinishRun() {
        if (engine) engine->Destroy();
    }
    void Send(uint32_t format, uint32_t mode, const char* address = "ops@example.test") {
        command.SetSendReport(1);
        command.SetSendReportFormat(format);
        command.SetSendReportMode(mode);
        command.SetSendReportAddress(address);
    }
    // Init, start, wait for the search, StopProcess(cancel); the final status. beforeStart runs
    // between Init and StartProcess.
    uint32_t Run(int cancel = 0, const std::function<void()>& beforeStart = {}) {
        engine = new ZOA_DupManager(&config, &user, &params);
        if (!engine->IsValid() || !engine->Init(&command)) return ZOA_NO_ID;
        if (beforeStart) beforeStart();
        if (!engine->StartProcess()) return ZOA_NO_ID;
        if (!cancel) engine->Wait(ZOA_INFINITE);
        engine->StopProcess(cancel);
        return engine->GetProcessStatus();
    }
};

// A summary in text goes inline; a PDF goes as an attachment named after the time of sending,
// with an HTML summary as the body, and its temporary file and directory are gone afterwards.
TEST(DupFinish, SendsInlineAndAsAttachment) {
    SmtpSinkServer server;
    ASSERT_NE(server.Port(), 0u) << server.Log();
    TempDir tree;
    finishTestTree(tree.path());

    FinishRun text({tree.path()}, server.Port());
    text.Send(1, 0);
    ASSERT_EQ(text.Run(), ZOA_STATUS_COMPLETED);
    ASSERT_TRUE(server.HasMessage(1)) << server.Log();
    EXPECT_EQ(server.Stored(1, "env"), "norvale@example.test\nops@example.test\n");
    EXPECT_EQ(server.Stored(1, "parts"), "text/plain\tinline\t\n");
    const std::string body = server.Stored(1, "part0");
    EXPECT_NE(body.find("2 Duplicate File Sets"), std::string::npos) << body;
    EXPECT_NE(body.find("Disk Space Usage Per File Extension"), std::string::npos) << body;
    // The default subject: host in upper case, the family name and the report title.
    const std::string subject = server.Stored(1, "subject");
    char host[ZOA_MAX_NAME] = {};
    ASSERT_TRUE(ZOA_GetHostName(host, sizeof host));
    ZOA_StrToUpper(host);
    EXPECT_EQ(subject,
              std::string(host) + " - " + ZUM_GetFamilyName(text.config.GetProductType()) + " - Nightly");

    FinishRun pdf({tree.path()}, server.Port());
    pdf.Send(6, 0);
    pdf.command.GetSendReportOptions()->SetSubject("Weekly duplicates");
    ASSERT_EQ(pdf.Run(), ZOA_STATUS_COMPLETED);
    ASSERT_TRUE(server.HasMessage(2)) << server.Log();
    EXPECT_EQ(server.Stored(2, "subject"), "Weekly duplicates");
    const std::string parts = server.Stored(2, "parts");
    // "norvale_report_YYYYMMDD_hhmmss.pdf", the date and time of sending.
    const std::string head = "text/html\tinline\t\napplication/pdf\tattachment\tnorvale_report_";
    ASSERT_EQ(parts.rfind(head, 0), 0u) << parts;
    const std::string stamp = parts.substr(head.size());
    ASSERT_EQ(stamp.size(), std::string("20261217_055058.pdf\n").size()) << parts;
    for (size_t i = 0; i < 15; ++i)
        EXPECT_TRUE(i == 8 ? stamp[i] == '_' : (stamp[i] >= '0' && stamp[i] <= '9')) << parts;
    EXPECT_EQ(stamp.substr(15), ".pdf\n");
    EXPECT_NE(server.Stored(2, "part0").find("Number of Files Per File Extension"), std::string::npos);
    EXPECT_EQ(server.Stored(2, "part1").rfind("%PDF-", 0), 0u);

    // Sent, the temporary attachment and its private directory are gone too.
    norv::DupSearchFinish finish(&pdf.config, &pdf.user, &pdf.params);
    ASSERT_EQ(finish.SendReport(pdf.engine->GetDupReport(), &pdf.command), 1);
    ASSERT_TRUE(server.HasMessage(3)) << server.Log();
    ASSERT_FALSE(finish.GetLastAttachment().empty());
    EXPECT_FALSE(std::filesystem::exists(finish.GetLastAttachment()));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(finish.GetLastAttachment()).parent_path()));
}

// What the finish does with the attachment and the connection when things go wrong: a refused
// connection is reported with its messages and the attachment is removed all the same; a line
// break in the subject never becomes a header; an address with one is refused.
TEST(DupFinish, FailuresAreReportedAndLeaveNothingBehind) {
    TempDir tree;
    finishTestTree(tree.path());
    {
        FinishRun run({tree.path()}, finishTestClosedPort());
        run.Send(2, 5);
        norv::ReportCapture capture;
        ASSERT_EQ(run.Run(), ZOA_STATUS_COMPLETED);
        EXPECT_TRUE(capture.Contains("Unable to connect to the specified SMTP server.", ZOA_LEVEL_ERROR));
        EXPECT_TRUE(capture.Contains("Please, open the options dialog and verify e-mail account settings.",
                                     ZOA_LEVEL_ERROR));
        // The status of the run stays what the search gave.
        EXPECT_EQ(run.engine->GetProcessStatus(), ZOA_STATUS_COMPLETED);
        norv::DupSearchFinish finish(&run.config, &run.user, &run.params);
        EXPECT_EQ(finish.SendReport(run.engine->GetDupReport(), &run.command), 0);
        ASSERT_FALSE(finish.GetLastAttachment().empty());
        EXPECT_FALSE(std::filesystem::exists(finish.GetLastAttachment()));
        EXPECT_FALSE(
            std::filesystem::exists(std::filesystem::path(finish.GetLastAttachment()).parent_path()));
    }
    SmtpSinkServer server;
    ASSERT_NE(server.Port(), 0u) << server.Log();
    FinishRun run({tree.path()}, server.Port());
    ASSERT_EQ(run.Run(), ZOA_STATUS_COMPLETED);
    run.Send(1, 0);
    norv::DupSearchFinish finish(&run.config, &run.user, &run.params);
    ASSERT_EQ(finish.SendReportInline(run.engine->GetDupReport(), &run.command,
                                      "dups\r\nBcc: spy@example.test", "ops@example.test"),
              1);
    EXPECT_EQ(server.Stored(1, "env"), "norvale@example.test\nops@example.test\n");
    EXPECT_EQ(server.Stored(1, "eml").find("\nBcc:"), std::string::npos);
    norv::ReportCapture capture;
    EXPECT_EQ(finish.SendReportInline(run.engine->GetDupReport(), &run.command, "dups",
                                      "ops@example.test\r\nRCPT TO:<spy@example.test>"),
              0);
    EXPECT_TRUE(
        capture.Contains("Unable to send e-mail notification to - ops@example.test", ZOA_LEVEL_ERROR));
    EXPECT_FALSE(server.HasMessage(2));
    // An attachment format the finish does not know is refused before anything is sent.
    run.Send(3, 5);
    EXPECT_EQ(finish.SendReport(run.engine->GetDupReport(), &run.command), 0);
    EXPECT_TRUE(
        capture.Contains("ZOA_DupManager::SendReportAttachment: invalid report format - 3", ZOA_LEVEL_ERROR));
    EXPECT_FALSE(server.HasMessage(2));
}

// Only a run that ended by itself with duplicates saves and sends: a canceled run, an aborted run
// and a run without duplicates never do; a run with errors does both.
TEST(DupFinish, OnlyFinishedRunsWithDuplicatesSaveAndSend) {
    SmtpSinkServer server;
    ASSERT_NE(server.Port(), 0u) << server.Log();
    TempDir tree, single, out, gone;
    finishTestTree(tree.path());
    WriteFile(single / "only.txt", "one of a kind");
    int messages = 0;

    struct Case {
        const char* name;
        std::vector<std::string> inputs;
        int cancel;
        uint32_t status;
        std::function<void()> beforeStart;
    } cases[] = {
        {"canceled", {tree.path()}, 1, ZOA_STATUS_CANCELED, {}},
        // An input that is gone when the scan starts aborts it.
        {"aborted",
         {tree.path(), gone.path()},
         0,
         ZOA_STATUS_ABORTED,
         [&] { std::filesystem::remove(gone.path()); }},
        {"empty", {single.path()}, 0, ZOA_STATUS_COMPLETED, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FinishRun run(c.inputs, server.Port());
        run.Send(1, 0);
        run.command.SetSaveReport(1);
        run.command.SetSaveReportFormat(1);
        run.command.SetSaveReportMode(5);
        const std::string saved = out / (std::string(c.name) + ".txt");
        run.command.SetSaveReportFile(saved.c_str());
        EXPECT_EQ(run.Run(c.cancel, c.beforeStart), c.status);
        EXPECT_FALSE(server.HasMessage(messages + 1));
        EXPECT_FALSE(std::filesystem::exists(saved));
    }

    WriteFile(tree / "locked", "twin text");
    ASSERT_EQ(chmod((tree / "locked").c_str(), 0), 0);
    norv::test::ObeyPermissions noOverride;
    const int probe = open((tree / "locked").c_str(), O_RDONLY);
    if (probe >= 0) {
        close(probe);
        GTEST_SKIP() << "this process reads files without read permission";
    }
    FinishRun run({tree.path()}, server.Port());
    run.Send(0, 0);
    run.command.SetSaveReport(1);
    run.command.SetSaveReportFormat(0);
    run.command.SetSaveReportMode(1);
    const std::string saved = out / "errors.html";
    run.command.SetSaveReportFile(saved.c_str());
    EXPECT_EQ(run.Run(), ZOA_STATUS_COMPLETED_ERRORS);
    EXPECT_TRUE(server.HasMessage(++messages));
    EXPECT_EQ(server.Stored(messages, "parts"), "text/html\tinline\t\n");
    EXPECT_NE(ReadFile(saved).find("2 Duplicate File Sets"), std::string::npos);
}

// Saving into the report database: refused with its messages while disabled; then stored in the
// embedded SQLite database, a second save of the same report counting as done without a copy.
TEST(DupFinish, SavesIntoTheReportDatabaseOnce) {
    norv::test::ScopedHome home;
    TempDir tree;
    finishTestTree(tree.path());
    FinishRun run({tree.path()}, 0);
    ASSERT_EQ(run.Run(), ZOA_STATUS_COMPLETED);
    norv::DupSearchFinish finish(&run.config, &run.user, &run.params);
    ZOA_DupReport* report = run.engine->GetDupReport();
    run.command.SetSaveReport(1);
    run.command.SetSaveReportFormat(4);
    {
        norv::ReportCapture capture;
        EXPECT_EQ(finish.SaveReport(report, &run.command), 0);
        EXPECT_TRUE(capture.Contains("The ODBC database interface is disabled.", ZOA_LEVEL_ERROR));
        EXPECT_TRUE(
            capture.Contains("Open the options dialog and specify an ODBC datasource.", ZOA_LEVEL_ERROR));
    }
    run.user.SetEnableOdbc(1);
    run.user.SetOdbcDataSource("");
    EXPECT_EQ(finish.SaveReport(report, &run.command), 1);
    EXPECT_EQ(finish.SaveToDatabase(report), 1);

    ZOA_SqlManager sql(&run.config, &run.user, &run.params);
    char error[ZOA_MAX_NAME] = {};
    ASSERT_TRUE(sql.Connect("", nullptr, nullptr, error, sizeof error)) << error;
    ZOA_SqlReportList list;
    ASSERT_TRUE(sql.GetReportInfoList(ZOA_DUP_REPORT_TYPE, &list));
    EXPECT_EQ(list.Count(), 1u);
    uint32_t id = ZOA_NO_ID;
    EXPECT_EQ(sql.IsReportExists(ZOA_DUP_REPORT_TYPE, report->GetDate(), report->GetTime(),
                                 report->GetHostName(), &id),
              1);

    // A data source that does not exist: its messages, nothing saved.
    run.user.SetOdbcDataSource("norvale-no-such-source");
    norv::ReportCapture capture;
    EXPECT_EQ(finish.SaveToDatabase(report), 0);
    EXPECT_TRUE(capture.Contains("Unable to connect to the specified ODBC data source.", ZOA_LEVEL_ERROR));
}

} // namespace

// A secure connection in the user's settings is TLS: STARTTLS to a server whose certificate the
// finish is told to trust goes through; the same server unknown to the system is refused.
TEST(DupFinish, SecureConnectionUsesTls) {
    norv::test::SmtpSinkCertificate certificate;
    ASSERT_TRUE(certificate.ok);
    SmtpSinkServer server({"--tls", certificate.cert, certificate.key});
    ASSERT_NE(server.Port(), 0u) << server.Log();
    TempDir tree;
    finishTestTree(tree.path());
    FinishRun run({tree.path()}, server.Port());
    ASSERT_EQ(run.Run(), ZOA_STATUS_COMPLETED);
    run.user.SetEmailSecureConnect(1);
    run.user.SetEmailConnectMode(ZOA_SMTP_CONNECT_STARTTLS);
    run.Send(1, 0);
    norv::DupSearchFinish finish(&run.config, &run.user, &run.params);
    {
        norv::ReportCapture capture;
        EXPECT_EQ(finish.SendReport(run.engine->GetDupReport(), &run.command), 0);
        EXPECT_TRUE(capture.Contains("Unable to connect to the specified SMTP server.", ZOA_LEVEL_ERROR));
        EXPECT_FALSE(server.HasMessage(1));
    }
    finish.SetCertificateFile(certificate.cert.c_str());
    ASSERT_EQ(finish.SendReport(run.engine->GetDupReport(), &run.command), 1) << server.Log();
    EXPECT_NE(server.Stored(1, "part0").find("2 Duplicate File Sets"), std::string::npos);
}
