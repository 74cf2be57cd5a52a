// Saved profiles and XML command files.
#include "ZOA_Norvale.h"

#include "ZOA_Directory.h"
#include "ZOA_DupCommand.h"
#include "ZOA_FileUtil.h"
#include "ZOA_PathUtil.h"
#include "ZOA_System.h"

#include <cstdio>
#include <memory>
#include <string>

// Runs searches described by saved profiles or by XML command files, and lists the saved commands.
// A profile is looked up by the name given in the execute option among the commands of the user
// configuration, while an XML file is imported into a fresh command. In both cases the
// command-line search options are applied before the run, so they win over the stored settings.
// Local runs then go through RunSearch, and the server or network option sends a profile to
// SearchNetwork instead.
ZOA_DupCommand* ZOA_Norvale::FindProfile(int network) {
    char name[ZOA_MAX_NAME] = {};
    if (!m_options.GetField("execute", name, sizeof name) || !*name) {
        std::printf("Profile name is missing.\n");
        return nullptr;
    }
    for (auto* item = m_userConfig.GetCommandList()->GetHead(); item; item = item->GetNext()) {
        // The pointer comes straight from the configuration's list: callers work on it directly
        // and must not free it.
        if (item->HasName(name)) return item->GetData();
    }
    // The two callers word an unknown name differently.
    if (network)
        std::printf("Invalid profile name - %s\n", name);
    else
        std::printf("Profile command name - %s\n", name);
    return nullptr;
}

int ZOA_Norvale::Execute() {
    if (IsOptionPresent("server") || IsOptionPresent("network")) return ExecuteProfileNetwork() ? 1 : 0;
    return ExecuteProfile(&m_inputs) ? 1 : 0;
}

int ZOA_Norvale::ExecuteProfile(ZOA_List<uint32_t>* inputs) {
    ZOA_DupCommand* profile = FindProfile(0);
    if (!profile || !ApplySearchOptions(profile)) return 0;
    if (!IsOptionPresent("batch")) {
        if (inputs->Count() && !ZUM_Command::CopyInputs(inputs, profile->GetInputs())) return 0;
        return RunSearch(profile) ? 1 : 0;
    }
    // In batch mode the copy can go the other way: without command-line inputs, the profile's
    // directories fill the list that the loop walks. That list has to be separate from the
    // profile's own, which is cleared on each pass.
    if (inputs->Count() == 0 && !ZUM_Command::CopyInputs(profile->GetInputs(), inputs)) return 0;
    for (auto* item = inputs->GetHead(); item; item = item->GetNext()) {
        profile->GetInputs()->Clear();
        profile->GetInputs()->SetNextItemId(0);
        if (!profile->AddInput(item->GetData(), item->GetName())) return 0;
        std::printf("Processing Directory: %s\n\n", item->GetName());
        // A failed or interrupted run ends the batch: with inputs A, B and C and a failure in B, C
        // is not started.
        if (!RunSearch(profile) || Interrupted()) return 0;
        if (item->GetNext()) ZOA_Sleep(1000);
    }
    return 1;
}

int ZOA_Norvale::ExecuteProfileNetwork() {
    ZOA_DupCommand* profile = FindProfile(1);
    if (!profile || !ApplySearchOptions(profile)) return 0;
    return SearchNetwork(profile);
}

int ZOA_Norvale::BatchExecute() {
    char dir[ZOA_MAX_PATH] = {};
    if (!m_options.GetField("batch_execute", dir, sizeof dir) || !*dir) {
        std::printf("Please, specify a directory with one or more XML duplicate files search commands.\n");
        return 0;
    }
    if (!ZOA_IsPathExists(dir)) {
        std::printf("The specified directory does not exist.\n");
        return 0;
    }
    ZOA_Directory listing;
    uint32_t error = 0;
    if (!listing.Parse(dir, "*.xml", ZOA_DIR_PARSE_FILES, &error)) {
        std::printf("Cannot parse (ERR:%" PRIu32 ") directory - %s\n", error, dir);
        return 0;
    }
    if (listing.GetFileList()->count == 0) {
        std::printf("No XML command files detected in the specified directory.\n");
        return 0;
    }
    // Names come in byte order; each file runs on its own, whatever the others did.
    for (const tagZOA_DIR_ITEM* f = listing.GetFileList()->first; f && !Interrupted(); f = f->next) {
        const std::string path = norv::JoinPath(dir, f->name);
        ExecuteXmlCommand(path.c_str(), &m_inputs);
    }
    // A 1 means that the directory was read and held XML files; the results of the single commands
    // are not passed on.
    return 1;
}

// The command lives only for this call, so settings from one XML file cannot carry over into the
// next. The import comes before ApplySearchOptions, since in the other order the file's values
// could replace those of the command line.
int ZOA_Norvale::ExecuteXmlCommand(const char* path, ZOA_List<uint32_t>* inputs) {
    auto command = std::make_unique<ZOA_DupCommand>(&m_userConfig);
    if (!command->IsValid() || !command->ImportXml(&m_config, path)) {
        std::printf("Invalid XML command file - %s\n", path);
        return 0;
    }
    if (!ApplySearchOptions(command.get())) return 0;
    if (inputs->Count() && !ZUM_Command::CopyInputs(inputs, command->GetInputs())) return 0;
    std::printf("Executing Command: %s\n\n", path);
    return RunSearch(command.get()) ? 1 : 0;
}

int ZOA_Norvale::ShowCommands() {
    ZOA_DupCommandList* list = m_userConfig.GetCommandList();
    if (list->Count() == 0) {
        std::printf("No commands defined in the product configuration.\n");
        return 1;
    }
    for (auto* item = list->GetHead(); item; item = item->GetNext()) {
        const ZOA_DupCommand* c = item->GetData();
        std::printf("%-4" PRIu32 " - %s\n", c->GetId(), c->GetName());
    }
    return 1;
}
