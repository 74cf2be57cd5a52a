/*
 * Hands a report's duplicate sets to a queue from a worker thread and keeps the status and
 * counters that a window reads meanwhile. StartProcess ends the previous run, resets the shared
 * state and copies the filter rules before Lock starts the thread, so ThreadFunc finds everything
 * in place. ProcessDupSets then pushes the sets, asking FilterSet and FilterFile first when the
 * filter is active. StopProcess and ClearAll call each other, and the status keeps that from going
 * round in circles.
 */
#include "engine/ZOA_DupDisplay.h"

#include "engine/DupFileTask.h"
#include "model/ZOA_DupReport.h"
#include "zoa/core/ZOA_Report.h"
#include "zum/tasks/ZOA_FileTask.h"

#include <cinttypes>
#include <cstdio>
#include <new>

ZOA_DupDisplay::ZOA_DupDisplay(ZUM_Config* config, ZUM_ConfigUser* userConfig, ZOA_ConfigObj* params)
    : m_config(config), m_userConfig(userConfig), m_params(params), m_filter(userConfig), m_userFilter(0),
      m_runFilter(userConfig) {
    if (m_queue.IsValid()) m_valid = 1;
}

// ClearAll joins the thread only while the status is running. Unlock also covers a thread that has
// ended by itself, before the members it used are destroyed.
ZOA_DupDisplay::~ZOA_DupDisplay() {
    ClearAll(1);
    Unlock("ZOA_DupDisplay::~ZOA_DupDisplay");
}

// When a feed is running, StopProcess(1) empties m_filter before it is copied into m_runFilter. A
// caller that restarts with edited rules must therefore call StopProcess(0) itself first.
int ZOA_DupDisplay::StartProcess(ZOA_DupReport* report, int filterActive, uint32_t viewOption,
                                 uint32_t maxSets) {
    if (m_status.load() == ZOA_STATUS_RUNNING)
        StopProcess(1);
    else
        StopProcess(0); // a finished run may have left sets in the queue
    m_report = report;
    m_pathHash = report ? report->GetPathHash() : nullptr;
    m_userList = report ? report->GetUserList() : nullptr;
    m_readySets.store(0);
    m_submittedSets.store(0);
    m_filteredSets.store(0);
    m_maxFilteredSpace.store(0);
    m_maxDisplaySets.store(maxSets);
    // Stored after the stop above, because ClearAll(1) resets both the filter flag and the view
    // option.
    m_filterActive.store(filterActive);
    m_viewOption.store(viewOption);
    if (!report) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupDisplay::StartProcess: no report to display");
        m_status.store(ZOA_STATUS_ERROR);
        return 0;
    }
    if (!m_task) m_task.reset(new (std::nothrow) ZOA_FileTask());
    // The window edits its filter in place: the run evaluates the rules as they are now.
    if (!m_task || !m_runFilter.SetContent(&m_filter)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupDisplay::StartProcess: cannot copy the display filter");
        m_status.store(ZOA_STATUS_ERROR);
        return 0;
    }
    // Set before Lock: a short run may finish at once, and a later store would replace its final
    // status with running.
    m_status.store(ZOA_STATUS_RUNNING);
    uint32_t error = 0;
    if (!Lock(&error)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR,
                   "ZOA_DupDisplay::StartProcess: cannot start process thread (ERR:%" PRIu32 ")", error);
        m_status.store(ZOA_STATUS_ERROR);
        return 0;
    }
    return 1;
}

int ZOA_DupDisplay::StopProcess(int all) {
    if (m_status.load() == ZOA_STATUS_IDLE) return 1;
    Unlock("ZOA_DupDisplay::StopProcess");
    // Must come before ClearAll, which calls StopProcess again for as long as the status is
    // running.
    m_status.store(ZOA_STATUS_COMPLETED);
    ClearAll(all);
    return 1;
}

int ZOA_DupDisplay::ClearAll(int all) {
    if (m_status.load() == ZOA_STATUS_RUNNING) StopProcess(1);
    ZOA_DupSet* set = nullptr;
    while (m_queue.Pop(&set, 0) == ZOA_WAIT_SIGNALED) {
    }
    m_readySets.store(0);
    m_submittedSets.store(0);
    if (all) {
        m_filterActive.store(0);
        m_viewOption.store(ZOA_NO_ID);
        m_filter.ClearAll();
        m_userFilter.Clear();
    }
    return 1;
}

int ZOA_DupDisplay::BuildStatusString(const char* prefix, char* buffer, uint32_t size) const {
    if (!buffer || size == 0) return 1;
    // Read once, so that the number and the plural agree even while the thread raises the counter.
    const uint32_t submitted = m_submittedSets.load();
    std::snprintf(buffer, size, "%s%" PRIu32 " Dup Set%s", prefix ? prefix : "", submitted,
                  submitted == 1 ? "" : "s");
    return 1;
}

uint32_t ZOA_DupDisplay::ThreadFunc() {
    m_status.store(ProcessDupSets() ? ZOA_STATUS_COMPLETED : ZOA_STATUS_ERROR);
    return 1;
}

int ZOA_DupDisplay::ProcessDupSets() {
    // The cap and the flag are read once, so changing them during a run does not affect it. With a
    // cap of 2 and no filter, the walk returns after the second set with 2 ready and 2 submitted.
    const uint32_t maxSets = m_maxDisplaySets.load();
    const bool filterActive = m_filterActive.load() != 0;
    for (ZOA_ListItem<ZOA_DupSet*>& item : *m_report->GetSetList()) {
        // Checked before the push too, so that a cap of 0 hands over nothing.
        if (m_submittedSets.load() >= maxSets) return 1;
        ZOA_DupSet* set = item.GetData();
        if (!filterActive || FilterSet(set)) {
            if (!m_queue.Push(set)) {
                ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupDisplay::ProcessResults: display queue overflow");
                return 0;
            }
            m_submittedSets.fetch_add(1);
        }
        m_readySets.fetch_add(1);
        if (m_submittedSets.load() >= maxSets) return 1;
        // The stop check doubles as the pause: 999 waiting sets give no wait, 1000 give 100 ms.
        const uint32_t wait = m_queue.Count() >= ZOA_DUP_DISPLAY_BACKLOG ? 100 : 0;
        if (IsStopRequested(wait)) return 1;
    }
    return 1;
}

// Stops at the first match: of files A, B and C with only B matching, A is cleared, B is marked
// and C keeps the mark it had. The set's own mark is not touched.
int ZOA_DupDisplay::FilterSet(ZOA_DupSet* set) {
    for (ZOA_ListItem<ZOA_DupFile*>& item : *set->GetFileList()) {
        ZOA_DupFile* file = item.GetData();
        FilterFile(file);
        if (!file->IsFiltered()) continue;
        m_filteredSets.fetch_add(1);
        // One writer (this thread): a plain raise is enough.
        if (set->GetFileSize() > m_maxFilteredSpace.load()) m_maxFilteredSpace.store(set->GetFileSize());
        return 1;
    }
    return 0;
}

int ZOA_DupDisplay::FilterFile(ZOA_DupFile* file) {
    file->SetFiltered(0);
    // A file whose directory the report does not know cannot be described: it matches nothing.
    if (!norv::FillDupRecordTask(m_task.get(), m_pathHash, m_userList, file)) return 1;
    uint32_t error = 0;
    // A result of 0 leaves the file unmarked whatever the reason; error is not read.
    if (m_runFilter.Evaluate(m_task.get(), GetStopEvent(), 0, &error)) file->SetFiltered(1);
    return 1;
}
