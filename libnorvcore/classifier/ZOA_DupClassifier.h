// Sorts the duplicate files of a report into categories by one classification mode (extension,
// plug-in file type, size, owner, age, date, days, custom rules, attributes, directory, year,
// hour, weekday, host, share) and keeps the result in its category report.
//
// Three ways to use it:
//   - Classify: on its own thread over a whole report; callers poll GetProcessStatus until it
//     leaves 11 and may stop it (the run ends after the set it is working on);
//   - DoClassify: the same on the caller's thread, which may pass its own stop event;
//   - ClassifyFile: one engine file record at a time while a search runs, from the engine's
//     new-duplicate callback on any engine thread (the calls are made one at a time).
// The classifier never changes the report. It owns its category report, plug-in module,
// classification command and lock, nothing of the report.
//
// Times: ages, days and "today" come from the classifier's clock (SetClock; the system clock by
// default). Calendar modes (dates, years, hours, weekdays) read times in local time.
// Hosts and shares on Linux: a share path ("//host/share/...", "\\host\share\...",
// "smb://host/share/...") names its host and share; a local path on a CIFS or NFS mount names the
// mount's server and share; any other absolute path belongs to the report's host, its share being
// the mount point it lies on. Share categories are written "//HOST-OR-SERVER/share".
#pragma once

#include "model/ZOA_DupGroups.h"
#include "zoa/threads/ZOA_Event.h"
#include "zoa/threads/ZOA_ThreadObj.h"
#include "zum/classify/ZOA_CatReport.h"
#include "zum/classify/ZOA_ClsModule.h"
#include "zum/classify/ZOA_ViewClassifier.h"
#include "zum/commands/ZOA_ClsCommand.h"
#include "zum/records/ZOA_ClsModuleInfo.h"

#include <atomic>
#include <memory>
#include <string>

class ZOA_DupFile;
class ZOA_DupReport;
class ZOA_DupSet;
class ZOA_FileTask;
class ZOA_SearchRuleList;
class ZOA_SearchRuleSet;
class ZOA_UserList;
class ZUM_Config;
class ZUM_ConfigUser;
class ZUM_PathHash;
struct tagZOA_DISK_VOLUME;

// Classification modes.
inline constexpr uint32_t ZOA_CLS_MODE_EXTENSION = 100;
inline constexpr uint32_t ZOA_CLS_MODE_PLUGIN = 101;
inline constexpr uint32_t ZOA_CLS_MODE_SIZE = 102;
inline constexpr uint32_t ZOA_CLS_MODE_USER = 103;
inline constexpr uint32_t ZOA_CLS_MODE_CREATION_TIME = 104;
inline constexpr uint32_t ZOA_CLS_MODE_MODIFICATION_TIME = 105;
inline constexpr uint32_t ZOA_CLS_MODE_ACCESS_TIME = 106;
inline constexpr uint32_t ZOA_CLS_MODE_CREATION_DATE = 107;
inline constexpr uint32_t ZOA_CLS_MODE_MODIFICATION_DATE = 108;
inline constexpr uint32_t ZOA_CLS_MODE_ACCESS_DATE = 109;
inline constexpr uint32_t ZOA_CLS_MODE_CREATION_DAYS = 110;
inline constexpr uint32_t ZOA_CLS_MODE_MODIFICATION_DAYS = 111;
inline constexpr uint32_t ZOA_CLS_MODE_ACCESS_DAYS = 112;
inline constexpr uint32_t ZOA_CLS_MODE_RULES = 113;
inline constexpr uint32_t ZOA_CLS_MODE_CHANGE_TYPE = 114;
inline constexpr uint32_t ZOA_CLS_MODE_ATTRIBUTES = 115;
inline constexpr uint32_t ZOA_CLS_MODE_DIRECTORY = 116;
inline constexpr uint32_t ZOA_CLS_MODE_CREATION_YEAR = 117;
inline constexpr uint32_t ZOA_CLS_MODE_MODIFICATION_YEAR = 118;
inline constexpr uint32_t ZOA_CLS_MODE_ACCESS_YEAR = 119;
inline constexpr uint32_t ZOA_CLS_MODE_CATEGORY = 120;
inline constexpr uint32_t ZOA_CLS_MODE_CREATION_HOUR = 121;
inline constexpr uint32_t ZOA_CLS_MODE_MODIFICATION_HOUR = 122;
inline constexpr uint32_t ZOA_CLS_MODE_ACCESS_HOUR = 123;
inline constexpr uint32_t ZOA_CLS_MODE_GROUP = 124;
inline constexpr uint32_t ZOA_CLS_MODE_USER_DOMAIN = 125;
inline constexpr uint32_t ZOA_CLS_MODE_GROUP_DOMAIN = 126;
inline constexpr uint32_t ZOA_CLS_MODE_CREATION_WDAY = 130;
inline constexpr uint32_t ZOA_CLS_MODE_MODIFICATION_WDAY = 131;
inline constexpr uint32_t ZOA_CLS_MODE_ACCESS_WDAY = 132;
inline constexpr uint32_t ZOA_CLS_MODE_HOST = 133;
inline constexpr uint32_t ZOA_CLS_MODE_SHARE = 134;

