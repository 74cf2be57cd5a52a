/*
 * Sets up, starts, pauses and resets a duplicate search run, and renders its counters as text for
 * the user interface. Init copies the command, applies configuration and parameters over it,
 * checks the inputs, connects the queues and fills the free queue; StartProcess then starts the
 * search thread, and StartPipeline starts the workers and the scanner. Pausing works through one
 * gate event and leaves the run status alone. The group records live in a memory pool while other
 * members hold pointers into it, so each reset drops the pointers before it clears the pool. The
 * resets and Init touch data the search thread owns during a run, so they belong between runs.
 */
#include "engine/ZOA_DupManager.h"

#include "zoa/core/ZOA_Report.h"
#include "zoa/core/ZOA_System.h"
#include "zoa/files/SmbClient.h"
#include "zoa/files/ZOA_FileUtil.h"
#include "zoa/files/ZOA_SignatureType.h"
#include "zoa/text/ZOA_Format.h"
#include "zoa/text/ZOA_Text.h"
#include "zum/config/ZUM_ConfigUser.h"
#include "zum/logs/ZOA_CrashLog.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

struct DupStatusRow {
    const char* label;
    const char* icon;
};

// The position in this table is the row number, and GetStatusValue switches on the same numbers:
// row 3 is "Dup Sets" here and case 3 there. A row that is added or moved has to change in both
// places, along with ZOA_DUP_STATUS_ROWS.
constexpr DupStatusRow kDupStatusRows[ZOA_DUP_STATUS_ROWS] = {
    {"Total Dirs", "folder_16px.png"},     {"Total Files", "file_attr_16px.png"},
    {"Total Space", "hard_disk_16px.png"}, {"Dup Sets", "dup_files_16px.png"},
    {"Dup Files", "dup_files_16px.png"},   {"Disk Space", "norvwin_16px.png"},
    {"Process Time", "time_16px.png"},     {"Performance", "performance_16px.png"},
    {"Errors", "file_action_16px.png"},
};

// Called from the constructor's initializer list, where the user configuration may be null; the
// log then holds up to 1000 messages.
uint32_t dupManagerMaxLog(ZUM_ConfigUser* user) {
    return user ? user->GetMaxLogMessage() : 1000;
}

// The process-processor trampoline: the user data is the engine.
int dupManagerTaskFunc(uint32_t workerId, ZOA_FileTask* task, ZOA_Event* stop, void* engine) {
    // StartPipeline passes its this pointer as a ZOA_DupManager*, so the void* has to be cast back
    // to exactly that type. The class has several bases, and a cast to one of them could yield a
    // wrong address.
    return static_cast<ZOA_DupManager*>(engine)->ProcessTask(workerId, task, stop);
}

void dupManagerBatchFunc(uint32_t, ZOA_FileTask** tasks, uint32_t count, void* engine) {
    static_cast<ZOA_DupManager*>(engine)->ReadAhead(tasks, count);
}

} // namespace

// Each counter is stored on its own, so a thread polling during the reset can see some counters
// already at 0 and others still at their old value.
void ZOA_DupManager::RunCounters::Clear() {
    totalDirs = 0;
    totalFiles = 0;
    totalSpace = 0;
    dupSets = 0;
    dupFiles = 0;
    diskSpace = 0;
    processTimeMs = 0;
    filesPerSec = 0;
}

// The scanner is given the address of m_processLog, which works because the log is declared before
// the scanner and so is built first and destroyed last. If the pool cannot be made, the
// constructor returns before m_valid is set, and Init then refuses every command.
ZOA_DupManager::ZOA_DupManager(ZUM_Config* config, ZUM_ConfigUser* userConfig, ZOA_ConfigObj* params)
    : m_config(config), m_userConfig(userConfig), m_params(params), m_command(userConfig),
      m_processLog(dupManagerMaxLog(userConfig)), m_scanner(userConfig, &m_processLog),
      m_report(config, userConfig, params) {
    m_pool.reset(new (std::nothrow) ZOA_MemPool1());
    if (!m_pool || !m_pool->IsValid()) {
        m_pool.reset();
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Unable to create memory pool");
        return;
    }
    m_valid = 1;
}

