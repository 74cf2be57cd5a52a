// A command server whose requests run member handlers of an owner, looked up by request name in
// a table of 256 buckets. The table is complete before the server's thread starts and is only
// read afterwards, so dispatch takes no lock.
#pragma once

#include "zoa/core/ZOA_NameHashTable.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/net/ZOA_NetMessage.h"
#include "zoa/net/ZOA_VirtualCmdServer.h"

template <class T> class ZOA_NetServer : public ZOA_VirtualCmdServer {
public:
    typedef int (T::*Handler)(ZOA_NetServerAgent* agent, ZOA_NetMessage* request, ZOA_NetMessage* reply);

    ZOA_NetServer(const char* version, uint16_t port, uint32_t* error, T* owner)
        : ZOA_VirtualCmdServer(version, port, error), m_owner(owner) {}

    // A name registered twice keeps both entries; the first one answers.
    int RegisterCommand(const char* name, Handler handler) {
        if (!handler) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "Invalid callback function !!!");
            return 0;
        }
        if (!name) return 1;
        return m_handlers.AddItem(handler, name);
    }

    int DoCommand(ZOA_NetServerAgent* agent, ZOA_NetMessage* request, ZOA_NetMessage* reply) override {
        Handler handler = nullptr;
        if (!m_handlers.GetItem(request->GetCommandName(), &handler)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_NetServer::DoCommand: Invalid command - %s",
                       request->GetCommandName());
            return 0;
        }
        return (m_owner->*handler)(agent, request, reply);
    }
    int ConnectEvent(ZOA_NetServerAgent* agent) override { return m_owner->ConnectEvent(agent); }
    int DisconnectEvent(ZOA_NetServerAgent* agent) override { return m_owner->DisconnectEvent(agent); }
    uint32_t GetServerLoginMode() override { return m_owner->GetLoginMode(); }

    const ZOA_NameHashTable<Handler>& GetHandlers() const { return m_handlers; }

private:
    T* m_owner;
    ZOA_NameHashTable<Handler> m_handlers;
};
