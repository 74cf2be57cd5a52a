// Command administration of a connection beyond adding, running and reading commands: a
// command's debug status, pausing and resuming a run by the command's name.
#include "server/CommandStore.h"
#include "server/ServerConnection.h"
#include "server/ServerState.h"
#include "zoa/config/ZOA_ConfigObj.h"

namespace norv {

int ServerConnection::GetCommandDebugStatus(const char* name, ZOA_ConfigObj** status) {
    uint32_t id = 0;
    if (!Allowed(kPermCommands, "GetCommandDebugStatus")) return 0;
    if (!m_state->CommandId(name, &id)) {
        m_state->Debug(4, "GetCommandDebugStatus %s: no such command", name);
        return 0;
    }
    auto* object = new ZOA_ConfigObj("StatusObj");
    m_state->Commands().DebugStatus(name, object);
    *status = object;
    return 1;
}

int ServerConnection::PauseCommand(const char* name) {
    if (!Allowed(kPermCommands, "PauseCommand")) return 0;
    if (!m_state->Commands().Pause(name, 1)) {
        m_state->Debug(4, "PauseCommand %s: the command is not running", name);
        return 0;
    }
    return 1;
}

int ServerConnection::ResumeCommand(const char* name) {
    if (!Allowed(kPermCommands, "ResumeCommand")) return 0;
    if (!m_state->Commands().Pause(name, 0)) {
        m_state->Debug(4, "ResumeCommand %s: the command is not running", name);
        return 0;
    }
    return 1;
}

} // namespace norv
