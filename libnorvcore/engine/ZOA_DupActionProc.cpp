/*
 * Carries out the actions marked in a duplicate report on a background thread with a set of
 * workers. Init copies paths and action records out of the report and drops conflicting ones;
 * StartProcess starts the dispatcher thread, which runs ProcessActionList and feeds the workers
 * through the work queue. A finished action comes back through ReleaseAction as the token for the
 * next dispatch. Workers report through shared counters, the log and the abort event. StopProcess
 * joins the thread and settles the final status, so it is also needed after a run that ended by
 * itself.
 */
#include "engine/ZOA_DupActionProc.h"

#include "engine/ZOA_DupActionProcW.h"
#include "model/ZOA_DupReport.h"
#include "zoa/core/ZOA_PerfCounter.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/core/ZOA_System.h"
#include "zoa/text/ZOA_Format.h"
#include "zoa/text/ZOA_Text.h"
#include "zum/config/ZUM_ConfigUser.h"
#include "zum/scan/ZOA_ExcludeDirs.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <unordered_set>

namespace norv {

namespace {

// Shared by the tick in ProcessActionList and by its final wait, so that the figures keep the same
// pace in both phases.
constexpr double kDupActionFigurePeriodMs = 200.0;

// A missing user or a limit of 0 gives 1000 messages.
uint32_t DupActionLogSize(ZUM_ConfigUser* user) {
    const uint32_t size = user ? user->GetMaxLogMessage() : 0;
    return size ? size : 1000;
}

// A record's duplicate or original as one key: directory id and name.
std::string DupActionKey(uint32_t dirId, const char* name) {
    // The decimal id holds no '/', so the first slash ends it and two different pairs cannot give
    // the same key: directory 1 with "2a" is "1/2a", directory 12 with "a" is "12/a".
    return std::to_string(dirId) + '/' + (name ? name : "");
}

} // namespace

} // namespace norv

ZOA_DupActionProc::ZOA_DupActionProc(ZUM_Config* config, ZUM_ConfigUser* user)
    : m_results("Results"), m_log(norv::DupActionLogSize(user)), m_pauseEvent(1, 1), m_abortEvent(1, 1),
      m_workQueue(ZOA_DUP_ACTION_QUEUE), m_tokenQueue(ZOA_DUP_ACTION_QUEUE), m_command(user),
      m_config(config), m_user(user) {
    SetStatusText("Idle");
    m_pool.Init();
    m_valid = 1;
}

ZOA_DupActionProc::~ZOA_DupActionProc() {
    // The caller stops the processor first; joining here keeps a forgotten stop from leaving a
    // thread that works on freed members.
    Unlock("ZOA_DupActionProc::~ZOA_DupActionProc");
    // ProcessActionList has already emptied the worker list on its own way out; this call then
    // finds nothing to do.
    StopWorkers();
}

void ZOA_DupActionProc::SetStatusText(const char* text) {
    norv::CopyText(m_statusString, sizeof m_statusString, text);
}

// Must not run while the dispatcher or workers are alive: the action records lie in m_pool, and
// the list and both queues hold pointers into it. That is why they are emptied together with the
// pool.
int ZOA_DupActionProc::ResetAll() {
    m_processStatus.store(ZOA_STATUS_IDLE);
    m_stopping = 0;
    m_canceled = 0;
    m_progress.store(0);
    m_totalFiles.store(0);
    m_selectedSpace = 0;
    m_selectedFiles = 0;
    m_errorFiles.store(0);
    m_dispatched.store(0);
    m_completed.store(0);
    m_freedSpace.store(0);
    m_doneFiles.store(0);
    m_processTime.store(0);
    m_filesPerSec.store(0.0);
    m_maxInFlight.store(0);
    m_errorCode.store(ZOA_NO_ID);
    m_pool.Reset();
    m_paths.ClearAll();
    m_actionList = tagZOA_DUP_ACTION_LIST{};
    m_results.Clear();
    m_log.Clear();
    m_workQueue.Clear();
    m_tokenQueue.Clear();
    m_abortEvent.Reset();
    m_aborted.store(0);
    {
        norv::MutexGuard guard(m_counterMutex);
        m_keptFiles.clear();
        m_ownChanges.clear();
    }
    m_anchors.clear();
    return 1;
}

