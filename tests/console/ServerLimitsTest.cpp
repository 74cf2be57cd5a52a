// norvsrv under hostile clients: floods of connects and logins, guessers, deleted accounts, names
// and texts made to break logs, debris of interrupted saves. Other loopback addresses (127.0.0.2
// and up) stand for other computers.
#include "NorvsrvFixture.h"

#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/config/ZOA_Field.h"
#include "zoa/net/ZOA_NetLink.h"
#include "zoa/net/ZOA_NetMessage.h"
#include "zoa/net/ZOA_NetTransport.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <sstream>

namespace norv::test {
namespace {

// A TCP connect from source to the server that waits for nothing; -1 when no socket.
int BareConnect(const std::string& source, int port) {
    // A non-blocking socket lets the flood open a thousand connections without waiting for any
    // handshake.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in local{}, remote{};
    local.sin_family = remote.sin_family = AF_INET;
    inet_pton(AF_INET, source.c_str(), &local.sin_addr);
    inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    remote.sin_port = htons(static_cast<uint16_t>(port));
    // Binding fixes the address the server sees as the peer. The port is left at 0, so the system
    // picks a free one.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        ::close(fd);
        return -1;
    }
    ::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote);
    // The result of connect is not looked at: on a non-blocking socket it normally reports that
    // the connect is in progress, and a failure shows up later on the descriptor.
    return fd;
}

// 1 when the peer closed the socket within the time, 0 when it stayed open.
int ClosedWithin(int fd, int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    char buffer[4096];
    while (std::chrono::steady_clock::now() < end) {
        // Polling in steps of 100 ms keeps the time limit, overrun by one step at most, even when
        // the peer sends nothing.
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) == 1) {
            ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            // Zero bytes is an orderly close and an error such as a reset counts as closed too,
            // while EAGAIN and EINTR mean try again. Data that arrives is read and dropped.
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return 1;
        }
    }
    return 0;
}

