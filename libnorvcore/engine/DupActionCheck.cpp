#include "engine/DupActionCheck.h"

#include <sys/stat.h>

namespace norv {

namespace {

bool IsRegularFileInfo(const ZOA_FILE_INFO& info) {
    return S_ISREG(info.mode) && !info.linkFile;
}

} // namespace

const char* CheckDupAction(const tagZOA_DUP_ACTION& action, const char* duplicatePath,
                           const char* originalPath, DupActionFiles* files) {
    uint32_t error = 0;
    ZOA_FILE_INFO& dup = files->duplicate;
    ZOA_FILE_INFO& org = files->original;
    if (!ZOA_GetFileInfo(duplicatePath, 0, &dup, &error)) return "Skipped, Duplicate File Not Found";
    if (!IsRegularFileInfo(dup)) return "Skipped, Duplicate Is Not A Regular File";
    if (!ZOA_GetFileInfo(originalPath, 0, &org, &error)) return "Skipped, Original File Not Found";
    if (!IsRegularFileInfo(org)) return "Skipped, Original Is Not A Regular File";
    if (dup.device == org.device && dup.inode == org.inode)
        return "Skipped, Duplicate And Original Are The Same File";
    if (dup.size != action.fileSize || dup.date.modificationTime != action.dupModTime)
        return "Skipped, Duplicate Changed After The Search";
    if (org.size != action.orgSize || action.orgSize != action.fileSize ||
        org.date.modificationTime != action.orgModTime)
        return "Skipped, Original Changed After The Search";
    return nullptr;
}

int IsSameDupFile(const char* path, const ZOA_FILE_INFO& seen) {
    ZOA_FILE_INFO now;
    uint32_t error = 0;
    if (!ZOA_GetFileInfo(path, 0, &now, &error)) return 0;
    return IsRegularFileInfo(now) && now.device == seen.device && now.inode == seen.inode &&
                   now.size == seen.size && now.date.modificationTime == seen.date.modificationTime
               ? 1
               : 0;
}

} // namespace norv