int ZOA_DupActionProc::Init(ZOA_DupReport* report, ZOA_ConfigObj* parameters, uint32_t workers) {
    (void)parameters;
    ResetAll();
    if (!report) return 0;
    // The totals come from the report's own selection; m_selectedSpace is the base of the progress
    // percentage in UpdateFigures.
    m_selectedFiles = report->GetSelectedFiles();
    m_selectedSpace = report->GetSelectedSpace();
    m_workerCount = workers ? workers : 1;
    // The paths are copied before the records are checked, because DropUnsafeRecords builds full
    // names from them for the log.
    if (!m_paths.SetContent(report->GetPathHash())) return 0;
    TakeAnchors(report);
    if (!report->BuildActionList(&m_pool, &m_actionList, &m_log)) return 0;
    DropUnsafeRecords();
    // Counted after the drops and with the same test that ProcessActionList uses, so a run that
    // would dispatch nothing is refused here.
    uint32_t planned = 0;
    for (const tagZOA_DUP_ACTION* action = m_actionList.head; action; action = action->next)
        if (action->selected == 1 && action->actionType != 0) ++planned;
    if (planned == 0) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "No duplicate files actions selected.");
        return 0;
    }
    return 1;
}

void ZOA_DupActionProc::TakeAnchors(ZOA_DupReport* report) {
    for (const ZOA_ListItem<uint32_t>& item : *report->GetInputs()) {
        std::string path = norv::NormalizeScanPath(item.GetName() ? item.GetName() : "");
        // A file given as input stands for its directory: /a/b.txt gives "/a", /b.txt gives "/",
        // and a bare b.txt gives ".". A directory input is taken as it is.
        if (item.GetData() == ZUM_INPUT_FILE) {
            const size_t slash = path.rfind('/');
            path = slash == std::string::npos ? std::string(".")
                   : slash == 0               ? std::string("/")
                                              : path.substr(0, slash);
        }
        if (!path.empty()) m_anchors.push_back(std::move(path));
    }
}

void ZOA_DupActionProc::DropUnsafeRecords() {
    std::unordered_set<std::string> originals;
    // The originals are gathered in a full pass first, because a duplicate may be the original of
    // a record further down. With B as duplicate of A and C as duplicate of B, the first record is
    // dropped, since acting on B would take away the copy that C's record relies on. Unselected
    // records count here too.
    for (const tagZOA_DUP_ACTION* action = m_actionList.head; action; action = action->next)
        originals.insert(norv::DupActionKey(action->orgDirId, action->orgName));
    std::unordered_set<std::string> duplicates;
    char path[ZOA_MAX_PATH];
    for (tagZOA_DUP_ACTION* action = m_actionList.head; action; action = action->next) {
        if (action->selected != 1) continue;
        const std::string key = norv::DupActionKey(action->dupDirId, action->dupName);
        const char* why = nullptr;
        if (originals.count(key))
            why = "Skipped, Duplicate Is The Original Of A Set";
        else if (!duplicates.insert(key).second)
            why = "Skipped, Duplicate Listed Twice";
        if (!why) continue;
        action->selected = 0;
        // If the full path cannot be built, the bare name goes into the log instead.
        if (!m_paths.BuildFullName(action->dupDirId, action->dupName, path, sizeof path))
            norv::CopyText(path, sizeof path, action->dupName ? action->dupName : "");
        m_log.AddError(path, "%s", why);
    }
}

