// One client connection on a command server: its id, the transport of the connection (owned) and
// the event that wakes its thread. Its thread greets the client (after the TLS handshake on TCP),
// reports ConnectEvent, then reads one request at a time, hands it to the server's DoCommand with
// a reply named "ERR" and sends the reply, until the client leaves, a frame is bad or too large,
// the server asks it to close, or the server stops; DisconnectEvent comes last.
//
// Before the connection is marked logged in, frames are held to the protocol's small limit and the
// TLS handshake, greeting and login must all be done within the server's login time-out from the
// accept; after it, a session that sends nothing for the idle time-out is ended.
#pragma once

#include "zoa/threads/ZOA_ThreadObj.h"

#include <atomic>
#include <string>
#include <vector>

class ZOA_NetTransport;
class ZOA_VirtualCmdServer;
class ZOA_VirtualEvent;

class ZOA_NetServerAgent : public ZOA_ThreadObj {
public:
    // Takes ownership of the transport (may be null).
    ZOA_NetServerAgent(uint32_t id, ZOA_NetTransport* transport);
    ~ZOA_NetServerAgent() override;

    uint32_t GetId() const { return m_id; }
    int SetId(uint32_t id) {
        m_id = id;
        return 1;
    }
    ZOA_NetTransport* GetTransport() const { return m_transport; }
    // Wakes the agent's thread, which waits for this before it serves the connection. 1, or 0
    // when the agent has no wake event.
    int Start();
    // Control codes 2 to 10 are the transport's own messages.
    static int IsInternalCommand(uint32_t code) { return code >= 2 && code <= 10 ? 1 : 0; }

    // The server whose DoCommand and events this agent calls; set before Start.
    void SetServer(ZOA_VirtualCmdServer* server) { m_server = server; }
    // Set by the server's host once the client has logged in: lifts the frame limit to the
    // server's cap and ends the login time-out.
    void SetAuthenticated(int authenticated) { m_authenticated = authenticated; }
    // Marks the connection logged in when the server has room for one more session; 0 when full.
    int Admit();
    // The peer's address as text ("127.0.0.1", "::1"; "local" on the Unix socket); set before Start.
    void SetPeerAddress(const std::string& address) { m_peerAddress = address; }
    const std::string& GetPeerAddress() const { return m_peerAddress; }
    int IsAuthenticated() const { return m_authenticated.load(); }
    // Closes the connection after the reply in hand has been sent.
    void RequestClose() { m_closeRequested = 1; }
    // 1 once the message loop has ended (the agent may be reaped).
    int HasEnded() const { return m_ended.load(); }

    uint32_t ThreadFunc() override;

protected:
    // Streams a file the server agreed to send; 0 when the link broke.
    int SendFile(const std::string& remoteName);
    // Receives a file the client offers, when the server takes it; 0 when the link broke or the
    // client broke the transfer's rules (the connection then ends).
    int ReceiveFile(const std::vector<uint8_t>& request);
    // For ThreadFunc: 1 once Start was called, 0 when a stop was asked first, 15 on time-out.
    uint32_t WaitForStart(uint32_t timeout);

private:
    uint32_t m_id;
    ZOA_VirtualEvent* m_wakeEvent = nullptr;
    ZOA_NetTransport* m_transport;
    ZOA_VirtualCmdServer* m_server = nullptr;
    std::string m_peerAddress;
    std::atomic<int> m_authenticated{0};
    std::atomic<int> m_closeRequested{0};
    std::atomic<int> m_ended{0};
};
