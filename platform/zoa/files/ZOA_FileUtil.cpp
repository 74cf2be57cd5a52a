#include "zoa/files/ZOA_FileUtil.h"

#include "zoa/files/SmbClient.h"

#include "zoa/core/ZOA_Types.h"
#include "zoa/files/HeldEntry.h"
#include "zoa/files/TempBeside.h"
#include "zoa/files/ZOA_PathUtil.h"
#include "zoa/files/ZOA_SysDir.h"
#include "zoa/threads/ZOA_VirtualEvent.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace norv {

namespace {

// One block of a copy: the stop event and progress are seen this often.
constexpr size_t kCopyChunk = 0x80000;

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

int FileUtilOpenAt(int dir, const char* name, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::openat(dir, name, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// What one move or copy call has done so far, and where it failed.
class FileCopyState {
public:
    explicit FileCopyState(ZOA_COPY_CONTROL* control) : m_control(control) {}
    ~FileCopyState() {
        if (m_control) {
            m_control->failedStep = m_step;
            m_control->copied = m_copied;
        }
    }
    FileCopyState(const FileCopyState&) = delete;
    FileCopyState& operator=(const FileCopyState&) = delete;

    bool Stopped() const {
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
        for (ssize_t put = 0; put < got;) {
            const ssize_t r = ::write(out, buffer.get() + put, static_cast<size_t>(got - put));
            if (r < 0 && errno == EINTR) continue;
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

// An entry as a directory handle and a name in it; AT_FDCWD with a whole path for the path calls.
struct FileUtilAt {
    int dir;
    const char* name;
};

// The directory of at's name, opened for fsync (an O_PATH handle cannot be synced).
void SyncDirectoryOf(FileUtilAt at) {
    std::string directory = ".";
    if (const char* slash = std::strrchr(at.name, '/'))
        directory = slash == at.name ? std::string("/") : std::string(at.name, slash);
    FileUtilFd dir(FileUtilOpenAt(at.dir, directory.c_str(), O_RDONLY | O_DIRECTORY));
    if (dir.get() >= 0) ::fsync(dir.get());
}

bool SameContentStamp(const struct stat& a, const struct stat& b) {
    return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

bool SameFileStat(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool EntryExists(FileUtilAt at) {
    struct stat st;
    return ::fstatat(at.dir, at.name, &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// Renames without ever replacing: renameat2 RENAME_NOREPLACE, or a link and an unlink where the
// file system lacks it (a link never replaces either). 0 or an errno value.
int RenameNoReplace(FileUtilAt from, FileUtilAt to) {
    if (!g_moveWithoutNoReplace.load()) {
        if (::renameat2(from.dir, from.name, to.dir, to.name, RENAME_NOREPLACE) == 0) return 0;
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
    }
    struct stat st;
    if (::fstatat(from.dir, from.name, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
    if (S_ISDIR(st.st_mode)) return EINVAL;
    if (::linkat(from.dir, from.name, to.dir, to.name, 0) != 0) return errno;
    if (::unlinkat(from.dir, from.name, 0) != 0) {
        const int code = errno;
        ::unlinkat(to.dir, to.name, 0);
        return code;
    }
    return 0;
}

// A fresh hidden name beside target's name, created exclusively for writing with mode 0600.
int CreateTempBeside(FileUtilAt target, std::string* temp) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        *temp = TempPathBeside(target.name);
        const int fd = FileUtilOpenAt(target.dir, temp->c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Copies the open regular file in (as st describes it) into a hidden temporary file beside the
// target, checks it, and renames it to the target without replacing anything: the target's name
// shows nothing until the copy is whole. 0 or an error code; no temporary file is left.
int CopyOpenFile(int in, const struct stat& st, FileUtilAt target, bool durable, FileCopyState& state) {
    if (EntryExists(target)) return state.Fail(ZOA_FILE_STEP_CREATE, EEXIST);
    std::string temp;
    FileUtilFd out(CreateTempBeside(target, &temp));
    if (out.get() < 0) return state.Fail(ZOA_FILE_STEP_CREATE, errno);
    const FileUtilAt tempAt{target.dir, temp.c_str()};
    int code = CopyContent(in, out.get(), state);
    if (code == 0) {
        // The copy holds what the source held only when the source stood still while it was read.
        struct stat after;
        if (::fstat(in, &after) != 0)
            code = state.Fail(ZOA_FILE_STEP_SOURCE, errno);
        else if (!SameContentStamp(st, after) || state.Copied() != static_cast<uint64_t>(st.st_size))
            code = state.Fail(ZOA_FILE_STEP_VERIFY, static_cast<int>(ZOA_ERR_FILE_CHANGED));
    }
    if (code == 0 && ::fchmod(out.get(), st.st_mode & 0777) != 0)
        code = state.Fail(ZOA_FILE_STEP_WRITE, errno);
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (code == 0 && ::futimens(out.get(), times) != 0) code = state.Fail(ZOA_FILE_STEP_WRITE, errno);
    if (code == 0 && durable && ::fsync(out.get()) != 0) code = state.Fail(ZOA_FILE_STEP_WRITE, errno);
    if (const int closed = out.Close(); code == 0) code = state.Fail(ZOA_FILE_STEP_WRITE, closed);
    if (code == 0) code = state.Fail(ZOA_FILE_STEP_CREATE, RenameNoReplace(tempAt, target));
    if (code != 0) {
        ::unlinkat(tempAt.dir, tempAt.name, 0);
        return code;
    }
    if (durable) SyncDirectoryOf(target);
    return 0;
}

// Opens the regular file at source without following a link; expected (may be null) names the
// file it must be. A descriptor, or -1 with the failed step recorded and *code set.
int OpenCopySource(FileUtilAt source, const struct stat* expected, struct stat* st, FileCopyState& state,
                   int* code) {
    const int fd = FileUtilOpenAt(source.dir, source.name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        *code = state.Fail(ZOA_FILE_STEP_SOURCE, errno);
        return -1;
    }
    *code = 0;
    if (::fstat(fd, st) != 0)
        *code = state.Fail(ZOA_FILE_STEP_SOURCE, errno);
    else if (expected && !SameFileStat(*expected, *st))
        *code = state.Fail(ZOA_FILE_STEP_VERIFY, static_cast<int>(ZOA_ERR_FILE_CHANGED));
    else if (!S_ISREG(st->st_mode))
        *code = state.Fail(ZOA_FILE_STEP_SOURCE, static_cast<int>(ZOA_ERR_NOT_REGULAR_FILE));
    if (*code == 0) return fd;
    ::close(fd);
    return -1;
}

int CopyRegularFile(FileUtilAt source, FileUtilAt target, FileCopyState& state) {
    struct stat st;
    int code = 0;
    FileUtilFd in(OpenCopySource(source, nullptr, &st, state, &code));
    if (in.get() < 0) return code;
    return CopyOpenFile(in.get(), st, target, false, state);
}

// The side to blame when a rename or link of source to target failed.
uint32_t MoveFailedStep(FileUtilAt source) {
    return EntryExists(source) ? ZOA_FILE_STEP_CREATE : ZOA_FILE_STEP_SOURCE;
}

// Copies, then removes the source only while its name still leads to the file that was copied;
// otherwise the copy goes again.
int MoveByCopy(FileUtilAt source, FileUtilAt target, const struct stat* expected, FileCopyState& state) {
    struct stat st;
    int code = 0;
    FileUtilFd in(OpenCopySource(source, expected, &st, state, &code));
    if (in.get() < 0) return code;
    if ((code = CopyOpenFile(in.get(), st, target, true, state)) != 0) return code;
    struct stat now;
    if (::fstatat(source.dir, source.name, &now, AT_SYMLINK_NOFOLLOW) != 0 || !SameFileStat(st, now) ||
        !SameContentStamp(st, now))
        code = state.Fail(ZOA_FILE_STEP_VERIFY, static_cast<int>(ZOA_ERR_FILE_CHANGED));
    else if (::unlinkat(source.dir, source.name, 0) != 0)
        code = state.Fail(ZOA_FILE_STEP_REMOVE, errno);
    if (code != 0) ::unlinkat(target.dir, target.name, 0);
    return code;
}

// expected (may be null): the file source must name; a rename that moved another file is undone.
int MoveEntry(FileUtilAt source, FileUtilAt target, const struct stat* expected, FileCopyState& state) {
    const int code = RenameNoReplace(source, target);
    if (code == 0) {
        struct stat moved;
        if (!expected || (::fstatat(target.dir, target.name, &moved, AT_SYMLINK_NOFOLLOW) == 0 &&
                          SameFileStat(*expected, moved)))
            return 0;
        RenameNoReplace(target, source);
        return state.Fail(ZOA_FILE_STEP_VERIFY, static_cast<int>(ZOA_ERR_FILE_CHANGED));
    }
    if (code != EXDEV) return state.Fail(MoveFailedStep(source), code);
    struct stat st;
    if (::fstatat(source.dir, source.name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return state.Fail(ZOA_FILE_STEP_SOURCE, errno);
    if (!S_ISREG(st.st_mode)) return state.Fail(ZOA_FILE_STEP_CREATE, EXDEV);
    return MoveByCopy(source, target, expected, state);
}

// A fresh short hidden name beside path holding a new link: a hard link of original (which must
// stay the file expectedOriginal names, when given) or a symbolic link with the text target.
int MakeTemporaryLink(FileUtilAt path, uint32_t kind, FileUtilAt original,
                      const struct stat* expectedOriginal, const char* target, std::string* temp) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        *temp = TempPathBeside(path.name);
        const int made = kind == ZOA_LINK_HARD
                             ? ::linkat(original.dir, original.name, path.dir, temp->c_str(), 0)
                             : ::symlinkat(target, path.dir, temp->c_str());
        if (made != 0 && errno == EEXIST) continue;
        if (made != 0) return errno;
        struct stat st;
        if (kind == ZOA_LINK_HARD && expectedOriginal &&
            (::fstatat(path.dir, temp->c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
             !SameFileStat(*expectedOriginal, st))) {
            ::unlinkat(path.dir, temp->c_str(), 0);
            return static_cast<int>(ZOA_ERR_FILE_CHANGED);
        }
        return 0;
    }
    return EEXIST;
}

bool IsExpectedFile(const struct stat& st, uint64_t device, uint64_t inode) {
    return (device == 0 && inode == 0) ||
           (static_cast<uint64_t>(st.st_dev) == device && static_cast<uint64_t>(st.st_ino) == inode);
}

struct LinkRequest {
    FileUtilAt path;
    uint32_t kind;
    FileUtilAt original;               // hard links
    const struct stat* originalExpect; // may be null
    const char* target;                // symbolic links
    uint64_t device;                   // the file path must hold (0, 0: any)
    uint64_t inode;
};

int ReplaceWithLink(const LinkRequest& request, uint32_t* step) {
    auto fail = [step](uint32_t at, int code) {
        if (step) *step = at;
        return code;
    };
    const FileUtilAt path = request.path;
    std::string temp;
    if (const int code = MakeTemporaryLink(path, request.kind, request.original, request.originalExpect,
                                           request.target, &temp))
        return fail(code == static_cast<int>(ZOA_ERR_FILE_CHANGED) ? ZOA_FILE_STEP_VERIFY
                                                                   : ZOA_FILE_STEP_CREATE,
                    code);
    const FileUtilAt tempAt{path.dir, temp.c_str()};
    struct stat st;
    if (::renameat2(tempAt.dir, tempAt.name, path.dir, path.name, RENAME_EXCHANGE) == 0) {
        // The replaced file now has the temporary name; it goes only when it is the one expected.
        if (::fstatat(tempAt.dir, tempAt.name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !IsExpectedFile(st, request.device, request.inode)) {
            if (::renameat2(tempAt.dir, tempAt.name, path.dir, path.name, RENAME_EXCHANGE) != 0)
                return fail(ZOA_FILE_STEP_REPLACE, errno); // the file stays, under the temporary name
            ::unlinkat(tempAt.dir, tempAt.name, 0);
            return fail(ZOA_FILE_STEP_VERIFY, static_cast<int>(ZOA_ERR_FILE_CHANGED));
        }
        if (::unlinkat(tempAt.dir, tempAt.name, 0) != 0) {
            const int code = errno;
            if (::renameat2(tempAt.dir, tempAt.name, path.dir, path.name, RENAME_EXCHANGE) == 0)
                ::unlinkat(tempAt.dir, tempAt.name, 0);
            return fail(ZOA_FILE_STEP_REMOVE, code);
        }
        return 0;
    }
    const int code = errno;
    if (code != EINVAL && code != ENOSYS && code != EOPNOTSUPP) {
        ::unlinkat(tempAt.dir, tempAt.name, 0);
        return fail(ZOA_FILE_STEP_REPLACE, code);
    }
    // No exchange on this file system: check, then rename over (still atomic for path).
    if (::fstatat(path.dir, path.name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !IsExpectedFile(st, request.device, request.inode)) {
        ::unlinkat(tempAt.dir, tempAt.name, 0);
        return fail(ZOA_FILE_STEP_VERIFY, static_cast<int>(ZOA_ERR_FILE_CHANGED));
    }
    if (::renameat(tempAt.dir, tempAt.name, path.dir, path.name) != 0) {
        const int renamed = errno;
        ::unlinkat(tempAt.dir, tempAt.name, 0);
        return fail(ZOA_FILE_STEP_REPLACE, renamed);
    }
    return 0;
}

// The held entry's file as the kernel shows it through its own handle.
int HeldSelfStat(const HeldEntry& entry, struct stat* st) {
    if (entry.Self() < 0) return EBADF;
    return ::fstat(entry.Self(), st) == 0 ? 0 : errno;
}

} // namespace

} // namespace norv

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
    return norv::FileUtilResult(norv::MoveEntry({AT_FDCWD, source}, {AT_FDCWD, target}, nullptr, state),
                                error);
}

int ZOA_CopyFile(const char* source, const char* target, uint32_t* error, ZOA_COPY_CONTROL* control) {
    norv::FileCopyState state(control);
    if (norv::FileUtilBadPath(source) || norv::FileUtilBadPath(target))
        return norv::FileUtilResult(state.Fail(ZOA_FILE_STEP_SOURCE, ENOENT), error);
    return norv::FileUtilResult(norv::CopyRegularFile({AT_FDCWD, source}, {AT_FDCWD, target}, state), error);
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

int ZOA_ReplaceWithLink(const char* original, const char* path, uint32_t kind, uint64_t device,
                        uint64_t inode, uint32_t* error, uint32_t* step) {
    if (step) *step = ZOA_FILE_STEP_NONE;
    if (norv::FileUtilBadPath(original) || norv::FileUtilBadPath(path)) {
        if (step) *step = ZOA_FILE_STEP_CREATE;
        return norv::FileUtilResult(ENOENT, error);
    }
    char target[ZOA_MAX_PATH] = "";
    if (kind == ZOA_LINK_SYMBOLIC &&
        !ZOA_NormalizePath(original, target, sizeof target, ZOA_NORMALIZE_ABSOLUTE)) {
        if (step) *step = ZOA_FILE_STEP_CREATE;
        return norv::FileUtilResult(ENAMETOOLONG, error);
    }
    const norv::LinkRequest request{{AT_FDCWD, path}, kind, {AT_FDCWD, original}, nullptr, target,
                                    device,           inode};
    return norv::FileUtilResult(norv::ReplaceWithLink(request, step), error);
}

namespace norv {

int RemoveHeld(const HeldEntry& entry) {
    struct stat self, now;
    if (const int code = HeldSelfStat(entry, &self)) return code;
    if (::fstatat(entry.Directory(), entry.Name().c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0) return errno;
    if (!SameFileStat(self, now)) return static_cast<int>(ZOA_ERR_FILE_CHANGED);
    return ::unlinkat(entry.Directory(), entry.Name().c_str(), 0) == 0 ? 0 : errno;
}

int ReplaceHeldWithLink(const HeldEntry& entry, uint32_t kind, const HeldEntry* original, const char* target,
                        uint32_t* step) {
    if (step) *step = ZOA_FILE_STEP_NONE;
    struct stat self, kept;
    int code = HeldSelfStat(entry, &self);
    if (code == 0 && kind == ZOA_LINK_HARD) code = original ? HeldSelfStat(*original, &kept) : EINVAL;
    if (code == 0 && kind != ZOA_LINK_HARD && (!target || !*target)) code = EINVAL;
    if (code != 0) {
        if (step) *step = ZOA_FILE_STEP_CREATE;
        return code;
    }
    const LinkRequest request{
        {entry.Directory(), entry.Name().c_str()},
        kind,
        {original ? original->Directory() : -1, original ? original->Name().c_str() : ""},
        kind == ZOA_LINK_HARD ? &kept : nullptr,
        target,
        static_cast<uint64_t>(self.st_dev),
        static_cast<uint64_t>(self.st_ino)};
    return ReplaceWithLink(request, step);
}

int MoveHeld(const HeldEntry& entry, const HeldEntry& directory, const char* name,
             ZOA_COPY_CONTROL* control) {
    FileCopyState state(control);
    struct stat self;
    if (const int code = HeldSelfStat(entry, &self)) return state.Fail(ZOA_FILE_STEP_SOURCE, code);
    if (FileUtilBadPath(name) || std::strchr(name, '/')) return state.Fail(ZOA_FILE_STEP_CREATE, EINVAL);
    return MoveEntry({entry.Directory(), entry.Name().c_str()}, {directory.Directory(), name}, &self, state);
}

} // namespace norv

namespace norv::testing {
void MoveWithoutNoReplace(bool on) {
    g_moveWithoutNoReplace.store(on);
}
} // namespace norv::testing
