// The owner pass of a duplicate report, shared by the report loader and the report worker: asks
// the platform for the owner of every file of every set (ZOA_GetFileUser, whose account names are
// cached per id for the process), counts the file and its set's file size for that owner in the
// report's owner list and stores the owner's id in the file record.
//
//   - up to 499 files: file by file on the caller's thread, the stop event polled after each file;
//   - 500 files or more: one task per set on a pool of 2 to 8 threads (2 more per 2000 files),
//     the stop event polled after each submission and every 100 ms while the pool works.
// The report's show-users flag becomes 1 only after a complete pass; a stopped pass returns 1 and
// leaves it as it was. A file whose path cannot be rebuilt or whose owner is not known keeps its
// owner field and still counts as done.
//
// Threads: the pool's tasks share the owner list and the owners' counts, which one lock guards
// for the update of one file; the caller's counters (files to do, files done, percent) are atomics
// that other threads poll. Each file record belongs to one set and so to one task.
#pragma once

#include "zoa/core/ZOA_Types.h"
#include "zoa/threads/ZOA_SmpLoader.h"

#include <atomic>
#include <mutex>

class ZOA_DupFile;
class ZOA_DupReport;
class ZOA_DupSet;
class ZOA_VirtualEvent;

namespace norv {

class DupOwnerLookup {
public:
    // Files looked up on the caller's thread; more go to the pool.
    static constexpr uint32_t DirectLimit = 499;

    // The counters belong to the caller, which publishes them to its pollers. className begins the
    // messages ("ZOA_DupReportWorker").
    DupOwnerLookup(const char* className, std::atomic<uint32_t>* totalFiles, std::atomic<uint32_t>* doneFiles,
                   std::atomic<uint32_t>* progress);
    DupOwnerLookup(const DupOwnerLookup&) = delete;
    DupOwnerLookup& operator=(const DupOwnerLookup&) = delete;

    // The pass over the report: files to do into the caller's total (files done and percent back
    // to 0), then the direct or the pooled lookup. The pool calls callback(task, context) for each set, which
    // must come back to LookupSet. 1, also when stopped; 0 (reported) when the pool cannot start or take a
    // task.
    int Run(ZOA_DupReport* report, ZOA_VirtualEvent* stop, ZOA_SmpCallback callback, void* context);
    int RunDirect(ZOA_DupReport* report, ZOA_VirtualEvent* stop);
    int RunPooled(ZOA_DupReport* report, ZOA_VirtualEvent* stop, ZOA_SmpCallback callback, void* context);
    // Looks up every file of one set of the report being passed over. 1.
    int LookupSet(ZOA_DupSet* set);

    // Threads of the pool for a number of files.
    static uint32_t PoolWorkers(uint32_t files);

private:
    void LookupFile(const ZOA_DupSet* set, ZOA_DupFile* file, char* path, size_t pathSize);
    static bool Stopped(ZOA_VirtualEvent* stop);

    const char* m_className;
    std::atomic<uint32_t>* m_totalFiles;
    std::atomic<uint32_t>* m_doneFiles;
    std::atomic<uint32_t>* m_progress;
    ZOA_DupReport* m_report = nullptr;
    std::mutex m_lock; // the report's owner list and the owners' counts
};

} // namespace norv
