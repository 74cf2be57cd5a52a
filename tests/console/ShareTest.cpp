// Searches of shares reached without a mount, against a private smbd on loopback (scripts/smbd.sh):
// share A open to guests, share B to one account, whose password only the user configuration holds.
#include "NorvaleRun.h"
#include "model/ZOA_DupAction.h"
#include "model/ZOA_DupCommand.h"
#include "model/ZOA_DupConfigUser.h"
#include "zum/config/ZUM_Config.h"
#include "zum/records/ZOA_NetShareInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>

namespace norv::test {
namespace {

struct SmbServer {
    std::string dir, port, user, password;
};

SmbServer* g_smb = nullptr;
std::string g_smbSkip;

std::string SmbScript() {
    return DataDir() + "/../../scripts/smbd.sh";
}

std::string ExportValue(const std::string& lines, const std::string& name) {
    const std::string key = "export " + name + "='";
    const size_t at = lines.find(key);
    if (at == std::string::npos) return {};
    const size_t from = at + key.size();
    return lines.substr(from, lines.find('\'', from) - from);
}

// The sets of a run's printed output, each a sorted list of paths relative to the given roots.
std::set<std::vector<std::string>> PrintedSets(const std::string& out,
                                               const std::vector<std::string>& roots) {
    std::set<std::vector<std::string>> sets;
    std::vector<std::string> current;
    std::istringstream in(out);
    std::string line;
    auto flush = [&] {
        if (current.empty()) return;
        std::sort(current.begin(), current.end());
        sets.insert(current);
        current.clear();
    };
    while (std::getline(in, line)) {
        if (line.rfind("Duplicate Set", 0) == 0) flush();
        const size_t bar = line.rfind(" | ");
        if (line.size() < 30 || line.compare(3, 3, " | ") != 0 || bar == std::string::npos) continue;
        std::string path = line.substr(bar + 3);
        for (const std::string& root : roots)
            if (path.rfind(root, 0) == 0) path = path.substr(root.size());
        current.push_back(path);
    }
    flush();
    return sets;
}

class NorvaleShares : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        int status = -1;
        const std::string lines = RunCommand("bash " + ShellQuote(SmbScript()) + " start 2>&1", &status);
        if (status != 0) {
            g_smbSkip = "smbd cannot start here: " + lines;
            return;
        }
        g_smb = new SmbServer{
            ExportValue(lines, "NORVALE_TEST_SMB_DIR"), ExportValue(lines, "NORVALE_TEST_SMB_PORT"),
            ExportValue(lines, "NORVALE_TEST_SMB_USER"), ExportValue(lines, "NORVALE_TEST_SMB_PASSWORD")};
        // Share A: a set inside it and one across both shares; share B: a set of its own.
        const std::string a = g_smb->dir + "/A", b = g_smb->dir + "/B";
        WriteFile(a + "/one.txt", std::string(3000, 'P'));
        WriteFile(a + "/sub/one copy.txt", std::string(3000, 'P'));
        WriteFile(a + "/both.bin", std::string(1000, 'b'));
        WriteFile(a + "/unique", std::string(1000, 'u'));
        WriteFile(a + "/empty", "");
        WriteFile(b + "/deep/er/both.bin", std::string(1000, 'b'));
        WriteFile(b + "/x1", std::string(500, 'x'));
        WriteFile(b + "/x2", std::string(500, 'x'));
        RunCommand("chmod -R a+rX " + ShellQuote(g_smb->dir + "/A") + " " + ShellQuote(g_smb->dir + "/B"));
    }
    static void TearDownTestSuite() {
        if (g_smb) RunCommand("bash " + ShellQuote(SmbScript()) + " stop " + ShellQuote(g_smb->dir));
        delete g_smb;
        g_smb = nullptr;
    }
    void SetUp() override {
        if (!g_smb) GTEST_SKIP() << g_smbSkip;
        url = "smb://127.0.0.1:" + g_smb->port + "/";
    }
    // The user configuration of the home with the account of share B.
    void SaveShareAccount(const std::string& share) {
        ZUM_Config config{ZOA_NO_ID};
        ZOA_DupConfigUser user{&config, nullptr};
        ASSERT_TRUE(config.Init("norvwin") && config.LoadConfig());
        ASSERT_TRUE(user.Init(&config, nullptr) && user.InitDefConfig(&config));
        auto* info = new ZOA_NetShareInfo();
        info->SetShareName(share.c_str());
        info->SetUseCustomLogin(1);
        info->SetUserName(g_smb->user.c_str());
        info->SetPassword(g_smb->password.c_str());
        ASSERT_EQ(user.GetNetShares()->AddShare(info), 1);
        ASSERT_TRUE(user.SaveConfig());
    }
    // A profile over share A that deletes every duplicate at once.
    void SaveDeletingProfile(uint32_t actionsMode = 1) {
        ZUM_Config config{ZOA_NO_ID};
        ZOA_DupConfigUser user{&config, nullptr};
        ASSERT_TRUE(config.Init("norvwin") && config.LoadConfig());
        ASSERT_TRUE(user.Init(&config, nullptr) && user.InitDefConfig(&config));
        ZOA_DupCommand command(&user);
        command.SetName("Share clean-up");
        command.AddInputDir((url + "A").c_str());
        command.SetActionsMode(actionsMode);
        ZOA_DupAction* action = nullptr;
        ASSERT_TRUE(command.AddAction(&action));
        action->SetActionType(2);
        action->SetOriginalMode(0);
        uint32_t id = 0;
        ASSERT_TRUE(user.GetCommandList()->AddCommand(&command, &id));
        ASSERT_TRUE(user.SaveConfig());
    }
    NorvaleResult Run(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
        return RunNorvale(home.path(), args, env);
    }

