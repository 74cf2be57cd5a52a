/*
 * Moves, copies, deletes and links files through Linux system calls, and tests what stands at a
 * path. The public functions that change something reject a null or empty path and pass the rest
 * to helpers that return 0 or an error code, which becomes the 1 or 0 the caller sees. A move
 * tries the cheapest way first: a rename that refuses to replace, then a hard link plus unlink,
 * then a full copy plus unlink. One FileCopyState lives through each move or copy, carrying the
 * stop event, the byte count and the failing step back to the caller's control block.
 */
#include "ZOA_FileUtil.h"

#include "SmbClient.h"
#include "ZOA_PathUtil.h"
#include "ZOA_SysDir.h"
#include "ZOA_Types.h"
#include "ZOA_VirtualEvent.h"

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

// One block of a copy: the stop event and progress are seen this often.
constexpr size_t kCopyChunk = 0x80000;

// Read once per move, in MoveEntry. It is process-wide, so while it is set it changes the moves of
// all threads.
std::atomic<bool> g_moveWithoutNoReplace{false};

// Writes the code on success too, so an old value in error does not survive: 0 gives result 1 and
// *error 0, EEXIST gives result 0 and *error EEXIST. The ZOA_ERR_ codes travel the same way as
// errno values, and those used here start above 100000, well clear of errno.
int FileUtilResult(int code, uint32_t* error) {
    if (error) *error = static_cast<uint32_t>(code);
    return code == 0 ? 1 : 0;
}

bool FileUtilBadPath(const char* path) {
    return !path || !*path;
}

// Sole owner of one descriptor; copying is deleted because two owners would close the same number
// twice. A negative descriptor, from a failed open, is held but not closed.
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
        // Forgotten before the close, so the destructor cannot close a number that another thread
        // may have been given meanwhile.
        m_fd = -1;
        // Linux releases the descriptor even when close reports EINTR, so that counts as success
        // and is not retried.
        return (fd >= 0 && ::close(fd) != 0 && errno != EINTR) ? errno : 0;
    }

private:
    int m_fd;
};

