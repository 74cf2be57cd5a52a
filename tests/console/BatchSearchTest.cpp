// Batch searches over servers against a real norvsrv and a private smbd on loopback: share A open
// to guests, share B to one account.
#include "NetworkFixtures.h"
#include "model/ZOA_DupConfigUser.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zum/config/ZUM_Config.h"
#include "zum/records/ZOA_NetShareList.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

namespace norv::test {
namespace {

std::unique_ptr<SmbdServer> g_smbd;
std::string g_smbdSkip;

// "Norvale Report N (date and time).ext"
bool IsReportName(const std::string& name, int task, const std::string& extension) {
    const std::string head = "Norvale Report " + std::to_string(task) + " (";
    const std::string tail = ")" + extension;
    return name.size() > head.size() + tail.size() && name.rfind(head, 0) == 0 &&
           name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
}

class BatchSearch : public NorvsrvServer {
protected:
    static void SetUpTestSuite() {
        g_smbd = SmbdServer::Start(&g_smbdSkip);
        if (!g_smbd) return;
        const std::string a = g_smbd->dir + "/A", b = g_smbd->dir + "/B";
        WriteFile(a + "/one.txt", std::string(3000, 'P'));
        WriteFile(a + "/sub/one copy.txt", std::string(3000, 'P'));
        WriteFile(a + "/unique", std::string(1000, 'u'));
        WriteFile(b + "/x1", std::string(500, 'x'));
        WriteFile(b + "/x2", std::string(500, 'x'));
        WriteFile(b + "/x3", std::string(500, 'x'));
        RunCommand("chmod -R a+rX " + ShellQuote(a) + " " + ShellQuote(b));
    }
    static void TearDownTestSuite() { g_smbd.reset(); }

    void SetUp() override {
        if (!g_smbd) GTEST_SKIP() << g_smbdSkip;
        NorvsrvServer::SetUp();
        if (HasFatalFailure()) return;
        const NorvaleResult added = Run({"-server_add_command", "Share Search", "-dir", client.path()});
        ASSERT_EQ(added.status, 0) << added.out << added.err;
    }

    // The console's own account for share B, kept in its user configuration.
    void GiveConsoleShareB() {
        ScopedHome restore; // puts NORVALE_HOME back afterwards
        ASSERT_EQ(setenv("NORVALE_HOME", client.path().c_str(), 1), 0);
        ZUM_Config config{ZOA_NO_ID};
        ZOA_DupConfigUser user{&config, nullptr};
        ASSERT_TRUE(config.Init("norvwin") && config.LoadConfig());
        ASSERT_TRUE(user.Init(&config, nullptr));
        uint32_t error = 0;
        if (!user.LoadConfig(&config, &error)) {
            ASSERT_TRUE(user.InitDefConfig(&config));
        }
        auto* share = new ZOA_NetShareInfo();
        share->SetShareName(g_smbd->Share("B").c_str());
        share->SetUseCustomLogin(1);
        share->SetUserName(g_smbd->user.c_str());
        share->SetPassword(g_smbd->password.c_str());
        ASSERT_EQ(user.GetNetShares()->AddShare(share), 1);
        ASSERT_TRUE(user.SaveConfig());
    }

    // The server's own account for share B, through its share list.
    void GiveServerShareB() {
        ServerClientPtr admin = ConnectAdmin(port, CertFile());
        ZOA_NetShareList shares;
        auto* share = new ZOA_NetShareInfo();
        share->SetShareName(g_smbd->Share("B").c_str());
        share->SetUseCustomLogin(1);
        share->SetUserName(g_smbd->user.c_str());
        share->SetPassword(g_smbd->password.c_str());
        ASSERT_EQ(shares.AddShare(share), 1);
        ASSERT_EQ(admin->SetNetShareList(&shares), 1);
    }

    NorvaleResult Batch(std::vector<std::string> more) {
        std::vector<std::string> args = {"-server_batch_search", "-command", "Share Search", "-server",
                                         g_smbd->Host()};
        args.insert(args.end(), more.begin(), more.end());
        return Run(args);
    }

