#include "engine/ZOA_DupActionProcW.h"

#include "engine/ZOA_DupActionProc.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/core/ZOA_System.h"
#include "zoa/files/ZOA_FileUtil.h"
#include "zoa/files/ZOA_PathUtil.h"
#include "zoa/threads/ZOA_Event.h"
#include "zoa/zip/ZOA_ZipFile.h"
#include "zum/logs/ZOA_ProcessLog.h"
#include "zum/tables/ZUM_PathHash.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <string>
#include <unistd.h>

namespace norv {

namespace {

// Compression level, block size and flags of the archives the worker writes.
constexpr uint32_t kDupZipLevel = 6;
constexpr uint32_t kDupZipBuffer = 0xC000;
// Tries when a free name is taken by someone else between the test and the create.
constexpr int kDupNameTries = 8;
constexpr long kDupCopyNameLimit = 999999;
// How long an idle worker sleeps on the shared queue before it looks at its own stop event: a
// worker stopped alone gets no stop record and cannot interrupt a queue that others still use.
constexpr uint32_t kDupIdleWaitMs = 100;

// Bytes a copy or archive has counted as freed so far, taken back when it does not complete.
struct DupFreedProgress {
    ZOA_DupActionProc* processor;
    uint64_t added;
};

void DupFreedProgressCallback(uint64_t bytes, void* data) {
    auto* progress = static_cast<DupFreedProgress*>(data);
    progress->processor->AddFreedSpace(bytes);
    progress->added += bytes;
}

// name itself when nothing is there in the held directory, else the first free
// "base Copy(N).ext" (or without the extension when the name has none). False when every one is
// taken. A name too long for the file system is not "taken": creating it fails for that file.
bool DupActionFreeName(const HeldEntry& place, const std::string& name, std::string* out) {
    FileStat st;
    if (place.StatNameIn(name.c_str(), &st) != 0) {
        *out = name;
        return true;
    }
    char directory[ZOA_MAX_PATH];
    char base[ZOA_MAX_PATH];
    char extension[ZOA_MAX_PATH];
    if (!ZOA_SplitFileName(name.c_str(), directory, base, extension, sizeof directory, sizeof base,
                           sizeof extension))
        return false;
    for (long n = 1; n < kDupCopyNameLimit; ++n) {
        std::string candidate = std::string(base) + " Copy(" + std::to_string(n) + ")";
        if (extension[0]) candidate += std::string(".") + extension;
        if (place.StatNameIn(candidate.c_str(), &st) != 0) {
            *out = std::move(candidate);
            return true;
        }
    }
    return false;
}

// Failures of one file rather than of the place where the results go: the run goes on after them.
bool DupIsFileProblem(uint32_t code) {
    switch (code) {
    case EFBIG:        // larger than the process may write, or than the target allows
    case ENAMETOOLONG: // the name (with ".zip" or " Copy(N)") does not fit
    case EILSEQ:       // the target file system does not take the name's bytes
    case EINVAL:       // a name the target file system refuses
    case EEXIST:
    case EACCES:
    case EPERM:
    case ENOENT:
    case ELOOP:
    case ZOA_ERR_NOT_REGULAR_FILE:
    case ZOA_ERR_ZIP_ENTRY_NAME:
        return true;
    default:
        return false;
    }
}

// The symbolic link text of a shortcut: the original's absolute, normalised path.
bool DupLinkText(const char* original, char* text, size_t capacity) {
    return ZOA_NormalizePath(original, text, capacity, ZOA_NORMALIZE_ABSOLUTE) != 0;
}

} // namespace

} // namespace norv

ZOA_DupActionProcW::ZOA_DupActionProcW(ZOA_DupActionProc* processor,
                                       ZOA_FastDataQueue<tagZOA_DUP_ACTION*>* workQueue,
                                       ZOA_Event* pauseEvent, ZOA_Event* abortEvent, ZUM_PathHash* paths,
                                       ZOA_ProcessLog* log)
    : m_workQueue(workQueue), m_processor(processor), m_paths(paths), m_log(log), m_pauseEvent(pauseEvent),
      m_abortEvent(abortEvent) {
    m_valid = 1;
}

