// The last look at the disk before a planned duplicate action changes anything: the action is
// carried out only while the disk still shows what the search saw.
//
// Both paths are walked from the input directory they were found under, one component at a time
// without following any link (HeldEntry), so that a directory swapped for a link after the search
// stops the walk instead of leading elsewhere; everything after the check acts on what the walk
// holds. Both files must be regular files (a link is not followed), two different files, and each
// must still be the file that was hashed: same device and inode, size and modification time, and
// the same inode change time, which no user can set back (an own change of this run excepted:
// the processor knows the change times its hard links gave an original). A record without
// device and inode (a report read back from storage) gets its bytes compared with the original's
// instead, since a rewrite can put size and modification time back.
#pragma once

#include "model/ZOA_DupActionRecord.h"
#include "zoa/files/HeldEntry.h"

namespace norv {

// What the check holds, for the steps that follow it.
struct DupActionFiles {
    HeldEntry duplicate;
    HeldEntry original;
};

// Where the two files are and the anchors their walks start from.
struct DupActionPlace {
    const char* duplicate;
    const char* duplicateAnchor;
    const char* original;
    const char* originalAnchor;
    // Inode change times that actions of this run gave the files (0: none).
    uint64_t duplicateOwnChange;
    uint64_t originalOwnChange;
};

// Null when the action may go on; otherwise the process-log text that says why the file is
// skipped. A walk that fails for another reason than a changed tree (a permission, say) gives
// "Cannot Open File", a comparison that cannot read a file "Cannot Read File", each with the code
// in *code; *code is 0 for every skip.
const char* CheckDupAction(const tagZOA_DUP_ACTION& action, const DupActionPlace& place,
                           DupActionFiles* files, uint32_t* code);

// 1 when the held entry's name still leads to the file seen, unchanged (device, inode, size,
// modification and inode change time).
int IsSameDupFile(const HeldEntry& entry, const FileStat& seen);

// The process-log text of an action refused before any look at the disk, or null: a share reached
// without a mount offers no device, inode or no-follow walk to prove that a file is the one the
// search saw, so only mounted shares get removal actions. The preview says it too.
const char* DupActionRefusedOnPaths(const char* duplicate, const char* original);

} // namespace norv
