// Searches of shares reached without a mount, against a private smbd on loopback (scripts/smbd.sh):
// share A open to guests, share B to one account, whose password only the user configuration holds.
#include "NorvaleRun.h"
#include "model/ZOA_DupAction.h"
#include "model/ZOA_DupCommand.h"
#include "model/ZOA_DupConfigUser.h"
#include "support/SmbdServer.h"
#include "zum/config/ZUM_Config.h"
#include "zum/records/ZOA_NetShareInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <netinet/in.h>
#include <set>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace norv::test {
namespace {

std::unique_ptr<SmbdServer> g_smb;
std::string g_smbSkip;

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
        g_smb = SmbdServer::Start(&g_smbSkip);
        if (!g_smb) return;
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
    static void TearDownTestSuite() { g_smb.reset(); }
    void SetUp() override {
        if (!g_smb) GTEST_SKIP() << g_smbSkip;
        url = "smb://127.0.0.1:" + g_smb->port + "/";
    }
    // The user configuration of the home with the account of share B.
    void SaveShareAccount(const std::string& share, const std::string& password = g_smb->password) {
        ZUM_Config config{ZOA_NO_ID};
        ZOA_DupConfigUser user{&config, nullptr};
        ASSERT_TRUE(config.Init("norvwin") && config.LoadConfig());
        ASSERT_TRUE(user.Init(&config, nullptr) && user.InitDefConfig(&config));
        auto* info = new ZOA_NetShareInfo();
        info->SetShareName(share.c_str());
        info->SetUseCustomLogin(1);
        info->SetUserName(g_smb->user.c_str());
        info->SetPassword(password.c_str());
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

TEST_F(NorvaleShares, EachRefusalSaysWhatFailed) {
    // A port nothing listens on: bound, then let go.
    int closedPort = 0;
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof at;
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
        ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &length), 0);
        closedPort = ntohs(at.sin_port);
        ::close(fd);
    }
    const struct {
        const char* name;
        std::string password; // of share B in the user configuration; empty: none saved
        std::string path;
        std::string says;
    } cases[] = {
        {"wrong password", "not-the-password", url + "B", "Logon Refused"},
        {"no account, no terminal", "", url + "B", "No Account Given (save one for the share"},
        {"missing share", "", url + "Nope", "Share Not Found"},
        {"missing folder", "", url + "A/nope", "Directory Does Not Exist"},
        {"closed port", "", "smb://127.0.0.1:" + std::to_string(closedPort) + "/A",
         "Host Not Reachable (Connection refused)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedHome own; // a home of its own: the account of one case stays out of the others
        if (!c.password.empty()) {
            ASSERT_NO_FATAL_FAILURE(SaveShareAccount(url + "B", c.password));
        }
        const NorvaleResult r = RunNorvale(own.path(), {"-search", "-dir", c.path});
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        EXPECT_EQ(CountOf(r.out + r.err, c.says), 1u) << r.out << r.err;
        EXPECT_EQ(CountOf(r.out + r.err, "Directory does not exist"), 0u) << r.out << r.err;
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

// norvale as a child process, for the tests that act on its share host while it runs.
class NorvaleChild {
public:
    NorvaleChild(const std::string& home, const std::vector<std::string>& args,
                 const std::vector<std::string>& env) {
        std::vector<std::string> words = {NORVALE_BIN};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<std::string> vars = {"NORVALE_HOME=" + home};
        vars.insert(vars.end(), env.begin(), env.end());
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "NORVALE_HOME=", 13) != 0) vars.push_back(*e);
        std::vector<char*> argv, envp;
        for (std::string& w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        for (std::string& v : vars)
            envp.push_back(v.data());
        envp.push_back(nullptr);
        const std::string out = m_files / "out", err = m_files / "err";
        const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        m_start = std::chrono::steady_clock::now();
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(in, 0);
            ::dup2(o, 1);
            ::dup2(e, 2);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        ::close(in);
        ::close(o);
        ::close(e);
    }
    ~NorvaleChild() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    pid_t Pid() const { return m_pid; }
    bool Running() {
        if (m_pid <= 0) return false;
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) != m_pid) return true;
        End(status);
        return false;
    }
    // Waits at most limit for the end; false (and kills it) when it had not ended by then.
    bool Wait(std::chrono::seconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (Running()) {
            if (std::chrono::steady_clock::now() >= until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }
    const NorvaleResult& Result() const { return m_result; }
    double Seconds() const { return m_seconds; }

private:
    void End(int status) {
        m_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
        m_result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        m_result.out = ReadFile(m_files / "out");
        m_result.err = ReadFile(m_files / "err");
        m_pid = -1;
    }

    TempDir m_files;
    pid_t m_pid = -1;
    std::chrono::steady_clock::time_point m_start;
    NorvaleResult m_result;
    double m_seconds = 0;
};

// Each test has a server of its own, which it freezes, stops or kills during a search.
class ShareHostFailures : public ::testing::Test {
protected:
    static constexpr int kDeadline = 2; // seconds (NORVALE_SMB_TIMEOUT)

    void SetUp() override {
        std::string why;
        smbd = SmbdServer::Start(&why);
        if (!smbd) GTEST_SKIP() << why;
        share = smbd->Share("A");
        baseline = smbd->Pids();
    }
    void TearDown() override {
        if (smbd) {
            EXPECT_TRUE(smbd->Stop().empty()) << "processes of the test smbd outlived its stop";
        }
    }
    // Many folders of small files of distinct sizes: a long walk and nothing to hash. Each folder
    // costs the walk a round trip, so there are many, lest a fast run end before the host fails.
    void MakeWalkTree() {
        for (int d = 0; d < 1600; ++d)
            for (int f = 0; f < 2; ++f)
                WriteFile(smbd->dir + "/A/d" + std::to_string(d) + "/f" + std::to_string(f),
                          std::string(1 + d * 2 + f, 'w'));
        RunCommand("chmod -R a+rX " + ShellQuote(smbd->dir + "/A"));
    }
    // One folder of large files of one size in equal pairs: every byte is read.
    void MakeHashTree() {
        for (int f = 0; f < 24; ++f) {
            const std::string path = smbd->dir + "/A/big" + std::to_string(f);
            WriteFile(path, std::string(1, static_cast<char>('a' + f / 2)));
            ASSERT_EQ(::truncate(path.c_str(), 8 << 20), 0);
        }
        RunCommand("chmod -R a+rX " + ShellQuote(smbd->dir + "/A"));
    }
    // Waits (bounded) until the search has opened two connections (the input check and a
    // scanner: the walk is on) and, for the hashing, until the server has read 16 MB of files.
    void WaitForPhase(NorvaleChild& child, bool hashing) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        std::vector<pid_t> pids;
        while ((pids = smbd->Pids()).size() < baseline.size() + 2) {
            ASSERT_TRUE(child.Running())
                << "the search ended before it reached the share: " << child.Result().out
                << child.Result().err;
            ASSERT_LT(std::chrono::steady_clock::now(), until) << "no connection from the search";
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!hashing) return;
        const uint64_t start = SmbdServer::BytesRead(pids);
        while (SmbdServer::BytesRead(smbd->Pids()) < start + (16u << 20)) {
            ASSERT_TRUE(child.Running()) << "the search ended before hashing: " << child.Result().out;
            ASSERT_LT(std::chrono::steady_clock::now(), until) << "the search read no file";
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    ScopedHome home;
    std::unique_ptr<SmbdServer> smbd;
    std::string share;
    std::vector<pid_t> baseline;
};

TEST_F(ShareHostFailures, ALostHostFailsTheRunOnceAndInTime) {
    const struct {
        const char* name;
        int signal;
        bool hashing;
    } cases[] = {
        {"frozen during the walk", SIGSTOP, false}, {"frozen during hashing", SIGSTOP, true},
        {"killed during the walk", SIGKILL, false}, {"killed during hashing", SIGKILL, true},
        {"stopped during hashing", SIGTERM, true},
    };
    bool walkTree = false, hashTree = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!smbd) {
            std::string why;
            smbd = SmbdServer::Start(&why);
            ASSERT_TRUE(smbd) << why;
            share = smbd->Share("A");
            baseline = smbd->Pids();
            walkTree = hashTree = false;
        }
        if (c.hashing && !hashTree) {
            ASSERT_NO_FATAL_FAILURE(MakeHashTree());
            hashTree = true;
        }
        if (!c.hashing && !walkTree) {
            ASSERT_NO_FATAL_FAILURE(MakeWalkTree());
            walkTree = true;
        }
        NorvaleChild child(home.path(), {"-search", "-dir", share, "-streams", "2"},
                           {"NORVALE_SMB_TIMEOUT=" + std::to_string(kDeadline)});
        ASSERT_NO_FATAL_FAILURE(WaitForPhase(child, c.hashing));
        smbd->Signal(c.signal);
        const auto lost = std::chrono::steady_clock::now();
        // Bounded by the deadline, not by the files waiting: the old way took minutes.
        ASSERT_TRUE(child.Wait(std::chrono::seconds(kDeadline + 40))) << "the search still runs";
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - lost).count();
        const NorvaleResult& r = child.Result();
        std::printf("[ figures  ] %s: ended %.1f s after the host was lost\n", c.name, seconds);
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        EXPECT_EQ(CountOf(r.out, "Host " + smbd->Host() + " Lost ("), 1u) << r.out;
        if (c.signal == SIGSTOP) {
            EXPECT_EQ(CountOf(r.out, "Lost (No answer within 2 s)"), 1u) << r.out;
        }
        EXPECT_NE(r.out.find("Network Host Lost, Operation Aborted"), std::string::npos) << r.out;
        EXPECT_EQ(CountOf(r.out, "Cannot Read"), 0u) << r.out;
        EXPECT_EQ(r.out.find("Duplicate Set"), std::string::npos) << r.out;
        // The next case needs a server that answers.
        EXPECT_TRUE(smbd->Stop().empty()) << "processes of the test smbd outlived its stop";
        smbd.reset();
    }
}