int ZOA_DupActionProc::StartProcess() {
    m_pauseEvent.Set();
    // Unlock leaves the token queue interrupted, so the interrupt has to be lifted before a new
    // run can wait on it.
    m_tokenQueue.Interrupt(0);
    // Set before the thread starts: a short run may already have stored its end status when Lock
    // returns, and RUNNING would then overwrite it.
    m_processStatus.store(ZOA_STATUS_RUNNING);
    SetStatusText("Operation In Progress, Please Wait ...");
    uint32_t error = 0;
    if (!Lock(&error)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR,
                   "ZOA_DupActionProc::StartProcess: cannot start process thread (ERR:%" PRIu32 ")", error);
        m_processStatus.store(ZOA_STATUS_ERROR);
        return 0;
    }
    return 1;
}

int ZOA_DupActionProc::Pause() {
    // The dispatcher notices this at WaitPauseGate, after it has handed out an action, so the
    // action already queued is not taken back.
    m_pauseEvent.Reset();
    SetStatusText("Paused, Press 'Continue' To Resume ...");
    return 1;
}

int ZOA_DupActionProc::Continue() {
    m_pauseEvent.Set();
    SetStatusText("Operation In Progress, Please Wait ...");
    return 1;
}

int ZOA_DupActionProc::StopProcess(int cancel) {
    m_stopping = 1;
    // Threads held at the pause gate are let go first, so that the join in Unlock does not wait on
    // a paused run.
    m_pauseEvent.Set();
    Unlock("ZOA_DupActionProc::StopProcess");

    char text[ZOA_MAX_NAME];
    // Read after the join, when ProcessActionList has stopped its workers and FinishFigures has
    // written the closing time and rate.
    m_results.Clear();
    m_results.AddField("Total Files", m_totalFiles.load(), 1);
    m_results.AddField("Freed Space", ZOA_FormatSize(m_freedSpace.load(), text, sizeof text), 1);
    m_results.AddField("Process Time", ZOA_FormatTime(m_processTime.load(), text, sizeof text), 1);
    m_results.AddField("Performance", (norv::FormatFixed(m_filesPerSec.load(), 0) + " Files/Sec").c_str(), 1);

    // The order of the cases matters. A cancel wins over whatever the thread reported, and the
    // abort test has to come before the status test, because ThreadFunc stores ZOA_STATUS_ERROR
    // for an aborted run too. Another failure, such as workers that did not start, falls through
    // to the last branch and keeps its error status.
    if (cancel) {
        m_processStatus.store(ZOA_STATUS_CANCELED);
        SetStatusText("Operation Canceled");
    } else if (m_aborted.load()) {
        char descr[ZOA_MAX_NAME];
        ZOA_GetErrorDescr(m_errorCode.load(), descr, sizeof descr);
        m_processStatus.store(ZOA_STATUS_ABORTED);
        SetStatusText((std::string(descr) + ", Operation Aborted").c_str());
    } else if (m_processStatus.load() == ZOA_STATUS_COMPLETED) {
        if (m_errorFiles.load() != 0) {
            m_processStatus.store(ZOA_STATUS_COMPLETED_ERRORS);
            SetStatusText("Operation Completed With Errors");
        } else {
            std::snprintf(m_statusString, sizeof m_statusString, "Operation %s", "Successfully Completed");
        }
    } else {
        SetStatusText("Operation Failed");
    }
    m_stopping = 0;
    return 1;
}

int ZOA_DupActionProc::ShowResults() {
    for (const ZOA_Field* field = m_results.GetHead(); field; field = field->GetNext()) {
        const char* value = field->GetValue();
        if (value && *value)
            std::printf("%-30s - %s\n", field->GetName(), value);
        else
            std::printf("%-30s\n", field->GetName());
    }
    return 1;
}

int ZOA_DupActionProc::UpdateStatusString() {
    std::snprintf(m_statusString, sizeof m_statusString,
                  "Total Files: %ld, Processed: %ld, Perf: %s Files/sec",
                  static_cast<long>(m_totalFiles.load()), static_cast<long>(m_doneFiles.load()),
                  norv::FormatFixed(m_filesPerSec.load(), 0).c_str());
    return 1;
}

