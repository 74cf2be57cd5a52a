// The console's server commands for stored search commands: listing, adding, starting, watching,
// stopping and deleting them, one at a time or all together, and a command's debug status.
#include "console/NorvaleServerClient.h"
#include "console/ZOA_Norvale.h"
#include "model/ZOA_DupCommand.h"
#include "model/ZOA_DupReport.h"
#include "zoa/core/ZOA_System.h"
#include "zoa/text/Utf8.h"
#include "zoa/text/ZOA_Text.h"

#include <cstdio>
#include <memory>

namespace {

// ServerTaskCommand shows the difference between the two values: it pauses a command only in 11
// and resumes one only in 12. Both count as running here, so a paused command cannot be started
// again or deleted.
int IsRunning(uint32_t status) {
    return status == 11 || status == 12;
}

} // namespace

int ZOA_Norvale::ReadCommandName(char* name, size_t capacity) {
    // The option is looked up under the name of the console command being run, so the stored
    // command's name is the value given to that console command itself.
    if (!m_options.GetField(m_currentCommand, name, capacity) || !name[0]) {
        std::printf("\nCommand name is missing.\n");
        return 0;
    }
    return 1;
}

int ZOA_Norvale::ServerShowCommands() {
    norv::ServerClientPtr client = ConnectClient();
    if (!client) return 0;
    uint32_t count = 0;
    if (!client->GetCommandCount(&count)) return 0;
    if (count == 0) {
        std::printf("No duplicate files search commands configured.\n\n");
        return 1;
    }
    std::printf("%ld Duplicate Files Search Command%s:\n\n", static_cast<long>(count), count == 1 ? "" : "s");
    // Commands are read one by one by index, from 0 to count - 1. The first failed read ends the
    // listing, with the rows printed so far left on screen.
    for (uint32_t i = 0; i < count; ++i) {
        char name[260] = {}, shortName[260] = {};
        uint32_t status = 0;
        if (!client->GetCommandInfo(i, name, &status)) return 0;
        ZOA_BuildShortName(name, 36, shortName, sizeof shortName);
        // The name comes from the server, so control characters are escaped before they reach the
        // terminal. This is done after shortening, so an escape sequence is not cut in half.
        std::printf("%-40s %-10s\n", norv::EscapeControlText(shortName).c_str(),
                    GetStatusDescription(status));
    }
    return 1;
}

int ZOA_Norvale::ServerAddCommand() {
    char name[260] = {};
    if (!ReadCommandName(name, sizeof name)) return 0;
    // The name and the inputs are checked before connecting, so incomplete options leave the
    // server untouched.
    if (m_inputs.Count() == 0) {
        std::printf("No input directories specified.\n");
        return 0;
    }
    norv::ServerClientPtr client = ConnectClient();
    if (!client) return 0;
    uint32_t exists = 0, id = 0;
    if (!client->IsCommandExists(name, &exists, &id)) {
        std::printf("Cannot check command status.\n");
        return 0;
    }
    // This check also protects the cleanup below: DeleteCommand runs on this name only after it
    // was found unused and then added here.
    if (exists) {
        std::printf("%s - command already exists.\n", name);
        return 0;
    }
    if (!client->AddCommand(name)) {
        std::printf("Cannot add command\n");
        return 0;
    }
    // The new command is read back, its inputs are filled in and the whole is stored again, so the
    // other settings stay as the server returned them.
    ZOA_DupCommand command(&m_userConfig);
    if (!client->GetCommand(name, &command)) {
        std::printf("Cannot access command\n");
        // Without this, a failed add would leave a command on the server without its inputs and
        // block the name for the next try. The result of the deletion is not checked; the add has
        // failed either way.
        client->DeleteCommand(name);
        return 0;
    }
    // If the inputs cannot be copied, SetCommand is not called, so a partly filled command is not
    // stored.
    if (!ZUM_Command::CopyInputs(&m_inputs, command.GetInputs()) || !client->SetCommand(name, &command)) {
        std::printf("Cannot update command\n");
        client->DeleteCommand(name);
        return 0;
    }
    std::printf("%s - command added.\n", name);
    return 1;
}

// The named command's server, connected, with the command's status and task: null (the reason
// printed) when the name is missing, the connection fails or the status cannot be read.
norv::ServerClientPtr ZOA_Norvale::ConnectForCommand(char* name, size_t capacity, uint32_t* status,
                                                     uint32_t* task) {
    if (!ReadCommandName(name, capacity)) return nullptr;
    norv::ServerClientPtr client = ConnectClient();
    if (!client) return nullptr;
    // On success, name, status and task are all filled for the caller. On failure the client is
    // released by the return, so callers need only test for null.
    if (!client->GetCommandStatus(name, status, task)) {
        std::printf("Cannot get command status.\n");
        return nullptr;
    }
    return client;
}

