// The local search: search options, one run or one run per input, and what follows a run.
#include "console/ZOA_Norvale.h"

#include "model/ZOA_DupCommand.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/core/ZOA_System.h"
#include "zoa/text/ZOA_Text.h"
#include "zum/tasks/ZUM_ProcThreads.h"

#include <cstdio>
#include <cstring>
#include <memory>

// Turns the command line into a search command and runs it locally or over the network. Search
// builds the command from m_inputs and picks the route; for a local search, SearchInputs applies
// the options and then calls RunSearch once for all directories or, in batch mode, once per
// directory. Options are read strictly: a missing one leaves the command's value as it is, while
// an invalid one stops the search before it starts. ApplySearchOptions also serves profiles and
// XML commands, so a change to it affects those too.
int ZOA_Norvale::ReadNumberOption(const char* name, uint32_t* value, int* present) {
    *present = IsOptionPresent(name);
    if (!*present) return 1;
    if (m_options.GetField(name, value)) return 1;
    char text[ZOA_MAX_NAME] = {};
    // The same field is read again as text, so the message can show what was typed.
    m_options.GetField(name, text, sizeof text);
    std::printf("The value of -%s is not a valid number - %s\n", name, text);
    return 0;
}

// Options are applied one after another, so a 0 can leave the command partly changed; callers must
// not run it then.
int ZOA_Norvale::ApplySearchOptions(ZOA_DupCommand* command) {
    const uint32_t cap = ZUM_GetMaxProcThreads(m_config.GetProductType());
    char text[ZOA_MAX_NAME] = {};
    if (m_options.GetField("perf", text, sizeof text) && *text) {
        // Upper case makes the comparison accept any spelling, such as "full" or "Full".
        ZOA_StrToUpper(text);
        if (std::strcmp(text, "FULL") == 0)
            command->SetPerfMode(0);
        else if (std::strcmp(text, "MEDIUM") == 0)
            command->SetPerfMode(1);
        else if (std::strcmp(text, "LOW") == 0)
            command->SetPerfMode(2);
        else {
            std::printf("The specified performance mode is invalid.\n");
            return 0;
        }
    }
    text[0] = '\0';
    if (m_options.GetField("scan_mode", text, sizeof text) && *text) {
        ZOA_StrToUpper(text);
        if (std::strcmp(text, "FT") == 0)
            command->SetDirScanMode(0);
        else if (std::strcmp(text, "HP") == 0)
            command->SetDirScanMode(1);
        else {
            std::printf("The specified dir scan mode is invalid.\n");
            return 0;
        }
    }
    uint32_t value = 0;
    int present = 0;
    if (!ReadNumberOption("streams", &value, &present)) return 0;
    // Values outside the range are moved to its nearest end instead of being refused. With a cap
    // of 8, 0 becomes 1, 5 stays 5 and 20 becomes 8.
    if (present) command->SetStreamCount(value == 0 ? 1 : (value > cap ? cap : value));
    if (!ReadNumberOption("scanners", &value, &present)) return 0;
    if (present) command->SetDirScanThreads(value == 0 ? 1 : (value > cap ? cap : value));
    if (!ReadNumberOption("max_set", &value, &present)) return 0;
    // Here 0 stands for the default number of sets, and no upper limit is applied.
    if (present) command->SetMaxDupFileSet(value == 0 ? ZOA_DUP_DEFAULT_MAX_SETS : value);
    if (IsOptionPresent("show_users")) command->SetShowUsers(1);
    ZOA_REPORT(ZOA_LEVEL_DIAGNOSTIC,
               "ZOA_Norvale::ApplySearchOptions: perf %" PRIu32 ", scan mode %" PRIu32 ", streams %" PRIu32
               ", scanners %" PRIu32 ", max sets %" PRIu32 ", show users %d",
               command->GetPerfMode(), command->GetDirScanMode(), command->GetStreamCount(),
               command->GetDirScanThreads(), command->GetMaxDupFileSet(), command->GetShowUsers());
    return 1;
}

// The command belongs to this method and is lent to the search, which therefore has to be finished
// with it on return.
int ZOA_Norvale::Search() {
    auto command = std::make_unique<ZOA_DupCommand>(&m_userConfig);
    if (!command->IsValid()) return 0;
    command->SetName("Duplicate Files");
    if (!ZUM_Command::CopyInputs(&m_inputs, command->GetInputs())) return 0;
    if (IsOptionPresent("server") || IsOptionPresent("network")) return SearchNetwork(command.get());
    return SearchInputs(command.get());
}

int ZOA_Norvale::SearchInputs(ZOA_DupCommand* command) {
    if (command->GetInputs()->Count() == 0) {
        std::printf("No input directories specified.\n");
        return 0;
    }
    if (!ApplySearchOptions(command)) return 0;
    if (!IsOptionPresent("batch")) return RunSearch(command);

    ZOA_List<uint32_t> inputs;
    // The loop walks a copy, because the command's own list is cleared on each pass to hold a
    // single directory.
    if (!ZUM_Command::CopyInputs(command->GetInputs(), &inputs)) return 0;
    for (auto* item = inputs.GetHead(); item; item = item->GetNext()) {
        command->GetInputs()->Clear();
        // Clearing the list is paired with a restart of its item ids, so each run begins numbering
        // from the same point.
        command->GetInputs()->SetNextItemId(0);
        if (!command->AddInput(item->GetData(), item->GetName())) return 0;
        std::printf("Processing Directory: %s\n\n", item->GetName());
        if (!RunSearch(command) || Interrupted()) return 0;
        // The pause falls only between two runs, not after the last one.
        if (item->GetNext()) ZOA_Sleep(1000);
    }
    return 1;
}
