// One client connection on a command server: its id, the transport of the connection (owned) and
// the event that wakes its thread. The message loop (ThreadFunc) comes with the transport.
#pragma once

#include "zoa/threads/ZOA_ThreadObj.h"

class ZOA_NetTransport;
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

protected:
    // For ThreadFunc: 1 once Start was called, 0 when a stop was asked first, 15 on time-out.
    uint32_t WaitForStart(uint32_t timeout);

private:
    uint32_t m_id;
    ZOA_VirtualEvent* m_wakeEvent = nullptr;
    ZOA_NetTransport* m_transport;
};