class ZOA_DupClassifier : public ZOA_ThreadObj, public ZOA_ViewClassifier {
public:
    using Clock = uint64_t (*)();

    // The four pointers are kept, not owned; the rule set may be null.
    ZOA_DupClassifier(ZUM_Config* config, ZUM_ConfigUser* userConfig, ZOA_ConfigObj* params,
                      ZOA_SearchRuleSet* customRules);
    ~ZOA_DupClassifier() override;
    ZOA_DupClassifier(const ZOA_DupClassifier&) = delete;
    ZOA_DupClassifier& operator=(const ZOA_DupClassifier&) = delete;

    void Destroy() override { delete this; }

    // Clears everything; the result of ClearAll. Call once after construction.
    int Init();
    // Stops a running classification, empties the category report and makes it ready again,
    // unloads the plug-in; ZOA_STATUS_IDLE, counters 0. Mode, options and report stay. 0 only when the
    // category report cannot be made ready.
    int ClearAll();

    // Starts a classification of the report on the classifier's thread (a running one is stopped
    // first and the category report emptied). 1 when started; 0 (ZOA_STATUS_ERROR, reported) otherwise.
    int Classify(ZOA_DupReport* report, uint32_t mode, int filteredOnly, ZOA_SearchRuleList* rules);
    // The same classification on the caller's thread; clearFirst empties the category report
    // first, otherwise the categories add up. Only files matching rules (when it holds rules) get
    // a category. 1, or 0 when the run failed. The status does not change. A set stop event
    // (may be null) ends the run after the set it is working on, as a stop of the thread does.
    int DoClassify(ZOA_DupReport* report, uint32_t mode, int clearFirst, ZOA_SearchRuleList* rules,
                   ZOA_VirtualEvent* stop = nullptr);
    // Classifies one engine file record while a search runs: no filter, the size of the
    // signature's size group, the report's owner list and the given path table. Modes 100-109,
    // 113, 115-119 and 121-126; any other is reported and gives 0.
    int ClassifyFile(ZOA_DupReport* report, ZUM_PathHash* paths, tagZOA_DUP_SIGNATURE* signature,
                     tagZOA_DUP_FILE* file, uint32_t mode);
    // Stops and joins the thread unless idle; ZOA_STATUS_IDLE. 1.
    int StopProcess();
    // Prepares every list of the custom rule set; 0 (reported) at the first that cannot be.
    int InitCustomRules();

    uint32_t ThreadFunc() override;