// Returns -1 with errno set on failure, like open itself. O_CLOEXEC keeps the descriptor out of
// programs started by exec while a copy runs.
int FileUtilOpen(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(path, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// What one move or copy call has done so far, and where it failed.
class FileCopyState {
public:
    explicit FileCopyState(ZOA_COPY_CONTROL* control) : m_control(control) {}
    // The control block is filled in here, when the public call returns. The state must therefore
    // be built before the path checks, so that a rejected path is reported as well.
    ~FileCopyState() {
        if (m_control) {
            m_control->failedStep = m_step;
            m_control->copied = m_copied;
        }
    }
    FileCopyState(const FileCopyState&) = delete;
    FileCopyState& operator=(const FileCopyState&) = delete;

    bool Stopped() const {
        // A time-out of 0 only looks and does not sleep. On an auto-reset event this look also
        // consumes the signal, so a stop event shared by several workers needs manual reset.
        return m_control && m_control->stop && m_control->stop->Wait(0) == ZOA_WAIT_SIGNALED;
    }
    void Written(uint64_t bytes) {
        m_copied += bytes;
        if (m_control && m_control->progress) m_control->progress(bytes, m_control->progressData);
    }
    uint64_t Copied() const { return m_copied; }
    // Keeps the first failing step; returns the code for chaining.
    int Fail(uint32_t step, int code) {
        if (code != 0 && m_step == ZOA_FILE_STEP_NONE) m_step = step;
        return code;
    }

private:
    ZOA_COPY_CONTROL* m_control;
    uint32_t m_step = ZOA_FILE_STEP_NONE;
    uint64_t m_copied = 0;
};

// Plain reads and writes from the descriptors' current offsets to the end of the input.
int CopyByReadWrite(int in, int out, FileCopyState& state) {
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[kCopyChunk]);
    if (!buffer) return state.Fail(ZOA_FILE_STEP_WRITE, ENOMEM);
    for (;;) {
        if (state.Stopped()) return state.Fail(ZOA_FILE_STEP_STOPPED, static_cast<int>(ZOA_ERR_CANCELED));
        const ssize_t got = ::read(in, buffer.get(), kCopyChunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return state.Fail(ZOA_FILE_STEP_SOURCE, errno);
        if (got == 0) return 0;
        // A write may take less than it was given. If 100,000 of 524,288 bytes go out, the next
        // round starts at offset 100,000 with 424,288 left.
        for (ssize_t put = 0; put < got;) {
            const ssize_t r = ::write(out, buffer.get() + put, static_cast<size_t>(got - put));
            if (r < 0 && errno == EINTR) continue;
            // A write that returns 0 sets no errno and would repeat forever, so it is turned into
            // EIO.
            if (r <= 0) return state.Fail(ZOA_FILE_STEP_WRITE, r < 0 ? errno : EIO);
            put += r;
        }
        state.Written(static_cast<uint64_t>(got));
    }
}

// The kernel copies (and may share extents) where it can; plain reads and writes elsewhere.
int CopyContent(int in, int out, FileCopyState& state) {
    for (;;) {
        if (state.Stopped()) return state.Fail(ZOA_FILE_STEP_STOPPED, static_cast<int>(ZOA_ERR_CANCELED));
        // Null offsets make the kernel advance both descriptors' own positions. The fallback below
        // depends on this: it can take over in the middle of a file and continue at the right
        // byte.
        const ssize_t r = ::copy_file_range(in, nullptr, out, nullptr, kCopyChunk, 0);
        if (r > 0) {
            state.Written(static_cast<uint64_t>(r));
            continue;
        }
        if (r == 0) return 0;
        if (errno == EINTR) continue;
        if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP || errno == EBADF)
            return CopyByReadWrite(in, out, state);
        // The call does not say which side failed: a full or failing target is the likely cause.
        const int code = errno;
        return state.Fail(code == EACCES || code == EISDIR ? ZOA_FILE_STEP_SOURCE : ZOA_FILE_STEP_WRITE,
                          code);
    }
}

// Syncing a file does not guarantee that its name has reached the disk; that needs a sync of the
// directory holding it. Nothing is reported from here, so a failure does not undo a finished copy.
void SyncDirectoryOf(const char* path) {
    char directory[ZOA_MAX_PATH];
    if (!ZOA_GetDirName(path, directory, sizeof directory)) return;
    FileUtilFd dir(FileUtilOpen(directory, O_RDONLY | O_DIRECTORY));
    if (dir.get() >= 0) ::fsync(dir.get());
}

bool SameContentStamp(const struct stat& a, const struct stat& b) {
    return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// 0 or an error code. The target is created here (O_EXCL) and removed again on any failure.
int CopyRegularFile(const char* source, const char* target, bool durable, FileCopyState& state) {
    // O_NOFOLLOW makes a symbolic link fail here instead of copying its target. O_NONBLOCK keeps
    // the open from hanging on a pipe without a writer, which the regular-file test then rejects.
    FileUtilFd in(FileUtilOpen(source, O_RDONLY | O_NOFOLLOW | O_NONBLOCK));
    if (in.get() < 0) return state.Fail(ZOA_FILE_STEP_SOURCE, errno);
    struct stat st;
    if (::fstat(in.get(), &st) != 0) return state.Fail(ZOA_FILE_STEP_SOURCE, errno);
    if (!S_ISREG(st.st_mode))
        return state.Fail(ZOA_FILE_STEP_SOURCE, static_cast<int>(ZOA_ERR_NOT_REGULAR_FILE));

    FileUtilFd out(FileUtilOpen(target, O_WRONLY | O_CREAT | O_EXCL, 0600));
    // Returns without an unlink: on EEXIST the file at target belongs to someone else. Past this
    // point the target is ours, and the cleanup below may remove it.
    if (out.get() < 0) return state.Fail(ZOA_FILE_STEP_CREATE, errno);
    int code = CopyContent(in.get(), out.get(), state);
    if (code == 0) {
        // The copy holds what the source held only when the source stood still while it was read.
        struct stat after;
        if (::fstat(in.get(), &after) != 0)
            code = state.Fail(ZOA_FILE_STEP_SOURCE, errno);
        else if (!SameContentStamp(st, after) || state.Copied() != static_cast<uint64_t>(st.st_size))
            code = state.Fail(ZOA_FILE_STEP_VERIFY, static_cast<int>(ZOA_ERR_FILE_CHANGED));
    }
    // Until now the target had mode 0600, so other users could not open a partial copy.
    if (code == 0 && ::fchmod(out.get(), st.st_mode & 0777) != 0)
        code = state.Fail(ZOA_FILE_STEP_WRITE, errno);
    // These times were taken before the copy read the source. They are set after the last write,
    // which would otherwise move the modification time again, and before the fsync, so that it
    // covers them and the mode.
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (code == 0 && ::futimens(out.get(), times) != 0) code = state.Fail(ZOA_FILE_STEP_WRITE, errno);
    if (code == 0 && durable && ::fsync(out.get()) != 0) code = state.Fail(ZOA_FILE_STEP_WRITE, errno);
    // The close runs even after an earlier failure, but its own error counts only when there was
    // none.
    if (const int closed = out.Close(); code == 0) code = state.Fail(ZOA_FILE_STEP_WRITE, closed);
    if (code != 0) {
        ::unlink(target);
        return code;
    }
    if (durable) SyncDirectoryOf(target);
    return 0;
}

// The side to blame when a rename or link of source to target failed.
uint32_t MoveFailedStep(const char* source) {
    struct stat st;
    return ::lstat(source, &st) != 0 ? ZOA_FILE_STEP_SOURCE : ZOA_FILE_STEP_CREATE;
}

// Moves one file by a hard link and an unlink; 0 or an error code.
int MoveByLink(const char* source, const char* target, FileCopyState& state) {
    if (::linkat(AT_FDCWD, source, AT_FDCWD, target, 0) != 0) {
        const int code = errno;
        if (code == EXDEV) return code; // the caller copies instead
        return state.Fail(MoveFailedStep(source), code);
    }
    if (::unlink(source) != 0) {
        // Saved first, because the unlink that follows may change errno.
        const int code = errno;
        ::unlink(target);
        return state.Fail(ZOA_FILE_STEP_REMOVE, code);
    }
    return 0;
}

int MoveByCopy(const char* source, const char* target, FileCopyState& state) {
    // The durable copy puts the data on disk before the source goes; otherwise a crash after the
    // unlink could lose both.
    if (const int code = CopyRegularFile(source, target, true, state)) return code;
    if (::unlink(source) != 0) {
        const int code = errno;
        ::unlink(target);
        return state.Fail(ZOA_FILE_STEP_REMOVE, code);
    }
    return 0;
}

int MoveEntry(const char* source, const char* target, FileCopyState& state) {
    // With the test switch set the rename is skipped, and this value leads into the same branch as
    // a file system that lacks RENAME_NOREPLACE.
    int code = EINVAL;
    if (!g_moveWithoutNoReplace.load()) {
        if (::renameat2(AT_FDCWD, source, AT_FDCWD, target, RENAME_NOREPLACE) == 0) return 0;
        code = errno;
    }
    struct stat st;
    if (code == EINVAL || code == ENOSYS || code == EOPNOTSUPP) {
        // The file system cannot rename without replacing: a link cannot replace anything.
        if (::lstat(source, &st) != 0) return state.Fail(ZOA_FILE_STEP_SOURCE, errno);
        // Directories cannot be hard-linked, so the rename's own error is returned.
        if (S_ISDIR(st.st_mode)) return state.Fail(ZOA_FILE_STEP_CREATE, code);
        code = MoveByLink(source, target, state);
        if (code != EXDEV) return code;
    }
    // EXDEV can come from the rename or from the link attempt; both lead to the copy. Other
    // errors, such as EEXIST for a taken target, end the move here.
    if (code != EXDEV) return state.Fail(MoveFailedStep(source), code);
    if (::lstat(source, &st) != 0) return state.Fail(ZOA_FILE_STEP_SOURCE, errno);
    // Symbolic links, directories and special files are not carried across file systems.
    if (!S_ISREG(st.st_mode)) return state.Fail(ZOA_FILE_STEP_CREATE, EXDEV);
    return MoveByCopy(source, target, state);
}

// A free temporary name beside path holding a new link to original; 0 or an error code.
int MakeTemporaryLink(const char* original, const char* path, uint32_t kind, std::string* temp) {
    char target[ZOA_MAX_PATH];
    if (kind == ZOA_LINK_SYMBOLIC &&
        !ZOA_NormalizePath(original, target, sizeof target, ZOA_NORMALIZE_ABSOLUTE))
        return ENAMETOOLONG;
    for (unsigned n = 0; n < 1000; ++n) {
        *temp = std::string(path) + ".norvale";
        if (n > 0) *temp += "." + std::to_string(n);
        if (temp->size() >= ZOA_MAX_PATH) return ENAMETOOLONG;
        const int made = kind == ZOA_LINK_HARD ? ::linkat(AT_FDCWD, original, AT_FDCWD, temp->c_str(), 0)
                                               : ::symlink(target, temp->c_str());
        if (made == 0) return 0;
        if (errno != EEXIST) return errno;
    }
    return EEXIST;
}

// Device and inode both 0 mean that the caller accepts whatever file is there.
bool IsExpectedFile(const struct stat& st, uint64_t device, uint64_t inode) {
    return (device == 0 && inode == 0) ||
           (static_cast<uint64_t>(st.st_dev) == device && static_cast<uint64_t>(st.st_ino) == inode);
}

// Swaps first and checks afterwards: once exchanged, the old file sits under the temporary name,
// so the file checked is the very one taken from path. On a mismatch a second exchange puts it
// back. Path names either the old file or the new link throughout.
int ReplaceWithLink(const char* original, const char* path, uint32_t kind, uint64_t device, uint64_t inode,
                    uint32_t* step) {
    auto fail = [step](uint32_t at, int code) {
        if (step) *step = at;
        return code;
    };
    std::string temp;
    if (const int code = MakeTemporaryLink(original, path, kind, &temp))
        return fail(ZOA_FILE_STEP_CREATE, code);
    struct stat st;
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path, RENAME_EXCHANGE) == 0) {
        // The replaced file now has the temporary name; it goes only when it is the one expected.
        if (::lstat(temp.c_str(), &st) != 0 || !IsExpectedFile(st, device, inode)) {
            if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path, RENAME_EXCHANGE) != 0)
                return fail(ZOA_FILE_STEP_REPLACE, errno); // the file stays, under the temporary name
            ::unlink(temp.c_str());
            return fail(ZOA_FILE_STEP_VERIFY, static_cast<int>(ZOA_ERR_FILE_CHANGED));
        }
        // If the old file cannot be removed, the exchange is reversed and the link dropped, so a
        // failure leaves path as it was when the reversal succeeds.
        if (::unlink(temp.c_str()) != 0) {
            const int code = errno;
            if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path, RENAME_EXCHANGE) == 0)
                ::unlink(temp.c_str());
            return fail(ZOA_FILE_STEP_REMOVE, code);
        }
        return 0;
    }
    const int code = errno;
    // An exchange needs both names to exist, so a missing path ends here with ENOENT and the
    // temporary link is removed.
    if (code != EINVAL && code != ENOSYS && code != EOPNOTSUPP) {
        ::unlink(temp.c_str());
        return fail(ZOA_FILE_STEP_REPLACE, code);
    }
    // No exchange on this file system: check, then rename over (still atomic for path).
    if (::lstat(path, &st) != 0 || !IsExpectedFile(st, device, inode)) {
        ::unlink(temp.c_str());
        return fail(ZOA_FILE_STEP_VERIFY, static_cast<int>(ZOA_ERR_FILE_CHANGED));
    }
    if (::rename(temp.c_str(), path) != 0) {
        const int renamed = errno;
        ::unlink(temp.c_str());
        return fail(ZOA_FILE_STEP_REPLACE, renamed);
    }
    return 0;
}

} // namespace

} // namespace norv

