// The protocol's server: one handler per remote operation, each reading the request's fields,
// calling the same-named operation of the agent's connection object (from the host's factory)
// and packing the reply. Nothing but the login is dispatched on a connection before the host has
// marked it logged in (ZOA_NetServerAgent::SetAuthenticated); anything else closes it.
#pragma once

#include "protocol/NorvaleOperationTable.h"
#include "protocol/ZOA_NetServer.h"

class ZOA_NorvaleVirtualFactory;

class ZOA_NorvaleServer : public ZOA_NetServer<ZOA_NorvaleServer> {
public:
    // Serves the port on the loopback address; valid once the thread runs. The host that needs
    // more (TLS files, a Unix socket, another address) uses the options form.
    ZOA_NorvaleServer(ZOA_NorvaleVirtualFactory* factory, uint16_t port, uint32_t* error);
    ZOA_NorvaleServer(ZOA_NorvaleVirtualFactory* factory, const norv::NetListenOptions& options,
                      uint32_t* error);
    ~ZOA_NorvaleServer() override;

    int DoCommand(ZOA_NetServerAgent* agent, ZOA_NetMessage* request, ZOA_NetMessage* reply) override;
    int ConnectEvent(ZOA_NetServerAgent* agent) override;
    int DisconnectEvent(ZOA_NetServerAgent* agent) override;
    uint32_t GetLoginMode();
    // Downloads and uploads go to the factory when it is a norv::NorvaleDownloadSource; else refused.
    int OpenDownload(ZOA_NetServerAgent* agent, const char* remoteName, std::string* path) override;
    int OpenUpload(ZOA_NetServerAgent* agent, const char* remoteName, uint64_t size, int* fd) override;
    int FinishUpload(ZOA_NetServerAgent* agent, const char* remoteName, int fd, int complete) override;

#define NORV_SERVER_OP(op, ...)                                                                              \
    int op(ZOA_NetServerAgent* agent, ZOA_NetMessage* request, ZOA_NetMessage* reply);
    NORV_OPERATIONS(NORV_SERVER_OP)
#undef NORV_SERVER_OP

private:
    void Start(const norv::NetListenOptions& options, uint32_t* error);
    int Handle(uint32_t index, ZOA_NetServerAgent* agent, ZOA_NetMessage* request, ZOA_NetMessage* reply);

    ZOA_NorvaleVirtualFactory* m_factory = nullptr;
};
