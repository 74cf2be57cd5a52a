/*
 * Sorts files into named categories and adds up the file count and space of each in m_catReport. A
 * whole report is classified on the classifier's own thread (Classify) or on the caller's
 * (DoClassify); both go through Run and RunSetLoop. While a search runs, ClassifyFile takes single
 * records instead. Either way PerFileOf picks the method for the mode and a FileView carries the
 * file's data, so that many modes use one method for both forms. Status, progress and totals are
 * atomic for polling from another thread; the task, class list and report pointers are plain
 * shared members, which ClassifyFile guards with m_lock.
 */
#include "classifier/ZOA_DupClassifier.h"

#include "classifier/ClsCategoryNames.h"
#include "model/ZOA_DupReport.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/files/ZOA_DiskVolumes.h"
#include "zoa/files/ZOA_FileOwner.h"
#include "zoa/files/ZOA_PathUtil.h"
#include "zoa/text/ZOA_Text.h"
#include "zoa/text/ZOA_Time.h"
#include "zum/classify/ZOA_ClsResultsModule.h"
#include "zum/config/ZUM_ConfigUser.h"
#include "zum/rules/ZOA_SearchRuleSet.h"
#include "zum/tasks/ZOA_FileTask.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// Pre-built categories are bounded so that a wild setting cannot make a run build millions.
constexpr uint64_t kClsMaxPrebuiltDays = 36525;
constexpr uint64_t kClsMaxPrebuiltYears = 10000;

// Null gives an empty string. Capitals make one category of a server spelled "FileSrv" in one path
// and "FILESRV" in another.
std::string ClsUpper(const char* text) {
    std::string upper = text ? text : "";
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

// Plain decimal without padding. PrebuildDays and ClassifyFileByDays both name their categories
// with it, so a file finds the category built for its day.
std::string ClsNumber(uint64_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "%" PRIu64, value);
    return text;
}

} // namespace

ZOA_DupClassifier::ZOA_DupClassifier(ZUM_Config* config, ZUM_ConfigUser* userConfig, ZOA_ConfigObj* params,
                                     ZOA_SearchRuleSet* customRules)
    : m_config(config), m_userConfig(userConfig), m_params(params), m_customRules(customRules),
      m_module(config, userConfig, params), m_command(userConfig), m_lock(0, 0) {
    m_command.SetFilesPerClass(0);
    // An auto-reset event used as a lock: it starts free.
    m_lock.Set();
    m_valid = 1;
}

// The thread works on the members, so it must end before they go. ClearAll stops it just for a
// running status; the Unlock after it is made whatever the status.
ZOA_DupClassifier::~ZOA_DupClassifier() {
    ClearAll();
    Unlock("ZOA_DupClassifier::~ZOA_DupClassifier");
}

int ZOA_DupClassifier::Init() {
    return ClearAll();
}

// A running thread is stopped first because it writes to the category report cleared here.
// Category pointers taken from the report earlier must not be used afterwards. The plug-in module
// is emptied too, so the next plug-in run loads it again.
int ZOA_DupClassifier::ClearAll() {
    if (m_status.load() == ZOA_STATUS_RUNNING) StopProcess();
    m_catReport.ClearAll();
    if (!m_catReport.Init()) return 0;
    m_module.ClearAll();
    m_status.store(ZOA_STATUS_IDLE);
    m_progress.store(0);
    m_totalFiles.store(0);
    m_totalSpace.store(0);
    return 1;
}

// Starts a run on the classifier's thread and returns without waiting for it. The report and the
// rules are kept as pointers and must outlive the run.
int ZOA_DupClassifier::Classify(ZOA_DupReport* report, uint32_t mode, int filteredOnly,
                                ZOA_SearchRuleList* rules) {
    if (m_status.load() == ZOA_STATUS_RUNNING) StopProcess();
    ClearAll();
    m_report = report;
    m_userList = report ? report->GetUserList() : nullptr;
    m_pathHash = report ? report->GetPathHash() : nullptr;
    m_ruleList = rules;
    m_mode = mode;
    m_filteredOnly = filteredOnly;
    m_progress.store(0);
    m_totalFiles.store(0);
    m_totalSpace.store(0);
    // Set before the thread starts; set afterwards, it could overwrite the COMPLETED of a run that
    // was quickly done.
    m_status.store(ZOA_STATUS_RUNNING);
    uint32_t error = 0;
    // This call starts the thread, so everything the run reads has to be stored above it.
    if (!Lock(&error)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR,
                   "ZOA_DupClassifier::Classify: Cannot start process thread (ERR:%" PRIu32 ")", error);
        m_status.store(ZOA_STATUS_ERROR);
        return 0;
    }
    return 1;
}

// m_onThread makes RunStop choose the thread's own stop event while the run lasts. A run cut short
// by a stop also counts as ok and ends as COMPLETED; StopProcess stores IDLE after its Unlock.
// Progress is stored before the status, so whoever sees COMPLETED also finds 100.
uint32_t ZOA_DupClassifier::ThreadFunc() {
    m_onThread = true;
    const int ok = Run();
    m_onThread = false;
    m_progress.store(ok ? 100 : 0);
    m_status.store(ok ? ZOA_STATUS_COMPLETED : ZOA_STATUS_ERROR);
    return 1;
}

// Runs on the caller's thread and returns when the work is done. With clearFirst 0 the categories
// are not cleared here, while m_totalFiles and m_totalSpace still start again from zero. The
// status is not set to RUNNING, and progress goes back to 0 after a success.
int ZOA_DupClassifier::DoClassify(ZOA_DupReport* report, uint32_t mode, int clearFirst,
                                  ZOA_SearchRuleList* rules, ZOA_VirtualEvent* stop) {
    if (clearFirst) ClearAll();
    m_report = report;
    m_userList = report ? report->GetUserList() : nullptr;
    m_pathHash = report ? report->GetPathHash() : nullptr;
    m_mode = mode;
    m_ruleList = rules;
    m_filteredOnly = 0;
    m_progress.store(0);
    m_totalFiles.store(0);
    m_totalSpace.store(0);
    m_callerStop = stop;
    const int ok = Run();
    // The event belongs to the caller, so the pointer is kept no longer than the run.
    m_callerStop = nullptr;
    if (!ok) return 0;
    m_progress.store(0);
    return 1;
}