    // Batch commands the server still holds.
    uint32_t BatchesLeft() {
        ServerClientPtr admin = ConnectAdmin(port, CertFile());
        ZOA_ConfigObj* index = nullptr;
        EXPECT_EQ(admin->GetBatchCommandsIndex(&index), 1);
        const uint32_t count = index ? index->GetFieldCount() : 99;
        ZOA_Destroy(index);
        return count;
    }
};

TEST_F(BatchSearch, OneTaskPerShareSavesEachReportAndLeavesNoBatchCommand) {
    // The console holds no account for B: the server searches it with its own.
    ASSERT_NO_FATAL_FAILURE(GiveServerShareB());
    {
        // What comes back carries no password.
        ServerClientPtr admin = ConnectAdmin(port, CertFile());
        ZOA_NetShareList back;
        ASSERT_EQ(admin->GetNetShareList(&back), 1);
        ZOA_NetShareInfo* read = nullptr;
        ASSERT_EQ(back.GetShare(g_smbd->Share("B").c_str(), &read), 1);
        EXPECT_STREQ(read->GetUserName(), g_smbd->user.c_str());
        EXPECT_STREQ(read->GetPassword(), "");
    }
    TempDir html, pdf;
    // HTML is taken before PDF, whatever the order on the command line.
    const NorvaleResult r = Batch({"-save_pdf_reports", pdf.path(), "-save_html_reports", html.path()});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Searching Network Shares ...\n\n2 - network shares detected on - " +
                         g_smbd->Host() + "\n\n"),
              std::string::npos)
        << r.out;
    const size_t named = r.out.find("\n\nBatch Duplicate Files Search (");
    const size_t started =
        r.out.find(") - batch duplicate files search command started (2 Tasks)\n\nPlease Wait, "
                   "Search In Progress ...\n\n");
    EXPECT_TRUE(named != std::string::npos && started != std::string::npos && named < started) << r.out;
    // A holds one pair, B three equal files.
    EXPECT_NE(r.out.find("\n1 - Duplicate Files Search Task Completed: 1 Duplicates, 2.93 KB\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\n2 - Duplicate Files Search Task Completed: 2 Duplicates, 1000 Bytes\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\nBatch Duplicate Files Search Completed\n\n"), std::string::npos) << r.out;

    std::vector<std::string> saved;
    for (const auto& e : std::filesystem::directory_iterator(html.path()))
        saved.push_back(e.path().filename().string());
    std::sort(saved.begin(), saved.end());
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_TRUE(IsReportName(saved[0], 1, ".html")) << saved[0];
    EXPECT_TRUE(IsReportName(saved[1], 2, ".html")) << saved[1];
    EXPECT_NE(ReadFile(html / saved[0]).find("one copy.txt"), std::string::npos);
    EXPECT_NE(ReadFile(html / saved[1]).find("x3"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_empty(pdf.path()));

    EXPECT_EQ(BatchesLeft(), 0u);
    EXPECT_EQ((r.out + r.err).find(g_smbd->password), std::string::npos);
    EXPECT_TRUE(FilesHoldingText(home.path() + "/state", g_smbd->password).empty());

    // A list read and sent back, as an editor does, keeps the account's password on the server.
    {
        ServerClientPtr admin = ConnectAdmin(port, CertFile());
        ZOA_NetShareList back;
        ASSERT_EQ(admin->GetNetShareList(&back), 1);
        ASSERT_EQ(admin->SetNetShareList(&back), 1);
    }
    const NorvaleResult again = Batch({});
    EXPECT_NE(again.out.find("\n2 - Duplicate Files Search Task Completed: 2 Duplicates"), std::string::npos)
        << again.out;
}

TEST_F(BatchSearch, AShareTheServerCannotOpenFailsItsTask) {
    // The console may enter B, the server may not: the task fails with its reason, no report of it
    // is saved, and the run fails.
    ASSERT_NO_FATAL_FAILURE(GiveConsoleShareB());
    TempDir text;
    const NorvaleResult r = Batch({"-save_text_reports", text.path()});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("(2 Tasks)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n2 - Duplicate Files Search Task Failed: " + g_smbd->Share("B")),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\n2 - No Report Saved: The Task Did Not Complete\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nBatch Duplicate Files Search Failed: 1 of 2 Tasks Failed\n"), std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("Batch Duplicate Files Search Completed"), std::string::npos) << r.out;
    std::vector<std::string> saved;
    for (const auto& e : std::filesystem::directory_iterator(text.path()))
        saved.push_back(e.path().filename().string());
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_TRUE(IsReportName(saved[0], 1, ".text")) << saved[0];
    EXPECT_EQ(BatchesLeft(), 0u);
}

TEST_F(BatchSearch, AFailureWhileFollowingStillDeletesTheBatchCommand) {
    // Nothing can be written under /proc, even by root: the first report's export fails.
    const NorvaleResult r = Batch({"-save_csv_reports", "/proc"});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("1 - Duplicate Files Search Task Completed: 1 Duplicates"), std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("Batch Duplicate Files Search Completed"), std::string::npos) << r.out;
    EXPECT_EQ(BatchesLeft(), 0u);
}