ZOA_DupActionProcW::~ZOA_DupActionProcW() {
    Stop();
}

int ZOA_DupActionProcW::Start() {
    if (GetThreadState() == ZOA_STATUS_RUNNING) {
        ZOA_REPORT(ZOA_LEVEL_WARNING, "ZOA_DupActionProcW::Start: Already running");
        return 0;
    }
    m_processed.store(0);
    m_status.store(ZOA_WORKER_RUNNING);
    uint32_t error = 0;
    if (!Lock(&error)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR,
                   "ZOA_DupActionProcW::Start: cannot start process thread (ERR:%" PRIu32 ")", error);
        m_status.store(ZOA_WORKER_FAILED);
        return 0;
    }
    return 1;
}

int ZOA_DupActionProcW::Stop() {
    if (GetThreadState() == ZOA_STATUS_RUNNING) m_status.store(ZOA_WORKER_IDLE);
    Unlock("ZOA_DupActionProcW::Stop");
    return 1;
}

uint32_t ZOA_DupActionProcW::ThreadFunc() {
    // A write past the process's file size limit then fails with EFBIG for that one file; the
    // signal stays pending on this thread and ends with it, instead of killing the process.
    sigset_t fileSize;
    sigemptyset(&fileSize);
    sigaddset(&fileSize, SIGXFSZ);
    pthread_sigmask(SIG_BLOCK, &fileSize, nullptr);
    while (!IsStopRequested(0)) {
        tagZOA_DUP_ACTION* action = nullptr;
        // A stop record, the queue's interrupt when none could be queued, or the worker's own
        // stop seen after a slice of waiting ends the wait.
        const uint32_t got = m_workQueue->Pop(&action, norv::kDupIdleWaitMs);
        if (got == ZOA_WAIT_SIGNALED && action) {
            if (action->actionType == 0) break;
            const int done = DoAction(action);
            if (done) {
                action->done = 1;
                m_processor->AddDoneFile();
            } else {
                m_processor->AddErrorFile();
            }
            m_processed.fetch_add(1);
            m_processor->ReleaseAction(action);
            if (!done && m_abortEvent->Wait(0) == ZOA_WAIT_SIGNALED) break;
        } else if (got != ZOA_WAIT_TIMEOUT) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupActionProcW::ThreadFunc: the work queue failed");
            m_status.store(ZOA_WORKER_FAILED);
            return 0;
        }
        // The pause gate: reset means paused.
        WaitOrStop(m_pauseEvent, ZOA_INFINITE);
    }
    m_status.store(ZOA_WORKER_ENDED);
    return 1;
}

void ZOA_DupActionProcW::LogError(const char* object, const char* message, uint32_t code) {
    char description[ZOA_MAX_NAME];
    ZOA_GetErrorDescr(code, description, sizeof description);
    m_log->AddError(object, "%s (%s)", message, description);
}

void ZOA_DupActionProcW::LogFatal(const char* object, const char* message, uint32_t code) {
    LogError(object, message, code);
    m_processor->SetErrorCode(code);
    m_abortEvent->Set();
}

