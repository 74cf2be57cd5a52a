/*
 * Gathers the hits of a search into a report and stores, loads and copies that report. During the
 * search AddResult turns each hit into a pool record that names its directory and owner by id in
 * the path and user tables. Afterwards UpdateResults takes the figures from the pool, passes them
 * back to the command and builds the list of result lines. Because the records hold only ids, the
 * pool and both tables must be cleared, stored and loaded together.
 */
#include "zum/search/ZOA_SearchReport.h"

#include "zoa/core/ZOA_Report.h"
#include "zoa/core/ZOA_System.h"
#include "zoa/text/ZOA_Format.h"
#include "zoa/text/ZOA_Time.h"
#include "zum/search/ZOA_SearchCommand.h"
#include "zum/tasks/ZOA_FileTask.h"

#include <cstring>
#include <new>
#include <string>

namespace {

// The directory part of a task's file: its directory text, or its full path up to the last '/'.
std::string searchReportTaskDir(const ZOA_FileTask* task) {
    // The task's own directory text wins. Otherwise "/a/b.txt" gives "/a", "/b.txt" gives "/", and
    // "b.txt" gives an empty text, which AddResult refuses.
    const char* dir = task->GetDirName();
    if (dir && *dir) return dir;
    const std::string full = task->GetFullPath() ? task->GetFullPath() : "";
    const size_t slash = full.rfind('/');
    if (slash == std::string::npos) return "";
    return slash == 0 ? "/" : full.substr(0, slash);
}

} // namespace

// Allocation of the pool does not throw; without memory the report is marked invalid, and the
// methods that need the pool test for null.
ZOA_SearchReport::ZOA_SearchReport(ZUM_Config* config, ZUM_ConfigUser* userConfig, ZOA_ConfigObj* params)
    : m_config(config), m_userConfig(userConfig), m_params(params),
      m_filePool(new (std::nothrow) ZOA_SearchFilePool()) {
    SetReportTitle(ZOA_SEARCH_REPORT_TITLE);
    SetVersion(ZOA_SEARCH_REPORT_VERSION);
    m_valid = m_filePool ? 1 : 0;
}

ZOA_SearchReport::~ZOA_SearchReport() = default;

// Header texts such as the title, date and comment are not reset here, so a reader that needs them
// empty must do that itself.
int ZOA_SearchReport::ClearAll() {
    if (m_filePool) m_filePool->ClearAll();
    m_paths.ClearAll();
    m_users.ClearAll();
    m_inputs.Clear();
    m_results.Clear();
    m_totalDirs = m_totalFiles = m_resultDirs = m_resultFiles = m_resultCount = 0;
    m_totalSpace = m_resultSpace = 0;
    m_processTime = 0;
    m_filesPerSec = 0;
    m_searchFlags = 0;
    m_maxDisplayResults = 0;
    m_saved = m_loaded = m_showUsers = 0;
    return 1;
}

