// Base of a command server: one agent per connected client, the server's host name and version.
// A server derives from it and answers each request in DoCommand. Accepting connections
// (ThreadFunc) comes with the transport; the agents list is guarded for the accepting thread.
// A derived server calls StopAll in its own destructor: agents call back into it.
#pragma once

#include "zoa/core/ZOA_List.h"
#include "zoa/threads/ZOA_ThreadObj.h"

#include <mutex>

class ZOA_NetMessage;
class ZOA_NetServerAgent;

class ZOA_VirtualCmdServer : public ZOA_ThreadObj {
public:
    // The version text is cut to 63 bytes; the host name is this machine's.
    ZOA_VirtualCmdServer(const char* version, uint16_t port, uint32_t* error);
    ~ZOA_VirtualCmdServer() override;

    // A request of an agent; reply comes named "ERR" with an empty payload and is sent whatever
    // the result.
    virtual int DoCommand(ZOA_NetServerAgent* agent, ZOA_NetMessage* request, ZOA_NetMessage* reply) = 0;
    virtual int ConnectEvent(ZOA_NetServerAgent* agent) = 0;
    virtual int DisconnectEvent(ZOA_NetServerAgent* agent) = 0;
    virtual uint32_t GetServerLoginMode() = 0;

    uint32_t GetAgentCount();
    const char* GetServerHostName() const { return m_serverHostName; }
    const char* GetServerVersion() const { return m_serverVersion; }
    uint16_t GetPort() const { return m_port; }

    // Stops every agent (joins its thread) and destroys it. 1.
    int StopAll();

protected:
    // Takes ownership of the agent; 0 (agent not taken) when it cannot be listed.
    int AddAgent(ZOA_NetServerAgent* agent);

private:
    ZOA_List<ZOA_NetServerAgent*> m_agents;
    char m_serverHostName[ZOA_MAX_NAME] = {};
    char m_serverVersion[ZOA_SHORT_TEXT] = {};
    uint16_t m_port;
    std::mutex m_agentsLock;
};
