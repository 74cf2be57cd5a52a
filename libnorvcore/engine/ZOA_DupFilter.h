// Marks the duplicate sets of a report that hold at least one file matching a rule list, and counts
// them. The marks (the filtered flag of each set and of each evaluated file) drive the filtered
// views and exports.
//
// Two ways to use it:
//   - SetFilter: on the filter's own thread. Callers wait until GetProcessStatus leaves 11 (Wait on
//     the thread, or poll every 100 ms), call StopProcess, and use the marks when the status was 1;
//     a progress dialog polls it through ZOA_ViewClassifier;
//   - DoFilter: the same walk on the caller's thread; the status stays 10.
//
// Rules that hold for every run:
//   - the filter evaluates a private copy of the rule list, taken when the run starts: the caller
//     (a window) may edit or free its list while the run goes on;
//   - for each set in list order the set's mark is cleared, then its files are evaluated in list
//     order until the first match; files after that one are not evaluated and keep their marks;
//   - a stop request ends the walk after the current set and still counts as success: the sets
//     looked at so far keep their marks;
//   - status, progress and the counters are atomics, read by other threads while a run goes on.
// The report belongs to the caller, who must neither change nor free it while a run goes on.
#pragma once

#include "ZOA_SearchRuleList.h"
#include "ZOA_ThreadObj.h"
#include "ZOA_ViewClassifier.h"

#include <atomic>
#include <memory>

class ZOA_ConfigObj;
class ZOA_DupFile;
class ZOA_DupReport;
class ZOA_DupSet;
class ZOA_FileTask;
class ZOA_UserList;
class ZUM_Config;
class ZUM_ConfigUser;
class ZUM_PathHash;

class ZOA_DupFilter : public ZOA_ThreadObj, public ZOA_ViewClassifier {
public:
    // The three pointers are kept, not owned.
    ZOA_DupFilter(ZUM_Config* config, ZUM_ConfigUser* userConfig, ZOA_ConfigObj* params);
    ~ZOA_DupFilter() override;
    ZOA_DupFilter(const ZOA_DupFilter&) = delete;
    ZOA_DupFilter& operator=(const ZOA_DupFilter&) = delete;

    void Destroy() override { delete this; }

    // Stops a run, then ClearAll.
    int Init() { return ClearAll(); }
    // Stops a running thread; status 10; progress, filtered sets and largest filtered size 0. 1.
    int ClearAll();

    // Starts filtering the report with a copy of the rules on the filter's thread (a running one
    // is stopped first). 1 when started; 0 (status 0, reported at level 5) when the report or the
    // rules are null, the rules cannot be copied or the thread cannot start.
    int SetFilter(ZOA_DupReport* report, ZOA_SearchRuleList* rules);
    // The same walk on the caller's thread: 1 with progress 100, or 0 (reported) for a null
    // report or rules that cannot be copied. The status stays 10.
    int DoFilter(ZOA_DupReport* report, ZOA_SearchRuleList* rules);
    // Unless idle: stops and joins the thread; status 10. 1.
    int StopProcess();

    uint32_t ThreadFunc() override;

    // 10 idle, 11 running, 1 done, 0 failed.
    uint32_t GetProcessStatus() const override { return m_status.load(); }
    // Percent of the report's sets looked at, 0-100.
    uint32_t GetProgress() const override { return m_progress.load(); }
    // Sets with a matching file.
    uint32_t GetFilteredSets() const { return m_filteredSets.load(); }
    // The largest file size among the filtered sets.
    uint64_t GetMaxFilteredSpace() const { return m_maxFilteredSpace.load(); }

private:
    // Takes the report's tables and a copy of the rules; 0 (reported by caller) on failure.
    int Prepare(ZOA_DupReport* report, ZOA_SearchRuleList* rules, const char* method);
    // Walks the sets; a stop ends it early (success). 1, or 0 when a file task cannot be made.
    int Run();
    // Marks and counts one set; 1 when a file matched.
    int FilterSet(ZOA_DupSet* set);
    // Clears the file's mark, evaluates the rules on it and marks it when it matches. 1.
    int FilterFile(ZOA_DupFile* file);

    ZUM_Config* m_config;
    ZUM_ConfigUser* m_userConfig;
    ZOA_ConfigObj* m_params;
    std::atomic<uint32_t> m_status{ZOA_STATUS_IDLE};
    ZOA_DupReport* m_report = nullptr;
    const ZUM_PathHash* m_pathHash = nullptr;
    const ZOA_UserList* m_userList = nullptr;
    std::atomic<uint32_t> m_progress{0};
    std::atomic<uint64_t> m_maxFilteredSpace{0};
    std::atomic<uint32_t> m_filteredSets{0};
    ZOA_SearchRuleList m_rules;           // the private copy of the caller's rules
    std::unique_ptr<ZOA_FileTask> m_task; // reused for every file: a task is large
    bool m_onThread = false;              // the run is the thread's: it polls the stop event
};
