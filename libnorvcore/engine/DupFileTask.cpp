/*
 * Describes a report's duplicate file as a finished scan task in three steps. A shared start sets
 * the paths and fixed fields, each variant then adds its times and attributes from the disk or the
 * report, and a shared finish marks the task completed. Every failure returns 0 before the finish,
 * so callers must check the result before using the task.
 */
#include "engine/DupFileTask.h"

#include "model/ZOA_DupFile.h"
#include "zoa/files/ZOA_FileInfo.h"
#include "zum/tables/ZOA_UserList.h"
#include "zum/tables/ZUM_PathHash.h"
#include "zum/tasks/ZOA_FileTask.h"

namespace norv {

namespace {

// The fields both variants share; 0 when the directory is unknown or the path does not fit.
int StartDupFileTask(ZOA_FileTask* task, const ZUM_PathHash* paths, const ZOA_DupFile* file) {
    task->Reset(ZOA_TASK_SCAN);
    task->SetId(0);
    task->SetWorkerId(0);
    task->SetWorkerTaskId(0);
    task->SetSessionId(0);
    // Idle until the finish, so a task refused halfway does not look completed.
    task->SetStatus(ZOA_STATUS_IDLE);
    const char* directory = paths ? paths->GetPath(file->GetDirId()) : nullptr;
    const char* name = file->GetName();
    if (!directory || !name) return 0;
    // SetFilePath joins with one '/' and refuses (all texts empty) what does not fit.
    if (!task->SetFilePath(directory, name) || !task->SetScanRoot(directory)) return 0;
    task->SetSize(file->GetFileSize());
    // The disk is not asked for allocated blocks: a file of 5000 bytes gets 5000 in both fields.
    task->SetSizeOnDisk(file->GetFileSize());
    task->SetHardLinks(1);
    task->SetDirectScan(1);
    task->SetActionId(ZOA_NO_ID);
    return 1;
}

void FinishDupFileTask(ZOA_FileTask* task) {
    task->SetScanMode(1);
    task->SetStatus(ZOA_STATUS_COMPLETED);
}

} // namespace

int FillDupActionTask(ZOA_FileTask* task, const ZUM_PathHash* paths, const ZOA_DupFile* file,
                      uint32_t infoFlags) {
    if (!task || !file || !StartDupFileTask(task, paths, file)) return 0;
    if (infoFlags != 0) {
        ZOA_FILE_INFO info;
        uint32_t error = 0;
        // The path read here was set by the start, which must therefore run first. The error code
        // stays here; the caller sees just 0.
        if (!ZOA_GetFileInfo(task->GetFullPath(), infoFlags, &info, &error)) return 0;
        task->SetFileDate(&info.date);
        task->SetAttributes(info.attributes);
        task->SetLinkFile(info.linkFile);
    }
    FinishDupFileTask(task);
    return 1;
}

int FillDupRecordTask(ZOA_FileTask* task, const ZUM_PathHash* paths, const ZOA_UserList* users,
                      const ZOA_DupFile* file) {
    if (!task || !file || !StartDupFileTask(task, paths, file)) return 0;
    task->SetFileDate(file->GetCreationDate(), file->GetModificationDate(), file->GetAccessDate());
    task->SetAttributes(file->GetAttributes());
    ZOA_UserInfo* user = nullptr;
    // A missing user list or a null entry also ends in "Unknown".
    task->SetUserName(users && users->GetUserInfo(file->GetUserId(), &user) && user ? user->GetUserName()
                                                                                    : "Unknown");
    FinishDupFileTask(task);
    return 1;
}

} // namespace norv