// Checks the limits, resolves directory and owner to ids, fills the record and hands it to the
// pool. A null command means no maximum from the command and no rule text or matched data; a null
// result leaves the rule id unset.
int ZOA_SearchReport::AddResult(ZOA_SearchCommand* command, ZOA_FileTask* task, const char* ownerName,
                                const ZOA_SEARCH_RESULT* result, uint32_t* error) {
    auto fail = [error](uint32_t code) {
        if (error) *error = code;
        return 0;
    };
    if (!m_filePool || !task || !task->GetFileName() || !*task->GetFileName())
        return fail(ZOA_ERR_SEARCH_RESULT_FAILED);
    const uint32_t held = m_filePool->GetResultCount();
    // A maximum of 0 means no limit from the command, though the pool's capacity still applies.
    // With a maximum of 100000, the hit arriving when 99999 are held is taken and the next one is
    // refused.
    const uint32_t most = command ? command->GetMaxSearchResults() : 0;
    if (most != 0 && held >= most) return fail(ZOA_ERR_SEARCH_MAX_RESULTS);
    // Refused before anything is interned, so that a full report gains no path or owner.
    if (held >= m_filePool->GetCapacity()) return fail(ZOA_ERR_SEARCH_POOL_FULL);

    ZOA_SEARCH_FILE file;
    const std::string dir = searchReportTaskDir(task);
    // An empty directory is never looked up in the path table; it becomes ZOA_NO_ID and is refused
    // just below.
    file.dirId = dir.empty() ? ZOA_NO_ID : m_paths.GetPathId(dir.c_str());
    ZOA_UserInfo* owner = nullptr;
    // A hit without an owner name is booked under ZOA_UNKNOWN_USER, so that every record has an
    // owner id that can be found again when the report is loaded.
    if (file.dirId == ZOA_NO_ID ||
        !m_users.AddUser(ownerName && *ownerName ? ownerName : ZOA_UNKNOWN_USER, &owner) || !owner)
        return fail(ZOA_ERR_SEARCH_RESULT_FAILED);
    file.userId = owner->GetUserId();
    file.attributes = task->GetAttributes();
    file.size = task->GetSize();
    const tagZOA_FILE_DATE* date = task->GetFileDate();
    file.creationTime = date->creationTime;
    file.modificationTime = date->modificationTime;
    file.accessTime = date->accessTime;
    // Copying the texts can run out of memory; the exception is turned into an error code here
    // instead of leaving the method.
    try {
        file.name = task->GetFileName();
        if (result) {
            file.ruleId = result->ruleId;
            // strnlen stops at the end of the field, so a text that fills it completely needs no
            // terminator.
            if (command && command->GetShowMatchingRule())
                file.ruleDescriptor.assign(result->ruleDescriptor,
                                           strnlen(result->ruleDescriptor, sizeof result->ruleDescriptor));
            if (command && command->GetShowMatchingData()) {
                file.data.assign(result->data, strnlen(result->data, sizeof result->data));
                // The offset is kept only together with the matched data; otherwise it stays 0 and
                // Serialize in the pool omits it.
                file.offset = result->offset;
            }
        }
    } catch (const std::bad_alloc&) {
        return fail(ZOA_ERR_SEARCH_RESULT_FAILED);
    }
    // Taken beforehand because the record is moved into the pool and should not be read after
    // that.
    const uint64_t size = file.size;
    uint32_t code = 0;
    if (!m_filePool->AddFile(std::move(file), &code)) return fail(code);
    // Counted only once the pool has accepted the file, so a refused hit does not add to the
    // owner's figures.
    owner->AddFile(size);
    return 1;
}

// Meant to follow the last AddResult: directory, file and space results are read from the pool at
// this moment, and later hits would not be in them. The scan totals come from the caller, since
// the pool knows only the hits.
int ZOA_SearchReport::UpdateResults(ZOA_SearchCommand* command, uint32_t totalDirs, uint32_t totalFiles,
                                    uint64_t totalSpace, uint64_t processTime, double filesPerSec) {
    if (!command) return 0;
    m_absTime = ZOA_GetAbsTime();
    ZOA_GetDateString(m_date, sizeof m_date);
    ZOA_GetTimeString(m_time, sizeof m_time);
    SetCommandName(command->GetName());
    SetLabel(command->GetName());
    SetReportTitle(*command->GetReportTitle() ? command->GetReportTitle() : ZOA_SEARCH_REPORT_TITLE);
    if (*command->GetHostName())
        SetHostName(command->GetHostName());
    else
        ZOA_GetHostName(m_hostName, sizeof m_hostName);
    ZOA_GetUserName(m_userName, sizeof m_userName);
    if (!ZUM_Command::CopyInputs(command->GetInputs(), &m_inputs)) return 0;
    ZUM_Command::BuildInputDescription(&m_inputs, 128, m_inputDescription, sizeof m_inputDescription);
    // A signature that can't be built does not fail the report; it is blanked so that no partial
    // text remains.
    if (!ZUM_Command::BuildInputSignature(&m_inputs, m_inputSignature, sizeof m_inputSignature))
        m_inputSignature[0] = '\0';
    m_totalDirs = totalDirs;
    m_totalFiles = totalFiles;
    m_totalSpace = totalSpace;
    // The pool has one record per hit, so files and results are the same number here.
    m_resultFiles = m_resultCount = m_filePool ? m_filePool->GetResultCount() : 0;
    m_resultDirs = m_filePool ? m_filePool->GetResultDirs() : 0;
    m_resultSpace = m_filePool ? m_filePool->GetResultSpace() : 0;
    m_processTime = processTime;
    m_filesPerSec = filesPerSec;
    m_searchFlags = command->GetSearchFlags();
    m_maxDisplayResults = command->GetMaxDisplayResults();
    m_showUsers = command->GetShowUserNames();

    // The command gets the same figures, which is how its own stored form comes to describe its
    // last search.
    command->SetLastSearchDate(m_date);
    command->SetLastSearchTime(m_time);
    command->SetTotalDirs(totalDirs);
    command->SetTotalFiles(totalFiles);
    command->SetTotalSpace(totalSpace);
    command->SetResultDirs(m_resultDirs);
    command->SetResultCount(m_resultCount);
    command->SetResultSpace(m_resultSpace);
    return UpdateResults();
}

