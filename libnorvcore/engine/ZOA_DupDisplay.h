// Feeds the duplicate sets of a report to a window without blocking it: a thread walks the sets in
// list order and pushes each one (with the filter active: each one that holds a file matching the
// display filter) into the display queue; the window's timer takes them out and shows them.
//
// Rules that hold for every run:
//   - at most the maximum display sets are handed over (a maximum of 0 hands over none); every set
//     looked at counts as ready, whether it was handed over or not;
//   - while 1000 or more sets wait in the queue the thread waits 100 ms between sets, so that a
//     slow window is not flooded;
//   - a run evaluates a private copy of the filter rules, taken when it starts: the window edits
//     GetFilter() in place and restarts the display to apply its changes;
//   - a start always begins with an empty queue: sets of an earlier run (perhaps of another
//     report) are never handed out after it;
//   - status and counters are atomics, read by the window while the thread runs.
// The queued sets belong to the report; neither the queue nor the display frees them. The window
// stops the display before it changes or frees the report.
//
// Threads: the window's thread calls everything but ThreadFunc; the display thread only pushes
// into the queue, marks files as filtered and raises the counters.
#pragma once

#include "zoa/core/ZOA_List.h"
#include "zoa/threads/ZOA_DataQueue.h"
#include "zoa/threads/ZOA_ThreadObj.h"
#include "zum/rules/ZOA_SearchRuleList.h"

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

inline constexpr uint32_t ZOA_DUP_DISPLAY_QUEUE_CAPACITY = 1000000;
inline constexpr uint32_t ZOA_DUP_DISPLAY_MAX_SETS = 100000;
// From this many queued sets on, the thread waits between sets.
inline constexpr uint32_t ZOA_DUP_DISPLAY_BACKLOG = 1000;

class ZOA_DupDisplay : public ZOA_ThreadObj {
public:
    // The three pointers are kept, not owned. Not valid when the queue cannot be made.
    ZOA_DupDisplay(ZUM_Config* config, ZUM_ConfigUser* userConfig, ZOA_ConfigObj* params);
    ~ZOA_DupDisplay() override;
    ZOA_DupDisplay(const ZOA_DupDisplay&) = delete;
    ZOA_DupDisplay& operator=(const ZOA_DupDisplay&) = delete;

    // Starts feeding the report's sets. A running feed is stopped first with StopProcess(1),
    // which also clears the filter rules and the user filter; a finished one with StopProcess(0).
    // Counters 0, status 11. 1 when started; 0 (status 0, reported at level 5) for a null report,
    // rules that cannot be copied or a thread that cannot start.
    int StartProcess(ZOA_DupReport* report, int filterActive, uint32_t viewOption, uint32_t maxSets);
    // Unless idle: stops and joins the thread, status 1, then ClearAll(all). 1.
    int StopProcess(int all);
    // Stops a running feed with StopProcess(1) first. Empties the queue; ready and submitted sets
    // 0. With all: also the filter flag 0, the view option all ones, the filter rules and the user
    // filter emptied. 1.
    int ClearAll(int all);
    // The prefix, then "N Dup Set" or "N Dup Sets" with the submitted count; cut to size. 1.
    int BuildStatusString(const char* prefix, char* buffer, uint32_t size) const;

    uint32_t ThreadFunc() override;

    ZOA_DataQueue<ZOA_DupSet*>* GetDisplayQueue() { return &m_queue; }
    // The display filter, edited in place by the window; a run uses the copy it started with.
    ZOA_SearchRuleList* GetFilter() { return &m_filter; }
    // Kept for the window; the display does not read it.
    ZOA_List<uint32_t>* GetUserFilter() { return &m_userFilter; }
    uint32_t GetReadySetCount() const { return m_readySets.load(); }
    uint32_t GetMaxDisplaySets() const { return m_maxDisplaySets.load(); }
    void SetMaxDisplaySets(uint32_t count) { m_maxDisplaySets.store(count); }
    uint32_t GetSubmittedSets() const { return m_submittedSets.load(); }
    int GetFilterActive() const { return m_filterActive.load(); }
    // The window's value of the last start (its classification mode); all ones after ClearAll(1).
    uint32_t GetViewOption() const { return m_viewOption.load(); }
    uint32_t GetFilteredSets() const { return m_filteredSets.load(); }
    uint64_t GetMaxFilteredSpace() const { return m_maxFilteredSpace.load(); }
    // 10 idle, 11 running, 1 done or stopped, 0 failed.
    uint32_t GetProcessStatus() const { return m_status.load(); }
    void SetProcessStatus(uint32_t status) { m_status.store(status); }

private:
    // The walk; 1 when it ended normally (list exhausted, cap reached or stopped).
    int ProcessDupSets();
    // 1 when a file of the set matches the run's rules (the set is then counted as filtered).
    int FilterSet(ZOA_DupSet* set);
    // Clears the file's mark, evaluates the run's rules on it and marks it when it matches. 1.
    int FilterFile(ZOA_DupFile* file);

    ZUM_Config* m_config;
    ZUM_ConfigUser* m_userConfig;
    ZOA_ConfigObj* m_params;
    std::atomic<uint32_t> m_status{ZOA_STATUS_IDLE};
    ZOA_DupReport* m_report = nullptr;
    const ZUM_PathHash* m_pathHash = nullptr;
    const ZOA_UserList* m_userList = nullptr;
    ZOA_DataQueue<ZOA_DupSet*> m_queue{ZOA_DUP_DISPLAY_QUEUE_CAPACITY};
    std::atomic<uint32_t> m_readySets{0};
    std::atomic<uint32_t> m_maxDisplaySets{ZOA_DUP_DISPLAY_MAX_SETS};
    std::atomic<uint32_t> m_submittedSets{0};
    std::atomic<int> m_filterActive{0};
    std::atomic<uint32_t> m_viewOption{ZOA_NO_ID};
    ZOA_SearchRuleList m_filter;
    ZOA_List<uint32_t> m_userFilter;
    std::atomic<uint32_t> m_filteredSets{0};
    std::atomic<uint64_t> m_maxFilteredSpace{0};
    ZOA_SearchRuleList m_runFilter;       // the copy of m_filter a run evaluates
    std::unique_ptr<ZOA_FileTask> m_task; // reused for every file: a task is large
};