int ZOA_DupActionProc::BuildProgressString(char* buffer, uint32_t size) {
    if (!buffer || size == 0) return 1;
    const uint32_t done = m_doneFiles.load();
    const int used =
        std::snprintf(buffer, size, "Freed: %ld File%s, ", static_cast<long>(done), done == 1 ? "" : "s");
    // snprintf returns the length the whole text needs. For one file "Freed: 1 File, " takes 15
    // characters; in a buffer of 10 it is cut, and appending at offset 15 would write past the
    // end, so the size is left out.
    if (used >= 0 && static_cast<uint32_t>(used) < size)
        ZOA_FormatSize(m_freedSpace.load(), buffer + used, size - static_cast<uint32_t>(used));
    return 1;
}

int ZOA_DupActionProc::GetStatusInfo(uint32_t row, char* label, char* value) {
    // The row order is shared with GetStatusValue and GetStatusIcon, so a new row has to go into
    // the three of them at the same place, and GetStatusCount must not exceed the entries here.
    static const char* const labels[] = {"Total Files", "Freed Space", "Process Time", "Performance",
                                         "Errors"};
    if (row >= GetStatusCount()) {
        if (label) norv::CopyText(label, ZUM_PROC_STATUS_TEXT, "NA");
        if (value) norv::CopyText(value, ZUM_PROC_STATUS_TEXT, "NA");
        return 0;
    }
    if (label) norv::CopyText(label, ZUM_PROC_STATUS_TEXT, labels[row]);
    // Just a starting text; the live figure comes from GetStatusValue.
    if (value) norv::CopyText(value, ZUM_PROC_STATUS_TEXT, "0");
    return 1;
}

int ZOA_DupActionProc::GetStatusValue(uint32_t row, char* value) {
    if (!value) return 0;
    switch (row) {
    case 0:
        std::snprintf(value, ZUM_PROC_STATUS_TEXT, "%" PRIu32, m_totalFiles.load());
        return 1;
    case 1:
        ZOA_FormatSize(m_freedSpace.load(), value, ZUM_PROC_STATUS_TEXT);
        return 1;
    case 2:
        ZOA_FormatTime(m_processTime.load(), value, ZUM_PROC_STATUS_TEXT);
        return 1;
    case 3:
        norv::CopyText(value, ZUM_PROC_STATUS_TEXT,
                       (norv::FormatFixed(m_filesPerSec.load(), 0) + " Files/Sec").c_str());
        return 1;
    case 4:
        // This row shows the log's error count, whereas StopProcess chooses its closing text by
        // m_errorFiles.
        std::snprintf(value, ZUM_PROC_STATUS_TEXT, "%" PRIu32, m_log.GetErrorCount());
        return 1;
    default:
        norv::CopyText(value, ZUM_PROC_STATUS_TEXT, "NA");
        return 0;
    }
}

const char* ZOA_DupActionProc::GetStatusIcon(uint32_t row) {
    static const char* const icons[] = {"file_attr_16px.png", "hard_disk_16px.png", "time_16px.png",
                                        "performance_16px.png", "file_action_16px.png"};
    return row < GetStatusCount() ? icons[row] : "ask_16px.png";
}

int ZOA_DupActionProc::ReleaseAction(tagZOA_DUP_ACTION* action) {
    // Counted before the token goes back, so that the dispatch never sees a finished action as
    // still in hand.
    AddCompletedTask();
    // The finished record itself serves as the token. The dispatcher does not read its content;
    // its arrival alone permits the next dispatch.
    m_tokenQueue.Push(action);
    return 1;
}

void ZOA_DupActionProc::AddCompletedTask() {
    norv::MutexGuard guard(m_counterMutex);
    m_completed.fetch_add(1);
}

void ZOA_DupActionProc::AddFreedSpace(uint64_t bytes) {
    norv::MutexGuard guard(m_counterMutex);
    m_freedSpace.fetch_add(bytes);
}

