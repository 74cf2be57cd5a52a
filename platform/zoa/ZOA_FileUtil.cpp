#include "ZOA_FileUtil.h"

#include "ZOA_PathUtil.h"
#include "ZOA_SysDir.h"
#include "ZOA_Types.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace norv {

namespace {

constexpr size_t kCopyChunk = 1u << 20;

std::atomic<bool> g_moveWithoutNoReplace{false};

int FileUtilResult(int code, uint32_t* error) {
    if (error) *error = static_cast<uint32_t>(code);
    return code == 0 ? 1 : 0;
}

bool FileUtilBadPath(const char* path) {
    return !path || !*path;
}

class FileUtilFd {
public:
    explicit FileUtilFd(int fd) : m_fd(fd) {}
    ~FileUtilFd() {
        if (m_fd >= 0) ::close(m_fd);
    }
    FileUtilFd(const FileUtilFd&) = delete;
    FileUtilFd& operator=(const FileUtilFd&) = delete;
    int get() const { return m_fd; }
    // Closes now and reports a failure that the close shows (a late write error, say).
    int Close() {
        const int fd = m_fd;
        m_fd = -1;
        return (fd >= 0 && ::close(fd) != 0 && errno != EINTR) ? errno : 0;
    }

private:
    int m_fd;
};

int FileUtilOpen(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(path, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Plain reads and writes from the descriptors' current offsets to the end of the input.
int CopyByReadWrite(int in, int out) {
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[kCopyChunk]);
    if (!buffer) return ENOMEM;
    for (;;) {
        const ssize_t got = ::read(in, buffer.get(), kCopyChunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0) return 0;
        for (ssize_t put = 0; put < got;) {
            const ssize_t r = ::write(out, buffer.get() + put, static_cast<size_t>(got - put));
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) return r < 0 ? errno : EIO;
            put += r;
        }
    }
}

// The kernel copies (and may share extents) where it can; plain reads and writes elsewhere.
int CopyContent(int in, int out) {
    for (;;) {
        const ssize_t r = ::copy_file_range(in, nullptr, out, nullptr, kCopyChunk, 0);
        if (r > 0) continue;
        if (r == 0) return 0;
        if (errno == EINTR) continue;
        if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP || errno == EBADF)
            return CopyByReadWrite(in, out);
        return errno;
    }
}

void SyncDirectoryOf(const char* path) {
    char directory[ZOA_MAX_PATH];
    if (!ZOA_GetDirName(path, directory, sizeof directory)) return;
    FileUtilFd dir(FileUtilOpen(directory, O_RDONLY | O_DIRECTORY));
    if (dir.get() >= 0) ::fsync(dir.get());
}

// 0 or an error code. The target is created here (O_EXCL) and removed again on any failure.
int CopyRegularFile(const char* source, const char* target, bool durable) {
    FileUtilFd in(FileUtilOpen(source, O_RDONLY | O_NOFOLLOW | O_NONBLOCK));
    if (in.get() < 0) return errno;
    struct stat st;
    if (::fstat(in.get(), &st) != 0) return errno;
    if (!S_ISREG(st.st_mode)) return static_cast<int>(ZOA_ERR_NOT_REGULAR_FILE);

    FileUtilFd out(FileUtilOpen(target, O_WRONLY | O_CREAT | O_EXCL, 0600));
    if (out.get() < 0) return errno;
    int code = CopyContent(in.get(), out.get());
    if (code == 0 && ::fchmod(out.get(), st.st_mode & 0777) != 0) code = errno;
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (code == 0 && ::futimens(out.get(), times) != 0) code = errno;
    if (code == 0 && durable && ::fsync(out.get()) != 0) code = errno;
    if (const int closed = out.Close(); code == 0) code = closed;
    if (code != 0) {
        ::unlink(target);
        return code;
    }
    if (durable) SyncDirectoryOf(target);
    return 0;
}

// Moves one file by a hard link and an unlink; 0 or an error code.
int MoveByLink(const char* source, const char* target) {
    if (::linkat(AT_FDCWD, source, AT_FDCWD, target, 0) != 0) return errno;
    if (::unlink(source) != 0) {
        const int code = errno;
        ::unlink(target);
        return code;
    }
    return 0;
}

