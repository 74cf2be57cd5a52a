// Command administration of a connection beyond adding, running and reading commands: a
// command's debug and full status, its performance mode, pausing and resuming a run by the
// command's name, and the report of its last run.
#include "model/ZOA_DupReport.h"
#include "reports/ZOA_DupReportManager.h"
#include "server/CommandStore.h"
#include "server/ServerConnection.h"
#include "server/ServerState.h"
#include "zoa/config/ZOA_ConfigObj.h"

#include <memory>

namespace norv {

// Answers requests about a command and its runs by name. Each method checks the account's rights
// first, then asks the state for the command's stored object and the command store for its run
// data. Replies are built completely before an out-parameter is written, so a 0 leaves the
// caller's variables alone. The performance mode lives in the command's object as the field
// PerfMode, which the full status reads and the setter replaces.
int ServerConnection::GetCommandDebugStatus(const char* name, ZOA_ConfigObj** status) {
    uint32_t id = 0;
    if (!Allowed(kPermCommands, "GetCommandDebugStatus")) return 0;
    // The lookup serves only to prove that the command exists; the id is not used further, as
    // DebugStatus goes by name.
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
    // The second argument is the direction: 1 pauses, and ResumeCommand calls the same method with
    // 0.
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

int ServerConnection::GetCommandStatusFull(const char* name, uint32_t* status, uint32_t* lastTaskId,
                                           uint32_t* lastReportId, uint32_t* dupFiles, uint32_t* errorCount,
                                           uint32_t* perfMode, ZOA_ConfigObj** statusList) {
    if (!Allowed(kPermCommands, "GetCommandStatusFull")) return 0;
    ZOA_ConfigObj command("CommandObj");
    uint32_t mode = 0;
    // A command whose object has no PerfMode is refused in the same way as an unknown one.
    if (!m_state->GetCommand(name, &command) || !command.GetField("PerfMode", &mode)) {
        m_state->Debug(4, "GetCommandStatusFull %s: no such command", name);
        return 0;
    }
    // One snapshot supplies the five run figures below, so they belong together.
    const CommandStatus s = m_state->Commands().Status(name);
    auto* object = new ZOA_ConfigObj("StatusList");
    m_state->Commands().DebugStatus(name, object);
    *status = s.status;
    *lastTaskId = s.lastTaskId;
    *lastReportId = s.lastReportId;
    *dupFiles = s.dupFiles;
    *errorCount = s.errorCount;
    *perfMode = mode;
    *statusList = object;
    return 1;
}

int ServerConnection::GetCommandReportObj(const char* name, ZOA_ConfigObj** report) {
    // The report leaves the server: both rights.
    if (!Allowed(kPermCommands | kPermReports, "GetCommandReportObj")) return 0;
    const uint32_t reportId = m_state->Commands().Status(name).lastReportId;
    std::unique_ptr<ZOA_DupReport> loaded = m_state->NewReport();
    // The order matters: a command without a last report or a server without a report manager must
    // be caught before LoadReport is called through that pointer.
    if (reportId == ZOA_NO_ID || !m_state->Reports() ||
        !m_state->Reports()->LoadReport(0, reportId, loaded.get(), nullptr)) {
        m_state->Debug(4, "GetCommandReportObj %s: the command has no stored report", name);
        return 0;
    }
    auto* object = new ZOA_ConfigObj("ReportObj");
    if (!loaded->Save(object, nullptr)) {
        ZOA_Destroy(object);
        return 0;
    }
    *report = object;
    return 1;
}

int ServerConnection::SetCommandPerfMode(const char* name, uint32_t perfMode) {
    if (!Allowed(kPermCommands, "SetCommandPerfMode")) return 0;
    // 0 full speed, 1 medium, 2 low.
    ZOA_ConfigObj command("CommandObj");
    // Modes 0 to 2 pass; 3 is refused before the command is even read.
    if (perfMode > 2 || !m_state->GetCommand(name, &command)) {
        m_state->Debug(4, "SetCommandPerfMode %s: unknown command or mode %u", name, perfMode);
        return 0;
    }
    // The old field goes first so that the new value replaces it. The command is written back only
    // if the field could be added.
    command.DeleteField("PerfMode");
    return command.AddField("PerfMode", perfMode) && m_state->SetCommand(name, &command);
}

} // namespace norv
