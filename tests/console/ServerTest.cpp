#include "NorvsrvFixture.h"

#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/net/ZOA_NetLink.h"
#include "zoa/net/ZOA_NetMessage.h"
#include "zoa/net/ZOA_NetTransport.h"

#include <atomic>
#include <filesystem>

namespace norv::test {
namespace {

using Clock = ZOA_NetLink::Clock;

// Every regular file under a directory that holds the text.
std::vector<std::string> FilesHolding(const std::string& dir, const std::string& text) {
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
        if (e.is_regular_file() && ReadFile(e.path().string()).find(text) != std::string::npos)
            found.push_back(e.path().string());
    }
    return found;
}

TEST_F(NorvsrvServer, StatusPrintsTheServersLines) {
    NorvaleResult r = Run({"-server_status"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Connected To: Norvale Server v16.9.26\n\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(std::string("Server") + std::string(22, ' ') + " Norvale Server\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Logged In User               admin\n"), std::string::npos) << r.out;

    r = Run({"-server_about"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Version              16.9.26\n"), std::string::npos) << r.out;
}

TEST_F(NorvsrvServer, AWrongPasswordFailsAndIsWrittenNowhere) {
    const std::string wrong = "Wr0ng-guess-5521";
    NorvaleResult r = Run({"-server_status"}, "admin", wrong);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Norvale Server authentication failed."), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Please, login with a valid user name and password."), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("Connected To"), std::string::npos);
    // Neither password, nor the right one, rests in a file of the server's home or its logs.
    ASSERT_EQ(Run({"-server_debug_log"}).status, 0);
    EXPECT_TRUE(FilesHolding(home.path(), wrong).empty());
    EXPECT_TRUE(FilesHolding(home.path(), kAdminPassword).empty());
    EXPECT_TRUE(FilesHolding(client.path(), kAdminPassword).empty());

    r = Run({"-server_status"}, "nobody", kAdminPassword);
    EXPECT_EQ(r.status, 1);
}

TEST_F(NorvsrvServer, OnlyAnAdministratorManagesUsers) {
    AddUser("bob", "b0b-secret-991", "1");
    NorvaleResult r = Run({"-server_status"}, "bob", "b0b-secret-991");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    r = Run({"-server_delete_user", "-user_name", "admin"}, "bob", "b0b-secret-991");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("Cannot communicate with the Norvale server."), std::string::npos) << r.out;
    r = Run({"-server_delete_all_users"}, "bob", "b0b-secret-991");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("Cannot delete users."), std::string::npos);
    EXPECT_EQ(Run({"-server_status"}).status, 0) << "admin is still there";