ZOA_DupManager::~ZOA_DupManager() {
    // Threads held in a share call are cut loose first, or the join below waits on the host.
    if (m_status.load() == ZOA_STATUS_RUNNING) norv::SmbClient::CancelRun(m_shareRun);
    Unlock("ZOA_DupManager::~ZOA_DupManager");
    // The workers were started with this gate. It is opened before they are stopped, so that a
    // paused one can run on and notice the stop.
    m_runGate.Set();
    m_scanner.StopAll();
    m_processor.StopAll();
    // Only now, with the threads stopped, may the tasks be freed: the queues and the workers hold
    // plain pointers to them.
    ClearQueues();
    ReleaseTasks();
    m_sharedSizes = {};
    m_index.Clear();
    norv::SmbClient::EndRun(m_shareRun);
}

// ---------------------------------------------------------------------------- status

void ZOA_DupManager::SetStatusText(const char* text) {
    std::lock_guard<std::mutex> lock(m_statusLock);
    m_statusText = text;
}

// The text is copied under the lock because SetStatusText may replace the string at any moment.
// The buffer belongs to the calling thread and is shared by all engines that thread asks, so a
// call on a second engine overwrites the text returned by the first.
const char* ZOA_DupManager::GetStatusString() {
    thread_local std::string copy;
    std::lock_guard<std::mutex> lock(m_statusLock);
    copy = m_statusText;
    return copy.c_str();
}

int ZOA_DupManager::UpdateStatusString() {
    char space[ZOA_MAX_NAME];
    char text[ZOA_MAX_NAME];
    std::snprintf(text, sizeof text, "Files: %ld, Duplicates: %ld, %s", static_cast<long>(GetTotalFiles()),
                  static_cast<long>(GetDupFiles()), ZOA_FormatSize(GetDiskSpace(), space, sizeof space));
    SetStatusText(text);
    return 1;
}

int ZOA_DupManager::BuildProgressString(char* buffer, uint32_t size) {
    if (!buffer || size == 0) return 0;
    char space[ZOA_MAX_NAME];
    const uint32_t files = GetDupFiles();
    // Only a count of exactly 1 drops the plural: 0 gives "0 Files", 1 gives "1 File".
    std::snprintf(buffer, size, "Duplicates: %ld File%s, %s", static_cast<long>(files), files == 1 ? "" : "s",
                  ZOA_FormatSize(GetDiskSpace(), space, sizeof space));
    return 1;
}

int ZOA_DupManager::TakeReportCounters() {
    // During a run the report belongs to the search thread, which may be changing it, so nothing
    // is read from it then. The counters for directories, files and total space are left as they
    // are, since removing sets does not change what was scanned.
    if (m_status.load() == ZOA_STATUS_RUNNING) return 0;
    m_counters.dupSets.store(m_report.GetDupSets());
    m_counters.dupFiles.store(m_report.GetDupFiles());
    m_counters.diskSpace.store(m_report.GetDiskSpace());
    return 1;
}

// Supplies the label and a starting value of "0"; the live figure comes from GetStatusValue.
// Either pointer may be null, but a buffer that is given must hold ZUM_PROC_STATUS_TEXT bytes.
// With 9 rows, row 9 is the first to get "NA" and a return of 0.
int ZOA_DupManager::GetStatusInfo(uint32_t row, char* label, char* value) {
    if (row >= ZOA_DUP_STATUS_ROWS) {
        if (label) norv::CopyText(label, ZUM_PROC_STATUS_TEXT, "NA");
        if (value) norv::CopyText(value, ZUM_PROC_STATUS_TEXT, "NA");
        return 0;
    }
    if (label) norv::CopyText(label, ZUM_PROC_STATUS_TEXT, kDupStatusRows[row].label);
    if (value) norv::CopyText(value, ZUM_PROC_STATUS_TEXT, "0");
    return 1;
}

