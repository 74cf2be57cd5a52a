#include "engine/DupActionCheck.h"

#include "zoa/files/SmbClient.h"

#include <cerrno>
#include <sys/stat.h>

namespace norv {

namespace {

// What the search recorded of one file.
struct DupSeen {
    uint64_t size;
    uint64_t modificationTime;
    uint64_t device;
    uint64_t inode;
    uint64_t changeTime;
    uint64_t ownChange;
};

bool DupStillAsSeen(const FileStat& now, const DupSeen& seen) {
    if (now.size != seen.size || now.modificationTime != seen.modificationTime) return false;
    // Identity and change time are known only for files hashed in this run.
    if (seen.device == 0 && seen.inode == 0) return true;
    if (now.device != seen.device || now.inode != seen.inode) return false;
    return seen.changeTime == 0 || now.changeTime == seen.changeTime ||
           (seen.ownChange != 0 && now.changeTime == seen.ownChange);
}

// Texts of one side of the check: file gone, path changed, not a regular file.
struct DupSideTexts {
    const char* notFound;
    const char* pathChanged;
    const char* notRegular;
};

const char* DupHoldSide(HeldEntry* entry, const char* anchor, const char* path, const DupSideTexts& texts,
                        uint32_t* code) {
    const int failed = entry->Hold(anchor, path);
    if (failed == ENOENT) return texts.notFound;
    // A directory on the way is no longer one (a link in its place), or the path left its input.
    if (failed == ENOTDIR || failed == ELOOP || failed == EXDEV) return texts.pathChanged;
    if (failed != 0) {
        *code = static_cast<uint32_t>(failed);
        return "Cannot Open File";
    }
    if (!S_ISREG(entry->Stat().mode)) return texts.notRegular;
    return nullptr;
}

} // namespace

const char* CheckDupAction(const tagZOA_DUP_ACTION& action, const DupActionPlace& place,
                           DupActionFiles* files, uint32_t* code) {
    *code = 0;
    static constexpr DupSideTexts kDuplicate = {"Skipped, Duplicate File Not Found",
                                                "Skipped, Duplicate Path Changed After The Search",
                                                "Skipped, Duplicate Is Not A Regular File"};
    static constexpr DupSideTexts kOriginal = {"Skipped, Original File Not Found",
                                               "Skipped, Original Path Changed After The Search",
                                               "Skipped, Original Is Not A Regular File"};
    if (const char* why =
            DupHoldSide(&files->duplicate, place.duplicateAnchor, place.duplicate, kDuplicate, code))
        return why;
    if (const char* why =
            DupHoldSide(&files->original, place.originalAnchor, place.original, kOriginal, code))
        return why;
    const FileStat& dup = files->duplicate.Stat();
    const FileStat& org = files->original.Stat();
    if (IsSameFile(dup, org)) return "Skipped, Duplicate And Original Are The Same File";
    const DupSeen dupSeen{action.fileSize, action.dupModTime,    action.dupDevice,
                          action.dupInode, action.dupChangeTime, place.duplicateOwnChange};
    if (!DupStillAsSeen(dup, dupSeen)) return "Skipped, Duplicate Changed After The Search";
    const DupSeen orgSeen{action.orgSize,  action.orgModTime,    action.orgDevice,
                          action.orgInode, action.orgChangeTime, place.originalOwnChange};
    if (action.orgSize != action.fileSize || !DupStillAsSeen(org, orgSeen))
        return "Skipped, Original Changed After The Search";
    return nullptr;
}

int IsSameDupFile(const HeldEntry& entry, const FileStat& seen) {
    FileStat now;
    if (entry.StatName(&now) != 0 || !S_ISREG(now.mode) || !IsSameFile(now, seen)) return 0;
    return now.size == seen.size && now.modificationTime == seen.modificationTime &&
                   now.changeTime == seen.changeTime
               ? 1
               : 0;
}

const char* DupActionRefusedOnPaths(const char* duplicate, const char* original) {
    if (SmbClient::IsSharePath(duplicate ? duplicate : "") ||
        SmbClient::IsSharePath(original ? original : ""))
        return "Skipped, Removal Actions Need The Share Mounted";
    return nullptr;
}

} // namespace norv
