// A duplicate file of a report described as a freshly scanned file task, so that search rules can
// be evaluated on it. Two variants:
//   - action matching: the full path from the directory path and the name; with file-info flags,
//     the times, attributes and link flag are read from the disk (the rules need the file as it is
//     now); without, they stay 0;
//   - record (display, filter and finder threads): the report's own times and attributes, the
//     owner's name from the report's user list ("Unknown" when the id is not there); the disk is
//     not touched.
// Both leave every other field of the task zero or empty, and fail (task not filled, status 10)
// for a directory id that the path table does not hold or a path that does not fit the task.
#pragma once

#include "zoa/core/ZOA_Types.h"

class ZOA_DupFile;
class ZOA_FileTask;
class ZOA_UserList;
class ZUM_PathHash;

namespace norv {

// 0 also when the file information cannot be read (the file then does not match any rule).
int FillDupActionTask(ZOA_FileTask* task, const ZUM_PathHash* paths, const ZOA_DupFile* file,
                      uint32_t infoFlags);
int FillDupRecordTask(ZOA_FileTask* task, const ZUM_PathHash* paths, const ZOA_UserList* users,
                      const ZOA_DupFile* file);

} // namespace norv