int ZOA_SearchReport::UpdateResults() {
    // Emptied first so that repeated calls rebuild the list rather than append a second set of
    // lines.
    m_results.Clear();
    // Scratch space shared by the formatting calls below; each one overwrites the text of the one
    // before.
    char text[ZOA_MAX_NAME];
    m_results.AddField("Date", m_date);
    m_results.AddField("Time", m_time);
    m_results.AddField("Total Dirs", m_totalDirs, 1);
    m_results.AddField("Total Files", m_totalFiles, 1);
    m_results.AddField("Total Space", ZOA_FormatSize(m_totalSpace, text, sizeof text), 1);
    m_results.AddField("Result Dirs", m_resultDirs, 1);
    m_results.AddField("Result Files", m_resultFiles, 1);
    m_results.AddField("Result Space", ZOA_FormatSize(m_resultSpace, text, sizeof text), 1);
    m_results.AddField("Performance", (norv::FormatFixed(m_filesPerSec, 0) + " Files/Sec").c_str(), 1);
    m_results.AddField("Process Time", ZOA_FormatTime(m_processTime, text, sizeof text), 1);
    m_results.AddField("Command Name", m_commandName);
    m_results.AddField("Host Name", m_hostName);
    m_results.AddField("User Name", m_userName);
    m_results.AddField("Input Dirs", ZOA_BuildShortName(m_inputDescription, 28, text, sizeof text));
    return 1;
}

int ZOA_SearchReport::Serialize(ZOA_ConfigObj* obj) const {
    if (!obj || !m_filePool || !ZOA_SearchReportInfo::Serialize(obj)) return 0;
    if (!obj->AddField("Version", m_version) || !obj->AddField("Comment", m_comment) ||
        !obj->AddField("ProcessTime", m_processTime) || !obj->AddField("FilesPerSec", m_filesPerSec) ||
        !obj->AddField("SearchFlags", m_searchFlags) ||
        !obj->AddField("MaxDisplayResults", m_maxDisplayResults) ||
        !obj->AddField("ShowUsers", int32_t(m_showUsers)))
        return 0;
    if (!ZUM_Command::SerializeInputs(obj, &m_inputs)) return 0;
    // Each child is created only if the one before it exists, so a non-null files proves that all
    // three are there.
    ZOA_ConfigObj* paths = obj->AddConfigObj("PathList");
    ZOA_ConfigObj* users = paths ? obj->AddConfigObj("UserList") : nullptr;
    ZOA_ConfigObj* files = users ? obj->AddConfigObj("FilePool") : nullptr;
    return files && m_paths.Serialize(paths) && m_users.Serialize(users) && m_filePool->Serialize(files) ? 1
                                                                                                         : 0;
}

