// Share runs side by side in one process, as the server runs searches: each has its own stop and
// its own down hosts, and the calls of no run go on beside them.
#include "zoa/files/SmbClient.h"

#include "support/SmbdServer.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

using norv::SmbClient;

TEST(SmbRuns, EachRunKeepsItsStopAndItsDownHosts) {
    std::string why;
    std::unique_ptr<norv::test::SmbdServer> smbd = norv::test::SmbdServer::Start(&why);
    if (!smbd) GTEST_SKIP() << why;
    const std::string share = smbd->Share("A");
    const std::string refused = "smb://127.0.0.1:1/A"; // nothing listens there
    norv::FileStat st;

    const SmbClient::Run first = SmbClient::BeginRun();
    const SmbClient::Run second = SmbClient::BeginRun();
    {
        const SmbClient::RunBinding binding(first);
        EXPECT_EQ(SmbClient::Stat(refused.c_str(), &st), EHOSTDOWN);
        SmbClient::CountUnreached((refused + "/x").c_str());
        EXPECT_FALSE(SmbClient::DownReason(refused.c_str()).empty());
    }
    // A run begun later starts with no host down and leaves the marks of the others.
    const SmbClient::Run third = SmbClient::BeginRun();
    const std::vector<SmbClient::DownHost> down = SmbClient::DownHosts(first);
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].host, "127.0.0.1:1");
    EXPECT_EQ(down[0].unreached, 1u);
    EXPECT_TRUE(SmbClient::DownHosts(second).empty());
    EXPECT_TRUE(SmbClient::DownHosts(third).empty());

    SmbClient::CancelRun(first);
    {
        const SmbClient::RunBinding binding(first);
        EXPECT_EQ(SmbClient::Stat(share.c_str(), &st), ECANCELED);
    }
    for (const SmbClient::Run& run : {second, third, SmbClient::Run()}) {
        const SmbClient::RunBinding binding(run);
        EXPECT_EQ(SmbClient::Stat(share.c_str(), &st), 0);
        EXPECT_TRUE(SmbClient::DownReason(refused.c_str()).empty());
    }
    EXPECT_TRUE(SmbClient::DownHosts(second).empty());
    for (const SmbClient::Run& run : {first, second, third})
        SmbClient::EndRun(run);
}

} // namespace