// CPU seconds the process has used (user and system).
double CpuSeconds(pid_t pid) {
    std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    // The second field is the program's name in parentheses and may itself hold spaces or
    // parentheses. Reading from behind the last ')' starts at field 3, which is why the loop below
    // counts from 3.
    std::istringstream in(stat.substr(stat.rfind(')') + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && in >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    // The kernel counts these times in clock ticks: at 100 ticks a second, 250 ticks are 2.5
    // seconds.
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// The search goes on one character after each hit, so overlapping hits count as well: "aa" is
// found twice in "aaa".
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class NorvsrvLimits : public NorvsrvServer {
protected:
    // A login from source that waits long enough for a busy server; status 1 on success.
    int LoginStatus(const std::string& user, const std::string& password, const std::string& source) {
        ZOA_NorvaleInterface c;
        c.GetTransport()->SetTrustedCertificate(CertFile().c_str());
        // The source address has to be set before Connect, since the server judges a login by the
        // address the connection comes from.
        c.GetTransport()->SetSourceAddress(source.c_str());
        uint32_t error = 0, status = 0, id = 0, permissions = 0;
        if (!c.Connect("127.0.0.1", static_cast<uint16_t>(port), 10000, &error) ||
            !c.Login(user.c_str(), password.c_str(), &status, &id, &permissions))
            return -1;
        // 0 is a refusal by the server, which keeps it apart from the -1 above, where the
        // connection or the exchange itself failed.
        return static_cast<int>(status);
    }

    // One request on a logged-in client's own connection: the reply's name ("OK", "ERR"), or ""
    // when the connection ended instead.
    static std::string Exchange(ZOA_NorvaleInterface& c, ZOA_NetMessage& request, ZOA_NetMessage* reply) {
        uint32_t status = 0;
        if (!c.GetTransport()->SendMessage(0, &request, &status) ||
            !c.GetTransport()->WaitForMessage(20000, reply, &status))
            return "";
        return reply->GetCommandName();
    }
};

TEST_F(NorvsrvLimits, AThousandBareConnectsFromOneAddressKeepNoLoginOut) {
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    if (files.rlim_max < 1200) GTEST_SKIP() << "this process may not open 1,100 descriptors";
    // A process may raise its soft limit up to the hard one without special rights. The flood
    // needs 1,000 descriptors on top of those the test already holds.
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    std::vector<int> flood;
    for (int i = 0; i < 1000; ++i) {
        int fd = BareConnect("127.0.0.2", port);
        ASSERT_GE(fd, 0) << "connect " << i;
        flood.push_back(fd);
    }
    // The flood's sockets are still open here, so these logins compete with them. They come from
    // two addresses that have no part in the flood.
    EXPECT_EQ(LoginStatus("admin", kAdminPassword, "127.0.0.1"), 1);
    EXPECT_EQ(LoginStatus("admin", kAdminPassword, "127.0.0.3"), 1);
    for (int fd : flood)
        ::close(fd);

    // A client that greets but never logs in holds its place only for the short login time.
    ZOA_NetTransport idle;
    idle.SetTrustedCertificate(CertFile().c_str());
    uint32_t error = 0, status = 0;
    // The server may still be closing the flood: the bound only keeps the test from hanging.
    ASSERT_EQ(idle.Connect("127.0.0.1", static_cast<uint16_t>(port), 15000, &error), 1)
        << idle.GetLastErrorText();
    ZOA_NetMessage reply;
    EXPECT_EQ(idle.WaitForMessage(25000, &reply, &status), 0);
    EXPECT_NE(status, uint32_t(ZOA_WAIT_TIMEOUT)) << "the server closed it, not our wait";
}

TEST_F(NorvsrvLimits, AGuesserSlowsOnlyItsOwnAddressAndPaysBeforeItsChecks) {
    // What one password check costs the server.
    double before = CpuSeconds(pid);
    // Four different addresses, one guess each, so that none of them is delayed for earlier
    // guesses and each pays for one full check.
    for (const char* source : {"127.0.0.20", "127.0.0.21", "127.0.0.22", "127.0.0.23"})
        EXPECT_EQ(LoginStatus("admin", "wrong-guess", source), 0);
    const double perCheck = (CpuSeconds(pid) - before) / 4;
    ASSERT_GT(perCheck, 0.0);

    // Twelve guesses sent together from one address: each is counted before its check, so only
    // the first few are checked and the rest wait their delay without costing a check.
    before = CpuSeconds(pid);
    std::vector<std::thread> burst;
    std::atomic<int> refused{0};
    for (int i = 0; i < 12; ++i)
        burst.emplace_back([&] {
            // Status 0 and a failed connection, -1, both count as not let in. The counter is
            // atomic because twelve threads raise it.
            if (LoginStatus("admin", "wrong-guess", "127.0.0.2") != 1) ++refused;
        });
    for (auto& t : burst)
        t.join();
    EXPECT_EQ(refused.load(), 12);
    // Twelve full checks would cost about 12 times perCheck. At 0.1 s a check that is 1.2 s, well
    // over the limit of 0.7 s, so the test fails if the whole burst is checked.
    EXPECT_LT(CpuSeconds(pid) - before, perCheck * 7) << "one check costs " << perCheck << " s";

    // The right password from another address is not locked out, and the guesser's address gets
    // in too once its delay is over.
    EXPECT_EQ(LoginStatus("admin", kAdminPassword, "127.0.0.1"), 1);
    int status = 0;
    // The status is assigned inside the condition, so a login that succeeds ends the loop without
    // another sleep.
    for (int i = 0; i < 20 && (status = LoginStatus("admin", kAdminPassword, "127.0.0.2")) != 1; ++i)
        std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_EQ(status, 1) << "still refused after the delay";
}

TEST_F(NorvsrvLimits, AnUnknownNameCostsTheSameCheckAsAWrongPassword) {
    auto cost = [&](const std::string& user, int first) {
        double before = CpuSeconds(pid);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(LoginStatus(user, "wrong-guess", "127.0.0." + std::to_string(first + i)), 0);
        return CpuSeconds(pid) - before;
    };
    const double wrongPassword = cost("admin", 30);
    const double unknownName = cost("no-such-user", 40);
    // Without the same check the time of a refusal would tell which names exist. Half is a wide
    // margin for noise: when wrong passwords cost 0.4 s, unknown names must cost more than 0.2 s.
    EXPECT_GT(unknownName, wrongPassword * 0.5) << wrongPassword << " s against " << unknownName << " s";
}

TEST_F(NorvsrvLimits, ADeletedUsersSessionEndsAtItsNextRequest) {
    // The rights include managing users, so the refusal below comes from the deletion and not from
    // a lack of rights.
    AddUser("eve", "eve-pass-4411", "17"); // status and users
    auto eve = Login("eve", "eve-pass-4411");
    ASSERT_NE(eve, nullptr);
    auto admin = Login();
    ASSERT_NE(admin, nullptr);
    ASSERT_EQ(admin->DeleteUser("eve"), 1);

    uint32_t id = 0;
    EXPECT_EQ(eve->AddUser("mallory", "mall0ry-pw-1", 0xFFFFFFFFu, &id), 0);
    // Starts at 1, so the 0 expected below has to come from the server.
    uint32_t exists = 1;
    ASSERT_EQ(admin->IsUserExists("mallory", &exists), 1);
    EXPECT_EQ(exists, 0u);
    ZOA_NetMessage request("GetStatus"), reply;
    // The refused AddUser was the first request after the deletion, so by now the connection is
    // gone and no reply comes, not even "ERR".
    EXPECT_EQ(Exchange(*eve, request, &reply), "") << "the session was ended";
}

class NorvsrvIdle : public NorvsrvLimits {
protected:
    // Set in the constructor, which runs before SetUp, so the arguments are in place when the
    // server is started.
    NorvsrvIdle() { extraArgs = {"--idle-timeout", "2"}; }
};

TEST_F(NorvsrvIdle, AnIdleSessionEndsAfterTheConfiguredTime) {
    auto c = Login();
    ASSERT_NE(c, nullptr);
    uint32_t status = 0;
    ASSERT_EQ(c->GetStatus(&status), 1);
    // This reads the socket beneath the client's transport and drops what it gets, so the client
    // cannot be used afterwards. The wait is 10 seconds for a limit of 2.
    ASSERT_TRUE(ClosedWithin(c->GetTransport()->GetLink()->GetFd(), 10000)) << "the session stayed open";
}

TEST_F(NorvsrvLimits, NamesThatBreakLinesOrTerminalsAreRefused) {
    auto admin = Login();
    ASSERT_NE(admin, nullptr);
    // A line break, a NUL, an escape sequence, a bell, a byte that is not valid UTF-8, and U+009B,
    // a control character in valid UTF-8. The second needs its length of 8 given, or the string
    // would end at the NUL.
    const std::vector<std::string> bad = {
        "two\nlines", std::string("cut\0here", 8), "esc\x1b[2Jape", "bell\x07", "not\xffutf8", "c1\xc2\x9b",
    };
    for (const std::string& name : bad) {
        for (const char* op : {"AddUser", "AddCommand"}) {
            ZOA_NetMessage request(op), reply;
            auto* field = new ZOA_Field(std::strcmp(op, "AddUser") == 0 ? "UserName" : "Name");
            // The value is passed with its size, so the NUL and what follows it are sent too.
            ASSERT_EQ(field->SetValue(name.data(), name.size(), ZOA_FIELD_TEXT), 1);
            ASSERT_EQ(request.GetData()->AddField(field), 1);
            request.GetData()->AddField("Password", "pw-for-a-bad-name-1");
            request.GetData()->AddField("Permissions", uint32_t(1));
            // All requests share one connection, so this also shows that a refused name does not
            // end the session.
            EXPECT_EQ(Exchange(*admin, request, &reply), "ERR")
                << op << " of " << testing::PrintToString(name);
        }
    }
    ZOA_ConfigObj* list = nullptr;
    ASSERT_EQ(admin->GetUserListObj(&list), 1);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(list->Serialize(bytes), 1);
    ZOA_Destroy(list);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()).find("cut"), std::string::npos) << "a NUL cut a name";
    uint32_t count = 99;
    ASSERT_EQ(admin->GetCommandCount(&count), 1);
    EXPECT_EQ(count, 0u);
    EXPECT_NE(ReadFile(LogFile()).find("must be valid UTF-8 without control characters"), std::string::npos);
}

TEST_F(NorvsrvLimits, LogLinesEscapeClientTextAndNameThePeersAddress) {
    // The line break tries to start a log line of its own, and the two escape sequences would set
    // a terminal's title and clear its screen.
    const std::string evil = "x\n2026-01-01 00:00:00 L3 forged line\x1b]0;owned\x07\x1b[2J";
    EXPECT_EQ(LoginStatus(evil, "wrong-guess", "127.0.0.5"), 0);
    auto admin = Login();
    ASSERT_NE(admin, nullptr);
    ZOA_NetMessage request("GetDebugLog"), reply;
    request.GetData()->AddField("LastMessageId", uint32_t(0));
    request.GetData()->AddField("Count", uint32_t(1000));
    ASSERT_EQ(Exchange(*admin, request, &reply), "OK");
    std::vector<uint8_t> bytes;
    ASSERT_EQ(reply.GetData()->Serialize(bytes), 1);
    const std::string debugLog(bytes.begin(), bytes.end());
    const std::string file = ReadFile(LogFile());
    for (const std::string* text : {&debugLog, &file}) {
        EXPECT_EQ(text->find("\x1b]0;owned"), std::string::npos);
        EXPECT_EQ(text->find("owned\x07"), std::string::npos);
        EXPECT_EQ(text->find("\x1b[2J"), std::string::npos);
        EXPECT_EQ(text->find("\n2026-01-01 00:00:00 L3 forged"), std::string::npos);
        // The line break has to appear as the four characters \x0A, which keeps the whole name on
        // one line of the log.
        EXPECT_NE(text->find("x\\x0A2026-01-01"), std::string::npos);
        EXPECT_NE(text->find("from 127.0.0.5 (host name given: "), std::string::npos);
    }
}

TEST_F(NorvsrvLimits, DroppedConnectionsAreSummedUpNotLoggedEach) {
    for (int i = 0; i < 60; ++i) {
        int fd = BareConnect("127.0.0.6", port);
        ASSERT_GE(fd, 0);
        // Waits up to 5 seconds for the connect to finish, as nothing can be sent on the socket
        // before that.
        pollfd p{fd, POLLOUT, 0};
        ::poll(&p, 1, 5000);
        // Plain HTTP text is no TLS handshake, so the server refuses the connection.
        const char garbage[] = "GET / HTTP/1.0\r\n\r\n";
        (void)::send(fd, garbage, sizeof garbage - 1, MSG_NOSIGNAL);
        ClosedWithin(fd, 5000);
        ::close(fd);
    }
    // The log is read after the server has ended, so the lines it writes while stopping are
    // included.
    Stop();
    const std::string log = ReadFile(LogFile());
    EXPECT_LE(Count(log, "TLS refused for 127.0.0.6"), 5u) << log;
    EXPECT_NE(log.find("more connections dropped or refused in"), std::string::npos) << log;
}

class NorvsrvSmallLog : public NorvsrvLimits {
protected:
    NorvsrvSmallLog() { extraArgs = {"--log-max-size", "1500"}; }
};

TEST_F(NorvsrvSmallLog, TheLogRotatesAtItsConfiguredSize) {
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(LoginStatus("user-" + std::to_string(i), "wrong-guess", "127.0.0.7"), 0);
    Stop();
    ASSERT_TRUE(FileExists(LogFile() + ".1"));
    EXPECT_LE(std::filesystem::file_size(LogFile()), 1500u);
    EXPECT_LE(std::filesystem::file_size(LogFile() + ".1"), 1500u);
    // The last line must be in the current file, not in the rotated one.
    EXPECT_NE(ReadFile(LogFile()).find("norvsrv stopping"), std::string::npos);
}

TEST_F(NorvsrvLimits, AtStartTheDebrisOfInterruptedSavesIsRemoved) {
    // The files are planted while the server is down, because it is the start that cleans up.
    Stop();
    const std::string reports = home / "data/reports";
    ASSERT_TRUE(std::filesystem::is_directory(reports));
    struct Planted {
        std::string name;
        std::string content;
        bool removed;
    };
    // Name and content both decide. A temporary name with 16 hex digits goes whatever it holds,
    // and a report with a six-digit number goes if it is empty. The rest either holds data or
    // differs from both name patterns.
    const std::vector<Planted> planted = {
        {".stor-0123456789abcdef.tmp", std::string(3000, 'x'), true},
        {"report_000007.kvr", "", true},
        {"report_000008.kvr", "not empty: not ours to judge", false},
        {"report_7.kvr", "", false},
        {".stor-mine.tmp", "", false},
        {"notes.txt", "", false},
    };
    for (const Planted& p : planted)
        WriteFile(reports + "/" + p.name, p.content);
    std::filesystem::create_directories(home / "elsewhere");
    WriteFile(home / "elsewhere/.stor-0123456789abcdef.tmp", "outside the reports directory");
    Start();
    ASSERT_NE(Login(), nullptr);
    for (const Planted& p : planted)
        EXPECT_EQ(FileExists(reports + "/" + p.name), !p.removed) << p.name;
    EXPECT_TRUE(FileExists(home / "elsewhere/.stor-0123456789abcdef.tmp"));
    // The numbers match the rows of the table marked for removal, one of each kind.
    EXPECT_NE(ReadFile(LogFile()).find("removed 1 temporary file(s) and 1 empty report file(s)"),
              std::string::npos);
}

} // namespace
} // namespace norv::test