// Acts on any status but IDLE, so the thread of a completed or failed run is released as well.
int ZOA_DupClassifier::StopProcess() {
    if (m_status.load() != ZOA_STATUS_IDLE) {
        Unlock("ZOA_DupClassifier::StopProcess");
        m_status.store(ZOA_STATUS_IDLE);
    }
    return 1;
}

// Each list has to be initialised before RuleCategory evaluates it, and the first one that fails,
// or is null, ends the run. Having no custom rules is no error: the files then all go under
// "Unknown Files".
int ZOA_DupClassifier::InitCustomRules() {
    if (!m_customRules) return 1;
    for (ZOA_ListItem<ZOA_SearchRuleList*>& item : *m_customRules) {
        if (!item.GetData() || !item.GetData()->Init(m_config, m_userConfig, m_params)) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupClassifier::InitCustomRules: cannot init rule list");
            return 0;
        }
    }
    return 1;
}

uint64_t ZOA_DupClassifier::Now() const {
    // A clock that has been set takes the place of the system time.
    return m_clock ? m_clock() : ZOA_GetAbsTime();
}

ZOA_VirtualEvent* ZOA_DupClassifier::RunStop() const {
    // The classifier's own stop event only serves a run on its thread: it stays set after a stop
    // until the next thread starts, and must not cut short a later run on a caller's thread.
    return m_onThread ? GetStopEvent() : m_callerStop;
}

bool ZOA_DupClassifier::StopRequested() {
    ZOA_VirtualEvent* stop = RunStop();
    // A wait of 0 polls without blocking. Any result but a timeout counts as a stop, and without
    // an event there is none.
    return stop && stop->Wait(0) != ZOA_WAIT_TIMEOUT;
}

// ---- Runs ----

void ZOA_DupClassifier::SetTimeIndex(uint32_t mode) {
    // Relies on the three modes of each kind being consecutive: creation, modification, access.
    // The distance from the creation mode is then the index into FileView::times and
    // ClsTimePrefix, so ZOA_CLS_MODE_ACCESS_HOUR gives 2. Modes without a time keep 0.
    m_timeIndex = 0;
    for (uint32_t base : {ZOA_CLS_MODE_CREATION_TIME, ZOA_CLS_MODE_CREATION_DATE, ZOA_CLS_MODE_CREATION_DAYS,
                          ZOA_CLS_MODE_CREATION_YEAR, ZOA_CLS_MODE_CREATION_HOUR, ZOA_CLS_MODE_CREATION_WDAY})
        if (mode >= base && mode < base + 3) m_timeIndex = mode - base;
}

// The one table of modes: the per-file classifier of a run over a report or, while a search runs
// (m_searchTime), of one engine record. Null for a mode without that form.
ZOA_DupClassifier::PerFile ZOA_DupClassifier::PerFileOf(uint32_t mode) const {
    const bool search = m_searchTime;
    switch (mode) {
    case ZOA_CLS_MODE_EXTENSION:
        return &ZOA_DupClassifier::ClassifyFileByExtension;
    case ZOA_CLS_MODE_PLUGIN:
        // The run form collects groups in m_results, which ClassifyByPlugin books after the loop.
        // A single record has no such closing step, so the search form books it at once.
        return search ? &ZOA_DupClassifier::ClassifyEngineFileByPlugin
                      : &ZOA_DupClassifier::ClassifyFileByPlugin;
    case ZOA_CLS_MODE_SIZE:
        return &ZOA_DupClassifier::ClassifyFileBySize;
    case ZOA_CLS_MODE_USER:
        return search ? &ZOA_DupClassifier::ClassifyEngineFileByUser : &ZOA_DupClassifier::ClassifyFileByUser;
    case ZOA_CLS_MODE_GROUP:
        return search ? &ZOA_DupClassifier::ClassifyEngineFileByOwner
                      : &ZOA_DupClassifier::ClassifyFileByGroup;
    case ZOA_CLS_MODE_CREATION_TIME:
    case ZOA_CLS_MODE_MODIFICATION_TIME:
    case ZOA_CLS_MODE_ACCESS_TIME:
        return &ZOA_DupClassifier::ClassifyFileByTime;
    case ZOA_CLS_MODE_CREATION_DATE:
    case ZOA_CLS_MODE_MODIFICATION_DATE:
    case ZOA_CLS_MODE_ACCESS_DATE:
        return &ZOA_DupClassifier::ClassifyFileByDate;
    case ZOA_CLS_MODE_CREATION_DAYS:
    case ZOA_CLS_MODE_MODIFICATION_DAYS:
    case ZOA_CLS_MODE_ACCESS_DAYS:
        // Null means different things to the callers: ClassifyFile reports an invalid mode, while
        // Run succeeds without classifying.
        return search ? nullptr : &ZOA_DupClassifier::ClassifyFileByDays;
    case ZOA_CLS_MODE_RULES:
        return &ZOA_DupClassifier::ClassifyFileByRules;
    case ZOA_CLS_MODE_ATTRIBUTES:
        return &ZOA_DupClassifier::ClassifyFileByAttributes;
    case ZOA_CLS_MODE_DIRECTORY:
        return &ZOA_DupClassifier::ClassifyFileByDirectory;
    case ZOA_CLS_MODE_CREATION_YEAR:
    case ZOA_CLS_MODE_MODIFICATION_YEAR:
    case ZOA_CLS_MODE_ACCESS_YEAR:
        return &ZOA_DupClassifier::ClassifyFileByYear;
    case ZOA_CLS_MODE_CREATION_HOUR:
    case ZOA_CLS_MODE_MODIFICATION_HOUR:
    case ZOA_CLS_MODE_ACCESS_HOUR:
        return &ZOA_DupClassifier::ClassifyFileByHour;
    case ZOA_CLS_MODE_USER_DOMAIN:
        return search ? &ZOA_DupClassifier::ClassifyEngineFileByDomain
                      : &ZOA_DupClassifier::ClassifyFileByUserDomain;
    case ZOA_CLS_MODE_GROUP_DOMAIN:
        return search ? &ZOA_DupClassifier::ClassifyEngineFileByDomain
                      : &ZOA_DupClassifier::ClassifyFileByGroupDomain;
    case ZOA_CLS_MODE_CREATION_WDAY:
    case ZOA_CLS_MODE_MODIFICATION_WDAY:
    case ZOA_CLS_MODE_ACCESS_WDAY:
        return search ? nullptr : &ZOA_DupClassifier::ClassifyFileByWDay;
    case ZOA_CLS_MODE_HOST:
        // Host and share need the volume list, which ClassifyByHostOrShare sets for the length of
        // a run.
        return search ? nullptr : &ZOA_DupClassifier::ClassifyFileByHost;
    case ZOA_CLS_MODE_SHARE:
        return search ? nullptr : &ZOA_DupClassifier::ClassifyFileByShare;
    default:
        return nullptr;
    }
}

