/*
 * Ties the library's server to this host's connections: a download request is matched to its
 * connection by the agent's id, and that connection decides and supplies the path; without a
 * connection the answer is 0.
 */
#include "NorvsrvServer.h"

#include "ServerConnection.h"
#include "ServerFactory.h"
#include "ZOA_NetServerAgent.h"

namespace norv {

NorvsrvServer::NorvsrvServer(ServerFactory* factory, const NetListenOptions& options, uint32_t* error)
    : ZOA_NorvaleServer(factory, options, error), m_hostFactory(factory) {}

NorvsrvServer::~NorvsrvServer() {
    Unlock("NorvsrvServer::~NorvsrvServer");
    StopAll();
}

int NorvsrvServer::OpenDownload(ZOA_NetServerAgent* agent, const char* remoteName, std::string* path) {
    auto* connection = static_cast<ServerConnection*>(m_hostFactory->GetConnectionObject(agent->GetId()));
    return connection && connection->CanDownload(remoteName, path);
}

} // namespace norv