int MoveByCopy(const char* source, const char* target) {
    if (const int code = CopyRegularFile(source, target, true)) return code;
    if (::unlink(source) != 0) {
        const int code = errno;
        ::unlink(target);
        return code;
    }
    return 0;
}

int MoveEntry(const char* source, const char* target) {
    int code = EINVAL;
    if (!g_moveWithoutNoReplace.load()) {
        if (::renameat2(AT_FDCWD, source, AT_FDCWD, target, RENAME_NOREPLACE) == 0) return 0;
        code = errno;
    }
    struct stat st;
    if (code == EINVAL || code == ENOSYS || code == EOPNOTSUPP) {
        // The file system cannot rename without replacing: a link cannot replace anything.
        if (::lstat(source, &st) != 0) return errno;
        if (S_ISDIR(st.st_mode)) return code;
        code = MoveByLink(source, target);
    }
    if (code != EXDEV) return code;
    if (::lstat(source, &st) != 0) return errno;
    if (!S_ISREG(st.st_mode)) return EXDEV;
    return MoveByCopy(source, target);
}

} // namespace

} // namespace norv

int ZOA_IsFileExists(const char* path) {
    struct stat st;
    if (norv::FileUtilBadPath(path) || ::lstat(path, &st) != 0) return 0;
    return S_ISDIR(st.st_mode) ? 0 : 1;
}

int ZOA_IsPathExists(const char* path) {
    struct stat st;
    if (norv::FileUtilBadPath(path) || ::stat(path, &st) != 0) return 0;
    return S_ISDIR(st.st_mode) ? 1 : 0;
}

int ZOA_IsLinkFile(const char* path) {
    struct stat st;
    if (norv::FileUtilBadPath(path) || ::lstat(path, &st) != 0) return 0;
    return S_ISLNK(st.st_mode) ? 1 : 0;
}

int ZOA_DeleteFile(const char* path, uint32_t* error) {
    if (norv::FileUtilBadPath(path)) return norv::FileUtilResult(ENOENT, error);
    return norv::FileUtilResult(::unlink(path) == 0 ? 0 : errno, error);
}

int ZOA_DeleteFileEx(const char* path, uint32_t attributes, uint32_t* error) {
    (void)attributes;
    return ZOA_DeleteFile(path, error);
}

int ZOA_MoveFileEx(const char* source, const char* target, uint32_t* error) {
    if (norv::FileUtilBadPath(source) || norv::FileUtilBadPath(target))
        return norv::FileUtilResult(ENOENT, error);
    return norv::FileUtilResult(norv::MoveEntry(source, target), error);
}

int ZOA_CopyFile(const char* source, const char* target, uint32_t* error) {
    if (norv::FileUtilBadPath(source) || norv::FileUtilBadPath(target))
        return norv::FileUtilResult(ENOENT, error);
    return norv::FileUtilResult(norv::CopyRegularFile(source, target, false), error);
}

int ZOA_CreateDirectory(const char* path, uint32_t* error) {
    if (norv::FileUtilBadPath(path)) return norv::FileUtilResult(ENOENT, error);
    errno = 0;
    if (norv::MakeDirectories(path, 0700)) return norv::FileUtilResult(0, error);
    return norv::FileUtilResult(errno ? errno : ENOTDIR, error);
}

int ZOA_CreateHardLink(const char* original, const char* linkPath, uint32_t* error) {
    if (norv::FileUtilBadPath(original) || norv::FileUtilBadPath(linkPath))
        return norv::FileUtilResult(ENOENT, error);
    return norv::FileUtilResult(::linkat(AT_FDCWD, original, AT_FDCWD, linkPath, 0) == 0 ? 0 : errno, error);
}

int ZOA_CreateLink(const char* original, const char* linkPath, uint32_t* error) {
    if (norv::FileUtilBadPath(original) || norv::FileUtilBadPath(linkPath))
        return norv::FileUtilResult(ENOENT, error);
    char target[ZOA_MAX_PATH];
    if (!ZOA_NormalizePath(original, target, sizeof target, ZOA_NORMALIZE_ABSOLUTE))
        return norv::FileUtilResult(ENAMETOOLONG, error);
    return norv::FileUtilResult(::symlink(target, linkPath) == 0 ? 0 : errno, error);
}

namespace norv::testing {
void MoveWithoutNoReplace(bool on) {
    g_moveWithoutNoReplace.store(on);
}
} // namespace norv::testing
