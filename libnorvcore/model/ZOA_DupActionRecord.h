// Planned actions on duplicate files: one record per duplicate, built by
// ZOA_DupReport::BuildActionList into a memory pool and carried out by the action processor.
// The records and their texts belong to the pool and are released all at once with it.
#pragma once

#include "zoa/core/ZOA_Types.h"

typedef struct tagZOA_DUP_ACTION {
    uint32_t actionType; // 1 shortcut ... 6 hard link; 0 is the workers' stop record
    uint32_t selected;   // 1 when the action is to be carried out
    uint32_t orgDirId;   // directory id of the set's original in the report's path table
    uint32_t dupDirId;   // directory id of the duplicate
    const char* orgName; // shared by the records of one set
    const char* dupName;
    const char* actionValue; // target directory of the move actions, else null; shared by a set
    uint64_t fileSize;       // size of the duplicate
    // What the search saw, checked against the disk before anything is changed.
    uint64_t dupModTime; // the duplicate's modification time (absolute time)
    uint64_t orgModTime; // the original's modification time
    uint64_t orgSize;    // the original's size
    // Device, inode and inode change time of each file when its content was hashed; all 0 when
    // not known (a report read back from storage keeps none).
    uint64_t dupDevice;
    uint64_t dupInode;
    uint64_t dupChangeTime;
    uint64_t orgDevice;
    uint64_t orgInode;
    uint64_t orgChangeTime;
    uint32_t setId; // the set of the report the list was built from
    uint32_t done;  // 1 once a worker carried the action out; read after the workers were joined
    struct tagZOA_DUP_ACTION* next;
} ZOA_DUP_ACTION;

typedef struct tagZOA_DUP_ACTION_LIST {
    tagZOA_DUP_ACTION* head;
    tagZOA_DUP_ACTION* tail;
    uint32_t count;
} ZOA_DUP_ACTION_LIST;