TEST_F(BatchSearch, RefusalsComeBeforeAnyBatchCommand) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string line;
    };
    const std::string missing = client / "missing";
    const Case cases[] = {
        {{"-server_batch_search", "-server", "127.0.0.1"},
         1,
         "Please, specify a duplicate files search command name.\n"},
        {{"-server_batch_search", "-command", "Share Search"},
         1,
         "Please, specify one or more servers to search duplicate files in.\n"},
        {{"-server_batch_search", "-command", "Share Search", "-server", "127.0.0.1", "-save_xml_reports",
          missing},
         1,
         "Please, specify an existing directory to save report files in.\n"},
        // Nothing listens on port 1: the host is named with the reason, and nothing is searched.
        {{"-server_batch_search", "-command", "Share Search", "-server", "127.0.0.1:1"},
         1,
         "Cannot reach host - 127.0.0.1:1 (Connection refused)\n\nNo accessible network shares detected.\n"},
        {{"-server_batch_search", "-command", "No Such Command", "-server", g_smbd->Host()},
         1,
         "Invalid duplicate files search command name - No Such Command\n"},
    };
    for (const Case& c : cases) {
        const NorvaleResult r = Run(c.args);
        EXPECT_EQ(r.status, c.status) << c.line << r.out << r.err;
        EXPECT_NE(r.out.find(c.line), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("batch duplicate files search command started"), std::string::npos) << r.out;
    }
    EXPECT_EQ(BatchesLeft(), 0u);
}