int ZOA_DupActionProcW::DoAction(tagZOA_DUP_ACTION* action) {
    char duplicate[ZOA_MAX_PATH];
    char original[ZOA_MAX_PATH];
    if (!m_paths->BuildFullName(action->dupDirId, action->dupName, duplicate, sizeof duplicate)) {
        LogError(action->dupName ? action->dupName : "", "Cannot Build File Path", ENAMETOOLONG);
        return 0;
    }
    if (!m_paths->BuildFullName(action->orgDirId, action->orgName, original, sizeof original)) {
        LogError(duplicate, "Cannot Build Original File Path", ENAMETOOLONG);
        return 0;
    }
    if (action->actionType < ZOA_ACTION_SHORTCUT || action->actionType > ZOA_ACTION_HARD_LINK) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupActionProcW::ThreadFunc: invalid action type - %ld",
                   static_cast<long>(action->actionType));
        m_log->AddError(duplicate, "Invalid Action Type - %" PRIu32, action->actionType);
        return 0;
    }
    if (const char* refused = norv::DupActionRefusedOnPaths(duplicate, original)) {
        m_log->AddError(duplicate, "%s", refused);
        return 0;
    }
    const norv::DupActionPlace place{duplicate,
                                     m_processor->GetAnchor(duplicate),
                                     original,
                                     m_processor->GetAnchor(original),
                                     m_processor->GetOwnChange(action->dupDevice, action->dupInode),
                                     m_processor->GetOwnChange(action->orgDevice, action->orgInode)};
    norv::DupActionFiles files;
    uint32_t code = 0;
    if (const char* why = norv::CheckDupAction(*action, place, &files, &code)) {
        if (code)
            LogError(duplicate, why, code);
        else
            m_log->AddError(duplicate, "%s", why);
        return 0;
    }
    if (!m_processor->KeepOriginal(files.original.Stat(), files.duplicate.Stat())) {
        m_log->AddError(duplicate, "%s", "Skipped, Duplicate Is The Original Of A Set");
        return 0;
    }
    switch (action->actionType) {
    case ZOA_ACTION_SHORTCUT:
    case ZOA_ACTION_HARD_LINK:
        return DoLink(action, duplicate, original, files);
    case ZOA_ACTION_DELETE:
        return DoDelete(action, duplicate, files);
    case ZOA_ACTION_MOVE:
        return DoMove(action, duplicate, files);
    default:
        return DoCompress(action, duplicate, files);
    }
}

uint64_t ZOA_DupActionProcW::FreedByDuplicate(const tagZOA_DUP_ACTION* action,
                                              const norv::HeldEntry& duplicate) {
    // Its data is gone only with its last name; a file that keeps other names freed nothing, and
    // its changed link count is this run's own change.
    norv::FileStat now;
    if (duplicate.StatSelf(&now) != 0 || now.hardLinks == 0) return action->fileSize;
    m_processor->NoteOwnChange(now);
    return 0;
}

int ZOA_DupActionProcW::DoLink(const tagZOA_DUP_ACTION* action, const char* duplicate, const char* original,
                               const norv::DupActionFiles& files) {
    const bool hard = action->actionType == ZOA_ACTION_HARD_LINK;
    char text[ZOA_MAX_PATH] = "";
    if (!hard && !norv::DupLinkText(original, text, sizeof text)) {
        LogError(duplicate, "Cannot Create Link", ENAMETOOLONG);
        return 0;
    }
    if (!norv::IsSameDupFile(files.duplicate, files.duplicate.Stat())) {
        m_log->AddError(duplicate, "%s", "Skipped, Duplicate Changed After The Search");
        return 0;
    }
    uint32_t step = 0;
    const int code = norv::ReplaceHeldWithLink(files.duplicate, hard ? ZOA_LINK_HARD : ZOA_LINK_SYMBOLIC,
                                               &files.original, text, &step);
    // The new link was not made on the original's file: its name leads elsewhere now.
    const bool originalMoved = hard && step == ZOA_FILE_STEP_VERIFY && !files.original.NameIsSelf();
    if (hard && step != ZOA_FILE_STEP_CREATE && !originalMoved) {
        // A link made (and maybe removed again) changes the original's inode: the next set that
        // keeps it must not take that for somebody else's change.
        norv::FileStat now;
        if (files.original.StatSelf(&now) == 0) m_processor->NoteOwnChange(now);
    }
    if (originalMoved) {
        m_log->AddError(duplicate, "%s", "Skipped, Original Changed After The Search");
        return 0;
    }
    if (code == 0) {
        m_processor->AddFreedSpace(FreedByDuplicate(action, files.duplicate));
        return 1;
    }
    switch (step) {
    case ZOA_FILE_STEP_VERIFY:
        m_log->AddError(duplicate, "%s", "Skipped, Duplicate Changed After The Search");
        break;
    case ZOA_FILE_STEP_CREATE:
        LogError(duplicate, hard ? "Cannot Create Hard Link" : "Cannot Create Link",
                 static_cast<uint32_t>(code));
        break;
    case ZOA_FILE_STEP_REMOVE:
        LogError(duplicate, hard ? "Cannot Delete Duplicate File" : "Cannot Delete File",
                 static_cast<uint32_t>(code));
        break;
    default:
        LogError(duplicate, hard ? "Cannot Rename Hard Link File" : "Cannot Create Link",
                 static_cast<uint32_t>(code));
        break;
    }
    return 0;
}

