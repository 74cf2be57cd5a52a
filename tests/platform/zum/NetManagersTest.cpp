// The network enumeration and the network drive connections against a private smbd on loopback:
// which shares are found and which count as available, and which accounts a connect accepts,
// also when a wrong password follows a right one in the same process.
#include "support/SmbdServer.h"
#include "support/TestSupport.h"
#include "zoa/files/SmbClient.h"
#include "zum/net/ZOA_NetDiskManager.h"
#include "zum/net/ZOA_NetEnumManager.h"
#include "zum/records/ZOA_NetDisk.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace {

using norv::test::SmbdServer;

// Sets an environment variable while alive.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name) { setenv(name, value.c_str(), 1); }
    ~ScopedEnv() { unsetenv(m_name); }

private:
    const char* m_name;
};

std::unique_ptr<SmbdServer> g_smbd;
std::string g_why;

class NetManagersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!g_smbd && g_why.empty()) g_smbd = SmbdServer::Start(&g_why);
    }
    static void TearDownTestSuite() { g_smbd.reset(); }
    void SetUp() override {
        if (!g_smbd) GTEST_SKIP() << g_why;
        norv::SmbClient::ClearCredentials();
    }
    void TearDown() override { norv::SmbClient::ClearCredentials(); }

    // Runs an enumeration to its end; the shares found by path, with their availability.
    static std::map<std::string, int> Enumerate(ZOA_NetEnumManager* manager, uint32_t mode) {
        EXPECT_EQ(manager->StartProcess(mode, 4, "Searching ..."), 1);
        while (manager->GetProcessStatus() == ZOA_STATUS_RUNNING)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        manager->StopAll();
        EXPECT_EQ(manager->GetProcessStatus(), ZOA_STATUS_COMPLETED);
        ZOA_List<ZOA_NetEnumShare*> shares(0);
        EXPECT_EQ(manager->FillShareList(&shares), 1);
        std::map<std::string, int> found;
        for (ZOA_ListItem<ZOA_NetEnumShare*>& item : shares)
            found[item.GetData()->GetPath()] = item.GetData()->GetAvailable();
        return found;
    }

    // Connects a drive of share with the account (an empty user: as a guest) to its end.
    static uint32_t Connect(const std::string& share, const std::string& user, const std::string& password,
                            ZOA_NetDisk* disk) {
        disk->SetShareName(share.c_str());
        disk->SetUseCustomLogin(user.empty() ? 0 : 1);
        disk->SetUserName(user.c_str());
        disk->SetPassword(password.c_str());
        ZOA_NetDiskManager manager;
        EXPECT_EQ(manager.StartProcess(1), 1);
        EXPECT_EQ(manager.ConnectDisk(disk), 1);
        while (disk->GetProgressObj()->GetProcessStatus() == ZOA_STATUS_RUNNING)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        manager.StopAll();
        return disk->GetStatus();
    }
};

TEST_F(NetManagersTest, NamedHostListsItsSharesAndWhichOpen) {
    const std::string host = g_smbd->Host();
    {
        ZOA_NetEnumManager manager;
        ASSERT_EQ(manager.EnumShares(host.c_str()), 1);
        const std::map<std::string, int> found = Enumerate(&manager, 0);
        // B wants an account: listed, but not open to this process.
        EXPECT_EQ(found, (std::map<std::string, int>{{g_smbd->Share("A"), 1}, {g_smbd->Share("B"), 0}}));
        ASSERT_EQ(manager.GetServerList()->Count(), 1u);
        EXPECT_EQ(std::string(manager.GetServerList()->GetHead()->GetData()->GetName()), host);
        EXPECT_EQ(manager.SelectAllShares(1), 1);
        ZOA_List<ZOA_NetEnumShare*> shares(0);
        manager.FillShareList(&shares);
        for (ZOA_ListItem<ZOA_NetEnumShare*>& item : shares)
            EXPECT_EQ(item.GetData()->GetSelected(), 1);
    }
    {
        // Mode 1 lists without opening: every share counts.
        ZOA_NetEnumManager manager;
        ASSERT_EQ(manager.EnumShares(host.c_str()), 1);
        EXPECT_EQ(Enumerate(&manager, 1),
                  (std::map<std::string, int>{{g_smbd->Share("A"), 1}, {g_smbd->Share("B"), 1}}));
    }
    {
        // With the account of B known, B opens too.
        norv::SmbClient::SetCredentials(g_smbd->Share("B"), g_smbd->user, g_smbd->password);
        ZOA_NetEnumManager manager;
        ASSERT_EQ(manager.EnumShares(host.c_str()), 1);
        EXPECT_EQ(Enumerate(&manager, 0),
                  (std::map<std::string, int>{{g_smbd->Share("A"), 1}, {g_smbd->Share("B"), 1}}));
    }
}

