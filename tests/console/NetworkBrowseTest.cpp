// A search over the whole network finds a host that announces SMB through DNS-SD: a private smbd
// and a private Avahi (scripts/mdns.sh, in a network namespace of its own with only loopback).
#include "NetworkFixtures.h"

namespace norv::test {
namespace {

TEST(NetworkBrowse, ASearchOfTheNetworkFindsAnAnnouncedHost) {
    std::string why;
    std::unique_ptr<SmbdServer> smbd = SmbdServer::Start(&why);
    if (!smbd) GTEST_SKIP() << why;
    WriteFile(smbd->dir + "/A/one", std::string(800, 'n'));
    WriteFile(smbd->dir + "/A/two", std::string(800, 'n'));
    RunCommand("chmod -R a+rX " + ShellQuote(smbd->dir + "/A"));

    const std::string script = DataDir() + "/../../scripts/mdns.sh";
    int status = -1;
    const std::string lines =
        RunCommand("bash " + ShellQuote(script) + " start " + smbd->port + " 2>&1", &status);
    if (status != 0) GTEST_SKIP() << "avahi-daemon cannot start here: " << lines;
    auto value = [&](const std::string& name) {
        const std::string key = "export " + name + "='";
        const size_t from = lines.find(key) + key.size();
        return lines.substr(from, lines.find('\'', from) - from);
    };
    const std::string dir = value("NORVALE_TEST_MDNS_DIR");
    struct Stop {
        std::string command;
        ~Stop() { RunCommand(command); }
    } stop{"bash " + ShellQuote(script) + " stop " + ShellQuote(dir)};

    TempDir home;
    const NorvaleResult r = RunNorvale(home.path(), {"-search", "-network"},
                                       {"DBUS_SYSTEM_BUS_ADDRESS=" + value("DBUS_SYSTEM_BUS_ADDRESS")});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("1 - Accessible Network Share Detected:\n\nsmb://127.0.0.1:" + smbd->port + "/A\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("smb://127.0.0.1:" + smbd->port + "/A/two"), std::string::npos) << r.out;

    // Without the daemon only the configured hosts remain, and there are none.
    const NorvaleResult none = RunNorvale(home.path(), {"-search", "-network"},
                                          {"DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + dir + "/no-bus"});
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.out.find("No servers detected on the network.\n"), std::string::npos) << none.out;
}

} // namespace
} // namespace norv::test