// Sets the mode, makes its preparations and then walks the sets. The preparations must come first,
// since the per-file methods rely on the current day and on initialised rules. Plug-in, host and
// share modes return from the switch because their own methods wrap the set loop with steps before
// and after it.
int ZOA_DupClassifier::Run() {
    m_catReport.SetClsMode(m_mode);
    SetTimeIndex(m_mode);
    const PerFile perFile = PerFileOf(m_mode);
    if (!perFile) return 1; // modes without a run classify nothing
    // What a mode prepares before the set loop.
    switch (m_mode) {
    case ZOA_CLS_MODE_PLUGIN:
        return ClassifyByPlugin(perFile);
    case ZOA_CLS_MODE_CREATION_TIME:
    case ZOA_CLS_MODE_MODIFICATION_TIME:
    case ZOA_CLS_MODE_ACCESS_TIME:
        // The day is fixed once per run, so files are measured against the same day even when the
        // run passes midnight.
        SetToday();
        break;
    case ZOA_CLS_MODE_CREATION_DAYS:
    case ZOA_CLS_MODE_MODIFICATION_DAYS:
    case ZOA_CLS_MODE_ACCESS_DAYS:
        if (!PrebuildDays()) return 0;
        break;
    case ZOA_CLS_MODE_RULES:
        if (!InitCustomRules()) return 0;
        break;
    case ZOA_CLS_MODE_CREATION_YEAR:
    case ZOA_CLS_MODE_MODIFICATION_YEAR:
    case ZOA_CLS_MODE_ACCESS_YEAR:
        if (!PrebuildYears()) return 0;
        break;
    case ZOA_CLS_MODE_CREATION_HOUR:
    case ZOA_CLS_MODE_MODIFICATION_HOUR:
    case ZOA_CLS_MODE_ACCESS_HOUR:
        if (!PrebuildHours()) return 0;
        break;
    case ZOA_CLS_MODE_HOST:
    case ZOA_CLS_MODE_SHARE:
        return ClassifyByHostOrShare(perFile);
    default:
        break;
    }
    return RunSetLoop(perFile);
}

// Gives each file that passes the filter to perFile, in list order. A per-file failure ends the
// run with 0; a stop ends it with 1 and keeps what was counted so far.
int ZOA_DupClassifier::RunSetLoop(PerFile perFile) {
    if (!m_report) return 0;
    const uint32_t setCount = m_report->GetDupSetCount();
    uint32_t done = 0;
    for (ZOA_ListItem<ZOA_DupSet*>& setItem : *m_report->GetSetList()) {
        const ZOA_DupSet* set = setItem.GetData();
        for (const ZOA_ListItem<ZOA_DupFile*>& fileItem : *set->GetFileList()) {
            const ZOA_DupFile* f = fileItem.GetData();
            // The name must not be null, since SetSamplePath takes its length. A file whose own
            // size is 0 gets the size of its set.
            const FileView file{f->GetName() ? f->GetName() : "",
                                f->GetDirId(),
                                f->GetUserId(),
                                f->GetAttributes(),
                                f->GetFileSize() ? f->GetFileSize() : set->GetFileSize(),
                                {f->GetCreationDate(), f->GetModificationDate(), f->GetAccessDate()},
                                f->IsFiltered()};
            // A file the filter or the search rules leave out is counted in no category.
            if (!PassesFilter(file)) {
                // Such a file still enters the totals, so the categories may add up to less than
                // the report's totals.
                Count(file.size);
                continue;
            }
            if (!(this->*perFile)(file)) return 0;
        }
        // With 3 of 8 sets done the progress is 37, as 37.5 is cut off. A set count of 0 takes the
        // first branch below, which also avoids the division by zero.
        ++done;
        // The set counter may lag behind the list (sets added without it): never past 100.
        m_progress.store(
            done >= setCount ? 100u : static_cast<uint32_t>(static_cast<double>(done) / setCount * 100.0));
        // Tested after each set, not each file, so a large set is finished first unless a per-file
        // step reacts to the stop itself.
        if (StopRequested()) break;
    }
    return 1;
}