    uint32_t GetProcessStatus() const override { return m_status.load(); }
    uint32_t GetProgress() const override { return m_progress.load(); }
    uint32_t GetClsMode() const { return m_mode; }
    uint32_t GetHistoryDays() const { return m_historyDays; }
    void SetHistoryDays(uint32_t days) { m_historyDays = days; }
    int GetFetchUserNames() const { return m_fetchUserNames; }
    void SetFetchUserNames(int fetch) { m_fetchUserNames = fetch; }
    int GetBuildShortNames() const { return m_buildShortNames; }
    void SetBuildShortNames(int shortNames) { m_buildShortNames = shortNames; }
    int GetPreBuildCategories() const { return m_preBuildCategories; }
    void SetPreBuildCategories(int preBuild) { m_preBuildCategories = preBuild; }
    uint32_t GetMinYear() const { return m_minYear; }
    void SetMinYear(uint32_t year) { m_minYear = year; }
    uint32_t GetMaxYear() const { return m_maxYear; }
    void SetMaxYear(uint32_t year) { m_maxYear = year; }
    // Files examined by the current run and their space (filtered-out files included).
    uint32_t GetTotalFiles() const { return m_totalFiles.load(std::memory_order_relaxed); }
    uint64_t GetTotalSpace() const { return m_totalSpace.load(std::memory_order_relaxed); }
    ZOA_ClsModule* GetModule() { return &m_module; }
    ZOA_ClsCommand* GetClsCommand() { return &m_command; }
    ZOA_CatReport* GetCatReport() { return &m_catReport; }
    ZOA_NameHashTable<tagZOA_CLS_CATEGORY*>* GetCatHash() { return m_catReport.GetCatHash(); }
    uint32_t GetCatCount() const { return m_catReport.GetCatCount(); }
    // Runs read(table, count) under the classification lock, so that a live view copies the
    // categories while engine threads cannot add to them (ClassifyFile). The result of read; 0
    // when the lock cannot be had.
    template <class F> int ReadCategories(F&& read) {
        if (m_lock.Wait(ZOA_INFINITE) != ZOA_WAIT_SIGNALED) return 0;
        const int result = read(m_catReport.GetCatHash(), m_catReport.GetCatCount());
        m_lock.Set();
        return result;
    }
    const char* GetClsModeDescription() const { return ZUM_GetClsModeDescription(m_mode); }

    // The clock that gives "now" (absolute time); null restores the system clock.
    void SetClock(Clock clock) { m_clock = clock; }
    // The mount table the host and share modes read; null (the default) reads this computer's at
    // each run. Not owned.
    void SetVolumeList(const ZOA_List<tagZOA_DISK_VOLUME*>* volumes) { m_volumeOverride = volumes; }

private:
    // What the per-file classifiers read of a file, from a report file or an engine record.
    struct FileView {
        const char* name;
        uint32_t dirId;
        uint32_t userId;
        uint32_t attributes;
        uint64_t size;
        uint64_t times[3]; // creation, modification, last access
        int filtered;
        uint32_t ownerUid = ZOA_NO_ID; // as the scan saw it; search time only
    };
    using PerFile = int (ZOA_DupClassifier::*)(const FileView& file);

    int Run();
    int RunSetLoop(PerFile perFile);
    PerFile PerFileOf(uint32_t mode) const;
    void SetTimeIndex(uint32_t mode);
    // Short category names in a run that asks for them; never at search time.
    bool ShortNames() const { return m_buildShortNames && !m_searchTime; }
    bool StopRequested();
    ZOA_VirtualEvent* RunStop() const;
    uint64_t Now() const;
    void SetToday() { m_today = static_cast<uint32_t>(Now() / 864000000000ull); }

    // The filter of a run: false when the file is only counted.
    bool PassesFilter(const FileView& file);
    bool MatchSearchRules(const FileView& file);
    void Count(uint64_t size);
    // Adds the file to the named category and counts it; 0 when the category cannot be had.
    int AddToCategory(const char* name, const FileView& file, int withSample);
    int GetCategory(const char* name, tagZOA_CLS_CATEGORY** out, const FileView* file);
    int SetSamplePath(tagZOA_CLS_CATEGORY* category, const FileView& file);
    bool FillTask(const FileView& file, ZOA_FileTask* task);
    std::string OwnerName(const FileView& file) const;
    std::string DirPath(const FileView& file) const;

    // Category names shared by both forms.
    std::string DateCategory(uint32_t index, uint64_t time, bool shortName) const;
    std::string YearCategory(uint32_t index, uint32_t year, bool shortName) const;
    std::string HourCategory(uint32_t index, uint64_t time, bool shortName) const;
    std::string WeekDayCategory(uint32_t index, uint64_t time, bool shortName) const;
    int RuleCategory(const FileView& file, ZOA_VirtualEvent* stop, std::string* category);

