// What a server host supplies: connection notices, the connection object of an agent and the
// login mode. Called from several agent threads at once; the host makes it safe for that.
#pragma once

#include <cstdint>

class ZOA_NetServerAgent;
class ZOA_NorvaleVirtual;

class ZOA_NorvaleVirtualFactory {
public:
    virtual ~ZOA_NorvaleVirtualFactory() = default;
    // Kept for the host's own use; the server never calls it.
    virtual int Reserved() { return 0; }
    virtual int ConnectAgent(ZOA_NetServerAgent* agent) = 0;
    // Null when the agent has no connection object (the server then answers "ERR").
    virtual ZOA_NorvaleVirtual* GetConnectionObject(uint32_t agentId) = 0;
    virtual int DisconnectAgent(uint32_t agentId) = 0;
    virtual uint32_t GetLoginMode() = 0;
};
