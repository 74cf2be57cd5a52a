// The protocol server of norvsrv: the library's server with the downloads this host allows.
#pragma once

#include "ZOA_NorvaleServer.h"

namespace norv {

class ServerFactory;

class NorvsrvServer : public ZOA_NorvaleServer {
public:
    NorvsrvServer(ServerFactory* factory, const NetListenOptions& options, uint32_t* error);
    ~NorvsrvServer() override;
    int OpenDownload(ZOA_NetServerAgent* agent, const char* remoteName, std::string* path) override;

private:
    ServerFactory* m_hostFactory;
};

} // namespace norv