int ZOA_DupActionProcW::DoDelete(const tagZOA_DUP_ACTION* action, const char* duplicate,
                                 const norv::DupActionFiles& files) {
    int code = norv::IsSameDupFile(files.duplicate, files.duplicate.Stat()) ? 0 : int(ZOA_ERR_FILE_CHANGED);
    if (code == 0) code = norv::RemoveHeld(files.duplicate);
    if (code == static_cast<int>(ZOA_ERR_FILE_CHANGED)) {
        m_log->AddError(duplicate, "%s", "Skipped, Duplicate Changed After The Search");
        return 0;
    }
    if (code != 0) {
        LogError(duplicate, "Cannot Delete File", static_cast<uint32_t>(code));
        return 0;
    }
    m_processor->AddFreedSpace(FreedByDuplicate(action, files.duplicate));
    return 1;
}

void ZOA_DupActionProcW::LogPlaceError(const char* object, const char* message, uint32_t code) {
    if (norv::DupIsFileProblem(code))
        LogError(object, message, code);
    else
        LogFatal(object, message, code);
}

int ZOA_DupActionProcW::DoMove(const tagZOA_DUP_ACTION* action, const char* duplicate,
                               const norv::DupActionFiles& files) {
    if (!action->actionValue || !*action->actionValue) {
        LogFatal(duplicate, "Cannot Create File", ENOENT);
        return 0;
    }
    norv::HeldEntry target;
    if (const int code = target.HoldDirectory(action->actionValue)) {
        LogFatal(action->actionValue, "Cannot Create File", static_cast<uint32_t>(code));
        return 0;
    }
    norv::DupFreedProgress progress{m_processor, 0};
    ZOA_COPY_CONTROL control{GetStopEvent(), norv::DupFreedProgressCallback, &progress, 0, 0};
    std::string name;
    int code = 0;
    for (int attempt = 0; attempt < norv::kDupNameTries; ++attempt) {
        if (!norv::DupActionFreeName(target, files.duplicate.Name(), &name)) {
            LogError(norv::JoinPath(action->actionValue, files.duplicate.Name()).c_str(),
                     "Cannot Create File", EEXIST);
            return 0;
        }
        code = norv::MoveHeld(files.duplicate, target, name.c_str(), &control);
        if (code == 0) {
            // A rename moved it whole; a copy counted its blocks as it went.
            if (action->fileSize > progress.added)
                m_processor->AddFreedSpace(action->fileSize - progress.added);
            return 1;
        }
        m_processor->RemoveFreedSpace(progress.added);
        progress.added = 0;
        // The free name was taken in the meantime: look for the next one.
        if (control.failedStep != ZOA_FILE_STEP_CREATE || code != EEXIST) break;
    }
    const std::string shown = norv::JoinPath(action->actionValue, name);
    const uint32_t error = static_cast<uint32_t>(code);
    switch (control.failedStep) {
    case ZOA_FILE_STEP_STOPPED:
        break;
    case ZOA_FILE_STEP_SOURCE:
        LogError(duplicate, control.copied ? "Error Reading File" : "Cannot Open File", error);
        break;
    case ZOA_FILE_STEP_CREATE:
        LogPlaceError(shown.c_str(), "Cannot Create File", error);
        break;
    case ZOA_FILE_STEP_WRITE:
        LogPlaceError(shown.c_str(), "Error Writing File", error);
        break;
    case ZOA_FILE_STEP_VERIFY:
        m_log->AddError(duplicate, "%s", "Skipped, Duplicate Changed While It Was Moved");
        break;
    default:
        LogError(duplicate, "Cannot Delete File", error);
        break;
    }
    return 0;
}

