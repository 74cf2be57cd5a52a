/*
 * Runs the console client against a live server and checks its exit status, its printed text and
 * the files that both sides leave on disk. Most steps go through Run, which starts the console as
 * the administrator unless the call names another account; where the console would hide the detail
 * under test, a test talks to the server itself through a logged-in interface or a bare transport.
 * Small helpers turn directories and printed output into lists that can be compared. The server's
 * home and the client's directory are shared by the steps of a test, so later steps build on the
 * accounts, commands and files of earlier ones. Two fixtures near the end start the same server
 * with other login arguments.
 */
#include "NorvsrvFixture.h"

#include "model/ZOA_DupConfigUser.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/net/NetTls.h"
#include "zoa/net/ZOA_NetLink.h"
#include "zoa/net/ZOA_NetMessage.h"
#include "zoa/net/ZOA_NetTransport.h"
#include "zum/config/ZUM_Config.h"
#include "zum/records/ZOA_NetDisk.h"
#include "zum/records/ZOA_NetShareInfo.h"
#include "zum/records/ZOA_ZumUser.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

namespace norv::test {
namespace {

using Clock = ZOA_NetLink::Clock;

// Every regular file under a directory that holds the text.
std::vector<std::string> FilesHolding(const std::string& dir, const std::string& text) {
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
        // The type is tested first, so directories and sockets are never opened for reading. The
        // search is over raw bytes and finds a text only where it stands in clear.
        if (e.is_regular_file() && ReadFile(e.path().string()).find(text) != std::string::npos)
            found.push_back(e.path().string());
    }
    return found;
}

TEST_F(NorvsrvServer, StatusPrintsTheServersLines) {
    NorvaleResult r = Run({"-server_status"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Connected To: Norvale Server v16.9.26\n\n"), std::string::npos) << r.out;
    // The label is padded to 28 columns and a space follows, so values start after 29 characters:
    // 6 + 22 + 1 here, and 14 letters with 15 spaces for "Logged In User" below.
    EXPECT_NE(r.out.find(std::string("Server") + std::string(22, ' ') + " Norvale Server\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Logged In User               admin\n"), std::string::npos) << r.out;

    r = Run({"-server_about"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Version              16.9.26\n"), std::string::npos) << r.out;
}

TEST_F(NorvsrvServer, OtherAccountsCanReadTheCertificateButNotTheKey) {
    namespace fs = std::filesystem;
    // The mask keeps the permission bits alone, so they can be compared with a plain sum of flags.
    auto mode = [](const std::string& path) { return fs::status(path).permissions() & fs::perms::all; };
    const std::string published = home / "public/server.crt";
    ASSERT_TRUE(FileExists(published));
    EXPECT_EQ(ReadFile(published), ReadFile(CertFile()));
    // Owner read and write, group and others read: mode 0644.
    EXPECT_EQ(mode(published), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                   fs::perms::others_read);
    // Execute permission on a directory lets an account pass through it. Others need it on both
    // the home and its public directory to reach the certificate, while the missing read
    // permission on the home keeps them from listing what else is there.
    EXPECT_TRUE((mode(home / "public") & fs::perms::others_exec) != fs::perms::none);
    EXPECT_TRUE((mode(home.path()) & fs::perms::others_exec) != fs::perms::none);
    EXPECT_TRUE((mode(home.path()) & fs::perms::others_read) == fs::perms::none) << "not listed";
    // The key is guarded twice: its directory is closed to group and others, and so is the file
    // itself.
    EXPECT_TRUE((mode(home / "config") & (fs::perms::group_all | fs::perms::others_all)) == fs::perms::none);
    EXPECT_TRUE((mode(home / "config/tls/server.key") & (fs::perms::group_all | fs::perms::others_all)) ==
                fs::perms::none);
    // The published copy is what a client pins.
    NorvaleResult r =
        RunNorvale(client.path(),
                   {"-server_status", "-host", "127.0.0.1", "-port", std::to_string(port), "-user", "admin"},
                   {"NORVALE_PASSWORD=" + std::string(kAdminPassword), "NORVALE_SERVER_CERT=" + published});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
}

TEST_F(NorvsrvServer, AWrongPasswordFailsAndIsWrittenNowhere) {
    // An unusual string, so that a match in the file search below can come from nothing but this
    // login.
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

    // The password is right for admin but the account does not exist, so the login must fail as
    // well.
    r = Run({"-server_status"}, "nobody", kAdminPassword);
    EXPECT_EQ(r.status, 1);
}

TEST_F(NorvsrvServer, OnlyAnAdministratorManagesUsers) {
    // Permissions 1 is the status right alone, enough to log in and read the status but not to
    // touch the accounts.
    AddUser("bob", "b0b-secret-991", "1");
    NorvaleResult r = Run({"-server_status"}, "bob", "b0b-secret-991");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    r = Run({"-server_delete_user", "-user_name", "admin"}, "bob", "b0b-secret-991");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("Cannot communicate with the Norvale server."), std::string::npos) << r.out;
    r = Run({"-server_delete_all_users"}, "bob", "b0b-secret-991");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("Cannot delete users."), std::string::npos);
    // Logging in as admin again proves that neither refused deletion took effect.
    EXPECT_EQ(Run({"-server_status"}).status, 0) << "admin is still there";

    // The administrator adds and deletes.
    r = RunNorvale(client.path(),
                   {"-server_add_user", "-user_name", "carol", "-host", "127.0.0.1", "-port",
                    std::to_string(port), "-user", "admin"},
                   {"NORVALE_PASSWORD=" + std::string(kAdminPassword), "NORVALE_SERVER_CERT=" + CertFile(),
                    "NORVALE_USER_PASSWORD=car0l-pw-1"});
    // The new account's password came from NORVALE_USER_PASSWORD, not from the command line.
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("User 'carol' added.\n"), std::string::npos);
    EXPECT_EQ(
        Run({"-server_add_user", "-user_name", "carol", "-user_password", "x"}).out.find("already in use") !=
            std::string::npos,
        true);
    // This comes after the refused second add with password "x", so it also shows that the refusal
    // left carol's first password in force.
    EXPECT_EQ(Run({"-server_status"}, "carol", "car0l-pw-1").status, 0);
    r = Run({"-server_delete_user", "-user_name", "carol"});
    EXPECT_NE(r.out.find("User 'carol' deleted.\n"), std::string::npos) << r.out;
    EXPECT_EQ(Run({"-server_status"}, "carol", "car0l-pw-1").status, 1);
}

TEST_F(NorvsrvServer, AUserManagerGrantsOnlyTheRightsItHolds) {
    // users (0x10) and status (0x01), nothing else.
    AddUser("keeper", "k33per-pw-41", "17");
    std::unique_ptr<ZOA_NorvaleInterface> keeper = Login("keeper", "k33per-pw-41");
    ASSERT_TRUE(keeper);
    // Returns 0xDEAD when the account cannot be fetched, a value that none of the accounts here is
    // given, so a missing account is told apart from one with few rights. The fetched object
    // belongs to the caller and is destroyed here.
    auto permissionsOf = [&](const char* name) {
        ZOA_ConfigObj* user = nullptr;
        uint32_t bits = 0xDEAD;
        if (keeper->GetUserObj(name, &user)) user->GetField("Permissions", &bits);
        ZOA_Destroy(user);
        return bits;
    };
    // A request is granted only if its bits all lie within the keeper's 0x11. For "mixed", 0x13 is
    // 0x11 + 0x02, and the one extra bit refuses the whole request instead of being trimmed off.
    const struct {
        const char* name;
        uint32_t asked;
        int granted;
    } cases[] = {
        {"boss", 0xFFFFFFFFu, 0}, {"cfg", 0x02, 0},    {"mixed", 0x13, 0},
        {"helper", 0x11, 1},      {"viewer", 0x01, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t id = 0;
        EXPECT_EQ(keeper->AddUser(c.name, "some-pw-1", c.asked, &id), c.granted);
        // A refused account must not exist at all, not even with fewer rights.
        EXPECT_EQ(permissionsOf(c.name), c.granted ? c.asked : 0xDEADu);
    }

    // The console asks for the rights an option names, and otherwise for the least.
    const std::vector<std::string> env = {"NORVALE_PASSWORD=" + std::string(kAdminPassword),
                                          "NORVALE_SERVER_CERT=" + CertFile(),
                                          "NORVALE_USER_PASSWORD=n3w-pw-1"};
    // Takes the list by value because it appends the command and the connection options to it. The
    // account is added by admin, while the checks below read it back through the keeper's session.
    auto addUser = [&](std::vector<std::string> args) {
        args.insert(args.end(), {"-server_add_user", "-host", "127.0.0.1", "-port", std::to_string(port),
                                 "-user", "admin"});
        return RunNorvale(client.path(), args, env);
    };
    NorvaleResult r = addUser({"-user_name", "plain"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(permissionsOf("plain"), 0x01u);
    r = addUser({"-user_name", "named", "-user_permissions", "status,reports"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    // The named rights are combined bit by bit: status 0x01 and reports 0x08 give 0x09.
    EXPECT_EQ(permissionsOf("named"), 0x09u);
    r = addUser({"-user_name", "root2", "-user_permissions", "admin"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(permissionsOf("root2"), 0xFFFFFFFFu);
    r = addUser({"-user_name", "odd", "-user_permissions", "status,wizard"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("Invalid user permissions - status,wizard\n"), std::string::npos) << r.out;
    // One unknown name spoils the whole list: no account is made with the status right alone.
    EXPECT_EQ(permissionsOf("odd"), 0xDEADu);
}

TEST_F(NorvsrvServer, TheConsoleShowsTheServersTextsWithoutTheirControlBytes) {
    // A login whose name carries a terminal sequence and a line of its own.
    ZOA_NorvaleInterface raw;
    // The certificate must be pinned before Connect, which checks the server against it.
    raw.GetTransport()->SetTrustedCertificate(CertFile().c_str());
    uint32_t error = 0, status = 0, id = 0, permissions = 0;
    ASSERT_TRUE(raw.Connect("127.0.0.1", static_cast<uint16_t>(port), 1000, &error));
    // The name holds an escape sequence that clears a terminal, a line break followed by a forged
    // log entry, and a bell. The failed login puts it in the server's log.
    raw.Login("evil\x1b[2J\r\nFAKE 00:00 INFO admin logged in\x07", "wrong-pw-1", &status, &id, &permissions);
    EXPECT_NE(status, 1u);

    NorvaleResult r = Run({"-server_debug_log"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    // Each control byte must appear as a backslash, an x and two hex digits: the escape byte 0x1B
    // prints as \x1B, and the line break as \x0D\x0A.
    EXPECT_NE(r.out.find("evil\\x1B[2J\\x0D\\x0AFAKE"), std::string::npos) << r.out;
    // The newline is left out of this loop because the printed log has line ends of its own. The
    // check after the loop covers it by looking for the forged entry at the start of a line.
    for (char c : std::string("\x1b\x07\r"))
        EXPECT_EQ(r.out.find(c), std::string::npos) << int(c);
    EXPECT_EQ(r.out.find("\nFAKE"), std::string::npos);
}

TEST_F(NorvsrvServer, EveryConnectionFailureSaysWhy) {
    // A port where nothing listens.
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    // The port stays 0 from the initialisation, so the system picks a free one and getsockname
    // reads it back. The socket is bound but never listens: connections are refused, yet no other
    // program can take the port during the test.
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string closedPort = std::to_string(ntohs(address.sin_port));
    // A port that takes the connection and ends it at once, as a full server does.
    int full = socket(AF_INET, SOCK_STREAM, 0);
    // The address now holds the first socket's port. It goes back to 0 to get another free one.
    address.sin_port = 0;
    ASSERT_EQ(bind(full, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(full, 4), 0);
    ASSERT_EQ(getsockname(full, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string fullPort = std::to_string(ntohs(address.sin_port));
    std::atomic<bool> stop{false};
    // The wait is cut into steps of 100 ms so that the thread notices the stop flag. A plain
    // blocking accept would hold up the join until one more client came.
    std::thread closer([&] {
        while (!stop) {
            pollfd p{full, POLLIN, 0};
            if (poll(&p, 1, 100) == 1) close(accept(full, nullptr, nullptr));
        }
    });
    // A well-formed certificate for the same address but with another key, so the failure comes
    // from comparing it with the pinned one and not from a broken file.
    const std::string other = client / "other.crt";
    std::string why;
    ASSERT_TRUE(
        norv::WriteSelfSignedCertificate(other.c_str(), (client / "other.key").c_str(), "127.0.0.1", &why))
        << why;
    const std::string me = std::to_string(port);
    const struct {
        std::string port, cert, reason;
    } cases[] = {
        {closedPort, CertFile(), "The connection was refused: no Norvale Server listens there."},
        {fullPort, CertFile(), "The server closed the connection: it may be full, try again later."},
        {me, client / "missing.crt",
         "The pinned certificate is missing or cannot be read - " + client / "missing.crt"},
        {me, other, "The server's certificate differs from the pinned certificate - " + other},
        {me, "", "The server's certificate is not trusted: pin it with NORVALE_SERVER_CERT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        NorvaleResult r = RunNorvale(
            client.path(), {"-server_status", "-host", "127.0.0.1", "-port", c.port, "-user", "admin"},
            {"NORVALE_PASSWORD=" + std::string(kAdminPassword), "NORVALE_SERVER_CERT=" + c.cert});
        EXPECT_EQ(r.status, 1);
        // The reason must follow directly on the line after the address, so the two are searched
        // for as one text.
        const std::string head = "Cannot connect to Norvale Server @ 127.0.0.1:" + c.port + "\n";
        EXPECT_NE(r.out.find(head + c.reason), std::string::npos) << r.out;
    }
    // The order matters: the thread must have ended before its listening socket is closed, or it
    // would go on polling a descriptor that is closed or already used for something else.
    stop = true;
    closer.join();
    close(full);
    close(probe);

    // No password and no terminal: said here, nothing is sent.
    NorvaleResult r =
        RunNorvale(client.path(), {"-server_status", "-host", "127.0.0.1", "-port", me, "-user", "admin"},
                   {"NORVALE_SERVER_CERT=" + CertFile()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(
                  "No password for admin@127.0.0.1: set NORVALE_PASSWORD, or run on a terminal to be asked."),
              std::string::npos)
        << r.out;
    EXPECT_EQ(Run({"-server_debug_log"}).out.find("login refused"), std::string::npos)
        << "no login was tried";
}

TEST_F(NorvsrvServer, BadClientsAreDroppedWhileOthersAreServed) {
    // One client asks for an operation before logging in, one announces a 2 GiB frame, one idles.
    ZOA_NetTransport early, huge, idle;
    uint32_t error = 0;
    // The three connect before one of them misbehaves, so the server holds them at the same time.
    for (ZOA_NetTransport* t : {&early, &huge, &idle}) {
        t->SetTrustedCertificate(CertFile().c_str());
        ASSERT_EQ(t->Connect("127.0.0.1", static_cast<uint16_t>(port), 1000, &error), 1)
            << t->GetLastErrorText();
    }
    ZOA_NetMessage request("GetStatusObj"), reply;
    uint32_t status = 0;
    ASSERT_EQ(early.SendMessage(0, &request, &status), 1);
    // The first four bytes are the length, lowest byte first: 0x80000000, or 2147483648 bytes.
    // Nothing follows the header, so the server has to decide on the announcement alone.
    const uint8_t header[5] = {0, 0, 0, 0x80, 2};
    ASSERT_EQ(huge.GetLink()->WriteFully(header, sizeof header, Clock::now() + std::chrono::seconds(5)), 1);

    // An ordinary console must get its answer while the three connections are still held by this
    // test.
    NorvaleResult r = Run({"-server_status"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;

    // The early one got its "ERR" and then the end of the connection; the huge one only the end.
    ASSERT_EQ(early.WaitForMessage(10000, &reply, &status), 1);
    EXPECT_STREQ(reply.GetCommandName(), "ERR");
    EXPECT_EQ(early.WaitForMessage(10000, &reply, &status), 0);
    EXPECT_EQ(huge.WaitForMessage(10000, &reply, &status), 0);
    // The wait returns 0 in more than one case, and the status tells them apart. It still holds
    // the result of the last wait, the one on the huge client.
    EXPECT_NE(status, uint32_t(ZOA_WAIT_TIMEOUT)) << "closed, not merely silent";
}

TEST_F(NorvsrvServer, ConfigurationRoundTripsAndAnotherProductIsRefused) {
    const std::string file = client / "server.cfg";
    NorvaleResult r = Run({"-server_export_config", file});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Norvale configuration exported to - " + file + "\n"), std::string::npos);
    // The exported file may be read and written by its owner alone, mode 0600.
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    r = Run({"-server_import_config", file});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Norvale configuration imported from - " + file + "\n"), std::string::npos);

    // The same file claimed by another product.
    ZOA_ConfigObj stored("UserConfig");
    uint32_t error = 0;
    // The file is read and written again with the same key that the program uses, so that it stays
    // a valid configuration and fails on its product type alone.
    ASSERT_EQ(stored.Load(file.c_str(), ZOA_GetDck(), &error), 1);
    uint32_t type = 0;
    ASSERT_EQ(stored.GetField("ProductType", &type), 1);
    stored.DeleteField("ProductType");
    // One more than the stored type is certain to differ from it, so the test needs no product
    // number of its own.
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
    // Permissions 3 is 0x01 + 0x02, short of the full set an administrator has.
    r = Run({"-server_export_config", client / "viewer.cfg"}, "viewer", "v1ewer-pw-3");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("Cannot get server configuration.\n"), std::string::npos) << r.out;
    // The refusal must come before the file is created: not even an empty one may be left.
    EXPECT_FALSE(FileExists(client / "viewer.cfg"));
}

// The values of every password field of the server's stored user configuration, sorted.
std::vector<std::string> StoredSecrets(const std::string& home) {
    // An empty result means that no file below the directory loaded as a user configuration, or
    // that no password field in one had a value.
    std::vector<std::string> found;
    // The function calls itself for nested objects, which a lambda held in an auto variable could
    // not do by name, hence std::function. Fields count when their name contains "Password" and
    // their value is not empty, and the value is taken by its length.
    std::function<void(const ZOA_ConfigObj*)> walk = [&](const ZOA_ConfigObj* obj) {
        for (const ZOA_Field* f = obj->GetHead(); f; f = f->GetNext()) {
            if (f->IsObject())
                walk(static_cast<const ZOA_ConfigObj*>(f));
            else if (std::string(f->GetName()).find("Password") != std::string::npos && f->GetValueLength())
                found.emplace_back(f->GetValue(), f->GetValueLength());
        }
    };
    for (const auto& e : std::filesystem::recursive_directory_iterator(home)) {
        // A new object for each file keeps the fields of one from mixing with those of the next.
        ZOA_ConfigObj stored("Config");
        ZOA_ConfigObj* commands = nullptr;
        uint32_t error = 0;
        // Files that do not load as a configuration are passed over, and so are those without a
        // CommandList, which marks the user configuration among the stored files.
        if (e.is_regular_file() && stored.Load(e.path().c_str(), ZOA_GetDck(), &error) &&
            stored.GetField("CommandList", &commands))
            walk(&stored);
    }
    // The order of a directory walk is unspecified, so two results can be compared only after
    // sorting.
    std::sort(found.begin(), found.end());
    return found;
}

TEST_F(NorvsrvServer, AnExportedConfigurationImportsBackWithEveryPassword) {
    {
        // The block ends this session before the console runs. The present configuration is
        // fetched first, then changed and sent back whole, and the product configuration has to be
        // there before the user's because the later calls take it.
        std::unique_ptr<ZOA_NorvaleInterface> admin = Login();
        ASSERT_TRUE(admin);
        ZUM_Config product(136);
        ZOA_DupConfigUser user(&product, nullptr);
        ASSERT_TRUE(admin->GetProductConfig(&product));
        ASSERT_TRUE(admin->GetUserConfig(&product, &user));
        user.SetEmailPassword("mail-secret-1");
        user.SetOdbcPassword("odbc-secret-2");
        user.SetServerPassword("server-secret-3");
        user.SetConnectPassword("connect-secret-4");
        // Two shares, so that each must get its own password back.
        for (const char* name : {"//nas/a", "//nas/b"}) {
            auto* share = new ZOA_NetShareInfo();
            share->SetShareName(name);
            share->SetUserName("smbuser");
            // Character 6 of "//nas/a" is its last letter, which gives the two shares the
            // passwords share-secret-a and share-secret-b.
            share->SetPassword((std::string("share-secret-") + name[6]).c_str());
            ASSERT_TRUE(user.GetNetShares()->AddShare(share));
        }
        auto* disk = new ZOA_NetDisk();
        disk->SetShareName("//nas/c");
        disk->SetUserName("diskuser");
        disk->SetPassword("disk-secret-5");
        ASSERT_TRUE(user.GetNetDisks()->AddDisk(disk));
        auto* account = new ZOA_ZumUser();
        account->SetUserName("listed");
        account->SetPassword("account-secret-6");
        ASSERT_TRUE(user.GetUserList()->AddUser(account));
        ASSERT_TRUE(admin->SetUserConfig(&user, ZOA_DUPCONF_ALL));
    }
    const std::vector<std::string> before = StoredSecrets(home.path());
    // Checks that the eight passwords really reached the disk. Without this, the comparison at the
    // end could hold between two empty lists.
    ASSERT_EQ(before, (std::vector<std::string>{"account-secret-6", "connect-secret-4", "disk-secret-5",
                                                "mail-secret-1", "odbc-secret-2", "server-secret-3",
                                                "share-secret-a", "share-secret-b"}));

    const std::string file = client / "server.cfg";
    NorvaleResult r = Run({"-server_export_config", file});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(StoredSecrets(client.path()).empty()) << "the export carries no password";
    r = Run({"-server_import_config", file});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    // The exported file carried no password, so the values found here must come from what the
    // server already held. An import that took the missing ones as empty would lose them.
    EXPECT_EQ(StoredSecrets(home.path()), before);
}

TEST_F(NorvsrvServer, SixteenConsolesAtOnce) {
    // The threads only count their failures, in an atomic because several may do so at once, and
    // the check is made after the joins.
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
    // What comes before this heading differs between a server run and a local one, so the
    // comparison starts here. Without the heading the result is empty.
    size_t at = out.find("Duplicate File Sets:");
    if (at == std::string::npos) return lines;
    std::string line;
    for (size_t i = at; i < out.size(); ++i) {
        if (out[i] != '\n') {
            line += out[i];
            continue;
        }
        // A set header is known by its start and a file line by its column separator. The heading
        // itself reads "Duplicate File Sets" and matches neither. A last line without a line end
        // is dropped.
        if (line.rfind("Duplicate Set", 0) == 0 || line.find(" | ") != std::string::npos)
            lines.push_back(line);
        line.clear();
    }
    return lines;
}

TEST_F(NorvsrvServer, AServerCommandFindsWhatALocalSearchFinds) {
    TempDir tree;
    std::string big(200000, 'x'), other(5000, 'y');
    // Every seventh byte is replaced by a letter that depends on its position, so the content is
    // not one repeated byte: offset 0 gets 'a', 7 gets 'h' and 14 gets 'o'.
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
    // The refused attempt above must have stored nothing, as the same name is accepted now and the
    // list below counts one command.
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
    // Two set headers, three lines for the big files and two for the small ones make 7. The unique
    // file adds none.
    EXPECT_EQ(remote.size(), 7u) << r.out;
    // The order counts too: both runs must print the sets and their files in the same sequence.
    EXPECT_EQ(remote, here) << r.out << "\n----\n" << local.out;

    // A finished search leaves the command stored and ready to run again until it is deleted.
    r = Run({"-server_command_status", "tree"});
    EXPECT_NE(r.out.find("tree - command is - Ready\n"), std::string::npos) << r.out;
    r = Run({"-server_delete_command", "tree"});
    EXPECT_NE(r.out.find("tree - command deleted.\n"), std::string::npos) << r.out;
    EXPECT_NE(Run({"-server_show_commands"}).out.find("No duplicate files search commands configured."),
              std::string::npos);
}

} // namespace
} // namespace norv::test

#include <pwd.h>

namespace norv::test {
namespace {

class NorvsrvProofLogin : public NorvsrvServer {
protected:
    // Set in the constructor because the arguments must be in place before SetUp starts the
    // server.
    NorvsrvProofLogin() { extraArgs = {"--login-mode", "2"}; }
};

TEST_F(NorvsrvProofLogin, TheClientProvesThePasswordWithoutSendingIt) {
    NorvaleResult r = Run({"-server_status"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    // Confirms that the server really runs in this mode; otherwise the logins here would prove
    // nothing about it.
    EXPECT_NE(r.out.find("Login Mode                   2\n"), std::string::npos) << r.out;
    r = Run({"-server_status"}, "admin", "not-the-password");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Norvale Server authentication failed."), std::string::npos) << r.err;
    // The kept password is enciphered: it is in no file in clear.
    EXPECT_TRUE(FilesHolding(home.path(), kAdminPassword).empty());
}

class NorvsrvUnixSocket : public NorvsrvServer {
protected:
    // The socket directory already exists here although it is declared below: members are
    // constructed before the constructor's body runs.
    NorvsrvUnixSocket() { extraArgs = {"--unix", socketDir / "norvsrv.sock"}; }
    TempDir socketDir;
};

TEST_F(NorvsrvUnixSocket, TheSocketLogsInThePeersOwnAccountOnly) {
    // The console started by the test runs under the same account, so this is the user the server
    // sees at the other end of the socket.
    const passwd* me = getpwuid(getuid());
    ASSERT_NE(me, nullptr);
    // Copied at once, since getpwuid returns storage that a later call may overwrite.
    const std::string self = me->pw_name;
    // The peer's name must also be an account of the server. The password is needed to create it
    // but never used to log in.
    AddUser(self, "unused-but-required-1", "1");
    const std::string host = "unix:" + (socketDir / "norvsrv.sock");
    // No password and no terminal: the socket's peer is the proof, nothing is asked (no PAM).
    auto run = [&](const std::string& user) {
        return RunNorvale(client.path(), {"-server_status", "-host", host, "-user", user});
    };
    NorvaleResult r = run(self);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Logged In User               " + self + "\n"), std::string::npos) << r.out;
    // The server takes the user from the socket's peer, which is not admin.
    r = run("admin");
    // This holds as long as the tests do not run under a system account named admin, for then the
    // peer would match.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Norvale Server authentication failed."), std::string::npos) << r.out << r.err;
}

} // namespace
} // namespace norv::test
