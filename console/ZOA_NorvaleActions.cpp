// The removal actions after a run: a preview of what the rules planned, or the actions themselves.
#include "console/ZOA_Norvale.h"

#include "engine/DupActionCheck.h"
#include "engine/ZOA_DupActionProc.h"
#include "model/ZOA_DupActionRecord.h"
#include "model/ZOA_DupReport.h"
#include "zoa/core/ZOA_MemPool1.h"
#include "zoa/text/ZOA_Text.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

std::string NorvaleActionPath(const ZUM_PathHash* paths, uint32_t dirId, const char* name) {
    char path[ZOA_MAX_PATH] = {};
    if (!paths->BuildFullName(dirId, name, path, sizeof path)) return name ? name : "";
    return path;
}

} // namespace

int ZOA_Norvale::PreviewActions() {
    ZOA_DupReport* report = m_engine.GetDupReport();
    ZOA_MemPool1 pool;
    tagZOA_DUP_ACTION_LIST list{};
    if (!pool.IsValid() || !pool.Init() || !report->BuildActionList(&pool, &list)) return 0;
    if (list.count == 0) {
        std::printf("\nNo duplicate files actions selected.\n");
        return 0;
    }
    std::printf("\nDuplicate Files Removal Actions Preview:\n\n");
    const ZUM_PathHash* paths = report->GetPathHash();
    for (const tagZOA_DUP_ACTION* a = list.head; a; a = a->next) {
        const std::string source = NorvaleActionPath(paths, a->dupDirId, a->dupName);
        char shortSource[ZOA_MAX_NAME] = {};
        ZOA_BuildShortName(source.c_str(), 80, shortSource, sizeof shortSource);
        std::string action;
        switch (a->actionType) {
        case 1:
            action = "Shortcut To: " + NorvaleActionPath(paths, a->orgDirId, a->orgName);
            break;
        case 2:
            action = "Delete Duplicate";
            break;
        case 3:
            action = std::string("Move To: ") + (a->actionValue ? a->actionValue : "");
            break;
        case 4:
            action = "Compress Duplicate";
            break;
        case 5:
            action = std::string("Compress and Move To: ") + (a->actionValue ? a->actionValue : "");
            break;
        case 6:
            action = "Hard Link To: " + NorvaleActionPath(paths, a->orgDirId, a->orgName);
            break;
        default:
            action = "Invalid action type (" + std::to_string(a->actionType) + ")";
            break;
        }
        // Actions the workers will refuse whatever the disk shows are previewed as such.
        const std::string original = NorvaleActionPath(paths, a->orgDirId, a->orgName);
        if (const char* refused = norv::DupActionRefusedOnPaths(source.c_str(), original.c_str()))
            action += std::string(": ") + refused;
        std::printf("%-48s - %s\n", shortSource, action.c_str());
    }
    return 1;
}

int ZOA_Norvale::ExecuteActions() {
    std::printf("\nRemoving Duplicate Files ...\n\n");
    auto proc = std::make_unique<ZOA_DupActionProc>(&m_config, &m_userConfig);
    const uint32_t workers = m_engine.GetDupCommand()->GetStreamCount();
    if (!proc->IsValid() || !proc->Init(m_engine.GetDupReport(), &m_options, workers ? workers : 1) ||
        !proc->StartProcess())
        return 0;
    DoProcess(proc.get());
    // What was done, and why anything was not, is shown whatever the end: an aborted run's fatal
    // error is in its process log.
    ShowResults(proc->GetResults());
    ZOA_ProcessLog* log = proc->GetProcessLog();
    if (log->GetErrorCount() > 0) ShowProcessErrors(log);
    std::printf("\n");
    // Actions that failed on some files are a failed request.
    return proc->GetProcessStatus() == ZOA_STATUS_COMPLETED ? 1 : 0;
}