    ScopedHome home;
    std::string url;
};

TEST_F(NorvaleShares, SharesFindTheSameSetsAsLocalCopies) {
    ASSERT_NO_FATAL_FAILURE(SaveShareAccount(url + "B"));
    TempDir local;
    std::filesystem::copy(g_smb->dir + "/A", local / "A", std::filesystem::copy_options::recursive);
    std::filesystem::copy(g_smb->dir + "/B", local / "B", std::filesystem::copy_options::recursive);
    const NorvaleResult copies = Run({"-search", "-dir", local / "A", local / "B"});
    ASSERT_EQ(copies.status, 0) << copies.out << copies.err;
    const auto expected = PrintedSets(copies.out, {local.path() + "/"});
    ASSERT_EQ(expected.size(), 3u) << copies.out;

    const NorvaleResult shares = Run({"-search", "-dir", url + "A", url + "B"});
    ASSERT_EQ(shares.status, 0) << shares.out << shares.err;
    EXPECT_EQ(PrintedSets(shares.out, {url}), expected) << shares.out;
    EXPECT_NE(shares.out.find("Total Files                    - 8"), std::string::npos) << shares.out;

    // The same through "//host/share" paths with the port from the environment.
    const NorvaleResult slashes =
        Run({"-search", "-dir", "//127.0.0.1/A", "//127.0.0.1/B"}, {"NORVALE_SMB_PORT=" + g_smb->port});
    ASSERT_EQ(slashes.status, 0) << slashes.out << slashes.err;
    EXPECT_EQ(PrintedSets(slashes.out, {"//127.0.0.1/"}), expected) << slashes.out;

    for (const NorvaleResult* r : {&shares, &slashes}) {
        EXPECT_EQ(r->out.find(g_smb->password), std::string::npos);
        EXPECT_EQ(r->err.find(g_smb->password), std::string::npos);
    }
}

TEST_F(NorvaleShares, ServerSearchCoversEveryShareItMayEnter) {
    // Without the account only the guest share is listed and searched.
    const NorvaleResult guest = Run({"-search", "-server", "127.0.0.1"}, {"NORVALE_SMB_PORT=" + g_smb->port});
    ASSERT_EQ(guest.status, 0) << guest.out << guest.err;
    EXPECT_NE(guest.out.find("1 - Accessible Network Share Detected:\n\n//127.0.0.1/A\n"), std::string::npos)
        << guest.out;
    EXPECT_EQ(PrintedSets(guest.out, {"//127.0.0.1/"}),
              (std::set<std::vector<std::string>>{{"A/one.txt", "A/sub/one copy.txt"}}));

    ASSERT_NO_FATAL_FAILURE(SaveShareAccount("//127.0.0.1/B"));
    const NorvaleResult both =
        Run({"-search", "-server", "nowhere.invalid; 127.0.0.1"}, {"NORVALE_SMB_PORT=" + g_smb->port});
    ASSERT_EQ(both.status, 0) << both.out << both.err;
    EXPECT_NE(both.out.find("2 - Accessible Network Shares Detected:\n\n//127.0.0.1/A\n//127.0.0.1/B\n"),
              std::string::npos)
        << both.out;
    EXPECT_EQ(PrintedSets(both.out, {"//127.0.0.1/"}).size(), 3u) << both.out;

    // The network: the hosts of the configured shares.
    const NorvaleResult network = Run({"-search", "-network", "-batch"}, {"NORVALE_SMB_PORT=" + g_smb->port});
    ASSERT_EQ(network.status, 0) << network.out << network.err;
    EXPECT_EQ(CountOf(network.out, "Processing Network Share: "), 2u) << network.out;
    EXPECT_EQ(network.out.find(g_smb->password), std::string::npos);
}

