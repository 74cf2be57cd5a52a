/*
 * Turns a named network command into a call on the agent's connection object and packs the results
 * into the reply. The operation table is expanded three times here: into kCalls, into the
 * registrations in Start, and into the handler bodies at the end, which forward to Handle with
 * their own index. A request passes the login check in DoCommand, goes through the base class to
 * its handler, and Handle then lets the parameter kinds of the table row decide what to read, pass
 * and write. Connection events, the login mode and file transfers skip this path and go straight
 * to the factory.
 */
#include "protocol/ZOA_NorvaleServer.h"

#include "protocol/NorvaleDownloadSource.h"
#include "protocol/ZOA_NorvaleVirtual.h"
#include "protocol/ZOA_NorvaleVirtualFactory.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/net/ZOA_NetServerAgent.h"

#include <cstring>
#include <memory>

namespace {

// Room for one parameter of any kind while a handler runs.
struct OpValue {
    // Sized for the PI kind, whose limit in Handle is 4096 bytes with the NUL. The members lie
    // side by side, so one slot takes over 4 KB and the array is kept on the heap.
    char text[4096];
    uint32_t u32;
    uint64_t u64;
    ZOA_ConfigObj* obj;
};

// Bytes of the first field of that name (its text may hold a NUL that a copy would cut at).
size_t TextFieldLength(const ZOA_ConfigObj* in, const char* name) {
    // The first match wins. A missing field gives 0, just like an empty one, so presence has to be
    // tested with GetField first.
    for (const ZOA_Field* f = in->GetHead(); f; f = f->GetNext())
        if (std::strcmp(f->GetName(), name) == 0) return f->GetValueLength();
    return 0;
}

typedef int (*Trampoline)(ZOA_NorvaleVirtual* connection, OpValue* v);

#define NORV_OP_KIND(kind, name) kind
// Each p is a parenthesised pair of kind and name, which NORV_OP_KIND reduces to the kind. The
// extra levels let that expand before ## pastes it, since an operand of ## is not expanded itself.
// A UI parameter at index 2 becomes v[2].u32.
#define NORV_OP_PASS(i, p) NORV_OP_PASS2(i, NORV_OP_KIND p)
#define NORV_OP_PASS2(i, kind) NORV_OP_PASS3(i, kind)
#define NORV_OP_PASS3(i, kind) NORV_OP_PASS_##kind(i)
#define NORV_OP_PASS_TI(i) v[i].text
#define NORV_OP_PASS_PI(i) v[i].text
#define NORV_OP_PASS_UI(i) v[i].u32
#define NORV_OP_PASS_OI(i) v[i].obj
#define NORV_OP_PASS_TO(i) v[i].text
#define NORV_OP_PASS_UO(i) &v[i].u32
#define NORV_OP_PASS_QO(i) &v[i].u64
#define NORV_OP_PASS_OO(i) &v[i].obj
#define NORV_OP_CALL(op, ...)                                                                                \
    [](ZOA_NorvaleVirtual* c, [[maybe_unused]] OpValue* v) {                                                 \
        return c->op(NORV_OP_EACH(NORV_OP_PASS, __VA_ARGS__));                                               \
    },

// Handle uses one index for this array and for kNorvaleOperations, so both must keep the same
// order.
const Trampoline kCalls[norv::kOperationCount] = {NORV_OPERATIONS(NORV_OP_CALL)};

} // namespace

ZOA_NorvaleServer::ZOA_NorvaleServer(ZOA_NorvaleVirtualFactory* factory, uint16_t port, uint32_t* error)
    : ZOA_NetServer("16.9.26", port, error, this), m_factory(factory) {
    norv::NetListenOptions options;
    options.port = port;
    Start(options, error);
}

ZOA_NorvaleServer::ZOA_NorvaleServer(ZOA_NorvaleVirtualFactory* factory,
                                     const norv::NetListenOptions& options, uint32_t* error)
    : ZOA_NetServer("16.9.26", options.port, error, this), m_factory(factory) {
    Start(options, error);
}

ZOA_NorvaleServer::~ZOA_NorvaleServer() {
    // Done here because after this body the object is no longer a ZOA_NorvaleServer, and a thread
    // still running would not reach the overrides of this class.
    Unlock("ZOA_NorvaleServer::~ZOA_NorvaleServer");
    StopAll();
}

void ZOA_NorvaleServer::Start(const norv::NetListenOptions& options, uint32_t* error) {
    // The options and all commands are in place before Lock starts the thread, so the first
    // request already finds its handler.
    SetListenOptions(options);
#define NORV_REGISTER_OP(op, ...) RegisterCommand(#op, &ZOA_NorvaleServer::op);
    NORV_OPERATIONS(NORV_REGISTER_OP)
#undef NORV_REGISTER_OP
    uint32_t code = 0;
    if (!m_factory || !Lock(&code)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_NetServer::ZOA_NetServer: Cannot start process thread (ERR:%u)",
                   code);
        if (error) *error = code;
        m_valid = 0;
        return;
    }
    m_valid = 1;
}

int ZOA_NorvaleServer::ConnectEvent(ZOA_NetServerAgent* agent) {
    m_factory->ConnectAgent(agent);
    return 1;
}

int ZOA_NorvaleServer::DisconnectEvent(ZOA_NetServerAgent* agent) {
    m_factory->DisconnectAgent(agent->GetId());
    return 1;
}