TEST_F(NetManagersTest, WholeNetworkFindsTheKnownHosts) {
    ScopedEnv hosts("NORVALE_SMB_HOSTS", g_smbd->Host());
    ZOA_NetEnumManager manager;
    ASSERT_EQ(manager.EnumNetwork(), 1);
    const std::map<std::string, int> found = Enumerate(&manager, 0);
    EXPECT_EQ(found.count(g_smbd->Share("A")), 1u);
    EXPECT_EQ(manager.GetServerCount(), manager.GetServerList()->Count());
    EXPECT_GE(manager.GetServerCount(), 1u);
    // Servers only: no shares.
    ZOA_NetEnumManager servers;
    ASSERT_EQ(servers.EnumServers(), 1);
    EXPECT_TRUE(Enumerate(&servers, 0).empty());
    EXPECT_GE(servers.GetServerCount(), 1u);
    servers.ClearAll();
    EXPECT_EQ(servers.GetServerCount(), 0u);
    EXPECT_EQ(servers.GetServerList()->Count(), 0u);
}

TEST_F(NetManagersTest, ConnectAcceptsOnlyTheRightAccount) {
    const std::string a = g_smbd->Share("A"), b = g_smbd->Share("B");
    const std::string& user = g_smbd->user;
    const std::string& right = g_smbd->password;
    const std::string wrong = right + "x";
    struct Case {
        std::string share, user, password;
        uint32_t status;
    };
    // In this order: a wrong password right after the right one must not ride on its connection.
    const Case cases[] = {
        {b, user, right, 1}, {b, user, wrong, 0}, {b, "", "", 0},      {b, user, right, 1},
        {a, "", "", 1},      {a, user, wrong, 0}, {b, user, wrong, 0},
    };
    for (const Case& c : cases) {
        ZOA_NetDisk disk;
        EXPECT_EQ(Connect(c.share, c.user, c.password, &disk), c.status)
            << c.share << " as " << (c.user.empty() ? "guest" : c.user)
            << (c.password == wrong ? " (wrong)" : "");
        const std::string text = disk.GetProgressObj()->GetStatusString();
        EXPECT_EQ(disk.GetProgressObj()->GetProcessStatus(),
                  c.status ? ZOA_STATUS_COMPLETED : ZOA_STATUS_ERROR);
        EXPECT_EQ(text.find(right), std::string::npos);
        EXPECT_EQ(c.status != 0, disk.GetLastConnectTime() != 0);
    }
}

TEST_F(NetManagersTest, SharedContextForgetsAConnectionWhenTheAccountChanges) {
    const std::string b = g_smbd->Share("B");
    norv::FileStat st;
    norv::SmbClient::SetCredentials(b, g_smbd->user, g_smbd->password);
    ASSERT_EQ(norv::SmbClient::Stat(b.c_str(), &st), 0);
    norv::SmbClient::SetCredentials(b, g_smbd->user, g_smbd->password + "x");
    EXPECT_NE(norv::SmbClient::Stat(b.c_str(), &st), 0);
    norv::SmbClient::SetCredentials(b, g_smbd->user, g_smbd->password);
    EXPECT_EQ(norv::SmbClient::Stat(b.c_str(), &st), 0);
}

} // namespace
