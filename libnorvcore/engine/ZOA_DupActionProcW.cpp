#include "ZOA_DupActionProcW.h"

#include "SmbClient.h"
#include "ZOA_DupActionProc.h"
#include "ZOA_Event.h"
#include "ZOA_FileUtil.h"
#include "ZOA_PathUtil.h"
#include "ZOA_ProcessLog.h"
#include "ZOA_Report.h"
#include "ZOA_System.h"
#include "ZOA_ZipFile.h"
#include "ZUM_PathHash.h"

#include <cerrno>
#include <string>

namespace norv {

namespace {

// Compression level, block size and flags of the archives the worker writes.
constexpr uint32_t kDupZipLevel = 6;
constexpr uint32_t kDupZipBuffer = 0xC000;
// Tries when a free name is taken by someone else between the test and the create.
constexpr int kDupNameTries = 8;
constexpr long kDupCopyNameLimit = 999999;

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

bool DupActionNameTaken(const std::string& path) {
    return ZOA_IsFileExists(path.c_str()) || ZOA_IsPathExists(path.c_str());
}

// path itself when nothing is there, else the first free "dir/base Copy(N).ext" (or without the
// extension when the name has none). False when no name fits or every one is taken.
bool DupActionFreeName(const std::string& path, std::string* out) {
    if (!DupActionNameTaken(path)) {
        *out = path;
        return true;
    }
    char directory[ZOA_MAX_PATH];
    char base[ZOA_MAX_NAME];
    char extension[ZOA_MAX_NAME];
    if (!ZOA_SplitFileName(path.c_str(), directory, base, extension)) return false;
    for (long n = 1; n < kDupCopyNameLimit; ++n) {
        std::string name = std::string(base) + " Copy(" + std::to_string(n) + ")";
        if (extension[0]) name += std::string(".") + extension;
        std::string candidate = JoinPath(directory, name);
        if (candidate.size() >= ZOA_MAX_PATH) return false;
        if (!DupActionNameTaken(candidate)) {
            *out = std::move(candidate);
            return true;
        }
    }
    return false;
}

// A target beside or inside a directory; false when it does not fit a path buffer.
bool DupActionTarget(const char* directory, const char* name, const char* suffix, std::string* out) {
    *out = JoinPath(directory, name ? name : "") + suffix;
    return out->size() < ZOA_MAX_PATH;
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
    while (!IsStopRequested(0)) {
        tagZOA_DUP_ACTION* action = nullptr;
        const uint32_t got = m_workQueue->Pop(&action, 100);
        if (got == ZOA_WAIT_SIGNALED && action) {
            if (action->actionType == 0) break;
            const int done = DoAction(action);
            if (done)
                m_processor->AddDoneFile();
            else
                m_processor->AddErrorFile();
            m_processed.fetch_add(1);
            m_processor->ReleaseAction(action);
            if (!done && m_abortEvent->Wait(0) == ZOA_WAIT_SIGNALED) break;
        } else if (got != ZOA_WAIT_TIMEOUT) {
            ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupActionProcW::ThreadFunc: the work queue failed");
            m_status.store(ZOA_WORKER_FAILED);
            return 0;
        }
        // The pause gate: reset means paused.
        while (m_pauseEvent->Wait(100) != ZOA_WAIT_SIGNALED)
            if (IsStopRequested(0)) break;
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
    // A share reached without a mount offers no device, inode or no-follow walk to prove that the
    // file is the one the search saw: only mounted shares get removal actions.
    if (norv::SmbClient::IsSharePath(duplicate) || norv::SmbClient::IsSharePath(original)) {
        m_log->AddError(duplicate, "%s", "Skipped, Removal Actions Need The Share Mounted");
        return 0;
    }
    norv::DupActionFiles files;
    if (const char* why = norv::CheckDupAction(*action, duplicate, original, &files)) {
        m_log->AddError(duplicate, "%s", why);
        return 0;
    }
    if (!m_processor->KeepOriginal(files.original, files.duplicate)) {
        m_log->AddError(duplicate, "%s", "Skipped, Duplicate Is The Original Of A Set");
        return 0;
    }
    switch (action->actionType) {
    case ZOA_ACTION_SHORTCUT:
        return DoShortcut(action, duplicate, original, files);
    case ZOA_ACTION_DELETE:
        return DoDelete(action, duplicate, files);
    case ZOA_ACTION_MOVE:
        return DoMove(action, duplicate);
    case ZOA_ACTION_HARD_LINK:
        return DoHardLink(action, duplicate, original, files);
    default:
        return DoCompress(action, duplicate, files);
    }
}

int ZOA_DupActionProcW::DoShortcut(const tagZOA_DUP_ACTION* action, const char* duplicate,
                                   const char* original, const norv::DupActionFiles& files) {
    uint32_t error = 0;
    uint32_t step = 0;
    if (ZOA_ReplaceWithLink(original, duplicate, ZOA_LINK_SYMBOLIC, files.duplicate.device,
                            files.duplicate.inode, &error, &step)) {
        m_processor->AddFreedSpace(action->fileSize);
        return 1;
    }
    if (step == ZOA_FILE_STEP_VERIFY)
        m_log->AddError(duplicate, "%s", "Skipped, Duplicate Changed After The Search");
    else if (step == ZOA_FILE_STEP_CREATE)
        LogError(duplicate, "Cannot Create Link", error);
    else
        LogError(duplicate, "Cannot Delete File", error);
    return 0;
}

int ZOA_DupActionProcW::DoDelete(const tagZOA_DUP_ACTION* action, const char* duplicate,
                                 const norv::DupActionFiles& files) {
    (void)files;
    uint32_t error = 0;
    if (!ZOA_DeleteFileEx(duplicate, ZOA_NO_ID, &error)) {
        LogError(duplicate, "Cannot Delete File", error);
        return 0;
    }
    m_processor->AddFreedSpace(action->fileSize);
    return 1;
}

int ZOA_DupActionProcW::DoHardLink(const tagZOA_DUP_ACTION* action, const char* duplicate,
                                   const char* original, const norv::DupActionFiles& files) {
    uint32_t error = 0;
    uint32_t step = 0;
    if (ZOA_ReplaceWithLink(original, duplicate, ZOA_LINK_HARD, files.duplicate.device, files.duplicate.inode,
                            &error, &step)) {
        m_processor->AddFreedSpace(action->fileSize);
        return 1;
    }
    switch (step) {
    case ZOA_FILE_STEP_VERIFY:
        m_log->AddError(duplicate, "%s", "Skipped, Duplicate Changed After The Search");
        break;
    case ZOA_FILE_STEP_CREATE:
        LogError(duplicate, "Cannot Create Hard Link", error);
        break;
    case ZOA_FILE_STEP_REMOVE:
        LogError(duplicate, "Cannot Delete Duplicate File", error);
        break;
    default:
        LogError(duplicate, "Cannot Rename Hard Link File", error);
        break;
    }
    return 0;
}

int ZOA_DupActionProcW::DoMove(const tagZOA_DUP_ACTION* action, const char* duplicate) {
    std::string wanted;
    if (!action->actionValue || !*action->actionValue) {
        LogFatal(duplicate, "Cannot Create File", ENOENT);
        return 0;
    }
    if (!norv::DupActionTarget(action->actionValue, action->dupName, "", &wanted)) {
        LogError(duplicate, "Cannot Create File", ENAMETOOLONG);
        return 0;
    }
    norv::DupFreedProgress progress{m_processor, 0};
    ZOA_COPY_CONTROL control{GetStopEvent(), norv::DupFreedProgressCallback, &progress, 0, 0};
    std::string target;
    uint32_t error = 0;
    for (int attempt = 0; attempt < norv::kDupNameTries; ++attempt) {
        if (!norv::DupActionFreeName(wanted, &target)) {
            LogError(wanted.c_str(), "Cannot Create File", EEXIST);
            return 0;
        }
        if (ZOA_MoveFileEx(duplicate, target.c_str(), &error, &control)) {
            // A rename moved it whole; a copy counted its blocks as it went.
            if (action->fileSize > progress.added)
                m_processor->AddFreedSpace(action->fileSize - progress.added);
            return 1;
        }
        m_processor->RemoveFreedSpace(progress.added);
        progress.added = 0;
        // The free name was taken in the meantime: look for the next one.
        if (control.failedStep != ZOA_FILE_STEP_CREATE || error != EEXIST) break;
    }
    switch (control.failedStep) {
    case ZOA_FILE_STEP_STOPPED:
        break;
    case ZOA_FILE_STEP_SOURCE:
        LogError(duplicate, control.copied ? "Error Reading File" : "Cannot Open File", error);
        break;
    case ZOA_FILE_STEP_CREATE:
        LogFatal(target.c_str(), "Cannot Create File", error);
        break;
    case ZOA_FILE_STEP_WRITE:
        LogFatal(target.c_str(), "Error Writing File", error);
        break;
    case ZOA_FILE_STEP_VERIFY:
        m_log->AddError(duplicate, "%s", "Skipped, Duplicate Changed While It Was Copied");
        break;
    default:
        LogError(duplicate, "Cannot Delete File", error);
        break;
    }
    return 0;
}

int ZOA_DupActionProcW::DoCompress(const tagZOA_DUP_ACTION* action, const char* duplicate,
                                   const norv::DupActionFiles& files) {
    std::string wanted;
    if (action->actionType == ZOA_ACTION_COMPRESS) {
        wanted = std::string(duplicate) + ".zip";
    } else if (!action->actionValue || !*action->actionValue) {
        LogFatal(duplicate, "Cannot Create ZIP File", ENOENT);
        return 0;
    } else {
        norv::DupActionTarget(action->actionValue, action->dupName, ".zip", &wanted);
    }
    if (wanted.size() >= ZOA_MAX_PATH) {
        LogError(duplicate, "Cannot Create ZIP File", ENAMETOOLONG);
        return 0;
    }
    ZOA_ZipFile zip(norv::kDupZipLevel, norv::kDupZipBuffer, 0);
    uint32_t error = ENOMEM;
    std::string zipPath;
    bool created = false;
    for (int attempt = 0; zip.IsValid() && attempt < norv::kDupNameTries; ++attempt) {
        if (!norv::DupActionFreeName(wanted, &zipPath)) {
            LogError(wanted.c_str(), "Cannot Create ZIP File", EEXIST);
            return 0;
        }
        // Created exclusively: a name taken meanwhile fails with EEXIST and the next is tried.
        created = zip.Create(zipPath.c_str(), &error) != 0;
        if (created || error != EEXIST) break;
    }
    if (!created) {
        LogFatal(zipPath.empty() ? wanted.c_str() : zipPath.c_str(), "Cannot Create ZIP File", error);
        return 0;
    }
    norv::DupFreedProgress progress{m_processor, 0};
    uint64_t size = 0;
    if (!zip.AddFile(duplicate, action->dupName, GetStopEvent(), norv::DupFreedProgressCallback, &progress,
                     &size, &error)) {
        m_processor->RemoveFreedSpace(progress.added);
        if (error == ZOA_ERR_ZIP_STOPPED) return 0;
        if (error == ZOA_ERR_FILE_CHANGED)
            m_log->AddError(duplicate, "%s", "Skipped, Duplicate Changed While It Was Compressed");
        else
            LogFatal(duplicate, "Cannot Compress File", error);
        return 0;
    }
    if (!zip.Close(&error)) {
        m_processor->RemoveFreedSpace(progress.added);
        LogFatal(zipPath.c_str(), "Cannot Close ZIP File", error);
        return 0;
    }
    // The archive is whole and checked; the duplicate goes only when it is still what went in.
    if (!norv::IsSameDupFile(duplicate, files.duplicate)) {
        ZOA_DeleteFileEx(zipPath.c_str(), 0, nullptr);
        m_processor->RemoveFreedSpace(progress.added);
        m_log->AddError(duplicate, "%s", "Skipped, Duplicate Changed While It Was Compressed");
        return 0;
    }
    if (!ZOA_DeleteFileEx(duplicate, ZOA_NO_ID, &error)) {
        ZOA_DeleteFileEx(zipPath.c_str(), 0, nullptr);
        m_processor->RemoveFreedSpace(progress.added);
        LogError(duplicate, "Cannot Delete File", error);
        return 0;
    }
    if (size > progress.added) m_processor->AddFreedSpace(size - progress.added);
    return 1;
}