// Creates the categories in advance so that days without files appear with a count of 0. Both ends
// are included: a history of 30 days gives "0" to "30", 31 categories, up to the cap. Older files
// get their category when they are met. Unlike years and hours, this does not depend on
// m_preBuildCategories.
int ZOA_DupClassifier::PrebuildDays() {
    SetToday();
    const uint64_t last = m_historyDays < kClsMaxPrebuiltDays ? m_historyDays : kClsMaxPrebuiltDays;
    for (uint64_t day = 0; day <= last; ++day)
        if (!m_catReport.GetCategory(ClsNumber(day).c_str(), nullptr, 0)) return 0;
    return 1;
}

int ZOA_DupClassifier::PrebuildYears() {
    // Needs both ends of the range; an open or reversed range builds nothing and still succeeds.
    if (m_preBuildCategories && m_minYear != ZOA_NO_ID && m_maxYear != ZOA_NO_ID && m_minYear <= m_maxYear) {
        // Computed in 64 bits so that neither the sum nor the loop counter can wrap near the top
        // of the 32-bit range. The years 2000 to 2005 give six categories.
        const uint64_t last = std::min<uint64_t>(m_maxYear, uint64_t{m_minYear} + kClsMaxPrebuiltYears);
        for (uint64_t year = m_minYear; year <= last; ++year)
            if (!m_catReport.GetCategory(ClsNumber(year).c_str(), nullptr, 0)) return 0;
    }
    return 1;
}

int ZOA_DupClassifier::PrebuildHours() {
    if (m_preBuildCategories) {
        for (uint32_t hour = 0; hour < 24; ++hour) {
            char name[8];
            // The same two-digit text as the short form of HourCategory, "00" to "23", so that
            // files with short names land in these categories.
            std::snprintf(name, sizeof name, "%.2" PRIu32, hour);
            if (!m_catReport.GetCategory(name, nullptr, 0)) return 0;
        }
    }
    return 1;
}

// Supplies the volume list that HostOfPath and ShareOfPath search, read once so that the whole run
// sees the same mounts. An override stays with its owner; own is then empty.
int ZOA_DupClassifier::ClassifyByHostOrShare(PerFile perFile) {
    ZOA_List<tagZOA_DISK_VOLUME*> own;
    if (m_volumeOverride) {
        m_volumes = const_cast<ZOA_List<tagZOA_DISK_VOLUME*>*>(m_volumeOverride);
    } else {
        ZOA_GetDiskVolumeList(&own); // without a mount table every local path is the host's
        m_volumes = &own;
    }
    const int ok = RunSetLoop(perFile);
    // m_volumes may point at the local list, so it is reset before that list is freed and goes out
    // of scope.
    m_volumes = nullptr;
    ZOA_FreeDiskVolumeList(&own);
    return ok;
}

// Looks up the default plug-in among the user's plug-ins and loads its file. Callers test the
// class count first, so a loaded module is kept until ClearAll empties it.
int ZOA_DupClassifier::InitModule() {
    m_module.ClearAll();
    ZOA_ClsModuleInfo* info = nullptr;
    if (!m_userConfig || !m_userConfig->GetPluginList()->GetModule(ZOA_DEFAULT_CLS_PLUGIN, &info)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupClassifier::InitModule: Invalid plugin name - %s",
                   ZOA_DEFAULT_CLS_PLUGIN);
        return 0;
    }
    return m_module.Load(info->GetFileName(), 1, 1);
}

// Runs in two stages: the set loop gathers files into the groups of m_results, then each group's
// sums go to the category of the same name. After a stop the loop still returns 1, so the groups
// gathered until then are booked.
int ZOA_DupClassifier::ClassifyByPlugin(PerFile perFile) {
    m_results.reset(new (std::nothrow) ZOA_ClsResultsModule(m_userConfig));
    if (!m_results) return 0;
    int ok = 1;
    // Classify has just emptied the module, so it loads here; DoClassify without clearFirst can go
    // on with one already loaded.
    if (m_module.GetClassCount() == 0) {
        ok = InitModule() && m_command.GetSearchRules()->Init(m_config, m_userConfig, m_params);
    }
    if (ok) {
        m_results->SetModuleName(m_module.GetModuleName());
        ok = RunSetLoop(perFile);
    }
    if (ok) {
        for (ZOA_ListItem<ZOA_ClsResultsGroup*>& item : *m_results->GetGroupList()) {
            const ZOA_ClsResultsGroup* group = item.GetData();
            tagZOA_CLS_CATEGORY* category = nullptr;
            if (!GetCategory(group->GetGroupName(), &category, nullptr)) continue;
            // Added rather than assigned, so groups with equal names share one category.
            category->fileCount += group->GetFileCount();
            category->space += group->GetSpace();
        }
    }
    m_results->ClearAll();
    m_results.reset();
    return ok;
}

// ---- Shared steps ----

void ZOA_DupClassifier::Count(uint64_t size) {
    // Relaxed order is enough because each counter stands on its own. A reader may for a moment
    // see a file counted before its space.
    m_totalFiles.fetch_add(1, std::memory_order_relaxed);
    m_totalSpace.fetch_add(size, std::memory_order_relaxed);
    m_catReport.AddTotals(size);
}

bool ZOA_DupClassifier::PassesFilter(const FileView& file) {
    // The flag comes first because it costs nothing, while the rules need a filled task.
    if (m_filteredOnly && !file.filtered) return false;
    return MatchSearchRules(file);
}

// Without rules each file matches. A task that cannot be filled counts as no match, so the file
// appears in the totals alone and the run goes on.
bool ZOA_DupClassifier::MatchSearchRules(const FileView& file) {
    if (!m_ruleList || m_ruleList->GetRuleCount() == 0) return true;
    if (!FillTask(file, nullptr)) return false;
    uint32_t error = 0;
    return m_ruleList->Evaluate(m_task.get(), RunStop(), 0, &error) != 0;
}

