/*
 * Finds the owner of the files in a duplicate report and adds each file to its owner's count. Run
 * resets the counters and chooses by file count: RunDirect walks the sets on the calling thread,
 * while RunPooled submits each set as a task whose callback must lead back to LookupSet. Both ways
 * end in LookupFile. The pool's threads find the report through m_report, which is set only for
 * the length of a pass, so one object can run one pass at a time.
 */
#include "reports/DupOwnerLookup.h"

#include "model/ZOA_DupReport.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/files/ZOA_FileOwner.h"
#include "zoa/threads/ZOA_VirtualEvent.h"

#include <memory>
#include <new>

namespace norv {

namespace {

// Time given to the pool's queue to make room for a task, and the step of the completion wait.
constexpr uint32_t kOwnerPoolWait = 100;

// Resets the report being passed over when the pass ends, whichever way.
struct OwnerPassScope {
    // Refers to the member itself, so the destructor clears m_report and not a copy of it.
    ZOA_DupReport*& report;
    OwnerPassScope(ZOA_DupReport*& slot, ZOA_DupReport* value) : report(slot) { report = value; }
    ~OwnerPassScope() { report = nullptr; }
};

} // namespace

DupOwnerLookup::DupOwnerLookup(const char* className, std::atomic<uint32_t>* totalFiles,
                               std::atomic<uint32_t>* doneFiles, std::atomic<uint32_t>* progress)
    : m_className(className), m_totalFiles(totalFiles), m_doneFiles(doneFiles), m_progress(progress) {}

uint32_t DupOwnerLookup::PoolWorkers(uint32_t files) {
    // The bounds belong to the next step: 1999 files give 2 threads, 2000 give 4, and 6000 or more
    // give 8.
    return files < 2000 ? 2 : files < 4000 ? 4 : files < 6000 ? 6 : 8;
}

bool DupOwnerLookup::Stopped(ZOA_VirtualEvent* stop) {
    // A wait of 0 only polls. Without an event the pass cannot be stopped.
    return stop && stop->Wait(0) == ZOA_WAIT_SIGNALED;
}

int DupOwnerLookup::Run(ZOA_DupReport* report, ZOA_VirtualEvent* stop, ZOA_SmpCallback callback,
                        void* context) {
    if (!report) return 0;
    const uint32_t files = report->CalcCurrentDupFileCount();
    m_totalFiles->store(files);
    m_doneFiles->store(0);
    m_progress->store(0);
    return files > DirectLimit ? RunPooled(report, stop, callback, context) : RunDirect(report, stop);
}

int DupOwnerLookup::RunDirect(ZOA_DupReport* report, ZOA_VirtualEvent* stop) {
    if (!report) return 0;
    OwnerPassScope scope(m_report, report);
    char path[ZOA_MAX_PATH];
    for (ZOA_ListItem<ZOA_DupSet*>& setItem : *report->GetSetList()) {
        ZOA_DupSet* set = setItem.GetData();
        for (ZOA_ListItem<ZOA_DupFile*>& fileItem : *set->GetFileList()) {
            LookupFile(set, fileItem.GetData(), path, sizeof path);
            // A stop seen after the very last file also leaves here, before the show-users flag is
            // set.
            if (Stopped(stop)) return 1;
        }
    }
    report->SetShowUsers(1);
    return 1;
}

int DupOwnerLookup::RunPooled(ZOA_DupReport* report, ZOA_VirtualEvent* stop, ZOA_SmpCallback callback,
                              void* context) {
    if (!report) return 0;
    OwnerPassScope scope(m_report, report);
    // Declared after the scope: the pool's threads are joined before the report is let go.
    auto pool = std::unique_ptr<ZOA_SmpLoader>(new (std::nothrow) ZOA_SmpLoader());
    if (!ZOA_IsCreated(pool.get())) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "%s::DoLoadUsersSMP: cannot start SMP loader", m_className);
        return 0;
    }
    // Reads the stored total, not the report, so the total has to be set before the pool is sized.
    pool->SetWorkerCount(PoolWorkers(m_totalFiles->load()));
    if (!pool->StartProcess(callback, context)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "%s::DoLoadUsersSMP: cannot start SMP loader", m_className);
        return 0;
    }
    for (ZOA_ListItem<ZOA_DupSet*>& setItem : *report->GetSetList()) {
        uint32_t error = 0;
        while (!pool->AddTask(setItem.GetData(), kOwnerPoolWait, &error)) {
            // A refusal with error 0 is final. A timeout means the queue stayed full for 100 ms,
            // and the same set is offered again unless a stop came.
            if (error == 0) {
                ZOA_REPORT(ZOA_LEVEL_ERROR, "%s::DoLoadUsersSMP: cannot add task", m_className);
                return 0;
            }
            if (error == ZOA_WAIT_TIMEOUT && Stopped(stop)) return 1;
        }
        if (Stopped(stop)) return 1;
    }
    // Ends as soon as every task is done; a stop is seen within one step.
    while (pool->GetProcessStatus() == ZOA_STATUS_RUNNING &&
           pool->WaitForTasks(kOwnerPoolWait) != ZOA_WAIT_SIGNALED) {
        if (Stopped(stop)) return 1;
    }
    // The wait above also ends when the pool leaves the running state, so the counts decide
    // whether the pass was complete.
    if (pool->GetCompletedTasks() != pool->GetSubmittedTasks()) return 1;
    report->SetShowUsers(1);
    return 1;
}

int DupOwnerLookup::LookupSet(ZOA_DupSet* set) {
    // With no pass running m_report is null, and a task that arrives then does nothing.
    if (!set || !m_report) return 1;
    char path[ZOA_MAX_PATH];
    for (ZOA_ListItem<ZOA_DupFile*>& fileItem : *set->GetFileList())
        LookupFile(set, fileItem.GetData(), path, sizeof path);
    return 1;
}

void DupOwnerLookup::LookupFile(const ZOA_DupSet* set, ZOA_DupFile* file, char* path, size_t pathSize) {
    char owner[ZOA_MAX_NAME];
    uint32_t error = 0;
    if (file &&
        m_report->GetPathHash()->BuildFullName(file->GetDirId(), file->GetName(), path,
                                               static_cast<uint32_t>(pathSize)) &&
        ZOA_GetFileUser(path, owner, sizeof owner, &error)) {
        // Building the path and asking for the owner happen before the lock, so threads wait for
        // each other only while the shared list is updated.
        std::lock_guard<std::mutex> lock(m_lock);
        ZOA_UserInfo* user = nullptr;
        if (m_report->GetUserList()->AddUser(owner, &user) && user) {
            file->SetUserId(user->GetUserId());
            user->AddFile(set->GetFileSize());
        }
    }
    const uint32_t done = m_doneFiles->fetch_add(1) + 1;
    const uint32_t total = m_totalFiles->load();
    // Without a stored total there is no percent to work out, and the division is skipped.
    if (!total) return;
    // Tasks end in any order: the percent only ever grows.
    const auto percent = static_cast<uint32_t>(static_cast<double>(done) / total * 100.0);
    uint32_t shown = m_progress->load();
    // A thread that computed 41 while 42 is already shown writes nothing. A failed exchange
    // reloads shown, and the comparison is made again with the new value.
    while (percent > shown && !m_progress->compare_exchange_weak(shown, percent)) {
    }
}

} // namespace norv
