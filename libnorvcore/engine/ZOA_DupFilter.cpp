/*
 * Marks the sets of a report that hold a matching file, with one walk that serves two entry
 * points. SetFilter and DoFilter both call ClearAll and Prepare first; then SetFilter starts a
 * thread whose ThreadFunc calls Run, while DoFilter calls Run directly. m_onThread tells the walk
 * which case it is in and so whether the stop event counts.
 */
#include "ZOA_DupFilter.h"

#include "DupFileTask.h"
#include "ZOA_DupReport.h"
#include "ZOA_Event.h"
#include "ZOA_FileTask.h"
#include "ZOA_Report.h"

#include <cinttypes>
#include <new>

ZOA_DupFilter::ZOA_DupFilter(ZUM_Config* config, ZUM_ConfigUser* userConfig, ZOA_ConfigObj* params)
    : m_config(config), m_userConfig(userConfig), m_params(params), m_rules(userConfig) {
    m_valid = 1;
}

ZOA_DupFilter::~ZOA_DupFilter() {
    ClearAll();
    Unlock("ZOA_DupFilter::~ZOA_DupFilter");
}

// The thread is joined first, so it cannot raise a counter again after it was set to 0.
int ZOA_DupFilter::ClearAll() {
    StopProcess();
    m_status.store(ZOA_STATUS_IDLE);
    m_progress.store(0);
    m_maxFilteredSpace.store(0);
    m_filteredSets.store(0);
    return 1;
}

// Puts the status back to idle but keeps the progress and counters. A caller reads the status
// before this call and can still read the counts after it.
int ZOA_DupFilter::StopProcess() {
    if (m_status.load() != ZOA_STATUS_IDLE) {
        Unlock("ZOA_DupFilter::StopProcess");
        m_status.store(ZOA_STATUS_IDLE);
    }
    return 1;
}

// Replaces the report pointers and rules without a lock. That works because both callers run
// ClearAll first, so no thread is still reading them.
int ZOA_DupFilter::Prepare(ZOA_DupReport* report, ZOA_SearchRuleList* rules, const char* method) {
    m_report = report;
    m_pathHash = report ? report->GetPathHash() : nullptr;
    m_userList = report ? report->GetUserList() : nullptr;
    if (!report || !rules) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "%s: no report or no rules to filter with", method);
        return 0;
    }
    if (!m_task) m_task.reset(new (std::nothrow) ZOA_FileTask());
    // The caller may edit its list while a run goes on: the run evaluates its own copy.
    if (!m_task || !m_rules.SetContent(rules)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "%s: cannot copy the filter rules", method);
        return 0;
    }
    return 1;
}

int ZOA_DupFilter::SetFilter(ZOA_DupReport* report, ZOA_SearchRuleList* rules) {
    ClearAll();
    if (!Prepare(report, rules, "ZOA_DupFilter::SetFilter")) {
        m_status.store(ZOA_STATUS_ERROR);
        return 0;
    }
    m_progress.store(0);
    m_status.store(ZOA_STATUS_RUNNING);
    uint32_t error = 0;
    if (!Lock(&error)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupFilter::SetFilter: cannot start process thread (ERR:%" PRIu32 ")",
                   error);
        m_status.store(ZOA_STATUS_ERROR);
        return 0;
    }
    return 1;
}

int ZOA_DupFilter::DoFilter(ZOA_DupReport* report, ZOA_SearchRuleList* rules) {
    ClearAll();
    if (!Prepare(report, rules, "ZOA_DupFilter::DoFilter")) return 0;
    if (!Run()) return 0;
    m_progress.store(100);
    return 1;
}

// The status is stored last: whoever sees 1 also finds progress 100, even when a stop cut the walk
// short.
uint32_t ZOA_DupFilter::ThreadFunc() {
    m_onThread = true;
    const int ok = Run();
    m_onThread = false;
    m_progress.store(ok ? 100 : 0);
    m_status.store(ok ? ZOA_STATUS_COMPLETED : ZOA_STATUS_ERROR);
    return 1;
}

int ZOA_DupFilter::Run() {
    const uint32_t setCount = m_report->GetDupSetCount();
    uint32_t done = 0;
    for (ZOA_ListItem<ZOA_DupSet*>& item : *m_report->GetSetList()) {
        FilterSet(item.GetData());
        ++done;
        // With 3 sets the progress goes 33, 66, 100. The first test also avoids a division by a
        // count of 0, and the 64-bit product keeps done * 100 from overflowing beyond about 42.9
        // million sets.
        m_progress.store(done >= setCount ? 100u : static_cast<uint32_t>(uint64_t{done} * 100 / setCount));
        // A stop set for an earlier thread stays set: only the thread's own run polls it.
        if (m_onThread && IsStopRequested(0)) break;
    }
    return 1;
}

// The set is cleared before its files are looked at, so a set without files or without a match
// ends unmarked. Sets that a stopped run did not reach keep their earlier marks.
int ZOA_DupFilter::FilterSet(ZOA_DupSet* set) {
    set->SetFiltered(0);
    for (ZOA_ListItem<ZOA_DupFile*>& item : *set->GetFileList()) {
        ZOA_DupFile* file = item.GetData();
        FilterFile(file);
        if (!file->IsFiltered()) continue;
        set->SetFiltered(1);
        m_filteredSets.fetch_add(1);
        // One writer (the run): a plain raise is enough.
        if (set->GetFileSize() > m_maxFilteredSpace.load()) m_maxFilteredSpace.store(set->GetFileSize());
        return 1;
    }
    return 0;
}

int ZOA_DupFilter::FilterFile(ZOA_DupFile* file) {
    file->SetFiltered(0);
    // A file whose directory the report does not know cannot be described: it matches nothing.
    if (!norv::FillDupRecordTask(m_task.get(), m_pathHash, m_userList, file)) return 1;
    uint32_t error = 0;
    // The stop event is passed only in a thread run, for the same reason as in Run.
    if (m_rules.Evaluate(m_task.get(), m_onThread ? GetStopEvent() : nullptr, 0, &error))
        file->SetFiltered(1);
    return 1;
}