int ZOA_NorvaleServer::OpenDownload(ZOA_NetServerAgent* agent, const char* remoteName, std::string* path) {
    // The cast gives null for a null factory as well as for one that is not a
    // NorvaleDownloadSource, so both refuse the transfer.
    auto* source = dynamic_cast<norv::NorvaleDownloadSource*>(m_factory);
    return source && agent->IsAuthenticated() && source->OpenDownload(agent->GetId(), remoteName, path);
}

int ZOA_NorvaleServer::OpenUpload(ZOA_NetServerAgent* agent, const char* remoteName, uint64_t size, int* fd) {
    auto* source = dynamic_cast<norv::NorvaleDownloadSource*>(m_factory);
    return source && agent->IsAuthenticated() && source->OpenUpload(agent->GetId(), remoteName, size, fd);
}

int ZOA_NorvaleServer::FinishUpload(ZOA_NetServerAgent* agent, const char* remoteName, int fd, int complete) {
    auto* source = dynamic_cast<norv::NorvaleDownloadSource*>(m_factory);
    return source && source->FinishUpload(agent->GetId(), remoteName, fd, complete);
}

uint32_t ZOA_NorvaleServer::GetLoginMode() {
    return m_factory ? m_factory->GetLoginMode() : 0;
}

int ZOA_NorvaleServer::DoCommand(ZOA_NetServerAgent* agent, ZOA_NetMessage* request, ZOA_NetMessage* reply) {
    if (!agent->IsAuthenticated() && std::strcmp(request->GetCommandName(), "LoginEx2") != 0) {
        ReportDropped(ZOA_LEVEL_WARNING,
                      "ZOA_NorvaleServer::DoCommand: %s before login, connection %u of %s closed",
                      request->GetCommandName(), agent->GetId(), agent->GetPeerAddress().c_str());
        // Returning before the base class is called means that no handler runs for this request.
        agent->RequestClose();
        return 0;
    }
    return ZOA_NetServer::DoCommand(agent, request, reply);
}

// Makes two passes over one table row with the call between them: inputs into the slots, then
// outputs into the reply. Slot i serves parameter i in both directions, so each pass skips the
// kinds of the other.
int ZOA_NorvaleServer::Handle(uint32_t index, ZOA_NetServerAgent* agent, ZOA_NetMessage* request,
                              ZOA_NetMessage* reply) {
    const norv::OperationInfo& op = norv::kNorvaleOperations[index];
    ZOA_ConfigObj* in = request->GetData();
    // The slots start zeroed, so an output that the operation leaves alone is an empty text, 0 or
    // a null object.
    auto values = std::make_unique<OpValue[]>(norv::kMaxOpParams);
    for (uint32_t i = 0; i < norv::kMaxOpParams && op.params[i].name; ++i) {
        const norv::OpParam& p = op.params[i];
        OpValue& v = values[i];
        switch (p.kind) {
        case norv::OpKind_TI:
        case norv::OpKind_PI: {
            // A text longer than its buffer is refused, never cut; so is one with a NUL inside.
            size_t capacity = p.kind == norv::OpKind_PI ? 4096 : 260;
            // The copy gets the full 4096 bytes and the limit is tested afterwards: a TI text of
            // 259 bytes passes, one of 260 is refused. Five bytes with a NUL in third place give a
            // strlen of 2 against a field length of 5 and are refused too.
            if (!in->GetField(p.name, v.text, sizeof v.text) || std::strlen(v.text) >= capacity ||
                std::strlen(v.text) != TextFieldLength(in, p.name))
                return 0;
            break;
        }
        case norv::OpKind_UI:
            if (!in->GetField(p.name, &v.u32)) return 0;
            break;
        case norv::OpKind_OI:
            if (!in->GetField(p.name, &v.obj)) return 0;
            break;
        default:
            break;
        }
    }
    ZOA_NorvaleVirtual* connection = m_factory->GetConnectionObject(agent->GetId());
    if (!connection) return 0;
    if (!kCalls[index](connection, values.get())) return 0;
    ZOA_ConfigObj* out = reply->GetData();
    // After the first failure no more fields are added, but the loop still runs to its end so that
    // the remaining OO objects are destroyed.
    int ok = 1;
    for (uint32_t i = 0; i < norv::kMaxOpParams && op.params[i].name; ++i) {
        const norv::OpParam& p = op.params[i];
        OpValue& v = values[i];
        switch (p.kind) {
        case norv::OpKind_TO:
            // Ends the text inside its 260 bytes even when the operation filled them all without a
            // NUL.
            v.text[259] = 0;
            ok = ok && out->AddField(p.name, v.text);
            break;
        case norv::OpKind_UO:
            ok = ok && out->AddField(p.name, v.u32);
            break;
        case norv::OpKind_QO:
            ok = ok && out->AddField(p.name, v.u64);
            break;
        case norv::OpKind_OO:
            // The reply owns each object from here; a missing one fails the operation.
            if (ok && v.obj && out->AddField(p.name, v.obj, 0)) {
                v.obj = nullptr;
            } else {
                ok = 0;
                ZOA_Destroy(v.obj);
            }
            break;
        default:
            break;
        }
    }
    if (!ok) {
        // Drops the outputs added before the failure, so half a result is not left in the reply.
        out->Clear();
        return 0;
    }
    reply->SetCommandName("OK");
    return 1;
}

#define NORV_SERVER_OP(op, ...)                                                                              \
    int ZOA_NorvaleServer::op(ZOA_NetServerAgent* agent, ZOA_NetMessage* request, ZOA_NetMessage* reply) {   \
        return Handle(norv::kOp_##op, agent, request, reply);                                                \
    }
NORV_OPERATIONS(NORV_SERVER_OP)
