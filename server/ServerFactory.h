// Hands each agent of norvsrv its own connection object.
#pragma once

#include "protocol/NorvaleDownloadSource.h"
#include "protocol/ZOA_NorvaleVirtualFactory.h"

#include <map>
#include <memory>
#include <mutex>

namespace norv {

class ServerConnection;
class ServerState;

class ServerFactory : public ZOA_NorvaleVirtualFactory, public NorvaleDownloadSource {
public:
    explicit ServerFactory(ServerState* state);
    ~ServerFactory() override;

    int ConnectAgent(ZOA_NetServerAgent* agent) override;
    ZOA_NorvaleVirtual* GetConnectionObject(uint32_t agentId) override;
    int DisconnectAgent(uint32_t agentId) override;
    uint32_t GetLoginMode() override;
    int OpenDownload(uint32_t agentId, const char* remoteName, std::string* path) override;
    int OpenUpload(uint32_t agentId, const char* remoteName, uint64_t size, int* fd) override;
    int FinishUpload(uint32_t agentId, const char* remoteName, int fd, int complete) override;

private:
    // Not owned: nothing here deletes it, so the state must outlive the factory.
    ServerState* m_state;
    // Guards m_connections; held for the lookup or change, not while a found connection checks a
    // transfer.
    std::mutex m_lock;
    // Owns the connections by agent id. A pointer from GetConnectionObject stays good until
    // DisconnectAgent, or another ConnectAgent, for the same id.
    std::map<uint32_t, std::unique_ptr<ServerConnection>> m_connections;
};

} // namespace norv