void ZOA_DupActionProc::RemoveFreedSpace(uint64_t bytes) {
    // The load and the store are two steps, so the lock AddFreedSpace also takes is what keeps an
    // addition from being lost between them. The result stops at 0: taking 150 from 100 gives 0
    // and not a wrapped unsigned number.
    norv::MutexGuard guard(m_counterMutex);
    const uint64_t freed = m_freedSpace.load();
    m_freedSpace.store(bytes < freed ? freed - bytes : 0);
}

void ZOA_DupActionProc::AddDoneFile() {
    norv::MutexGuard guard(m_counterMutex);
    m_doneFiles.fetch_add(1);
}

void ZOA_DupActionProc::AddErrorFile() {
    norv::MutexGuard guard(m_counterMutex);
    m_errorFiles.fetch_add(1);
}

void ZOA_DupActionProc::SetErrorCode(uint32_t code) {
    uint32_t none = ZOA_NO_ID;
    // The exchange succeeds only while the code is still ZOA_NO_ID, so the first failure is kept
    // and StopProcess describes that one, whatever follows it.
    m_errorCode.compare_exchange_strong(none, code);
}

// Works on device and inode, so it also recognises a file reached by another name, which the name
// keys of DropUnsafeRecords cannot. After original 10 with duplicate 11, a call with duplicate 10
// returns 0 and does not register its own original. Test and insert share one lock, so two workers
// cannot pass each other between them.
int ZOA_DupActionProc::KeepOriginal(const norv::FileStat& original, const norv::FileStat& duplicate) {
    norv::MutexGuard guard(m_counterMutex);
    if (m_keptFiles.count({duplicate.device, duplicate.inode})) return 0;
    m_keptFiles.insert({original.device, original.inode});
    return 1;
}

void ZOA_DupActionProc::NoteOwnChange(const norv::FileStat& now) {
    norv::MutexGuard guard(m_counterMutex);
    // A later change to the same file replaces the earlier time, so the map holds the latest one
    // noted.
    m_ownChanges[{now.device, now.inode}] = now.changeTime;
}

uint64_t ZOA_DupActionProc::GetOwnChange(uint64_t device, uint64_t inode) {
    norv::MutexGuard guard(m_counterMutex);
    const auto found = m_ownChanges.find({device, inode});
    // 0 stands for a file with no noted change.
    return found == m_ownChanges.end() ? 0 : found->second;
}

// Finds the deepest input directory strictly above the path. With anchors /a and /a/b, /a/b/c
// gives "/a/b", /ab/c gives "/", and /a itself gives "/" as well. The pointer may refer to a
// string in m_anchors, so it does not outlive ResetAll.
const char* ZOA_DupActionProc::GetAnchor(const char* path) const {
    const std::string_view p(path ? path : "");
    const std::string* best = nullptr;
    for (const std::string& anchor : m_anchors) {
        // The root needs its own test: its one character is already the separator, and the general
        // test would look for a second slash after it.
        const bool below = anchor == "/"
                               ? !p.empty() && p[0] == '/'
                               : p.size() > anchor.size() && p.compare(0, anchor.size(), anchor) == 0 &&
                                     p[anchor.size()] == '/';
        if (below && (!best || anchor.size() > best->size())) best = &anchor;
    }
    return best ? best->c_str() : "/";
}

uint32_t ZOA_DupActionProc::ThreadFunc() {
    const int done = ProcessActionList();
    // A preliminary status; StopProcess refines it into aborted, canceled or completed with
    // errors.
    m_processStatus.store(done ? ZOA_STATUS_COMPLETED : ZOA_STATUS_ERROR);
    return done ? 1 : 0;
}

// The number of tokens limits how many actions can be in hand at once. The blank records made here
// only start the circulation; later tokens are finished actions.
int ZOA_DupActionProc::FillOutputQueue(uint32_t count) {
    for (uint32_t n = 0; n < count; ++n) {
        auto* token = reinterpret_cast<tagZOA_DUP_ACTION*>(m_pool.AllocBuffer(sizeof(tagZOA_DUP_ACTION)));
        if (!token) return 0;
        *token = tagZOA_DUP_ACTION{};
        if (!m_tokenQueue.Push(token)) return 0;
    }
    return 1;
}