// An id missing from the report's user list gives ZOA_UNKNOWN_USER, the value
// ClassifyEngineFileByUser compares with before it tries the uid.
std::string ZOA_DupClassifier::OwnerName(const FileView& file) const {
    ZOA_UserInfo* user = nullptr;
    if (m_userList && m_userList->GetUserInfo(file.userId, &user)) return user->GetUserName();
    return ZOA_UNKNOWN_USER;
}

// Without a path table or a known directory the result is empty, which the directory, host and
// share methods treat as having no directory.
std::string ZOA_DupClassifier::DirPath(const FileView& file) const {
    const char* dir = m_pathHash ? m_pathHash->GetPath(file.dirId) : nullptr;
    return dir ? dir : "";
}

// Fills m_task, the one task reused for file after file; the Reset removes what the previous file
// left. Its contents hold until the next call, and two threads must not be in here at once.
bool ZOA_DupClassifier::FillTask(const FileView& file, ZOA_FileTask*) {
    if (!m_task) {
        m_task.reset(new (std::nothrow) ZOA_FileTask());
        if (!m_task) return false;
    }
    ZOA_FileTask* task = m_task.get();
    task->Reset(ZOA_TASK_SCAN);
    if (!task->SetFilePath(DirPath(file), file.name)) return false;
    task->SetSize(file.size);
    task->SetAttributes(file.attributes);
    task->SetFileDate(file.times[0], file.times[1], file.times[2]);
    task->SetUserName(OwnerName(file).c_str());
    return true;
}

// Finds the category, creating it when it is new. With a file the sample path is replaced by that
// file's, so the latest file wins; without one the sample is cleared. A sample that cannot be
// built does not fail the call.
int ZOA_DupClassifier::GetCategory(const char* name, tagZOA_CLS_CATEGORY** out, const FileView* file) {
    tagZOA_CLS_CATEGORY* category = nullptr;
    if (!m_catReport.GetCategory(name, &category, 0)) return 0;
    if (file)
        SetSamplePath(category, *file);
    else
        category->samplePath = nullptr;
    if (out) *out = category;
    return 1;
}

int ZOA_DupClassifier::SetSamplePath(tagZOA_CLS_CATEGORY* category, const FileView& file) {
    category->samplePath = nullptr;
    if (!m_pathHash) return 0; // a search-time call without a path table
    const char* dir = m_pathHash->GetPath(file.dirId);
    // For "/home/a" and "b.txt" this gives 7 + 5 + 3 = 15, enough for the 13 characters of
    // "/home/a/b.txt" and the terminator.
    const size_t length = std::strlen(file.name) + (dir ? std::strlen(dir) : 0) + 3;
    // The buffer belongs to the report's memory pool and is not freed here. A path too long for
    // one pool page simply leaves the category without a sample.
    char* path =
        length <= ZOA_MEM_PAGE_DATA
            ? reinterpret_cast<char*>(m_catReport.GetMemPool()->AllocBuffer(static_cast<uint32_t>(length)))
            : nullptr;
    if (path && !m_pathHash->BuildFullName(file.dirId, file.name, path, static_cast<uint32_t>(length)))
        path = nullptr;
    category->samplePath = path;
    return path ? 1 : 0;
}

// The common last step of the modes that put a file in one category: it adds the file there and to
// the totals. If the category cannot be had nothing is counted, and the 0 ends a run.
int ZOA_DupClassifier::AddToCategory(const char* name, const FileView& file, int withSample) {
    tagZOA_CLS_CATEGORY* category = nullptr;
    if (!GetCategory(name, &category, withSample ? &file : nullptr)) return 0;
    ++category->fileCount;
    category->space += file.size;
    Count(file.size);
    return 1;
}

// A time in March 2021 with index 1 gives "Last Modified Mar-2021", or "Mar-2021" as a short name.
std::string ZOA_DupClassifier::DateCategory(uint32_t index, uint64_t time, bool shortName) const {
    ZOA_DATE date{};
    ZOA_ConvertAbsTime(time, &date, nullptr);
    char text[64];
    std::snprintf(text, sizeof text, "%s-%.2ld", norv::ClsMonthAbbrev(date.month),
                  static_cast<long>(date.year));
    return shortName ? std::string(text) : norv::ClsTimePrefix(index) + std::string(text);
}

// 2021 with index 0 gives "Created 2021", or "2021" as a short name. Years below 1000 are padded
// to four digits.
std::string ZOA_DupClassifier::YearCategory(uint32_t index, uint32_t year, bool shortName) const {
    char text[32];
    std::snprintf(text, sizeof text, "%.4ld", static_cast<long>(year));
    return shortName ? std::string(text) : norv::ClsTimePrefix(index) + std::string(text);
}

// Minutes are dropped: 14:35 with index 0 gives "Created From 14:00 To 14:59", or "14" as a short
// name.
std::string ZOA_DupClassifier::HourCategory(uint32_t index, uint64_t time, bool shortName) const {
    ZOA_TIME clock{};
    ZOA_ConvertAbsTime(time, nullptr, &clock);
    const int hour = static_cast<int>(clock.hour);
    char text[64];
    if (shortName)
        std::snprintf(text, sizeof text, "%.2d", hour);
    else
        std::snprintf(text, sizeof text, "%sFrom %.2d:00 To %.2d:59", norv::ClsTimePrefix(index), hour, hour);
    return text;
}

std::string ZOA_DupClassifier::WeekDayCategory(uint32_t index, uint64_t time, bool shortName) const {
    ZOA_DATE date{};
    ZOA_ConvertAbsTime(time, &date, nullptr);
    // dayOfWeek counts from 1, the name functions from 0.
    const uint32_t day = date.dayOfWeek - 1;
    if (shortName) return ZOA_GetWeekDayNameS(day);
    return norv::ClsTimePrefix(index) + std::string("On ") + ZOA_GetWeekDayName(day);
}

