#include "engine/DupActionCheck.h"

#include "zoa/files/SmbClient.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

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

// The held file itself opened for reading: its O_PATH handle reopened, never its name again.
int OpenHeld(const HeldEntry& entry) {
    const std::string self = "/proc/self/fd/" + std::to_string(entry.Self());
    return ::open(self.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
}

// Reads up to size bytes; the count read, or -errno.
ssize_t ReadBlock(int fd, char* buffer, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, buffer + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -errno;
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

// 1 when both held files have the same bytes, 0 when they differ, -errno when one cannot be read.
int SameContent(const HeldEntry& a, const HeldEntry& b) {
    const int fa = OpenHeld(a);
    if (fa < 0) return -errno;
    const int fb = OpenHeld(b);
    if (fb < 0) {
        const int error = errno;
        ::close(fa);
        return -error;
    }
    constexpr size_t kBlock = 256 * 1024;
    std::vector<char> left(kBlock), right(kBlock);
    int result = 1;
    for (;;) {
        const ssize_t na = ReadBlock(fa, left.data(), kBlock);
        const ssize_t nb = ReadBlock(fb, right.data(), kBlock);
        if (na < 0 || nb < 0) {
            result = static_cast<int>(na < 0 ? na : nb);
            break;
        }
        if (na != nb || std::memcmp(left.data(), right.data(), static_cast<size_t>(na)) != 0) {
            result = 0;
            break;
        }
        if (na == 0) break;
    }
    ::close(fa);
    ::close(fb);
    return result;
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
    // A report read back from storage keeps only sizes and times, which a rewrite can put back:
    // there only the bytes show that the duplicate is still a copy of the original. The change
    // time taken with the hold is checked again just before the action, so a later rewrite shows.
    const bool identified = (action.dupDevice || action.dupInode) && (action.orgDevice || action.orgInode);
    if (!identified) {
        const int same = SameContent(files->duplicate, files->original);
        if (same < 0) {
            *code = static_cast<uint32_t>(-same);
            return "Cannot Read File";
        }
        if (same == 0) return "Skipped, Duplicate Content Differs From The Original";
    }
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
