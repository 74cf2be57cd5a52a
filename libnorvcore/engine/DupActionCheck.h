// The last look at the disk before a planned duplicate action changes anything: the action is
// carried out only while the disk still shows what the search saw. Both files must be regular
// files (a symbolic link is not followed), two different files (device and inode), and each must
// have the size and modification time recorded in the search (the original's size is the set's).
#pragma once

#include "model/ZOA_DupActionRecord.h"
#include "zoa/files/ZOA_FileInfo.h"

namespace norv {

// What the check saw, for the steps that follow it.
struct DupActionFiles {
    ZOA_FILE_INFO duplicate;
    ZOA_FILE_INFO original;
};

// Null when the action may go on; otherwise the process-log text that says why the file is
// skipped.
const char* CheckDupAction(const tagZOA_DUP_ACTION& action, const char* duplicatePath,
                           const char* originalPath, DupActionFiles* files);

// 1 when the file at path is still the one described (same file, size and modification time).
int IsSameDupFile(const char* path, const ZOA_FILE_INFO& seen);

} // namespace norv