TEST_F(ShareHostFailures, AStopEndsTheRunWhateverTheHostDoes) {
    ASSERT_NO_FATAL_FAILURE(MakeWalkTree());
    // A deadline far off: the stop alone must end the run.
    NorvaleChild child(home.path(), {"-search", "-dir", share}, {"NORVALE_SMB_TIMEOUT=300"});
    ASSERT_NO_FATAL_FAILURE(WaitForPhase(child, false));
    smbd->Signal(SIGSTOP);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(child.Running());
    ::kill(child.Pid(), SIGTERM);
    const auto stopped = std::chrono::steady_clock::now();
    ASSERT_TRUE(child.Wait(std::chrono::seconds(60))) << "the search still runs a minute after SIGTERM";
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - stopped).count();
    std::printf("[ figures  ] SIGTERM with a frozen host: ended %.1f s after the signal\n", seconds);
    EXPECT_LT(seconds, 20.0) << child.Result().out << child.Result().err;
    EXPECT_NE(child.Result().out.find("Operation Canceled"), std::string::npos) << child.Result().out;
    EXPECT_EQ(child.Result().err.find("still running"), std::string::npos) << child.Result().err;
}

TEST_F(ShareHostFailures, StopEndsSambasHelpersToo) {
    // Listing the shares starts Samba's RPC helpers, which run in a session of their own.
    const NorvaleResult r =
        RunNorvale(home.path(), {"-search", "-server", "127.0.0.1"}, {"NORVALE_SMB_PORT=" + smbd->port});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    bool helper = false;
    for (pid_t pid : smbd->Pids())
        helper |=
            ReadFile("/proc/" + std::to_string(pid) + "/cmdline").find("samba-dcerpcd") != std::string::npos;
    EXPECT_TRUE(helper) << "no RPC helper to stop";
    EXPECT_TRUE(smbd->Stop().empty()) << "processes of the test smbd outlived its stop";
    smbd.reset();
}

} // namespace
} // namespace norv::test
