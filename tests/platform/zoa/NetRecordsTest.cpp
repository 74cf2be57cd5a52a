// Protocol records: messages, the server's agents and their wake-up.
#include "zoa/net/ZOA_NetMessage.h"
#include "zoa/net/ZOA_NetServerAgent.h"
#include "zoa/net/ZOA_NetTransport.h"
#include "zoa/net/ZOA_VirtualCmdServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <type_traits>

namespace norv_nettest {

// Checked while compiling, so a copy constructor or assignment added later breaks the build here
// and not in a running test.
static_assert(!std::is_copy_constructible_v<ZOA_NetMessage> && !std::is_copy_assignable_v<ZOA_NetMessage>,
              "a message owns its payload: copies go through CopyFrom");

TEST(NetRecords, MessageInitEmptiesThePayloadAndCopiesAreDeep) {
    ZOA_NetMessage request("GetDebugLog");
    ASSERT_EQ(request.IsValid(), 1);
    request.SetControlCode(12);
    request.GetData()->AddField("LastMessageId", uint32_t(7));
    request.GetData()->AddConfigObj("Child")->AddField("Text", "payload");

    ZOA_NetMessage copy;
    ASSERT_EQ(copy.CopyFrom(request), 1);
    // Emptying the source only after the copy is what proves the copy deep: had the two shared a
    // payload or the nested Child object, the lookups on the copy below would find nothing.
    request.Init("OK");
    EXPECT_STREQ(request.GetCommandName(), "OK");
    EXPECT_EQ(request.GetControlCode(), 0u);
    EXPECT_EQ(request.GetData()->GetFieldCount(), 0u);

    EXPECT_STREQ(copy.GetCommandName(), "GetDebugLog");
    EXPECT_EQ(copy.GetControlCode(), 12u);
    uint32_t last = 0;
    EXPECT_EQ(copy.GetData()->GetField("LastMessageId", &last), 1);
    EXPECT_EQ(last, 7u);
    ZOA_ConfigObj* child = nullptr;
    ASSERT_EQ(copy.GetData()->GetField("Child", &child), 1);
    char text[16];
    EXPECT_EQ(child->GetField("Text", text, sizeof text), 1);
    EXPECT_STREQ(text, "payload");

    // Of 100 characters the first 63 come back, so an over-long name is cut and not refused.
    const std::string longName(100, 'n');
    copy.Init(longName.c_str());
    EXPECT_EQ(std::string(copy.GetCommandName()), longName.substr(0, 63));
}

// An agent whose thread only waits to be started, as the transport's loop will.
class WaitingAgent : public ZOA_NetServerAgent {
public:
    WaitingAgent(uint32_t id, ZOA_NetTransport* transport) : ZOA_NetServerAgent(id, transport) {}
    // Unlock is called from the derived destructor's body, while `started` and the ThreadFunc
    // override still exist; by the time the base destructor runs, both are gone.
    ~WaitingAgent() override { Unlock("WaitingAgent"); }
    uint32_t ThreadFunc() override {
        started = WaitForStart(ZOA_INFINITE);
        return 0;
    }
    // Starts at 99 so that a thread that never got past its wait cannot be taken for one that was
    // woken with 1. Atomic, because the agent's thread writes it and the test reads it.
    std::atomic<uint32_t> started{99};
};

class TestServer : public ZOA_VirtualCmdServer {
public:
    TestServer() : ZOA_VirtualCmdServer("16.9.26", 0, nullptr) {}
    // Stops the agents while this class's overrides are still in place; virtual calls made from
    // the base destructor would no longer reach them.
    ~TestServer() override { StopAll(); }
    int DoCommand(ZOA_NetServerAgent*, ZOA_NetMessage*, ZOA_NetMessage*) override { return 0; }
    int ConnectEvent(ZOA_NetServerAgent*) override { return 1; }
    int DisconnectEvent(ZOA_NetServerAgent*) override { return 1; }
    uint32_t GetServerLoginMode() override { return 0; }
    uint32_t ThreadFunc() override { return 0; } // no accepting without the transport
    using ZOA_VirtualCmdServer::AddAgent;
};

TEST(NetRecords, AgentsWakeOnStartAndTheServerStopsThemAll) {
    // The internal codes are exactly 2 to 10, so the neighbours 1 and 11 are tested on the
    // outside, and the largest value catches a range check that wraps or compares as signed.
    for (uint32_t code : {0u, 1u, 11u, 12u, 0xFFFFFFFFu})
        EXPECT_EQ(ZOA_NetServerAgent::IsInternalCommand(code), 0) << code;
    for (uint32_t code = 2; code <= 10; ++code)
        EXPECT_EQ(ZOA_NetServerAgent::IsInternalCommand(code), 1) << code;

    TestServer server;
    EXPECT_EQ(server.GetAgentCount(), 0u);
    EXPECT_STREQ(server.GetServerVersion(), "16.9.26");
    EXPECT_GT(std::string(server.GetServerHostName()).size(), 0u);

    auto* woken = new WaitingAgent(1, new ZOA_NetTransport());
    auto* idle = new WaitingAgent(2, nullptr);
    ASSERT_EQ(woken->Lock(nullptr), 1);
    ASSERT_EQ(idle->Lock(nullptr), 1);
    ASSERT_EQ(server.AddAgent(woken), 1);
    ASSERT_EQ(server.AddAgent(idle), 1);
    EXPECT_EQ(server.GetAgentCount(), 2u);
    EXPECT_EQ(woken->SetId(5), 1);
    EXPECT_EQ(woken->GetId(), 5u);
    ASSERT_NE(woken->GetTransport(), nullptr);

    ASSERT_EQ(woken->Start(), 1);
    // ThreadFunc stores its result before it returns, so waiting for the thread first makes the
    // load below see the final value. With an infinite wait a lost wake-up hangs the test instead
    // of failing it.
    ASSERT_EQ(woken->Wait(ZOA_INFINITE), ZOA_WAIT_SIGNALED);
    EXPECT_EQ(woken->started.load(), 1u);
    // The other one is never started: stopping ends its wait (and the agents go with the server).
    EXPECT_EQ(server.StopAll(), 1);
    EXPECT_EQ(server.GetAgentCount(), 0u);
}

} // namespace norv_nettest