    // The administrator adds and deletes.
    r = RunNorvale(client.path(),
                   {"-server_add_user", "-user_name", "carol", "-host", "127.0.0.1", "-port",
                    std::to_string(port), "-user", "admin"},
                   {"NORVALE_PASSWORD=" + std::string(kAdminPassword), "NORVALE_SERVER_CERT=" + CertFile(),
                    "NORVALE_USER_PASSWORD=car0l-pw-1"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("User 'carol' added.\n"), std::string::npos);
    EXPECT_EQ(
        Run({"-server_add_user", "-user_name", "carol", "-user_password", "x"}).out.find("already in use") !=
            std::string::npos,
        true);
    EXPECT_EQ(Run({"-server_status"}, "carol", "car0l-pw-1").status, 0);
    r = Run({"-server_delete_user", "-user_name", "carol"});
    EXPECT_NE(r.out.find("User 'carol' deleted.\n"), std::string::npos) << r.out;
    EXPECT_EQ(Run({"-server_status"}, "carol", "car0l-pw-1").status, 1);
}

TEST_F(NorvsrvServer, BadClientsAreDroppedWhileOthersAreServed) {
    // One client asks for an operation before logging in, one announces a 2 GiB frame, one idles.
    ZOA_NetTransport early, huge, idle;
    uint32_t error = 0;
    for (ZOA_NetTransport* t : {&early, &huge, &idle}) {
        t->SetTrustedCertificate(CertFile().c_str());
        ASSERT_EQ(t->Connect("127.0.0.1", static_cast<uint16_t>(port), 1000, &error), 1)
            << t->GetLastErrorText();
    }
    ZOA_NetMessage request("GetStatusObj"), reply;
    uint32_t status = 0;
    ASSERT_EQ(early.SendMessage(0, &request, &status), 1);
    const uint8_t header[5] = {0, 0, 0, 0x80, 2};
    ASSERT_EQ(huge.GetLink()->WriteFully(header, sizeof header, Clock::now() + std::chrono::seconds(5)), 1);

    NorvaleResult r = Run({"-server_status"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;

    // The early one got its "ERR" and then the end of the connection; the huge one only the end.
    ASSERT_EQ(early.WaitForMessage(10000, &reply, &status), 1);
    EXPECT_STREQ(reply.GetCommandName(), "ERR");
    EXPECT_EQ(early.WaitForMessage(10000, &reply, &status), 0);
    EXPECT_EQ(huge.WaitForMessage(10000, &reply, &status), 0);
    EXPECT_NE(status, uint32_t(ZOA_WAIT_TIMEOUT)) << "closed, not merely silent";
}

TEST_F(NorvsrvServer, ConfigurationRoundTripsAndAnotherProductIsRefused) {
    const std::string file = client / "server.cfg";
    NorvaleResult r = Run({"-server_export_config", file});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Norvale configuration exported to - " + file + "\n"), std::string::npos);
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    r = Run({"-server_import_config", file});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Norvale configuration imported from - " + file + "\n"), std::string::npos);

    // The same file claimed by another product.
    ZOA_ConfigObj stored("UserConfig");
    uint32_t error = 0;
    ASSERT_EQ(stored.Load(file.c_str(), ZOA_GetDck(), &error), 1);
    uint32_t type = 0;
    ASSERT_EQ(stored.GetField("ProductType", &type), 1);
    stored.DeleteField("ProductType");
    stored.AddField("ProductType", type + 1);
    const std::string other = client / "other.cfg";
    ASSERT_EQ(stored.Save(other.c_str(), ZOA_GetDck(), &error), 1);
    r = Run({"-server_import_config", other});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("The specified configuration file is invalid (product type mismatch).\n"),
              std::string::npos)
        << r.out;

    // A user without administrator rights exports nothing.
    AddUser("viewer", "v1ewer-pw-3", "3");
    r = Run({"-server_export_config", client / "viewer.cfg"}, "viewer", "v1ewer-pw-3");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("Cannot get server configuration.\n"), std::string::npos) << r.out;
    EXPECT_FALSE(FileExists(client / "viewer.cfg"));
}

TEST_F(NorvsrvServer, SixteenConsolesAtOnce) {
    std::atomic<int> failures{0};
    std::vector<std::thread> runs;
    for (int i = 0; i < 16; ++i)
        runs.emplace_back([&] {
            if (Run({"-server_status"}).status != 0) ++failures;
        });
    for (auto& t : runs)
        t.join();
    EXPECT_EQ(failures.load(), 0);
}

} // namespace
} // namespace norv::test

