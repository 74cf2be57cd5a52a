/*
 * Runs real clients against the in-process server and checks both ends: what the client call
 * returns and what the connection object behind it saw. Tests take a client from LoggedIn or
 * Connect, or build their own where trust, the socket or threads matter. Malformed input goes
 * round the client's methods: RawExchange sends a hand-built message, and the frame test writes
 * bytes straight to the link. Where the server is expected to close a connection, a second client
 * shows that others go on working.
 */
#include "ProtocolFixture.h"

#include "zoa/net/NetFrame.h"
#include "zoa/net/ZOA_NetMessage.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <unistd.h>

namespace norv::test {
namespace {

using Clock = ZOA_NetLink::Clock;

// Sends one raw message on a connected client's transport and returns the reply's name ("" when
// none came).
std::string RawExchange(ZOA_NorvaleClient& client, ZOA_NetMessage& request) {
    uint32_t status = 0;
    ZOA_NetMessage reply;
    if (!client.GetTransport()->SendMessage(0, &request, &status)) return "";
    if (!client.GetTransport()->WaitForMessage(5000, &reply, &status)) return "";
    return reply.GetCommandName();
}

TEST_F(ProtocolServer, ConnectKeepsHostAndPortAndCarriesValuesBothWays) {
    ZOA_NorvaleClient fresh;
    // A client that has never connected reports port 0xFFFF and empty names.
    EXPECT_EQ(fresh.GetPort(), 0xFFFF);
    EXPECT_STREQ(fresh.GetName(), "");
    EXPECT_STREQ(fresh.GetFullName(), "");

    auto client = LoggedIn();
    EXPECT_EQ(client->GetFullName(), "127.0.0.1:" + std::to_string(port));
    EXPECT_EQ(client->GetTransport()->GetServerLoginMode(), 1u);
    EXPECT_NE(client->GetTransport()->GetServerConnectTime(), 0u);
    EXPECT_STREQ(client->GetTransport()->GetServerVersion(), "16.9.26");
    uint32_t status = 0;
    ASSERT_EQ(client->GetStatus(&status), 1);
    EXPECT_EQ(status, 7u);
    uint32_t errors = 0, files = 0;
    uint64_t space = 0;
    ASSERT_EQ(client->GetServerCounters(&errors, &files, &space), 1);
    EXPECT_EQ(space, 5ULL << 32); // above 4 GiB, unchanged

    // A path of 4000 characters arrives whole; a filter is held to 259.
    std::string path(4000, 'p');
    ZOA_ConfigObj* directory = nullptr;
    ASSERT_EQ(client->GetDirectory(path.c_str(), "*.txt", 0, 0, 0, &status, &directory), 1);
    EXPECT_EQ(factory.Only()->lastText, path + "|*.txt");
    ASSERT_NE(directory, nullptr);
    // The connection object created it as "d"; the caller sees the protocol's name for that field
    // instead.
    EXPECT_STREQ(directory->GetName(), "DirectoryObj");
    ZOA_Destroy(directory);
    // One character over the limit, so the call fails instead of sending a shortened filter.
    std::string filter(260, 'f');
    EXPECT_EQ(client->GetDirectory("/", filter.c_str(), 0, 0, 0, &status, &directory), 0);
    EXPECT_EQ(client->GetStatus(&status), 1) << "a refused request leaves the connection usable";
}

TEST_F(ProtocolServer, ObjectArgumentsKeepTheProtocolNameAndStayTheCallers) {
    auto client = LoggedIn();
    ZOA_ConfigObj command("mine");
    command.AddField("V", uint32_t(42));
    EXPECT_EQ(client->SetCommandObj("alpha", &command), 1);
    // The call renames the caller's own object, and the new name stays after it returns.
    EXPECT_STREQ(command.GetName(), "CommandObj");
    // A parent left here would mean the request still holds an object that lives on this stack.
    EXPECT_EQ(command.GetParent(), nullptr);
    // Refused by the connection object: the object still comes back.
    command.Clear();
    // V is gone, so RecordingConnection returns 0 and the client passes that on.
    EXPECT_EQ(client->SetCommandObj("alpha", &command), 0);
    EXPECT_EQ(command.GetParent(), nullptr);
}

TEST_F(ProtocolServer, DispatchIsExactAndNeedsEveryRequestField) {
    auto client = LoggedIn();
    // Same bucket (byte sum 41), each its own handler.
    ZOA_ConfigObj* log = nullptr;
    uint32_t session = 0;
    EXPECT_EQ(client->GetDebugLog(0xFFFFFFFF, 0xFFFFFFFF, &session, &log), 0); // success without an object
    EXPECT_EQ(client->DeleteAllPeriodicJobs(), 1);

    // Differs from GetStatus in case only; names are matched exactly.
    ZOA_NetMessage lower("getstatus");
    EXPECT_EQ(RawExchange(*client, lower), "ERR");
    // Carries only some of the fields StartCommand asks for. The reply is ERR and the connection
    // stays open, as the next exchange shows.
    ZOA_NetMessage partial("StartCommand");
    partial.GetData()->AddField("Name", "alpha");
    partial.GetData()->AddField("StartMode", uint32_t(1));
    EXPECT_EQ(RawExchange(*client, partial), "ERR");
    // The field is there but under a name this operation does not use, which counts as missing.
    ZOA_NetMessage wrongName("GetCommandResultsObj");
    wrongName.GetData()->AddField("Name", "alpha");
    EXPECT_EQ(RawExchange(*client, wrongName), "ERR");

    // The three requests answered with ERR are absent: they were turned down before reaching the
    // connection object.
    const std::vector<std::string> expected = {"LoginEx2", "GetDebugLog", "DeleteAllPeriodicJobs"};
    EXPECT_EQ(factory.Only()->Calls(), expected);
}

TEST_F(ProtocolServer, AnOperationBeforeLoginClosesThatConnectionOnly) {
    auto bystander = LoggedIn();
    auto client = Connect();
    uint32_t status = 0;
    EXPECT_EQ(client->GetStatus(&status), 0);
    ZOA_ConfigObj data("LoginData");
    ZOA_ConfigObj* results = nullptr;
    // The failed GetStatus cost the client its connection, so even a proper login comes too late.
    EXPECT_EQ(client->LoginEx2(&data, &results), 0) << "the connection is gone";
    // Reads live and retired connections, since the closed one may already have been moved by
    // DisconnectAgent.
    for (const std::string& call : factory.AllCalls())
        EXPECT_NE(call, "GetStatus") << "served before login";
    EXPECT_EQ(bystander->GetStatus(&status), 1);
}

TEST_F(ProtocolServer, AnOversizedFrameIsDroppedBeforeAllocation) {
    auto bystander = LoggedIn();
    // The first length has only the top bit set and would be negative as a signed 32-bit number;
    // the second is the smallest one over the limit before login.
    for (uint32_t length : {0x80000000u, norv::kFrameLimitBeforeLogin + 1}) {
        auto client = Connect();
        ZOA_NetLink* link = client->GetTransport()->GetLink();
        // The length goes low byte first, followed by one more byte: 0x80000000 becomes 00 00 00
        // 80, then 02.
        const uint8_t header[5] = {uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16),
                                   uint8_t(length >> 24), 2};
        // No body follows, so the server has to decide from the length alone.
        ASSERT_EQ(link->WriteFully(header, sizeof header, Clock::now() + std::chrono::seconds(5)), 1);
        uint8_t byte = 0;
        EXPECT_EQ(link->ReadFully(&byte, 1, Clock::now() + std::chrono::seconds(10)), 0)
            << "closed by the server";
    }
    uint32_t status = 0;
    EXPECT_EQ(bystander->GetStatus(&status), 1);
}

TEST_F(ProtocolServer, TheClientRefusesAServerItDoesNotTrust) {
    TempDir other;
    std::string why;
    // A well-formed certificate, but not the one the server presents, so only the trust check can
    // fail.
    ASSERT_EQ(norv::WriteSelfSignedCertificate((other / "c").c_str(), (other / "k").c_str(), "", &why), 1);
    ZOA_NorvaleClient client;
    client.GetTransport()->SetTrustedCertificate((other / "c").c_str());
    uint32_t error = 0;
    EXPECT_EQ(client.Connect("127.0.0.1", port, 1000, &error), 0);
    EXPECT_NE(error, 0u);
    EXPECT_NE(std::string(client.GetTransport()->GetLastErrorText()).find("certificate"), std::string::npos)
        << client.GetTransport()->GetLastErrorText();
}

TEST_F(ProtocolServer, TheUnixSocketAnnouncesItsModeAndKnowsThePeer) {
    ZOA_NorvaleClient client;
    uint32_t error = 0;
    // No trusted certificate is set here: the Unix socket connects without one, and the port is
    // given as 0.
    ASSERT_EQ(client.Connect(("unix:" + (dir / "sock")).c_str(), 0, 1000, &error), 1) << error;
    EXPECT_EQ(client.GetTransport()->GetServerLoginMode(), 0u);
    ZOA_ConfigObj data("LoginData");
    ZOA_ConfigObj* results = nullptr;
    ASSERT_EQ(client.LoginEx2(&data, &results), 1);
    ZOA_Destroy(results);
    // Client and server share this process, so the peer's uid is our own. The login has completed
    // by now, so ConnectAgent has already stored it.
    EXPECT_EQ(factory.lastPeerUid, getuid());
}

TEST_F(ProtocolServer, SixteenClientsAtOnce) {
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 16; ++t) {
        // The lambda captures locals and the fixture by reference, so the threads must be joined
        // before the test returns.
        threads.emplace_back([&] {
            auto client = std::make_unique<ZOA_NorvaleClient>();
            client->GetTransport()->SetTrustedCertificate(cert.c_str());
            uint32_t error = 0, status = 0;
            ZOA_ConfigObj data("LoginData");
            ZOA_ConfigObj* results = nullptr;
            if (!client->Connect("127.0.0.1", port, 1000, &error) || !client->LoginEx2(&data, &results)) {
                // A client that cannot connect or log in counts as one failure and skips its 50
                // calls. With all 16 running, the server answers 800 GetStatus calls.
                ++failures;
                return;
            }
            ZOA_Destroy(results);
            for (int i = 0; i < 50; ++i)
                if (!client->GetStatus(&status) || status != 7) ++failures;
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
}

} // namespace
} // namespace norv::test
