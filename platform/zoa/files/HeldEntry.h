// A directory entry reached without following any symbolic link on the way, so that what is done to
// it happens where the path led when it was checked, whatever is renamed or linked in meanwhile.
//
// The entry is held as the directory that contains it (an open handle), its last component, and a
// handle on the entry itself (O_PATH, never followed), which still describes the same file after
// its name has changed. Operations act relative to the held directory (unlinkat, renameat2,
// linkat, symlinkat); libraries that take only paths get HeldPath(), a /proc/self/fd path that
// the kernel resolves through the held directory rather than through the names it had.
#pragma once

#include "zoa/files/ZOA_VirtualFile.h"

#include <string>

namespace norv {

class HeldEntry {
public:
    HeldEntry() = default;
    ~HeldEntry() { Reset(); }
    HeldEntry(const HeldEntry&) = delete;
    HeldEntry& operator=(const HeldEntry&) = delete;
    HeldEntry(HeldEntry&& other) noexcept { *this = std::move(other); }
    HeldEntry& operator=(HeldEntry&& other) noexcept;

    // Opens anchor, a directory the user named (links in it are followed, as when it was given),
    // then each directory of path below it with O_NOFOLLOW, and takes a handle on the last
    // component without following it either. path must lie below anchor ("/" holds every
    // absolute path); "." and ".." are refused. 0 or an errno value: ENOTDIR or ELOOP when a
    // component on the way is not a directory (a link put in place of one), ENOENT when a name is
    // gone, EXDEV when path is not below anchor.
    int Hold(const char* anchor, const char* path);
    // Holds the directory at path itself (links followed: the user named it) as the place where
    // new entries are made: Directory() is it, Name() is empty and there is no entry handle.
    int HoldDirectory(const char* path);
    void Reset();

    bool IsHeld() const { return m_dir >= 0; }
    // The directory that holds the entry (O_PATH; usable as the dirfd of the *at calls).
    int Directory() const { return m_dir; }
    const std::string& Name() const { return m_name; }
    // The entry itself (O_PATH|O_NOFOLLOW), -1 for a held directory.
    int Self() const { return m_self; }
    // The entry as it was when it was reached.
    const FileStat& Stat() const { return m_stat; }

    // The entry's file now, through its handle (it may have another name by then). 0 or errno.
    int StatSelf(FileStat* out) const;
    // Whatever the name shows now in the held directory (not followed). 0 or errno.
    int StatName(FileStat* out) const { return StatNameIn(m_name.c_str(), out); }
    int StatNameIn(const char* name, FileStat* out) const;
    // 1 when the name still leads to the entry's own file (device and inode).
    bool NameIsSelf() const;

    // "/proc/self/fd/<directory>" and that joined with a name (the entry's own by default).
    std::string DirectoryPath() const;
    std::string HeldPath() const { return HeldPath(m_name); }
    std::string HeldPath(const std::string& name) const;

private:
    int m_dir = -1;
    int m_self = -1;
    std::string m_name;
    FileStat m_stat;
};

// 1 when two records name one file (device and inode).
inline bool IsSameFile(const FileStat& a, const FileStat& b) {
    return a.device == b.device && a.inode == b.inode;
}

} // namespace norv
