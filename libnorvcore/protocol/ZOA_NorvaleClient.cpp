/*
 * Turns each remote operation into a method that packs its arguments into an array of slots and
 * runs them through one shared exchange. The exchange walks the operation's parameter table,
 * builds the request, waits for the reply and writes the outputs back. Slots and table entries are
 * matched by position, so both must list the parameters in the same order. Connect has to succeed
 * before an operation can reach a server.
 */
#include "protocol/ZOA_NorvaleClient.h"

#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/text/ZOA_Text.h"

#include <cstdio>
#include <cstring>

ZOA_NorvaleClient::ZOA_NorvaleClient() {
    m_valid = 1;
}

ZOA_NorvaleClient::~ZOA_NorvaleClient() = default;

int ZOA_NorvaleClient::Connect(const char* host, uint16_t port, uint32_t timeout, uint32_t* error) {
    if (!m_transport.Connect(host, port, timeout, error)) return 0;
    m_port = port;
    norv::CopyText(m_host, sizeof m_host, host);
    std::snprintf(m_fullName, sizeof m_fullName, "%s:%u", host, static_cast<unsigned>(port));
    return 1;
}

// Gives 1 only when the reply is not "ERR" and holds every output in the table. Text and number
// outputs are written while the reply is still being checked, so after a 0 some of them may
// already have changed; object outputs are written only on success.
int ZOA_NorvaleClient::Exchange(uint32_t index, const norv::OpSlot* slots) {
    const norv::OperationInfo& op = norv::kNorvaleOperations[index];
    m_request.Init(op.name);
    m_reply.Init("ERR");
    ZOA_ConfigObj* request = m_request.GetData();
    // Object arguments are the caller's: linked in for the exchange only, unlinked on every path.
    ZOA_ConfigObj* lent[norv::kMaxOpParams] = {};
    uint32_t lentCount = 0;
    auto finish = [&](int result) {
        // Without this, m_request would go on pointing at objects it does not own, some of them
        // locals of the caller that are gone soon after the call.
        for (uint32_t i = 0; i < lentCount; ++i)
            request->RemoveField(lent[i]);
        return result;
    };
    for (uint32_t i = 0; i < norv::kMaxOpParams && op.params[i].name; ++i) {
        const norv::OpParam& p = op.params[i];
        int added = 1;
        switch (p.kind) {
        case norv::OpKind_TI:
        case norv::OpKind_PI:
            added = request->AddField(p.name, slots[i].text ? slots[i].text : "");
            break;
        case norv::OpKind_UI:
            added = request->AddField(p.name, slots[i].u32);
            break;
        case norv::OpKind_OI:
            if (!slots[i].obj) return finish(0);
            added = request->AddField(p.name, slots[i].obj, 0);
            if (added) lent[lentCount++] = slots[i].obj;
            break;
        default:
            break;
        }
        if (!added) return finish(0);
    }
    if (!m_transport.SendMessage(0, &m_request, &m_statusCode)) return finish(0);
    if (!m_transport.WaitForMessage(m_replyTimeout, &m_reply, &m_statusCode)) return finish(0);
    finish(1);
    lentCount = 0;
    if (std::strcmp(m_reply.GetCommandName(), "ERR") == 0) return 0;
    ZOA_ConfigObj* reply = m_reply.GetData();
    // Every reply field must be there before any object is handed over.
    for (uint32_t i = 0; i < norv::kMaxOpParams && op.params[i].name; ++i) {
        const norv::OpParam& p = op.params[i];
        void* out = slots[i].out;
        ZOA_ConfigObj* child = nullptr;
        int found = 1;
        switch (p.kind) {
        case norv::OpKind_TO:
            found = out && reply->GetField(p.name, static_cast<char*>(out), 260);
            // GetField is told it has 260 bytes, so a text output needs a caller's buffer of at
            // least that size. A null output pointer counts as a missing field.
            break;
        case norv::OpKind_UO:
            found = out && reply->GetField(p.name, static_cast<uint32_t*>(out));
            break;
        case norv::OpKind_QO:
            found = out && reply->GetField(p.name, static_cast<uint64_t*>(out));
            break;
        case norv::OpKind_OO:
            found = out && reply->GetField(p.name, &child);
            break;
        default:
            break;
        }
        if (!found) return 0;
    }
    for (uint32_t i = 0; i < norv::kMaxOpParams && op.params[i].name; ++i) {
        if (op.params[i].kind != norv::OpKind_OO) continue;
        ZOA_Field* taken = nullptr;
        // Taking the field out of m_reply passes the object to the caller, who then has to destroy
        // it.
        reply->RemoveField(op.params[i].name, &taken);
        *static_cast<ZOA_ConfigObj**>(slots[i].out) = static_cast<ZOA_ConfigObj*>(taken);
    }
    return 1;
}

// The parameter p is a parenthesised pair, so putting it after NORV_OP_SLOT_ makes a macro call
// whose kind selects the slot maker: (TI, path) becomes norv::OpSlot::Text(path).
#define NORV_OP_SLOT(i, p) NORV_OP_SLOT_ p
#define NORV_OP_SLOT_(kind, name) NORV_OP_SLOT_##kind(name)
#define NORV_OP_SLOT_TI(n) norv::OpSlot::Text(n)
#define NORV_OP_SLOT_PI(n) norv::OpSlot::Text(n)
#define NORV_OP_SLOT_UI(n) norv::OpSlot::U32(n)
#define NORV_OP_SLOT_OI(n) norv::OpSlot::Obj(n)
#define NORV_OP_SLOT_TO(n) norv::OpSlot::Out(n)
#define NORV_OP_SLOT_UO(n) norv::OpSlot::Out(n)
#define NORV_OP_SLOT_QO(n) norv::OpSlot::Out(n)
#define NORV_OP_SLOT_OO(n) norv::OpSlot::Out(n)
#define NORV_CLIENT_OP(op, ...)                                                                              \
    int ZOA_NorvaleClient::op(NORV_OP_EACH(NORV_OP_DECL, __VA_ARGS__)) {                                     \
        const norv::OpSlot slots[norv::kMaxOpParams] = {NORV_OP_EACH(NORV_OP_SLOT, __VA_ARGS__)};            \
        return Exchange(norv::kOp_##op, slots);                                                              \
    }
NORV_OPERATIONS(NORV_CLIENT_OP)