TEST_F(NorvaleShares, RefusalsAndMissingHosts) {
    const NorvaleResult none = Run({"-search", "-server", "nowhere.invalid"});
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.out.find("No Accessible Network Shares Detected on - nowhere.invalid"), std::string::npos)
        << none.out;
    const NorvaleResult empty = Run({"-search", "-network"});
    EXPECT_EQ(empty.status, 1);
    EXPECT_NE(empty.out.find("No servers detected on the network.\n"), std::string::npos) << empty.out;

    // An account in a path is refused in one line that says how to give it, without being echoed.
    for (const std::string& path : {"smb://someone:pa55word@127.0.0.1:" + g_smb->port + "/A",
                                    std::string("//WORK;someone@127.0.0.1/A")}) {
        const NorvaleResult inPath = Run({"-search", "-dir", path});
        EXPECT_EQ(inPath.status, 1);
        const std::string all = inPath.out + inPath.err;
        EXPECT_EQ(all.find("pa55word"), std::string::npos) << all;
        EXPECT_EQ(all.find("someone"), std::string::npos) << all;
        EXPECT_NE(
            inPath.err.find("account details in a share path are refused; give the account in the share "
                            "list of the user configuration, or at the prompt on a terminal\n"),
            std::string::npos)
            << all;
        EXPECT_EQ(all.find("Command Line Syntax"), std::string::npos) << all;
    }
}

TEST_F(NorvaleShares, SelfTestOverAShare) {
    const NorvaleResult r = Run({"-test", url + "A", "-stop_test", "Test Duplicates SHA512"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(CountOf(r.out, " ... Ok"), 6u) << r.out;
    EXPECT_NE(r.out.find("Ok --> Validated Sets: 1, Validated Files: 2\n"), std::string::npos) << r.out;
}

TEST_F(NorvaleShares, SelfTestNamesTheFileItCannotRead) {
    // A pair the guest may read and a file it may not (the share's owner keeps it to itself).
    const std::string mixed = g_smb->dir + "/A/mixed";
    WriteFile(mixed + "/p1", std::string(200, 'q'));
    WriteFile(mixed + "/p2", std::string(200, 'q'));
    WriteFile(mixed + "/locked", std::string(200, 'l'));
    RunCommand("chmod 0755 " + ShellQuote(mixed) + " && chmod 0644 " + ShellQuote(mixed + "/p1") + " " +
               ShellQuote(mixed + "/p2") + " && chmod 0600 " + ShellQuote(mixed + "/locked"));
    const NorvaleResult r = Run({"-test", url + "A/mixed"});
    std::filesystem::remove_all(mixed);
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("Test Dir Scout                               ... Error --> "), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(" - " + url + "A/mixed/locked (Permission denied)\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Unexpected DirScout Process Status"), std::string::npos) << r.out;
}

TEST_F(NorvaleShares, RemovalActionsAreRefusedPerFileOnShares) {
    // The server's files are read-only to it anyway; the refusal must come first and say why.
    ASSERT_NO_FATAL_FAILURE(SaveDeletingProfile());
    const NorvaleResult r = Run({"-execute", "Share clean-up"});
    EXPECT_NE(r.out.find("Skipped, Removal Actions Need The Share Mounted"), std::string::npos)
        << r.out << r.err;
    EXPECT_TRUE(FileExists(g_smb->dir + "/A/one.txt"));
    EXPECT_TRUE(FileExists(g_smb->dir + "/A/sub/one copy.txt"));

    // The preview says so before anything is asked.
    ASSERT_NO_FATAL_FAILURE(SaveDeletingProfile(0));
    const NorvaleResult preview = Run({"-execute", "Share clean-up"});
    EXPECT_EQ(preview.status, 0) << preview.out << preview.err;
    EXPECT_EQ(CountOf(preview.out, " - Delete Duplicate: Skipped, Removal Actions Need The Share Mounted\n"),
              1u)
        << preview.out;
    EXPECT_EQ(preview.out.find(" - Delete Duplicate\n"), std::string::npos) << preview.out;
}

} // namespace
} // namespace norv::test