int ZOA_DupActionProc::Unlock(const char* caller) {
    // The stop first, then the token queue's wait ends: the dispatcher sees the stop at once.
    if (ZOA_VirtualEvent* stop = GetStopEvent()) stop->Set();
    m_tokenQueue.Interrupt(1);
    return ZOA_ThreadObj::Unlock(caller);
}

int ZOA_DupActionProc::StartWorkers() {
    // Lifts the interrupt that StopWorkers may have left on the work queue.
    m_workQueue.Interrupt(0);
    for (uint32_t index = 0; index < m_workerCount; ++index) {
        // Workers hold pointers to this object's queues, events, paths and log, so they have to
        // end before those members do.
        auto* worker = new (std::nothrow)
            ZOA_DupActionProcW(this, &m_workQueue, &m_pauseEvent, &m_abortEvent, &m_paths, &m_log);
        // Listed before it starts, so that StopWorkers reaches every started worker.
        if (!worker || !worker->IsValid() || !m_workers.AddItemToTail(worker, index)) {
            ZOA_Destroy(worker);
            StopWorkers();
            return 0;
        }
        worker->SetWorkerId(index);
        if (!worker->Start()) {
            StopWorkers();
            return 0;
        }
    }
    return 1;
}

int ZOA_DupActionProc::StopWorkers() {
    // A stop record per worker ends a worker after the actions queued before it, and wakes one
    // asleep on the empty queue.
    bool recorded = true;
    // An empty worker list pushes no records and skips the loops below, so a repeated call does
    // nothing.
    for (uint32_t n = m_workers.Count(); n > 0 && recorded; --n) {
        auto* stop = reinterpret_cast<tagZOA_DUP_ACTION*>(m_pool.AllocBuffer(sizeof(tagZOA_DUP_ACTION)));
        if (stop) *stop = tagZOA_DUP_ACTION{};
        recorded = stop && m_workQueue.Push(stop);
    }
    if (!recorded) {
        // Without a record for each, the workers end through their stop events, set first, and
        // the queue's wait is interrupted.
        for (ZOA_ListItem<ZOA_DupActionProcW*>& item : m_workers)
            if (ZOA_VirtualEvent* stop = item.GetData()->GetStopEvent()) stop->Set();
        m_workQueue.Interrupt(1);
    }
    ZOA_DupActionProcW* worker = nullptr;
    // A worker leaves the list before it is stopped and destroyed, so the list does not hold a
    // pointer to a destroyed one.
    while (m_workers.GetHeadItem(&worker)) {
        m_workers.DeleteHeadItem();
        worker->Stop();
        ZOA_Destroy(worker);
    }
    return 1;
}

// False means the wait ended without the pause event, as on a stop; the dispatcher then leaves its
// loop.
bool ZOA_DupActionProc::WaitPauseGate() {
    return WaitOrStop(&m_pauseEvent, ZOA_INFINITE) == ZOA_WAIT_SIGNALED;
}

void ZOA_DupActionProc::UpdateFigures(double elapsedMs) {
    // elapsedMs is the time since the last tick, not since the start; tick restarts the watch, so
    // an interval is added once. 50 files in 2000 ms give 25 per second, and a time of 0 gives 0
    // instead of a division by zero.
    m_processTime.fetch_add(static_cast<uint64_t>(elapsedMs));
    const uint64_t time = m_processTime.load();
    m_filesPerSec.store(time ? m_totalFiles.load() / (static_cast<double>(time) / 1000.0) : 0.0);
    // Progress follows space, not file count: 25 MB freed of 100 MB selected is 25. The figure is
    // held at 100, and with no selected space it stays as it is until FinishFigures.
    if (m_selectedSpace) {
        const double percent =
            static_cast<double>(m_freedSpace.load()) / static_cast<double>(m_selectedSpace) * 100.0;
        m_progress.store(percent >= 100.0 ? 100u : static_cast<uint32_t>(percent));
    }
}