// The lists are tried in their order and the first match gives its name, so a file that fits the
// second and the third goes under the second. Without a match "Unknown Files" stays. Returns 0
// when the task cannot be filled; an Evaluate that yields 0 is just no match.
int ZOA_DupClassifier::RuleCategory(const FileView& file, ZOA_VirtualEvent* stop, std::string* category) {
    *category = "Unknown Files";
    if (!m_customRules || m_customRules->Count() == 0) return 1;
    if (!FillTask(file, nullptr)) return 0;
    for (ZOA_ListItem<ZOA_SearchRuleList*>& item : *m_customRules) {
        uint32_t error = 0;
        if (item.GetData() && item.GetData()->Evaluate(m_task.get(), stop, 0, &error)) {
            *category = item.GetName() ? item.GetName() : "";
            break;
        }
    }
    return 1;
}

// Tries three sources in turn: the server in a network path, the server of the network volume that
// holds the path, and the report's host name for local files. False means that no host is known,
// and the file is then left out of the totals too.
bool ZOA_DupClassifier::HostOfPath(const std::string& dir, std::string* host) const {
    if (ZOA_IsNetworkPath(dir.c_str())) {
        char server[ZOA_MAX_NAME];
        if (!ZOA_GetNetworkServer(dir.c_str(), server, sizeof server)) return false;
        *host = ClsUpper(server);
        return true;
    }
    if (dir.empty() || dir[0] != '/') return false;
    const tagZOA_DISK_VOLUME* volume = m_volumes ? norv::FindVolumeOfPath(*m_volumes, dir) : nullptr;
    // A network volume without a server name falls through to the report's host.
    if (volume && volume->type == ZOA_VOLUME_NETWORK && volume->serverName[0]) {
        *host = ClsUpper(volume->serverName);
        return true;
    }
    const char* reportHost = m_report ? m_report->GetHostName() : nullptr;
    if (!reportHost || !*reportHost) return false;
    *host = ClsUpper(reportHost);
    return true;
}

// Gives "//server/share" for files on the network and the host with the mount point for local
// ones. False makes the caller skip the file without counting it.
bool ZOA_DupClassifier::ShareOfPath(const std::string& dir, std::string* share) const {
    if (ZOA_IsNetworkPath(dir.c_str())) {
        // The share root as written, then its server and share name.
        char root[ZOA_MAX_PATH];
        char server[ZOA_MAX_NAME];
        if (!ZOA_GetTopDirName(dir.c_str(), 1, root, sizeof root)) return false;
        const std::string_view text(root);
        const char separator = text[0] == '\\' ? '\\' : '/';
        // A root that starts with "//" or a backslash has two characters skipped, any other form
        // six. For "//srv/data" pos is 2 and afterServer 5, so the server is "srv" and the share
        // "data". The backslash spelling of that root gives the same result and so the same
        // category.
        size_t pos = text.compare(0, 2, "//") == 0 || text[0] == '\\' ? 2 : 6;
        const size_t afterServer = text.find(separator, pos);
        if (afterServer == std::string_view::npos) return false;
        const std::string_view serverText = text.substr(pos, afterServer - pos);
        pos = text.find_first_not_of(separator, afterServer);
        if (serverText.empty() || pos == std::string_view::npos) return false;
        norv::CopyText(server, sizeof server, serverText);
        *share = "//" + std::string(server) + "/" + std::string(text.substr(pos));
        return true;
    }
    if (dir.empty() || dir[0] != '/') return false;
    const tagZOA_DISK_VOLUME* volume = m_volumes ? norv::FindVolumeOfPath(*m_volumes, dir) : nullptr;
    std::string server, name;
    if (volume && volume->type == ZOA_VOLUME_NETWORK &&
        norv::SplitNetworkSource(volume->fileSystem, volume->remoteName, &server, &name)) {
        // Leading separators are dropped to avoid a doubled slash: server "srv" and name "/export"
        // give "//srv/export". A name made of separators alone gives "//srv/".
        const size_t start = name.find_first_not_of("/\\");
        *share = "//" + server + "/" + (start == std::string::npos ? std::string() : name.substr(start));
        return true;
    }
    // Local files are grouped by mount point: host "box" and a volume at "/home" give
    // "//BOX/home". Without a volume the result is "//BOX/".
    const char* reportHost = m_report ? m_report->GetHostName() : nullptr;
    if (!reportHost || !*reportHost) return false;
    *share = "//" + ClsUpper(reportHost) + (volume ? volume->path : "/");
    return true;
}

// ---- Per-file classifiers of the run form ----

int ZOA_DupClassifier::ClassifyFileByExtension(const FileView& file) {
    // The only mode that asks for a sample path, through the last argument.
    return AddToCategory(norv::ClsExtensionCategory(file.name).c_str(), file, 1);
}

// A file with several classes is added to the results once for each class, but enters the totals
// once.
int ZOA_DupClassifier::ClassifyFileByPlugin(const FileView& file) {
    if (!m_classes) {
        m_classes.reset(new (std::nothrow) ZOA_List<ZOA_ClsClass*>());
        if (!m_classes) return 0;
    }
    if (!FillTask(file, nullptr) || !m_module.DoClassify(m_task.get(), RunStop(), m_classes.get(), nullptr))
        return 0;
    if (m_classes->Count() == 0) return 1; // no class: neither added nor counted
    for (ZOA_ListItem<ZOA_ClsClass*>& item : *m_classes)
        if (!m_results->AddFile(&m_command, &m_module, item.GetData(), m_task.get())) return 0;
    Count(file.size);
    return 1;
}

int ZOA_DupClassifier::ClassifyFileBySize(const FileView& file) {
    return AddToCategory(norv::ClsSizeCategory(file.size), file, 0);
}

