#include "zoa/net/ZOA_NetServerAgent.h"

#include "zoa/core/ZOA_Report.h"
#include "zoa/net/ZOA_NetTransport.h"
#include "zoa/threads/ZOA_VirtualEvent.h"

ZOA_NetServerAgent::ZOA_NetServerAgent(uint32_t id, ZOA_NetTransport* transport)
    : m_id(id), m_transport(transport) {
    m_wakeEvent = ZOA_CreateEvent(1, 0);
    if (!m_wakeEvent) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_NetServerAgent::ZOA_NetServerAgent: Cannot create ZOA_VirtualEvent");
        m_valid = 0;
    }
}

ZOA_NetServerAgent::~ZOA_NetServerAgent() {
    Unlock("ZOA_NetServerAgent::~ZOA_NetServerAgent");
    ZOA_Destroy(m_wakeEvent);
    ZOA_Destroy(m_transport);
}

int ZOA_NetServerAgent::Start() {
    return m_wakeEvent ? m_wakeEvent->Set() : 0;
}

uint32_t ZOA_NetServerAgent::WaitForStart(uint32_t timeout) {
    if (!m_wakeEvent) return 0;
    // A stop must not wait for a start that never comes.
    return WaitOrStop(m_wakeEvent, timeout);
}