int ZOA_DupManager::GetStatusValue(uint32_t row, char* value) {
    if (!value) return 0;
    // The case numbers follow the order of kDupStatusRows. Row 8 is the only one taken from the
    // process log instead of the run counters.
    switch (row) {
    case 0:
        std::snprintf(value, ZUM_PROC_STATUS_TEXT, "%lu", static_cast<unsigned long>(GetTotalDirs()));
        break;
    case 1:
        std::snprintf(value, ZUM_PROC_STATUS_TEXT, "%lu", static_cast<unsigned long>(GetTotalFiles()));
        break;
    case 2:
        ZOA_FormatSize(GetTotalSpace(), value, ZUM_PROC_STATUS_TEXT);
        break;
    case 3:
        std::snprintf(value, ZUM_PROC_STATUS_TEXT, "%lu", static_cast<unsigned long>(GetDupSets()));
        break;
    case 4:
        std::snprintf(value, ZUM_PROC_STATUS_TEXT, "%lu", static_cast<unsigned long>(GetDupFiles()));
        break;
    case 5:
        ZOA_FormatSize(GetDiskSpace(), value, ZUM_PROC_STATUS_TEXT);
        break;
    case 6:
        ZOA_FormatTime(GetProcessTime(), value, ZUM_PROC_STATUS_TEXT);
        break;
    case 7:
        norv::CopyText(value, ZUM_PROC_STATUS_TEXT,
                       (norv::FormatFixed(GetFilesPerSec(), 0) + " Files/Sec").c_str());
        break;
    case 8:
        std::snprintf(value, ZUM_PROC_STATUS_TEXT, "%lu",
                      static_cast<unsigned long>(m_processLog.GetErrorCount()));
        break;
    default:
        norv::CopyText(value, ZUM_PROC_STATUS_TEXT, "NA");
        return 0;
    }
    return 1;
}

const char* ZOA_DupManager::GetStatusIcon(uint32_t row) {
    return row < ZOA_DUP_STATUS_ROWS ? kDupStatusRows[row].icon : "ask_16px.png";
}

// ---------------------------------------------------------------------------- signature types

int ZOA_DupManager::SetSignatureType(uint32_t type) {
    // Type and length are replaced together, so that the signature length always fits the type. An
    // unknown type is reported and leaves both at their earlier values.
    const norv::SignatureTypeInfo* info = norv::FindSignatureType(type);
    if (!info) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Invalid signature type - %ld", static_cast<long>(type));
        return 0;
    }
    m_signatureType = info->id;
    m_signatureLength = info->length;
    return 1;
}

// Does not report an unknown name itself; Init does that and quotes the name as it was given.
int ZOA_DupManager::SetSignatureTypeName(const char* name) {
    const norv::SignatureTypeInfo* info = norv::FindSignatureTypeByName(name);
    if (!info) return 0;
    m_signatureType = info->id;
    m_signatureLength = info->length;
    return 1;
}

// ---------------------------------------------------------------------------- resets

int ZOA_DupManager::ResetAll() {
    // Resets the state and results of a run but not the group tree, the path table or the tasks,
    // which are ClearWorkingData's part. m_rules stays null until Init points it at the rules of
    // the engine's own command.
    m_status.store(ZOA_STATUS_IDLE);
    SetStatusText("Idle");
    m_stopping.store(0);
    m_setsBuilt.store(0);
    m_canceled.store(0);
    m_aborted.store(0);
    m_abortCode.store(ZOA_NO_ID);
    m_counters.Clear();
    ClearStages();
    m_progress.Begin();
    m_submittedTasks = 0;
    m_completedTasks = 0;
    m_skippedFiles.store(0);
    m_rules = nullptr;
    m_showUsers = 0;
    m_processLog.Clear();
    m_report.ClearAll();
    return 1;
}