// Takes the name from the report's user list if the report shows users and knows the id; otherwise
// it may ask the file itself, if m_fetchUserNames is set. When neither gives a name the file goes
// under ZOA_UNKNOWN_USER. m_report is not null here, as RunSetLoop returns early without one.
int ZOA_DupClassifier::ClassifyFileByUser(const FileView& file) {
    ZOA_UserInfo* user = nullptr;
    std::string name = ZOA_UNKNOWN_USER;
    if (m_report->GetShowUsers() && m_userList && m_userList->GetUserInfo(file.userId, &user)) {
        name = user->GetUserName();
    } else if (m_fetchUserNames) {
        char path[ZOA_MAX_PATH];
        char owner[ZOA_MAX_NAME];
        uint32_t error = 0;
        if (m_pathHash && m_pathHash->BuildFullName(file.dirId, file.name, path, sizeof path) &&
            ZOA_GetFileUser(path, owner, sizeof owner, &error))
            name = owner;
    }
    return AddToCategory(name.c_str(), file, 0);
}

// A file modified the day before gives "Last Modified Yesterday" with index 1.
int ZOA_DupClassifier::ClassifyFileByTime(const FileView& file) {
    const std::string name =
        norv::ClsTimePrefix(m_timeIndex) +
        std::string(norv::ClsAgeLabel(m_today, ZOA_GetDayNumber(file.times[m_timeIndex])));
    return AddToCategory(name.c_str(), file, 0);
}

int ZOA_DupClassifier::ClassifyFileByDate(const FileView& file) {
    return AddToCategory(DateCategory(m_timeIndex, file.times[m_timeIndex], ShortNames()).c_str(), file, 0);
}

int ZOA_DupClassifier::ClassifyFileByDays(const FileView& file) {
    const uint32_t day = ZOA_GetDayNumber(file.times[m_timeIndex]);
    // A time in the future counts as 0 days; the unsigned difference would otherwise wrap to a
    // huge number. With m_today 19000 and day 18993 the category is "7".
    const uint32_t days = day > m_today ? 0 : m_today - day;
    tagZOA_CLS_CATEGORY* category = nullptr;
    // A category that cannot be had does not end the run here: the file is still counted in the
    // totals.
    if (m_catReport.GetCategory(ClsNumber(days).c_str(), &category, 0)) {
        ++category->fileCount;
        category->space += file.size;
    }
    Count(file.size);
    return 1;
}

int ZOA_DupClassifier::ClassifyFileByRules(const FileView& file) {
    std::string name;
    if (!RuleCategory(file, RunStop(), &name)) return 0;
    return AddToCategory(name.c_str(), file, 0);
}

// Books the file under each attribute it has, so the categories may add up to more than the
// totals, which count it once. Attributes 0x21 give ARCHIVE and READONLY. A file with none of the
// listed bits is in the totals alone.
int ZOA_DupClassifier::ClassifyFileByAttributes(const FileView& file) {
    for (const norv::ClsAttributeName& attribute : norv::kClsAttributeNames) {
        tagZOA_CLS_CATEGORY* category = nullptr;
        if ((file.attributes & attribute.bit) && GetCategory(attribute.name, &category, nullptr)) {
            ++category->fileCount;
            category->space += file.size;
        }
    }
    Count(file.size);
    return 1;
}

int ZOA_DupClassifier::ClassifyFileByDirectory(const FileView& file) {
    char name[ZOA_MAX_PATH];
    const std::string dir = DirPath(file);
    // Files whose directory is unknown, or yields no top directory, gather under "NA".
    if (dir.empty() || !ZOA_GetTopDirName(dir.c_str(), 2, name, sizeof name)) norv::CopyText(name, "NA");
    return AddToCategory(name, file, 0);
}

int ZOA_DupClassifier::ClassifyFileByYear(const FileView& file) {
    ZOA_DATE date{};
    ZOA_ConvertAbsTime(file.times[m_timeIndex], &date, nullptr);
    // The year range bounds a run over a report; a search-time record is always classified.
    const bool ranged = !m_searchTime && (m_minYear != ZOA_NO_ID || m_maxYear != ZOA_NO_ID);
    // Both ends belong to the range: with 2010 to 2020 a file of 2020 gets its category, while one
    // of 2021 enters the totals alone.
    if (ranged && (date.year < m_minYear || date.year > m_maxYear)) {
        Count(file.size);
        return 1;
    }
    return AddToCategory(YearCategory(m_timeIndex, date.year, ShortNames()).c_str(), file, 0);
}

int ZOA_DupClassifier::ClassifyFileByHour(const FileView& file) {
    return AddToCategory(HourCategory(m_timeIndex, file.times[m_timeIndex], ShortNames()).c_str(), file, 0);
}

// The group is read from the file itself, so a file that is no longer at its path goes under
// ZOA_UNKNOWN_USER.
int ZOA_DupClassifier::ClassifyFileByGroup(const FileView& file) {
    char path[ZOA_MAX_PATH];
    char group[ZOA_MAX_NAME];
    uint32_t error = 0;
    const bool found = m_pathHash && m_pathHash->BuildFullName(file.dirId, file.name, path, sizeof path) &&
                       ZOA_GetFileGroup(path, group, sizeof group, &error);
    return AddToCategory(found ? group : ZOA_UNKNOWN_USER, file, 0);
}

int ZOA_DupClassifier::ClassifyFileByDomain(const FileView& file, bool group) {
    char path[ZOA_MAX_PATH];
    char name[ZOA_MAX_NAME];
    // Starts empty, so that a lookup which finds a name but no domain is recognised below. One
    // size is passed for both buffers, so name and domain must stay equally long.
    char domain[ZOA_MAX_NAME] = {};
    uint32_t error = 0;
    bool found = m_pathHash && m_pathHash->BuildFullName(file.dirId, file.name, path, sizeof path);
    if (found)
        found = group ? ZOA_GetFileGroupEx(path, name, domain, sizeof name, &error)
                      : ZOA_GetFileUserEx(path, name, domain, sizeof name, &error);
    return AddToCategory(found && domain[0] ? domain : ZOA_UNKNOWN_USER, file, 0);
}