    // Per-file classifiers of the run form, called for the files that pass the filter.
    int ClassifyFileByExtension(const FileView& file);
    int ClassifyFileByPlugin(const FileView& file);
    int ClassifyFileBySize(const FileView& file);
    int ClassifyFileByUser(const FileView& file);
    int ClassifyFileByTime(const FileView& file);
    int ClassifyFileByDate(const FileView& file);
    int ClassifyFileByDays(const FileView& file);
    int ClassifyFileByRules(const FileView& file);
    int ClassifyFileByAttributes(const FileView& file);
    int ClassifyFileByDirectory(const FileView& file);
    int ClassifyFileByYear(const FileView& file);
    int ClassifyFileByHour(const FileView& file);
    int ClassifyFileByGroup(const FileView& file);
    int ClassifyFileByUserDomain(const FileView& file);
    int ClassifyFileByGroupDomain(const FileView& file);
    int ClassifyFileByWDay(const FileView& file);
    int ClassifyFileByHost(const FileView& file);
    int ClassifyFileByShare(const FileView& file);
    int ClassifyFileByDomain(const FileView& file, bool group);

    // What runs prepare before (and plug-in and host runs after) the set loop.
    int ClassifyByPlugin(PerFile perFile);
    int PrebuildDays();
    int PrebuildYears();
    int PrebuildHours();
    int ClassifyByHostOrShare(PerFile perFile);
    int InitModule();

    // The search-time forms that differ from a run's.
    int ClassifyEngineFileByPlugin(const FileView& file);
    int ClassifyEngineFileByOwner(const FileView& file);
    // The owner's name from the report's list or, before the names are loaded, from the scan's uid.
    int ClassifyEngineFileByUser(const FileView& file);
    int ClassifyEngineFileByDomain(const FileView& file);

    // The host and share of a directory path; false when the file is skipped.
    bool HostOfPath(const std::string& dir, std::string* host) const;
    bool ShareOfPath(const std::string& dir, std::string* share) const;

    ZUM_Config* m_config;
    ZUM_ConfigUser* m_userConfig;
    ZOA_ConfigObj* m_params;
    ZOA_SearchRuleSet* m_customRules;
    ZOA_SearchRuleList* m_ruleList = nullptr;
    std::atomic<uint32_t> m_status{ZOA_STATUS_IDLE};
    std::atomic<uint32_t> m_totalFiles{0};
    std::atomic<uint64_t> m_totalSpace{0};
    uint32_t m_mode = ZOA_NO_ID;
    uint32_t m_historyDays = 30;
    int m_filteredOnly = 0;
    int m_fetchUserNames = 0;
    int m_buildShortNames = 0;
    int m_preBuildCategories = 0;
    uint32_t m_minYear = ZOA_NO_ID;
    uint32_t m_maxYear = ZOA_NO_ID;
    ZOA_DupReport* m_report = nullptr;
    const ZOA_UserList* m_userList = nullptr;
    const ZUM_PathHash* m_pathHash = nullptr;
    std::atomic<uint32_t> m_progress{0};
    ZOA_ClsModule m_module;
    ZOA_ClsCommand m_command;
    ZOA_CatReport m_catReport;
    uint32_t m_today = 0;
    ZOA_Event m_lock;

    Clock m_clock = nullptr;
    bool m_onThread = false;                  // the run is the thread's: it polls the stop event
    bool m_searchTime = false;                // inside ClassifyFile, under m_lock
    ZOA_VirtualEvent* m_callerStop = nullptr; // the stop of a DoClassify run
    std::unique_ptr<ZOA_FileTask> m_task;     // reused by the rule and plug-in modes
    std::unique_ptr<ZOA_List<ZOA_ClsClass*>> m_classes;
    std::unique_ptr<class ZOA_ClsResultsModule> m_results;
    const ZOA_List<tagZOA_DISK_VOLUME*>* m_volumeOverride = nullptr;
    ZOA_List<tagZOA_DISK_VOLUME*>* m_volumes = nullptr; // of the current host or share run
    bool m_ownVolumes = false;
    uint32_t m_timeIndex = 0; // 0 creation, 1 modification, 2 last access, from the mode
};
