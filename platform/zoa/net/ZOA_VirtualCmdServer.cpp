#include "zoa/net/ZOA_VirtualCmdServer.h"

#include "zoa/net/ZOA_NetServerAgent.h"
#include "zoa/text/ZOA_Text.h"

#include <unistd.h>

ZOA_VirtualCmdServer::ZOA_VirtualCmdServer(const char* version, uint16_t port, uint32_t* error)
    : m_port(port) {
    if (error) *error = 0;
    norv::CopyText(m_serverVersion, sizeof m_serverVersion, version ? version : "");
    char host[ZOA_MAX_NAME] = {};
    if (gethostname(host, sizeof host - 1) == 0)
        norv::CopyText(m_serverHostName, sizeof m_serverHostName, host);
    // The thread base sets the valid flag.
}

ZOA_VirtualCmdServer::~ZOA_VirtualCmdServer() {
    StopAll();
}

uint32_t ZOA_VirtualCmdServer::GetAgentCount() {
    std::lock_guard<std::mutex> lock(m_agentsLock);
    return m_agents.Count();
}

int ZOA_VirtualCmdServer::AddAgent(ZOA_NetServerAgent* agent) {
    if (!agent) return 0;
    std::lock_guard<std::mutex> lock(m_agentsLock);
    return m_agents.AddItemToTail(agent, agent->GetId());
}

int ZOA_VirtualCmdServer::StopAll() {
    ZOA_List<ZOA_NetServerAgent*> stopping;
    {
        // Taken out under the lock, stopped outside it: an agent's thread may call back in.
        std::lock_guard<std::mutex> lock(m_agentsLock);
        ZOA_NetServerAgent* agent = nullptr;
        while (m_agents.GetHeadItem(&agent) && stopping.AddItemToTail(agent))
            m_agents.DeleteHeadItem();
    }
    ZOA_NetServerAgent* agent = nullptr;
    while (stopping.GetHeadItem(&agent)) {
        stopping.DeleteHeadItem();
        agent->Unlock("ZOA_VirtualCmdServer::StopAll");
        ZOA_Destroy(agent);
    }
    return 1;
}