namespace norv::test {
namespace {

// The lines of the duplicate sets a run printed: set headers and file lines.
std::vector<std::string> SetLines(const std::string& out) {
    std::vector<std::string> lines;
    size_t at = out.find("Duplicate File Sets:");
    if (at == std::string::npos) return lines;
    std::string line;
    for (size_t i = at; i < out.size(); ++i) {
        if (out[i] != '\n') {
            line += out[i];
            continue;
        }
        if (line.rfind("Duplicate Set", 0) == 0 || line.find(" | ") != std::string::npos)
            lines.push_back(line);
        line.clear();
    }
    return lines;
}

TEST_F(NorvsrvServer, AServerCommandFindsWhatALocalSearchFinds) {
    TempDir tree;
    std::string big(200000, 'x'), other(5000, 'y');
    for (size_t i = 0; i < big.size(); i += 7)
        big[i] = static_cast<char>('a' + i % 26);
    WriteFile(tree / "a/one.bin", big);
    WriteFile(tree / "b/two.bin", big);
    WriteFile(tree / "b/c/three.bin", big);
    WriteFile(tree / "a/small1.txt", other);
    WriteFile(tree / "c/small2.txt", other);
    WriteFile(tree / "c/unique.txt", "only one of its kind");

    NorvaleResult r = Run({"-server_execute_command", "tree"});
    EXPECT_EQ(r.status, 1) << "no such command yet";
    r = Run({"-server_add_command", "tree"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("No input directories specified.\n"), std::string::npos) << r.out;
    r = Run({"-server_add_command", "tree", "-dir", tree.path()});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("tree - command added.\n"), std::string::npos);
    r = Run({"-server_show_commands"});
    EXPECT_NE(r.out.find("1 Duplicate Files Search Command:\n\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("tree"), std::string::npos);

    r = Run({"-server_execute_command", "tree"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Ok.\n\n"), std::string::npos) << r.out;
    NorvaleResult local = RunNorvale(client.path(), {"-search", "-dir", tree.path()});
    ASSERT_EQ(local.status, 0) << local.out << local.err;
    const std::vector<std::string> remote = SetLines(r.out), here = SetLines(local.out);
    EXPECT_EQ(remote.size(), 7u) << r.out;
    EXPECT_EQ(remote, here) << r.out << "\n----\n" << local.out;

    r = Run({"-server_command_status", "tree"});
    EXPECT_NE(r.out.find("tree - command is - Ready\n"), std::string::npos) << r.out;
    r = Run({"-server_delete_command", "tree"});
    EXPECT_NE(r.out.find("tree - command deleted.\n"), std::string::npos) << r.out;
    EXPECT_NE(Run({"-server_show_commands"}).out.find("No duplicate files search commands configured."),
              std::string::npos);
}

} // namespace
} // namespace norv::test

#include "support/PamWrapper.h"

#include <pwd.h>

namespace norv::test {
namespace {

class NorvsrvProofLogin : public NorvsrvServer {
protected:
    NorvsrvProofLogin() { extraArgs = {"--login-mode", "2"}; }
};

TEST_F(NorvsrvProofLogin, TheClientProvesThePasswordWithoutSendingIt) {
    NorvaleResult r = Run({"-server_status"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Login Mode                   2\n"), std::string::npos) << r.out;
    r = Run({"-server_status"}, "admin", "not-the-password");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Norvale Server authentication failed."), std::string::npos) << r.err;
    // The kept password is enciphered: it is in no file in clear.
    EXPECT_TRUE(FilesHolding(home.path(), kAdminPassword).empty());
}

class NorvsrvUnixSocket : public NorvsrvServer {
protected:
    NorvsrvUnixSocket() { extraArgs = {"--unix", socketDir / "norvsrv.sock"}; }
    TempDir socketDir;
};

TEST_F(NorvsrvUnixSocket, TheSocketLogsInThePeersOwnAccountOnly) {
    const passwd* me = getpwuid(getuid());
    ASSERT_NE(me, nullptr);
    const std::string self = me->pw_name;
    // The client's local check goes through PAM, here over pam_matrix's accounts.
    TempDir pam;
    const std::vector<std::string> env =
        PamWrapperEnv(pam, self + ":s3lf-pam-pw:norvale\nadmin:adm1n-pam-pw:norvale\n");
    if (env.empty()) GTEST_SKIP() << "pam_wrapper (libpam-wrapper) is not installed";
    AddUser(self, "unused-but-required-1", "1");
    const std::string host = "unix:" + (socketDir / "norvsrv.sock");
    auto run = [&](const std::string& user, const std::string& password) {
        std::vector<std::string> words = env;
        words.push_back("NORVALE_PASSWORD=" + password);
        return RunNorvale(client.path(), {"-server_status", "-host", host, "-user", user}, words);
    };
    NorvaleResult r = run(self, "s3lf-pam-pw");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Logged In User               " + self + "\n"), std::string::npos) << r.out;
    // A password this computer refuses ends the login before anything is sent.
    r = run(self, "not-the-pam-pw");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("Cannot login to Norvale Server - " + self + "@" + host), std::string::npos)
        << r.out;
    EXPECT_NE(r.err.find("User authentication error (Permission denied)"), std::string::npos) << r.err;
    // PAM knows this pair, but the server takes the user from the socket's peer, which is not admin.
    r = run("admin", "adm1n-pam-pw");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Norvale Server authentication failed."), std::string::npos) << r.out << r.err;
}

} // namespace
} // namespace norv::test