// The reason is set before each step, so on a return of 0 it names the step that failed. Keep each
// text in front of its step when moving code. Members may be half filled on failure; Deserialize
// clears them.
int ZOA_SearchReport::ReadStored(ZOA_ConfigObj* obj, const char** why) {
    *why = "no report object";
    if (!obj || !m_filePool) return 0;
    char version[ZOA_SHORT_TEXT] = {};
    // A report without a version is accepted, while a different version is refused before any
    // member is changed.
    if (obj->GetField("Version", version, sizeof version) &&
        std::strcmp(version, ZOA_SEARCH_REPORT_VERSION) != 0) {
        *why = "unknown report version";
        return 0;
    }
    *why = "invalid report header";
    if (!ZOA_SearchReportInfo::Deserialize(obj)) return 0;
    SetVersion(ZOA_SEARCH_REPORT_VERSION);
    // ClearAll leaves the comment alone, so without this line a stored report with no comment
    // could keep the previous one.
    norv::CopyText(m_comment, "");
    obj->GetField("Comment", m_comment, sizeof m_comment);
    obj->GetField("ProcessTime", &m_processTime);
    obj->GetField("FilesPerSec", &m_filesPerSec);
    obj->GetField("SearchFlags", &m_searchFlags);
    obj->GetField("MaxDisplayResults", &m_maxDisplayResults);
    obj->GetField("ShowUsers", &m_showUsers);
    *why = "invalid input list";
    if (!ZUM_Command::DeserializeInputs(obj, &m_inputs)) return 0;
    ZOA_ConfigObj* paths = nullptr;
    ZOA_ConfigObj* users = nullptr;
    ZOA_ConfigObj* files = nullptr;
    *why = "invalid path list";
    // A missing table is not an error by itself, but it stays empty, so any file in the pool then
    // fails the id check below.
    if (obj->GetField("PathList", &paths) && !m_paths.Deserialize(paths)) return 0;
    *why = "invalid user list";
    if (obj->GetField("UserList", &users) && !m_users.Deserialize(users)) return 0;
    *why = "invalid file pool";
    if (obj->GetField("FilePool", &files) && !m_filePool->Deserialize(files)) return 0;
    *why = "a file names an unknown directory or owner";
    ZOA_UserInfo* owner = nullptr;
    // This check has to come last, since it needs both tables and the pool loaded. One unknown id
    // rejects the whole report, so later code can resolve the ids of a loaded report.
    for (uint32_t i = 0; i < m_filePool->GetResultCount(); ++i) {
        const ZOA_SEARCH_FILE* file = m_filePool->GetFile(i);
        if (!m_paths.GetPath(file->dirId) || !m_users.GetUserInfo(file->userId, &owner)) return 0;
    }
    return 1;
}

int ZOA_SearchReport::Deserialize(ZOA_ConfigObj* obj) {
    // Starts from zero so that figures missing in the stored form don't keep values of the earlier
    // report. The second ClearAll below removes what a failed read left behind.
    ClearAll();
    const char* why = "";
    if (!ReadStored(obj, &why)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_SearchReport::Deserialize: %s", why);
        ClearAll();
        return 0;
    }
    UpdateResults();
    // Set after reading because ClearAll resets it.
    m_loaded = 1;
    return 1;
}

// Copies by writing the other report to a temporary object and reading it back. If writing fails
// this report is unchanged; if reading fails it ends up empty.
int ZOA_SearchReport::SetContent(const ZOA_SearchReport* other) {
    if (!other) return 0;
    // Copying onto itself must stop here: Deserialize would set the loaded flag before it is read
    // back below.
    if (other == this) return 1;
    ZOA_ConfigObj form("SearchReport");
    if (!other->Serialize(&form)) return 0;
    const int saved = other->IsSaved();
    if (!Deserialize(&form)) return 0;
    // Deserialize has just reset the saved flag and set the loaded one, so both are taken from the
    // other report again.
    m_saved = saved;
    m_loaded = other->IsLoaded();
    return 1;
}