int ZOA_DupManager::ClearWorkingData() {
    ReleaseTasks();
    // The size records live in the pool: only the list of shared ones goes.
    m_sharedSizes = {};
    m_index.Clear();
    m_paths.ClearAll();
    // The remembered directory is tied to an id from the path table just cleared. If it were kept,
    // a new directory given the same id in the next run would be taken for the old one.
    m_lastDirId = ZOA_NO_ID;
    m_lastDir.clear();
    m_ownerNames.clear();
    // The pool comes after the shared list and the index, because both hold pointers to records
    // inside it.
    if (m_pool) m_pool->ClearAll();
    m_scanner.ClearAll();
    return 1;
}

int ZOA_DupManager::ClearAll() {
    ClearWorkingData();
    return ResetAll();
}

// ---------------------------------------------------------------------------- tasks

int ZOA_DupManager::AllocTasks() {
    // Tasks of an earlier run are dropped first, so repeated calls leave one set with ids 0 to
    // 255. If anything fails, all tasks made so far are released, and no partly filled pool
    // remains.
    ReleaseTasks();
    for (uint32_t id = 0; id < ZOA_DUP_TASK_COUNT; ++id) {
        std::unique_ptr<ZOA_FileTask> task(new (std::nothrow) ZOA_FileTask(ZOA_TASK_SCAN));
        if (!task || !task->IsValid()) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot alloc ZOA_FileTask");
            task.reset();
            ReleaseTasks();
            return 0;
        }
        task->SetId(id);
        task->SetSessionId(m_sessionId);
        // The queue gets the plain pointer while the local unique_ptr still owns the task;
        // ownership moves to m_tasks only after the push has worked. If the push fails, the local
        // pointer frees this task and ReleaseTasks the earlier ones.
        if (!m_freeQueue.Push(task.get())) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot alloc ZOA_FileTask");
            ReleaseTasks();
            return 0;
        }
        m_tasks.push_back(std::move(task));
    }
    return 1;
}

// The queues are emptied; the tasks are freed here only, whichever queue held them.
void ZOA_DupManager::ReleaseTasks() {
    // The queues are emptied before m_tasks frees the objects, so that no queue is left with a
    // pointer to a freed task.
    m_freeQueue.Clear();
    m_processQueue.Clear();
    m_outputQueue.Clear();
    m_toProcess.clear();
    m_toFree.clear();
    m_tasks.clear();
}

// Pending tasks belong to their queue and are deleted here. File tasks are only forgotten, since
// m_tasks still owns them.
void ZOA_DupManager::ClearQueues() {
    ZOA_DupPendingTask* pending = nullptr;
    while (m_pendingTasks.Pop(&pending))
        delete pending;
    m_processQueue.Clear();
    m_toProcess.clear();
    m_toFree.clear();
}

// ---------------------------------------------------------------------------- Init

int ZOA_DupManager::InitParamsInput() {
    ZOA_List<uint32_t>* inputs = m_command.GetInputs();
    for (ZOA_ListItem<uint32_t>& item : *inputs) {
        const char* path = item.GetName() ? item.GetName() : "";
        // Environment variables are expanded into the engine's copy of the command, so the
        // scanner, the checks below and later log lines all use the expanded path.
        if (std::strchr(path, '%')) {
            char expanded[ZOA_MAX_PATH];
            if (ZOA_ExpandEnvStrings(path, expanded, sizeof expanded) > 1) {
                item.SetName(expanded);
                // path pointed into the name that SetName has just replaced, so it has to be
                // fetched again.
                path = item.GetName() ? item.GetName() : "";
            }
        }
        if (norv::SmbClient::IsSharePath(path)) {
            if (!CheckShareInput(path)) return 0;
            continue;
        }
        // Only inputs marked as directories are tested here. The first missing one ends the set-up
        // before any input reaches the scanner, so a search never runs over just part of what was
        // asked for.
        if (item.GetData() == ZUM_INPUT_DIRECTORY && !ZOA_IsPathExists(path)) {
            char shortName[ZOA_MAX_NAME];
            m_processLog.AddError(ZOA_BuildShortName(path, 250, shortName, sizeof shortName), "%s",
                                  "Directory Does Not Exist");
            ZOA_REPORT(ZOA_LEVEL_ERROR, "Directory does not exist - %s", path);
            return 0;
        }
    }
    return m_scanner.AddInputs(inputs);
}