int ZOA_Norvale::ServerCommandStatus() {
    char name[260] = {};
    uint32_t status = 0, task = 0;
    norv::ServerClientPtr client = ConnectForCommand(name, sizeof name, &status, &task);
    if (!client) return 0;
    std::printf("%s - command is - %s\n\n", name, GetStatusDescription(status));
    return 1;
}

// Starts the command and returns at once; ServerExecuteCommand is the variant that waits for the
// end and shows the results.
int ZOA_Norvale::ServerStartCommand() {
    char name[260] = {};
    if (!ReadCommandName(name, sizeof name)) return 0;
    const uint32_t startMode = IsOptionPresent("active") ? 1 : 0;
    norv::ServerClientPtr client = ConnectClient();
    if (!client) return 0;
    uint32_t status = 0, task = 0;
    if (!client->GetCommandStatus(name, &status, &task)) {
        std::printf("Cannot get command status.\n");
        return 0;
    }
    // A paused command counts as running too, so it is refused here and has to be resumed instead.
    if (IsRunning(status)) {
        std::printf("%s - command is already running.\n", name);
        return 0;
    }
    if (!client->StartCommand(name, startMode, m_debugLevel, &task)) {
        std::printf("Unable to start command: %s\n", name);
        return 0;
    }
    std::printf("%s - command started.\n\n", name);
    return 1;
}

int ZOA_Norvale::ServerTaskCommand(uint32_t action) {
    char name[260] = {};
    uint32_t status = 0, task = 0;
    norv::ServerClientPtr client = ConnectForCommand(name, sizeof name, &status, &task);
    if (!client) return 0;
    // action: 0 pause, 1 resume, 2 stop.
    const bool active = action == 0 ? status == 11 : action == 1 ? status == 12 : IsRunning(status);
    // The calls below address a task, not a command name, so a matching status is not enough:
    // 0xFFFFFFFF is treated as having no task to act on.
    if (!active || task == 0xFFFFFFFF) {
        std::printf("%s - command is not active.\n", name);
        return 0;
    }
    int ok;
    if (action == 0) {
        ok = client->PauseTask(task);
        if (ok)
            std::printf("%s - command paused.\n\n", name);
        else
            std::printf("Unable to pause command - %s\n", name);
    } else if (action == 1) {
        ok = client->ResumeTask(task);
        if (ok)
            std::printf("%s - command resumed.\n\n", name);
        else
            std::printf("Unable to resume command - %s\n", name);
    } else {
        ok = client->StopTask(task);
        if (ok)
            std::printf("%s - command stopped.\n\n", name);
        else
            std::printf("Unable to stop command: %s\n", name);
    }
    return ok;
}

int ZOA_Norvale::ServerPauseCommand() {
    return ServerTaskCommand(0);
}

int ZOA_Norvale::ServerResumeCommand() {
    return ServerTaskCommand(1);
}

int ZOA_Norvale::ServerStopCommand() {
    return ServerTaskCommand(2);
}

int ZOA_Norvale::ServerExecuteCommand() {
    char name[260] = {};
    uint32_t status = 0, task = 0;
    norv::ServerClientPtr client = ConnectForCommand(name, sizeof name, &status, &task);
    if (!client) return 0;
    if (IsRunning(status)) {
        std::printf("%s - command is already running.\n", name);
        return 0;
    }
    // The start mode is fixed at 1 here, whereas ServerStartCommand sends 1 only when the "active"
    // option is present.
    if (!client->StartCommand(name, 1, m_debugLevel, &task)) {
        std::printf("Unable to start command: %s\n", name);
        return 0;
    }
    std::printf("%s - command started.\n\n", name);
    std::printf("Please Wait, Operation in Progress ... ");
    // The line has no newline yet, so it is flushed to be visible during the wait; "Ok" or "Error"
    // is added to it later.
    std::fflush(stdout);
    do {
        // Sleeping before the first query gives the server 100 ms to take up the start and limits
        // polling to about ten queries a second. The status read before the start is overwritten
        // before the loop tests it.
        ZOA_Sleep(100);
        if (!client->GetCommandStatus(name, &status, &task)) {
            std::printf("Cannot get command status.\n");
            return 0;
        }
    } while (status == 11);
    // Status 1 is the only one shown as Ok. The results and the report are requested after an
    // error as well, and the results are printed before the report is fetched, so they appear even
    // if that fails.
    std::printf("%s.\n\n", status == 1 ? "Ok" : "Error");
    ZOA_ConfigObj results("Results");
    if (!client->GetCommandResults(name, &results)) {
        std::printf("Cannot get command results.\n");
        return 0;
    }
    ShowResults(&results);
    ZOA_DupReport report(&m_config, &m_userConfig, &m_options);
    if (!client->GetCommandReport(name, &report)) {
        std::printf("Cannot get command report.\n");
        return 0;
    }
    ShowDupSets(&report);
    return 1;
}