void ZOA_DupActionProc::FinishFigures(double elapsedMs) {
    // The closing value is set outright, whatever the freed space says: 0 after an abort,
    // otherwise 100.
    m_progress.store(m_aborted.load() ? 0u : 100u);
    uint64_t time = m_processTime.load() + static_cast<uint64_t>(elapsedMs);
    // A run shorter than a millisecond counts as 1 ms, so that the rate below has a divisor.
    if (time == 0) time = 1;
    m_processTime.store(time);
    const uint32_t files = m_totalFiles.load();
    m_filesPerSec.store(files ? files / (static_cast<double>(time) / 1000.0) : 0.0);
}

int ZOA_DupActionProc::ProcessActionList() {
    // With a single token one action is in hand at a time, however many workers there are: the
    // next is dispatched after the previous one was released, which keeps the actions in list
    // order.
    if (!FillOutputQueue(1)) return 0;
    if (!StartWorkers()) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupActionProc::DoListProc: Cannot start process threads");
        return 0;
    }
    ZOA_PerfCounter watch;
    watch.Start();
    auto tick = [&] {
        const double elapsed = watch.GetTime();
        if (elapsed >= norv::kDupActionFigurePeriodMs) {
            watch.Start();
            UpdateFigures(elapsed);
        }
    };
    for (tagZOA_DUP_ACTION* action = m_actionList.head; action; action = action->next) {
        if (action->selected == 1 && action->actionType != 0) {
            tagZOA_DUP_ACTION* token = nullptr;
            // A token comes back when an action ends; a stop interrupts the wait (Unlock).
            while (!IsStopRequested(0)) {
                // A wait that ends without a token, as after an interrupt, goes back to the loop
                // condition, where a stop is seen.
                if (m_tokenQueue.Pop(&token, ZOA_INFINITE) != ZOA_WAIT_SIGNALED) continue;
                // A fatal failure sets the abort event before its token comes back: nothing more
                // is handed out after it.
                if (m_abortEvent.Wait(0) == ZOA_WAIT_SIGNALED) break;
                // With three actions dispatched and completed so far, this one makes 3 + 1 - 3 = 1
                // in flight.
                const uint32_t inFlight = m_dispatched.fetch_add(1) + 1 - m_completed.load();
                if (inFlight > m_maxInFlight.load()) m_maxInFlight.store(inFlight);
                m_workQueue.Push(action);
                break;
            }
            if (m_abortEvent.Wait(0) == ZOA_WAIT_SIGNALED) {
                m_aborted.store(1);
                break;
            }
            m_totalFiles.fetch_add(1);
        }
        tick();
        if (!WaitPauseGate() || IsStopRequested(0)) break;
        if (m_abortEvent.Wait(0) == ZOA_WAIT_SIGNALED) {
            m_aborted.store(1);
            break;
        }
    }
    // Wait for the action in the workers' hands; a released token says one finished.
    while (!IsStopRequested(0)) {
        // The empty queue alone is not enough, because a worker may still be busy with the action
        // it took; the equal counters show that it was released.
        if (m_workQueue.Count() == 0 && m_completed.load() == m_dispatched.load()) break;
        if (m_abortEvent.Wait(0) == ZOA_WAIT_SIGNALED) {
            m_aborted.store(1);
            break;
        }
        tick();
        // Until an action ends, a stop, or the figures are due.
        const double due = norv::kDupActionFigurePeriodMs - watch.GetTime();
        tagZOA_DUP_ACTION* token = nullptr;
        m_tokenQueue.Pop(&token, due >= 1.0 ? static_cast<uint32_t>(due) : 1);
    }
    StopWorkers();
    // Tested again once the workers have ended: the last action may have failed fatally and still
    // made the counters equal, and the loop above then leaves before its own abort test.
    // FinishFigures and the return value both depend on this flag.
    if (m_abortEvent.Wait(0) == ZOA_WAIT_SIGNALED) m_aborted.store(1);
    FinishFigures(watch.GetTime());
    return m_aborted.load() ? 0 : 1;
}