int ZOA_DupActionProcW::DoCompress(const tagZOA_DUP_ACTION* action, const char* duplicate,
                                   const norv::DupActionFiles& files) {
    // In place: beside the duplicate, in the directory the check holds; else in the target.
    norv::HeldEntry target;
    const bool inPlace = action->actionType == ZOA_ACTION_COMPRESS;
    if (!inPlace) {
        const int code =
            action->actionValue && *action->actionValue ? target.HoldDirectory(action->actionValue) : ENOENT;
        if (code) {
            LogFatal(action->actionValue && *action->actionValue ? action->actionValue : duplicate,
                     "Cannot Create ZIP File", static_cast<uint32_t>(code));
            return 0;
        }
    }
    const norv::HeldEntry& place = inPlace ? files.duplicate : target;
    std::string placeText = duplicate;
    if (!inPlace) placeText = norv::JoinPath(action->actionValue, files.duplicate.Name());
    const std::string wanted = files.duplicate.Name() + ".zip";
    const norv::FileStat& seen = files.duplicate.Stat();

    ZOA_ZipFile zip(norv::kDupZipLevel, norv::kDupZipBuffer, 0);
    zip.SetFileMode(seen.mode, seen.uid, seen.gid);
    uint32_t error = ENOMEM;
    std::string name;
    bool created = false;
    for (int attempt = 0; zip.IsValid() && attempt < norv::kDupNameTries; ++attempt) {
        if (!norv::DupActionFreeName(place, wanted, &name)) {
            LogError((placeText + ".zip").c_str(), "Cannot Create ZIP File", EEXIST);
            return 0;
        }
        // Created exclusively: a name taken meanwhile fails with EEXIST and the next is tried.
        created = zip.Create(place.HeldPath(name).c_str(), &error) != 0;
        if (created || error != EEXIST) break;
    }
    const std::string shownZip =
        name.empty() ? placeText + ".zip" : placeText.substr(0, placeText.rfind('/') + 1) + name;
    if (!created) {
        LogPlaceError(shownZip.c_str(), "Cannot Create ZIP File", error);
        return 0;
    }
    norv::DupFreedProgress progress{m_processor, 0};
    uint64_t size = 0;
    norv::FileStat opened;
    if (!zip.AddFile(files.duplicate.HeldPath().c_str(), action->dupName, GetStopEvent(),
                     norv::DupFreedProgressCallback, &progress, &size, &error, &opened)) {
        m_processor->RemoveFreedSpace(progress.added);
        if (error == ZOA_ERR_ZIP_STOPPED) return 0;
        if (error == ZOA_ERR_FILE_CHANGED)
            m_log->AddError(duplicate, "%s", "Skipped, Duplicate Changed While It Was Compressed");
        else
            LogPlaceError(duplicate, "Cannot Compress File", error);
        return 0;
    }
    const bool sameFile = norv::IsSameFile(opened, seen);
    if (!sameFile || !zip.Close(&error)) {
        m_processor->RemoveFreedSpace(progress.added);
        if (!sameFile)
            m_log->AddError(duplicate, "%s", "Skipped, Duplicate Changed While It Was Compressed");
        else
            LogPlaceError(shownZip.c_str(), "Cannot Close ZIP File", error);
        return 0;
    }
    // The archive is whole and checked; the duplicate goes only when it is still what went in.
    int code = norv::IsSameDupFile(files.duplicate, seen) ? 0 : static_cast<int>(ZOA_ERR_FILE_CHANGED);
    if (code == 0) code = norv::RemoveHeld(files.duplicate);
    if (code != 0) {
        ::unlinkat(place.Directory(), name.c_str(), 0);
        m_processor->RemoveFreedSpace(progress.added);
        if (code == static_cast<int>(ZOA_ERR_FILE_CHANGED))
            m_log->AddError(duplicate, "%s", "Skipped, Duplicate Changed While It Was Compressed");
        else
            LogError(duplicate, "Cannot Delete File", static_cast<uint32_t>(code));
        return 0;
    }
    // What was freed: the duplicate's data (when this was its last name) less the archive.
    norv::FileStat archive;
    const uint64_t archiveSize = place.StatNameIn(name.c_str(), &archive) == 0 ? archive.size : 0;
    const uint64_t freed = FreedByDuplicate(action, files.duplicate);
    m_processor->RemoveFreedSpace(progress.added);
    if (freed > archiveSize) m_processor->AddFreedSpace(freed - archiveSize);
    return 1;
}