int ZOA_Norvale::ServerDeleteCommand() {
    char name[260] = {};
    uint32_t status = 0, task = 0;
    norv::ServerClientPtr client = ConnectForCommand(name, sizeof name, &status, &task);
    if (!client) return 0;
    // The check covers paused commands too, so a command has to be stopped before it can be
    // deleted.
    if (IsRunning(status)) {
        std::printf("%s - command is active.\n", name);
        return 0;
    }
    if (!client->DeleteCommand(name)) {
        std::printf("Unable to delete command: %s\n", name);
        return 0;
    }
    std::printf("%s - command deleted.\n\n", name);
    return 1;
}

int ZOA_Norvale::ServerCommandDebugStatus() {
    char name[260] = {};
    if (!ReadCommandName(name, sizeof name)) return 0;
    norv::ServerClientPtr client = ConnectClient();
    if (!client) return 0;
    // The client hands back an object that this method must release, which ZOA_Destroy does after
    // the last field is printed. The fields belong to it, so it has to outlive the loop.
    ZOA_ConfigObj* status = nullptr;
    if (!client->GetCommandDebugStatus(name, &status)) return 0;
    char value[4096];
    for (ZOA_Field* f = status->GetHead(); f; f = f->GetNext()) {
        // Cleared for each field, so a value that cannot be read prints as empty instead of
        // repeating the previous field's text.
        value[0] = 0;
        f->GetValue(value, sizeof value);
        std::printf("%-20s: %s\n", norv::EscapeControlText(f->GetName()).c_str(),
                    norv::EscapeControlText(value).c_str());
    }
    ZOA_Destroy(status);
    return 1;
}

int ZOA_Norvale::ServerStartAllCommands() {
    const uint32_t startMode = IsOptionPresent("active") ? 1 : 0;
    norv::ServerClientPtr client = ConnectClient();
    if (!client) return 0;
    uint32_t count = 0;
    if (!client->GetCommandCount(&count)) return 0;
    if (count == 0) {
        std::printf("No duplicate files search commands to start.\n\n");
        return 1;
    }
    // A command that cannot be started gets its own line and the loop goes on; only a failed
    // GetCommandInfo ends it early. The final 1 therefore means that each command was handled, not
    // that each was started.
    for (uint32_t i = 0; i < count; ++i) {
        char name[260] = {};
        uint32_t status = 0, task = 0;
        if (!client->GetCommandInfo(i, name, &status)) return 0;
        if (IsRunning(status))
            std::printf("%-28s - command already active.\n", name);
        else if (client->StartCommand(name, startMode, m_debugLevel, &task))
            std::printf("%-28s - command started\n", name);
        else
            std::printf("%-28s - cannot start command\n", name);
    }
    return 1;
}

int ZOA_Norvale::ServerStopAllCommands() {
    norv::ServerClientPtr client = ConnectClient();
    if (!client) return 0;
    uint32_t count = 0;
    if (!client->GetCommandCount(&count)) return 0;
    // No return is needed here: with a count of 0 the loop below does not run and the method ends
    // with 1.
    if (count == 0) std::printf("No duplicate files search commands to stop.\n\n");
    for (uint32_t i = 0; i < count; ++i) {
        char name[260] = {};
        uint32_t status = 0;
        if (!client->GetCommandInfo(i, name, &status)) return 0;
        // GetCommandInfo supplies a name and a status but no task, so the command is stopped by
        // name, unlike in ServerTaskCommand. Paused commands are stopped as well.
        if (!IsRunning(status))
            std::printf("%-28s - command is not active.\n", name);
        else if (client->StopCommand(name))
            std::printf("%-28s - command stopped\n", name);
        else
            std::printf("%-28s - cannot stop command\n", name);
    }
    return 1;
}

int ZOA_Norvale::ServerDeleteAllCommands() {
    norv::ServerClientPtr client = ConnectClient();
    if (!client) return 0;
    // The names are fetched as one list before anything is deleted. In a loop by index, as in
    // ServerStopAllCommands, deleting number 0 could move the next command into its place, and
    // index 1 would then skip it.
    ZOA_List<uint32_t> commands;
    if (!client->GetCommandInfoList(&commands)) return 0;
    if (commands.Count() == 0) {
        std::printf("No duplicate files search commands to delete.\n\n");
        return 1;
    }
    for (ZOA_ListItem<uint32_t>* item = commands.GetHead(); item; item = item->GetNext()) {
        // The pointer belongs to the list item, so commands must stay unchanged while the name is
        // in use.
        const char* name = item->GetName();
        uint32_t status = 0, task = 0;
        // The status is asked for just before each deletion, so a command started after the list
        // was fetched is still recognized as active and kept.
        if (!client->GetCommandStatus(name, &status, &task)) return 0;
        if (IsRunning(status))
            std::printf("%-28s - cannot delete active command.\n", name);
        else if (client->DeleteCommand(name))
            std::printf("%-28s - command deleted\n", name);
        else
            std::printf("%-28s - cannot delete command\n", name);
    }
    return 1;
}
