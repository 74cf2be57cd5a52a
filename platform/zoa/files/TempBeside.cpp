#include "zoa/files/TempBeside.h"

#include "zoa/files/ZOA_FileUtil.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace norv {

namespace {

std::string TempBesideDirectory(std::string_view target) {
    const size_t slash = target.rfind('/');
    if (slash == std::string_view::npos) return ".";
    if (slash == 0) return "/";
    return std::string(target.substr(0, slash));
}

int TempBesideSync(const char* path, int extraFlags) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | extraFlags);
    if (fd < 0) return errno;
    int rc;
    do {
        rc = ::fsync(fd);
    } while (rc != 0 && errno == EINTR);
    const int code = (rc != 0 && errno != EINVAL && errno != EROFS) ? errno : 0;
    ::close(fd);
    return code;
}

} // namespace

std::string TempPathBeside(std::string_view target) {
    uint64_t bits = 0;
    if (::getrandom(&bits, sizeof bits, 0) != static_cast<ssize_t>(sizeof bits))
        bits ^= (static_cast<uint64_t>(::getpid()) << 32) ^ reinterpret_cast<uintptr_t>(&bits);
    char name[40];
    std::snprintf(name, sizeof name, ".norv-%016llx.tmp", static_cast<unsigned long long>(bits));
    const size_t slash = target.rfind('/');
    if (slash == std::string_view::npos) return name;
    return std::string(target.substr(0, slash + 1)) + name;
}

int CommitTempBeside(const std::string& temp, const std::string& target, bool replace) {
    // The data must be on disk before the name points at it, or a crash could leave an empty
    // file where a good one stood.
    if (const int code = TempBesideSync(temp.c_str(), O_NOFOLLOW)) return code;
    if (replace) {
        if (::rename(temp.c_str(), target.c_str()) != 0) return errno;
    } else {
        uint32_t error = 0;
        if (!ZOA_MoveFileEx(temp.c_str(), target.c_str(), &error)) return static_cast<int>(error);
    }
    // A failed directory flush does not undo a rename that has happened; the file is in place.
    TempBesideSync(TempBesideDirectory(target).c_str(), O_DIRECTORY);
    return 0;
}

int WriteBesideNoReplace(const std::string& target,
                         const std::function<bool(const std::string& temp)>& write) {
    // Checked first so that a clash costs no export; the commit checks again.
    struct stat st {};
    if (::lstat(target.c_str(), &st) == 0) return EEXIST;
    const std::string temp = TempPathBeside(target);
    int code = write(temp) ? CommitTempBeside(temp, target, false) : EIO;
    if (code != 0) ::unlink(temp.c_str());
    return code;
}

} // namespace norv
