// The client stub: every remote operation as one request and one reply over one connection.
// Calls on one client must not overlap (the request, the reply and the status are shared).
#pragma once

#include "protocol/NorvaleOperationTable.h"
#include "protocol/ZOA_NorvaleVirtual.h"
#include "zoa/net/ZOA_NetMessage.h"
#include "zoa/net/ZOA_NetTransport.h"

class ZOA_NorvaleClient : public ZOA_NorvaleVirtual {
public:
    ZOA_NorvaleClient();
    ~ZOA_NorvaleClient() override;

    // Connects the transport; on success keeps host and port and the full name "%s:%u".
    int Connect(const char* host, uint16_t port, uint32_t timeout, uint32_t* error);
    const char* GetName() const { return m_host; }
    const char* GetFullName() const { return m_fullName; }
    uint16_t GetPort() const { return m_port; }
    uint32_t GetStatusCode() const { return m_statusCode; }
    ZOA_NetTransport* GetTransport() { return &m_transport; }

#define NORV_CLIENT_OP(op, ...) int op(NORV_OP_EACH(NORV_OP_DECL, __VA_ARGS__)) override;
    NORV_OPERATIONS(NORV_CLIENT_OP)
#undef NORV_CLIENT_OP

protected:
    // One exchange of the operation at index with its arguments in parameter order.
    int Exchange(uint32_t index, const norv::OpSlot* slots);

private:
    uint32_t m_replyTimeout = 60000;
    ZOA_NetTransport m_transport;
    ZOA_NetMessage m_request;
    ZOA_NetMessage m_reply;
    char m_host[32] = {};
    char m_fullName[260] = {};
    uint16_t m_port = 0xFFFF;
    uint32_t m_statusCode = 0;
};