TEST_F(BatchSearch, HostsThatCannotBeSearchedAreNamedAndFailTheRun) {
    // A second host, killed by its process id once the batch is on the server: the tasks of its
    // shares come after those of the live host and fail with their reason.
    std::string why;
    std::unique_ptr<SmbdServer> doomed = SmbdServer::Start(&why);
    if (!doomed) GTEST_SKIP() << why;
    ASSERT_NO_FATAL_FAILURE(GiveServerShareB());
    WriteFile(doomed->dir + "/A/d1", std::string(800, 'd'));
    WriteFile(doomed->dir + "/A/d2", std::string(800, 'd'));
    RunCommand("chmod -R a+rX " + ShellQuote(doomed->dir + "/A"));
    const pid_t smbd = static_cast<pid_t>(std::stol(ReadFile(doomed->dir + "/pid/smbd.pid")));
    ASSERT_GT(smbd, 1);
    std::atomic<bool> killed{false};
    std::thread killer([&] {
        ServerClientPtr admin = ConnectAdmin(port, CertFile());
        for (int i = 0; i < 4000 && !killed; ++i) {
            ZOA_ConfigObj* index = nullptr;
            if (admin->GetBatchCommandsIndex(&index) == 1 && index && index->GetFieldCount() > 0) {
                // smbd leads its own process group: its connection children go with it.
                ::kill(-smbd, SIGKILL);
                ::kill(smbd, SIGKILL);
                killed = true;
            }
            ZOA_Destroy(index);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    // Named "localhost": libsmbclient keeps one connection per host name, whatever the port.
    const std::string doomedHost = "localhost:" + doomed->port;
    const NorvaleResult r = Run({"-server_batch_search", "-command", "Share Search", "-server",
                                 "127.0.0.1:1;" + g_smbd->Host() + ";" + doomedHost});
    killer.join();
    ASSERT_TRUE(killed) << "the batch command never showed on the server\n" << r.out;
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("Cannot reach host - 127.0.0.1:1 (Connection refused)\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("2 - network shares detected on - " + doomedHost), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n1 - Duplicate Files Search Task Completed: 1 Duplicates"), std::string::npos)
        << r.out;
    for (const char* task :
         {"\n3 - Duplicate Files Search Task Failed: ", "\n4 - Duplicate Files Search Task Failed: "})
        EXPECT_NE(r.out.find(task + ("smb://" + doomedHost)), std::string::npos) << task << r.out;
    EXPECT_NE(r.out.find("\nBatch Duplicate Files Search Failed: 2 of 4 Tasks Failed\n"), std::string::npos)
        << r.out;
    EXPECT_EQ(CountOf(r.out, "Task Completed:"), 2u) << r.out;
    EXPECT_EQ(BatchesLeft(), 0u);
}

TEST_F(BatchSearch, TheTestVariantStopsAtAFailedBatch) {
    // The server has no account for B: the first batch fails, and no second one runs.
    const NorvaleResult r =
        Run({"-server_batch_search_test", "-i", "2", "-command", "Share Search", "-server", g_smbd->Host()});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("0000 ------------- Batch Search Test -------------\n\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\nBatch Duplicate Files Search Failed: 1 of 2 Tasks Failed\n"), std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("0001 ------------- Batch Search Test"), std::string::npos) << r.out;
    EXPECT_EQ(BatchesLeft(), 0u);
}

TEST_F(BatchSearch, NetworkDrivesGiveTheServerAShareAccount) {
    ServerClientPtr admin = ConnectAdmin(port, CertFile());
    const std::string shareB = "\\\\" + g_smbd->Host() + "\\B";
    struct Case {
        const char* local;
        std::string password;
        uint32_t status;
        bool refused; // an error code is given
    };
    const Case cases[] = {
        {"", "wrong-" + g_smbd->password, 0, true},
        {"", g_smbd->password, 1, false},
        {"Z", g_smbd->password, 1, false}, // the letter is only the drive's name
    };
    for (const Case& c : cases) {
        uint32_t status = 9, error = 0;
        ASSERT_EQ(admin->ConnectNetworkDrive(c.local, shareB.c_str(), g_smbd->user.c_str(),
                                             c.password.c_str(), &status, &error),
                  1);
        EXPECT_EQ(status, c.status) << c.local << " " << c.password;
        EXPECT_EQ(error != 0, c.refused) << error;
    }
    // The console's form of the same request; a refused one fails.
    const NorvaleResult refused = Run({"-server_map_network_share", "-share_name", shareB, "-share_user",
                                       g_smbd->user, "-share_password", "wrong-" + g_smbd->password});
    EXPECT_EQ(refused.status, 1) << refused.out << refused.err;
    EXPECT_NE(refused.out.find("\nCannot map the specified network share ("), std::string::npos)
        << refused.out;
    NorvaleResult mapped = Run({"-server_map_network_share", "-share_name", shareB, "-drive_letter", "Z",
                                "-share_user", g_smbd->user, "-share_password", g_smbd->password});
    EXPECT_EQ(mapped.status, 0) << mapped.out << mapped.err;
    EXPECT_NE(mapped.out.find(shareB + " - mapped as - Z\n"), std::string::npos) << mapped.out;
    // With the drive the server reaches B, also in a batch.
    ASSERT_NO_FATAL_FAILURE(GiveConsoleShareB());
    NorvaleResult r = Batch({});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("\n2 - Duplicate Files Search Task Completed: 2 Duplicates"), std::string::npos)
        << r.out;

    uint32_t status = 9, error = 0;
    ASSERT_EQ(admin->DisconnectNetworkDrive(shareB.c_str(), 0, &status, &error), 1);
    EXPECT_EQ(status, 1u);
    ASSERT_EQ(admin->DisconnectNetworkDrive(shareB.c_str(), 0, &status, &error), 1);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(error, uint32_t(ENOENT));
    r = Batch({});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("\n2 - Duplicate Files Search Task Failed: "), std::string::npos) << r.out;
    EXPECT_TRUE(FilesHoldingText(home.path() + "/state", g_smbd->password).empty());
}

} // namespace
} // namespace norv::test
