// Base of a command server: one agent per connected client, the server's host name and version.
// A server derives from it and answers each request in DoCommand. Lock binds the listening
// sockets of the listen options and starts the accepting thread (ThreadFunc), which hands each
// connection to a new agent and reaps agents whose connection ended; the agents list is guarded.
// A derived server calls Unlock and then StopAll in its own destructor: agents call back into it.
//
// Rooms: TCP connections that have not logged in share a small pool with a cap per address,
// logged-in TCP sessions have their own cap (AdmitSession), and the Unix socket has its own. A TCP
// connection past its room's cap waits (only its descriptor held, a bounded number in all and per
// address) until a place frees or the login time-out passes; past that, it is closed at once.
#pragma once

#include "zoa/core/ZOA_List.h"
#include "zoa/net/NetListenOptions.h"
#include "zoa/threads/ZOA_ThreadObj.h"

#include <chrono>
#include <deque>
#include <mutex>
#include <string>

typedef struct ssl_ctx_st SSL_CTX;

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
    // The login mode announced to this agent's client: the Unix socket's own when the options
    // set one, else the server's.
    virtual uint32_t GetAgentLoginMode(ZOA_NetServerAgent* agent);

    // A download request of a logged-in agent's client: 1 with the local path of the file to send,
    // 0 to refuse (the default: a server offers no files unless it says which).
    virtual int OpenDownload(ZOA_NetServerAgent* agent, const char* remoteName, std::string* path) {
        (void)agent;
        (void)remoteName;
        (void)path;
        return 0;
    }

    // An upload request of a logged-in agent's client for size bytes: 1 with a descriptor open for
    // writing that the server made for this name alone, 0 to refuse (the default). Every opened
    // upload is ended by FinishUpload, which owns the descriptor: complete 1 when exactly size
    // bytes were written, and then 1 once the file is safely in place.
    virtual int OpenUpload(ZOA_NetServerAgent* agent, const char* remoteName, uint64_t size, int* fd) {
        (void)agent;
        (void)remoteName;
        (void)size;
        (void)fd;
        return 0;
    }
    virtual int FinishUpload(ZOA_NetServerAgent* agent, const char* remoteName, int fd, int complete) {
        (void)agent;
        (void)remoteName;
        (void)fd;
        (void)complete;
        return 0;
    }

    // Before Lock. The constructor's port is the options' port until then.
    void SetListenOptions(const norv::NetListenOptions& options);
    const norv::NetListenOptions& GetListenOptions() const { return m_options; }
    // The TCP port actually bound (after Lock; the one picked when the options asked for 0).
    uint16_t GetBoundPort() const { return m_boundPort; }
    SSL_CTX* GetTlsContext() const { return m_tls; }
    // Binds, then starts the accepting thread. 0 with an errno value or platform code in *error
    // when nothing can be served.
    int Lock(uint32_t* error) override;
    uint32_t ThreadFunc() override;

    uint32_t GetAgentCount();
    const char* GetServerHostName() const { return m_serverHostName; }
    const char* GetServerVersion() const { return m_serverVersion; }
    uint16_t GetPort() const { return m_port; }

    // Stops every agent (joins its thread) and destroys it. 1.
    int StopAll();

    // Marks the agent logged in when its room has space for one more session; 0 when full.
    int AdmitSession(ZOA_NetServerAgent* agent);
    // A line about a dropped or refused connection: the first few of an interval are written, the
    // rest are counted and summed up in one line when the interval ends (or the server stops).
    void ReportDropped(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));

protected:
    // Takes ownership of the agent; 0 (agent not taken) when it cannot be listed.
    int AddAgent(ZOA_NetServerAgent* agent);

private:
    int Bind(uint32_t* error);
    void CloseListeners();
    void AcceptOn(int listenFd, int isUnix);
    void ReapEndedAgents();
    void FlushDropped(bool force);
    // Why the room of a new connection from that address is full; null when it has a place.
    const char* RoomFor(const std::string& address, int isUnix);
    void StartAgent(int fd, int isUnix, const std::string& address);
    // Starts waiting connections that now have a place; drops those that waited too long.
    void ServeWaiting();

    norv::NetListenOptions m_options;
    int m_tcpFd = -1;
    int m_unixFd = -1;
    uint16_t m_boundPort = 0;
    SSL_CTX* m_tls = nullptr;
    uint32_t m_nextAgentId = 1;

    ZOA_List<ZOA_NetServerAgent*> m_agents;
    char m_serverHostName[ZOA_MAX_NAME] = {};
    char m_serverVersion[ZOA_SHORT_TEXT] = {};
    uint16_t m_port;
    std::mutex m_agentsLock;

    // TCP connections accepted while their room was full (accepting thread only).
    struct Parked {
        int fd;
        std::string address;
        std::chrono::steady_clock::time_point since;
    };
    std::deque<Parked> m_parked;

    std::mutex m_dropLock;
    std::chrono::steady_clock::time_point m_dropIntervalStart{};
    uint32_t m_dropShown = 0;
    uint32_t m_dropSuppressed = 0;
};