int ZOA_DupManager::CheckShareInput(const char* path) {
    norv::FileStat st;
    int code = norv::SmbClient::Stat(path, &st);
    // From here on the error code is turned into a reason the user can act on. The log line
    // carries a name shortened to 250 characters, the error report the full path.
    if (code == 0) return 1;
    std::string why;
    if (code == EHOSTDOWN) {
        why = "Host Not Reachable (" + norv::SmbClient::DownReason(path) + ")";
    } else if (code == EACCES || code == EPERM) {
        why = norv::SmbClient::HasAccount(path)
                  ? "Logon Refused (the share's account was not accepted)"
                  : "No Account Given (save one for the share in the user configuration, or search from a "
                    "terminal to be asked for it)";
    } else if (code == ENOENT) {
        const std::string share = norv::SmbClient::ShareOf(path);
        norv::FileStat root;
        // ENOENT alone does not tell a missing directory from a missing share, so the share's root
        // is tried as well. If the root answers, only the directory is missing. If the input is
        // itself the root, a second call would tell nothing new and the share is named at once.
        why = share != norv::SmbClient::ToUrl(path) && norv::SmbClient::Stat(share.c_str(), &root) == 0
                  ? "Directory Does Not Exist"
                  : "Share Not Found";
    } else if (code == EINVAL) {
        why = "Host Not Reachable (the host name is not known)";
    } else {
        char text[ZOA_MAX_NAME];
        ZOA_GetErrorDescr(static_cast<uint32_t>(code), text, sizeof text);
        why = std::string("Cannot Read Directory (") + text + ")";
    }
    char shortName[ZOA_MAX_NAME];
    m_processLog.AddError(ZOA_BuildShortName(path, 250, shortName, sizeof shortName), "%s", why.c_str());
    ZOA_REPORT(ZOA_LEVEL_ERROR, "%s - %s", why.c_str(), path);
    return 0;
}

uint32_t ZOA_DupManager::ReportLostHosts() {
    uint32_t count = 0;
    for (const norv::SmbClient::DownHost& host : norv::SmbClient::DownHosts(m_shareRun)) {
        std::string inputs;
        for (ZOA_ListItem<uint32_t>& item : *m_command.GetInputs()) {
            const char* path = item.GetName() ? item.GetName() : "";
            // Inputs are matched by host, so two inputs on one lost host give a single line naming
            // both, separated by "; ", and count as 1.
            if (norv::SmbClient::HostOf(path) != host.host) continue;
            if (!inputs.empty()) inputs += "; ";
            inputs += path;
        }
        // A host that no input names (one listed for its shares) left nothing of this run out.
        if (inputs.empty()) continue;
        ++count;
        char shortName[ZOA_MAX_NAME];
        m_processLog.AddError(ZOA_BuildShortName(inputs.c_str(), 250, shortName, sizeof shortName),
                              "Host %s Lost (%s), %" PRIu32 " Files and Directories Not Reached",
                              host.host.c_str(), host.reason.c_str(), host.unreached);
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Host %s lost (%s), %" PRIu32 " files and directories not reached - %s",
                   host.host.c_str(), host.reason.c_str(), host.unreached, inputs.c_str());
    }
    return count;
}