// Uses lstat where ZOA_IsPathExists uses stat. A link with a missing target therefore gives 1 here
// and 0 there, and a link to a directory gives 1 in both.
int ZOA_IsFileExists(const char* path) {
    struct stat st;
    if (path && norv::SmbClient::IsSharePath(path)) {
        norv::FileStat fs;
        return norv::SmbClient::Stat(path, &fs) == 0 && !S_ISDIR(fs.mode) ? 1 : 0;
    }
    if (norv::FileUtilBadPath(path) || ::lstat(path, &st) != 0) return 0;
    return S_ISDIR(st.st_mode) ? 0 : 1;
}

int ZOA_IsPathExists(const char* path) {
    struct stat st;
    if (path && norv::SmbClient::IsSharePath(path)) {
        norv::FileStat fs;
        return norv::SmbClient::Stat(path, &fs) == 0 && S_ISDIR(fs.mode) ? 1 : 0;
    }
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

int ZOA_MoveFileEx(const char* source, const char* target, uint32_t* error, ZOA_COPY_CONTROL* control) {
    norv::FileCopyState state(control);
    if (norv::FileUtilBadPath(source) || norv::FileUtilBadPath(target))
        return norv::FileUtilResult(state.Fail(ZOA_FILE_STEP_SOURCE, ENOENT), error);
    return norv::FileUtilResult(norv::MoveEntry(source, target, state), error);
}

int ZOA_CopyFile(const char* source, const char* target, uint32_t* error, ZOA_COPY_CONTROL* control) {
    norv::FileCopyState state(control);
    if (norv::FileUtilBadPath(source) || norv::FileUtilBadPath(target))
        return norv::FileUtilResult(state.Fail(ZOA_FILE_STEP_SOURCE, ENOENT), error);
    return norv::FileUtilResult(norv::CopyRegularFile(source, target, false, state), error);
}

int ZOA_CreateDirectory(const char* path, uint32_t* error) {
    if (norv::FileUtilBadPath(path)) return norv::FileUtilResult(ENOENT, error);
    // Cleared so that a failure which sets no errno is reported as ENOTDIR and not as a leftover
    // from an earlier call.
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
    // A relative link target would be resolved from the link's directory, not from the caller's,
    // so the path is made absolute first. Whether original exists is not checked.
    if (!ZOA_NormalizePath(original, target, sizeof target, ZOA_NORMALIZE_ABSOLUTE))
        return norv::FileUtilResult(ENAMETOOLONG, error);
    return norv::FileUtilResult(::symlink(target, linkPath) == 0 ? 0 : errno, error);
}

int ZOA_ReplaceWithLink(const char* original, const char* path, uint32_t kind, uint64_t device,
                        uint64_t inode, uint32_t* error, uint32_t* step) {
    if (step) *step = ZOA_FILE_STEP_NONE;
    if (norv::FileUtilBadPath(original) || norv::FileUtilBadPath(path)) {
        if (step) *step = ZOA_FILE_STEP_CREATE;
        return norv::FileUtilResult(ENOENT, error);
    }
    return norv::FileUtilResult(norv::ReplaceWithLink(original, path, kind, device, inode, step), error);
}

namespace norv::testing {
// Stays in force until called again with false, so a test must switch it back.
void MoveWithoutNoReplace(bool on) {
    g_moveWithoutNoReplace.store(on);
}
} // namespace norv::testing
