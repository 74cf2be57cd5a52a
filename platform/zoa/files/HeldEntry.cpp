/*
 * Walks from an anchor directory to an entry one path component at a time, each open relative to
 * the descriptor before it, so a later rename cannot redirect the walk. A successful Hold leaves
 * two open descriptors, the parent directory and the entry, plus the name and a first stat;
 * HoldDirectory leaves just the directory. The stat and path methods build on these, and Reset
 * closes them.
 */
#include "zoa/files/HeldEntry.h"

#include "zoa/files/ZOA_FileInfo.h"

#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace norv {

namespace {

int HeldOpen(int dirFd, const char* name, int flags) {
    int fd;
    do {
        fd = ::openat(dirFd, name, flags | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Leaves fd at -1, so closing it again does nothing and Reset can run in any state.
void HeldClose(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

std::string_view HeldTrimmed(std::string_view path) {
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    return path;
}

// The part of path below anchor, or false when path does not lie below it.
bool HeldBelow(std::string_view anchor, std::string_view path, std::string_view* rest) {
    anchor = HeldTrimmed(anchor);
    if (anchor == "/") {
        if (path.empty() || path[0] != '/') return false;
        *rest = path.substr(1);
        return true;
    }
    // With anchor "/a/b", "/a/b/c" gives "c", while "/a/bcd" fails because index 4 holds 'c', not
    // a slash. The anchor itself, with or without one trailing slash, is too short and fails too.
    if (path.size() <= anchor.size() + 1 || path.compare(0, anchor.size(), anchor) != 0 ||
        path[anchor.size()] != '/')
        return false;
    *rest = path.substr(anchor.size() + 1);
    return true;
}

} // namespace

HeldEntry& HeldEntry::operator=(HeldEntry&& other) noexcept {
    if (this != &other) {
        Reset();
        m_dir = other.m_dir;
        m_self = other.m_self;
        m_name = std::move(other.m_name);
        m_stat = other.m_stat;
        // Ownership has moved: without this, both objects would close the same descriptors.
        other.m_dir = other.m_self = -1;
    }
    return *this;
}

void HeldEntry::Reset() {
    HeldClose(m_dir);
    HeldClose(m_self);
    m_name.clear();
    m_stat = FileStat{};
}

int HeldEntry::Hold(const char* anchor, const char* path) {
    Reset();
    if (!anchor || !*anchor || !path) return ENOENT;
    std::string_view rest;
    if (!HeldBelow(anchor, path, &rest)) return EXDEV;
    int dir = HeldOpen(AT_FDCWD, anchor, O_PATH | O_DIRECTORY);
    if (dir < 0) return errno;
    for (;;) {
        while (!rest.empty() && rest.front() == '/')
            rest.remove_prefix(1);
        const size_t slash = rest.find('/');
        const std::string part(rest.substr(0, slash));
        if (part.empty() || part == "." || part == "..") {
            HeldClose(dir);
            return part.empty() ? ENOENT : EINVAL;
        }
        // Trailing slashes do not make another component: in "x//" the last one is still "x".
        if (slash == std::string_view::npos || rest.find_first_not_of('/', slash) == std::string_view::npos) {
            // The last component: held, not followed.
            const int self = HeldOpen(dir, part.c_str(), O_PATH | O_NOFOLLOW);
            if (self < 0) {
                const int code = errno;
                HeldClose(dir);
                return code;
            }
            // Stored before the stat, so that on failure Reset closes both descriptors.
            m_dir = dir;
            m_self = self;
            m_name = part;
            if (const int code = StatDescriptor(self, &m_stat)) {
                Reset();
                return code;
            }
            return 0;
        }
        const int next = HeldOpen(dir, part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW);
        // Saved before HeldClose, whose close may overwrite errno; it is used just when the open
        // failed.
        const int code = errno;
        HeldClose(dir);
        if (next < 0) return code;
        dir = next;
        rest.remove_prefix(slash + 1);
    }
}

int HeldEntry::HoldDirectory(const char* path) {
    Reset();
    if (!path || !*path) return ENOENT;
    m_dir = HeldOpen(AT_FDCWD, path, O_PATH | O_DIRECTORY);
    if (m_dir < 0) return errno;
    if (const int code = StatDescriptor(m_dir, &m_stat)) {
        Reset();
        return code;
    }
    return 0;
}

int HeldEntry::StatSelf(FileStat* out) const {
    if (m_self < 0) return EBADF;
    return StatDescriptor(m_self, out);
}

int HeldEntry::StatNameIn(const char* name, FileStat* out) const {
    if (m_dir < 0) return EBADF;
    return StatEntry(m_dir, name, out);
}

// False also when either stat fails, as when the name is gone or a directory is held without an
// entry.
bool HeldEntry::NameIsSelf() const {
    FileStat byName, bySelf;
    return StatName(&byName) == 0 && StatSelf(&bySelf) == 0 && IsSameFile(byName, bySelf);
}

// The path holds a descriptor number, so it is valid just while this object keeps the directory
// open.
std::string HeldEntry::DirectoryPath() const {
    return "/proc/self/fd/" + std::to_string(m_dir);
}

std::string HeldEntry::HeldPath(const std::string& name) const {
    return DirectoryPath() + "/" + name;
}

} // namespace norv