int ZOA_DupManager::InitExcludeDirs() {
    ZOA_ExcludeDirs* excludes = m_scanner.GetExcludeDirs();
    ZOA_Field* field = nullptr;
    // An "exclude_dir" parameter replaces the command's list as a whole and is not merged with it.
    // Even if every directory it names is skipped below, the command's list is not used.
    if (!m_params || !m_params->GetFieldByName("exclude_dir", &field) || !field)
        return excludes->SetExcludeDirs(m_command.GetExcludeDirs());
    char text[ZOA_MAX_PATH] = {};
    m_params->GetField("exclude_dir", text, sizeof text);
    size_t position = 0;
    char token[ZOA_MAX_NAME];
    while (ZOA_GetToken1(text, &position, token, sizeof token)) {
        // Empty entries and directories that do not exist are passed over, not treated as errors:
        // there is nothing in them to exclude.
        if (!*token || !ZOA_IsPathExists(token)) continue;
        if (!excludes->AddExcludeDir(token)) return 0;
    }
    return 1;
}

// The order matters: the command's values come first, the user configuration fills in what the
// command left empty, and the parameters override both. Inputs, excludes and rules are checked
// after that, on the final values. Any failure returns 0, and StartProcess should be called only
// after a 1.
int ZOA_DupManager::Init(ZOA_DupCommand* command) {
    if (!m_valid || !command) return 0;
    ResetAll();
    // Share hosts that went down in an earlier run are tried again in this one. The checks of the
    // inputs below are calls of this run.
    norv::SmbClient::EndRun(m_shareRun);
    m_shareRun = norv::SmbClient::BeginRun();
    const norv::SmbClient::RunBinding binding(m_shareRun);
    if (m_userConfig && m_userConfig->GetAdvancedOption("Request Admin Scanning Permissions")) {
        uint32_t error = 0;
        ZOA_EnableBackupPermissions(1, &error);
    }
    m_scanner.SetParams(m_params);
    if (!m_command.SetContent(command)) return 0;
    // These are starting values; "max_dup_set" and "mtq2_min_length" among the parameters can
    // replace them further down.
    m_maxDupSet = m_command.GetMaxDupFileSet();
    m_rules = m_command.GetSearchRules();
    m_crcThreshold = ZOA_DUP_CRC_MIN_SIZE;
    m_scanner.ClearAll();
    SetSignatureType(m_command.GetSignatureType());
    m_scanner.SetDirScanMode(m_command.GetDirScanMode());
    m_scanner.SetDirScanThreads(m_command.GetDirScanThreads());
    m_canceled.store(0);
    m_showUsers = m_command.GetShowUsers();
    m_blockDelay = m_command.GetBlockDelay();

    if (m_userConfig) {
        // The user's general rules apply only when the command has none of its own. They are
        // copied into the engine's command, which m_rules already points to, so the caller's
        // command stays unchanged.
        if (m_command.GetSearchRules()->GetRuleCount() == 0 && m_userConfig->GetRules()->GetRuleCount() > 0)
            m_command.GetSearchRules()->SetContent(m_userConfig->GetRules());
        ZOA_ConfigObj* global = m_userConfig->GetExcludeDirs();
        // This has to happen before InitExcludeDirs, which hands the command's list to the
        // scanner. Only the directory names carry over; the values stay empty.
        if (m_command.GetExcludeDirs()->GetFieldCount() == 0 && global->GetFieldCount() > 0) {
            for (ZOA_Field* f = global->GetHead(); f; f = f->GetNext())
                m_command.GetExcludeDirs()->AddField(f->GetName(), "");
        }
    }

    if (m_command.GetInputs()->Count() == 0) {
        char shortName[ZOA_MAX_NAME];
        ZOA_REPORT(ZOA_LEVEL_ERROR, "%s - cannot start command, no input directories specified.",
                   ZOA_BuildShortName(m_command.GetName(), 40, shortName, sizeof shortName));
        return 0;
    }

    m_report.ClearAll();
    m_report.SetMaxDisplaySet(m_command.GetMaxDisplaySet());
    m_report.GetUserList()->AddUser(ZOA_UNKNOWN_USER);
    if (!m_pool->Init()) return 0;

    if (m_params) {
        uint32_t value = 0;
        // A limit of 0 is raised to 1, here and again below for a 0 that came from the command.
        if (m_params->GetField("max_dup_set", &value)) m_maxDupSet = value ? value : 1;
        if (m_params->GetField("mtq2_min_length", &value)) m_crcThreshold = value;
        if (m_params->GetField("l", &value)) m_readLength = value;
        char name[ZOA_MAX_NAME] = {};
        if (m_params->GetField("signature_type", name, sizeof name) && !SetSignatureTypeName(name)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "Invalid signature type - %s", name);
            return 0;
        }
    }
    if (m_maxDupSet == 0) m_maxDupSet = 1;

    if (!InitParamsInput()) return 0;
    if (!InitExcludeDirs()) return 0;
    // A rule that cannot work (an invalid pattern) would make the search find nothing, silently.
    if (!m_rules->Init(m_config, m_userConfig, m_params)) return 0;

    m_processor.SetWorkerCount(m_command.GetStreamCount());
    m_scanner.SetCommand(&m_command);
    // Scanner and workers deliver into the same output queue, so the search thread has a single
    // place to take tasks from, whichever stage they come from.
    m_scanner.SetInputQueue(&m_freeQueue);
    m_scanner.SetOutputQueue(&m_outputQueue);
    m_processor.SetInputQueue(&m_processQueue);
    m_processor.SetOutputQueue(&m_outputQueue);

    // Comes last, because it puts the tasks into the free queue the scanner draws from, and no
    // later step can fail and leave them behind.
    if (!AllocTasks()) return 0;
    ++m_sessionId;
    return 1;
}

