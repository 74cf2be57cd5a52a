/*
 * Keeps one connection object per connected agent, keyed by the agent's id, and routes protocol
 * calls to it. ConnectAgent must come first for an id: a lookup of an unknown id gives null, and
 * opening a transfer for one gives 0. The lock covers the table, not the work done on a connection
 * found in it. FinishUpload goes straight to the transfer store without looking up the connection.
 */
#include "server/ServerFactory.h"

#include "server/ReportStore.h"
#include "server/ServerConnection.h"
#include "server/ServerState.h"
#include "zoa/net/ZOA_NetServerAgent.h"

namespace norv {

ServerFactory::ServerFactory(ServerState* state) : m_state(state) {}

// Defined here, where ServerConnection is a complete type, because the map's unique_ptr must be
// able to delete it.
ServerFactory::~ServerFactory() = default;

int ServerFactory::ConnectAgent(ZOA_NetServerAgent* agent) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_connections[agent->GetId()] = std::make_unique<ServerConnection>(m_state, agent);
    return 1;
}

ZOA_NorvaleVirtual* ServerFactory::GetConnectionObject(uint32_t agentId) {
    // A connection object is used only by its own agent's thread, so handing out the pointer is safe.
    std::lock_guard<std::mutex> lock(m_lock);
    auto it = m_connections.find(agentId);
    return it == m_connections.end() ? nullptr : it->second.get();
}

int ServerFactory::DisconnectAgent(uint32_t agentId) {
    // Declared outside the locked block so that the connection's destructor runs when the function
    // returns, after the lock is released and Forget has run. A slow teardown then does not keep
    // other agents waiting for the table.
    std::unique_ptr<ServerConnection> gone;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        auto it = m_connections.find(agentId);
        if (it == m_connections.end()) return 1;
        gone = std::move(it->second);
        m_connections.erase(it);
    }
    m_state->Store().Transfer().Forget(agentId);
    return 1;
}

uint32_t ServerFactory::GetLoginMode() {
    return m_state->Settings().tcpLoginMode;
}

} // namespace norv

namespace norv {

int ServerFactory::OpenDownload(uint32_t agentId, const char* remoteName, std::string* path) {
    // The agent's own thread asks, so its connection object stays while it is used.
    ServerConnection* connection = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        auto it = m_connections.find(agentId);
        if (it != m_connections.end()) connection = it->second.get();
    }
    // A missing connection ends the test before the call and yields 0.
    return connection && connection->CanDownload(remoteName, path);
}

} // namespace norv

namespace norv {

int ServerFactory::OpenUpload(uint32_t agentId, const char* remoteName, uint64_t size, int* fd) {
    ServerConnection* connection = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        auto it = m_connections.find(agentId);
        if (it != m_connections.end()) connection = it->second.get();
    }
    return connection && connection->CanUpload(remoteName, size, fd);
}

int ServerFactory::FinishUpload(uint32_t agentId, const char* remoteName, int fd, int complete) {
    return m_state->Store().Transfer().FinishUpload(agentId, remoteName, fd, complete);
}

} // namespace norv