int ZOA_DupClassifier::ClassifyFileByUserDomain(const FileView& file) {
    return ClassifyFileByDomain(file, false);
}

int ZOA_DupClassifier::ClassifyFileByGroupDomain(const FileView& file) {
    return ClassifyFileByDomain(file, true);
}

int ZOA_DupClassifier::ClassifyFileByWDay(const FileView& file) {
    return AddToCategory(WeekDayCategory(m_timeIndex, file.times[m_timeIndex], ShortNames()).c_str(), file,
                         0);
}

int ZOA_DupClassifier::ClassifyFileByHost(const FileView& file) {
    std::string host;
    if (!HostOfPath(DirPath(file), &host)) return 1; // skipped: neither added nor counted
    return AddToCategory(host.c_str(), file, 0);
}

int ZOA_DupClassifier::ClassifyFileByShare(const FileView& file) {
    std::string share;
    if (!ShareOfPath(DirPath(file), &share)) return 1;
    return AddToCategory(share.c_str(), file, 0);
}

// ---- Search-time form ----

int ZOA_DupClassifier::ClassifyFile(ZOA_DupReport* report, ZUM_PathHash* paths,
                                    tagZOA_DUP_SIGNATURE* signature, tagZOA_DUP_FILE* file, uint32_t mode) {
    // The per-file methods share m_task, m_classes and the report pointers, so one record is
    // handled at a time. The wait takes the auto-reset event; from here to the Set at the end
    // there must be no early return, or later callers would wait for ever.
    if (m_lock.Wait(ZOA_INFINITE) != ZOA_WAIT_SIGNALED) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupClassifier::ClassifyFile: no classification lock");
        return 0;
    }
    int result = 0;
    // Must be set before PerFileOf, which reads it to choose the search form, and cleared before
    // the lock is released, or a later run would get the search methods.
    m_searchTime = true;
    const PerFile perFile = PerFileOf(mode);
    if (!report || !file) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupClassifier::ClassifyFile: no report or file");
    } else if (!perFile) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupClassifier::ClassifyFile: invalid classification mode - %" PRIu32,
                   mode);
    } else {
        m_report = report;
        m_userList = report->GetUserList();
        // The path table may be null; the categories then get no sample path and directories read
        // as empty.
        m_pathHash = paths;
        m_catReport.SetClsMode(mode);
        SetTimeIndex(mode);
        // A search has no preparation step like that in Run, so the day is renewed for each
        // record.
        if (mode >= ZOA_CLS_MODE_CREATION_TIME && mode <= ZOA_CLS_MODE_ACCESS_TIME) SetToday();
        // The size comes from the signature's size record and is 0 without one. Neither the filter
        // nor the search rules are applied to a record, which goes straight to the per-file
        // method.
        const FileView view{file->name ? file->name : "",
                            file->dirId,
                            file->ownerId,
                            file->attributes,
                            signature && signature->sizeRecord ? signature->sizeRecord->size : 0,
                            {file->creationTime, file->modificationTime, file->accessTime},
                            1,
                            file->ownerUid};
        result = (this->*perFile)(view);
    }
    m_searchTime = false;
    m_lock.Set();
    return result;
}

// A record's category is the top group of its first class; a file without a class is counted.
int ZOA_DupClassifier::ClassifyEngineFileByPlugin(const FileView& file) {
    // The first record loads the module and later ones reuse it.
    if (m_module.GetClassCount() == 0 && !InitModule()) return 0;
    if (!m_classes) {
        m_classes.reset(new (std::nothrow) ZOA_List<ZOA_ClsClass*>());
        if (!m_classes) return 0;
    }
    if (!FillTask(file, nullptr) || !m_module.DoClassify(m_task.get(), nullptr, m_classes.get(), nullptr))
        return 0;
    Count(file.size);
    ZOA_ClsClass* first = nullptr;
    if (!m_classes->GetHeadItem(&first)) return 1;
    ZOA_List<ZOA_ClsClassGroup*> groups;
    if (!m_module.GetClassGroups(first, &groups)) return 0;
    ZOA_ClsClassGroup* group = nullptr;
    if (!groups.GetHeadItem(&group)) return 1;
    // Climbs from the first group to the one without a parent, so the live categories show top
    // groups, whereas a run books the groups of m_results.
    while (group->GetParentGroup())
        group = group->GetParentGroup();
    tagZOA_CLS_CATEGORY* category = nullptr;
    if (!GetCategory(group->GetGroupName(), &category, nullptr)) return 0;
    ++category->fileCount;
    category->space += file.size;
    return 1;
}

// While a search runs only the report's owner list names a file's user or group: no file lookups.
int ZOA_DupClassifier::ClassifyEngineFileByOwner(const FileView& file) {
    return AddToCategory(OwnerName(file).c_str(), file, 0);
}

int ZOA_DupClassifier::ClassifyEngineFileByUser(const FileView& file) {
    std::string name = OwnerName(file);
    // The report's owner list names only what a search with owners recorded; the scan's uid
    // names the others, so that the live categories are not all "Unknown".
    if (name == ZOA_UNKNOWN_USER && file.ownerUid != ZOA_NO_ID) {
        // A uid without a name leaves the file under ZOA_UNKNOWN_USER.
        const std::string known = norv::UserNameOfUid(file.ownerUid);
        if (!known.empty()) name = known;
    }
    return AddToCategory(name.c_str(), file, 0);
}

int ZOA_DupClassifier::ClassifyEngineFileByDomain(const FileView& file) {
    // Finding a domain would need a lookup of the file, so users and groups alike go into this one
    // category.
    return AddToCategory(ZOA_UNKNOWN_USER, file, 0);
}