// ---------------------------------------------------------------------------- start, pause

int ZOA_DupManager::StartProcess() {
    // A previous run may have ended while paused; with the gate still closed, the new one would
    // stand still from the start.
    m_runGate.Set();
    // Set before the thread exists. A very short run could otherwise store its final status first
    // and then have it overwritten with "running".
    m_status.store(ZOA_STATUS_RUNNING);
    SetStatusText("Scanning In Progress, Please Wait ...");
    if (m_userConfig)
        m_userConfig->GetCrashLog()->AddMessage(1, "%-20s %s",
                                                "--- Start Operation:", "Duplicate Files Search");
    uint32_t error = 0;
    if (!Lock(&error)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupManager::StartProcess: cannot start process thread (ERR:%lu)",
                   static_cast<unsigned long>(error));
        // The text goes in before the status, so a poller that sees the error status also finds
        // the matching text.
        SetStatusText("Error");
        m_status.store(ZOA_STATUS_ERROR);
        return 0;
    }
    return 1;
}

// The status stays "running" during a pause, so TakeReportCounters still refuses. Threads stop
// only when they next wait on the gate, which means work already begun is finished first.
int ZOA_DupManager::Pause() {
    m_runGate.Reset();
    SetStatusText("Paused, Press 'Continue' To Resume ...");
    return 1;
}

int ZOA_DupManager::Continue() {
    m_runGate.Set();
    SetStatusText("Scanning In Progress, Please Wait ...");
    return 1;
}

int ZOA_DupManager::StartPipeline() {
    // Set before the workers start, so that they have the read-ahead function from their first
    // task on.
    m_processor.SetBatchFunction(&dupManagerBatchFunc);
    // The workers start before the scanner, so files are taken up as soon as they are found; if
    // they cannot start, the scanner is not started either. The this pointer passed here is the
    // engine argument the two trampolines cast back.
    if (!m_processor.StartProcess(&m_runGate, &dupManagerTaskFunc, this)) return 0;
    return m_scanner.StartProcess();
}
