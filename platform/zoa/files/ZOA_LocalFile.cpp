/*
 * Local files are served here through one descriptor per object, and small factories choose
 * between a local and a share back-end. Read, Write and ReadString share the descriptor's
 * position, while ReadAt works at explicit offsets and leaves that position alone. ReadString
 * reads ahead into a line buffer, so the descriptor can stand further on than the caller's logical
 * position; the calls that depend on the position use up, give back or subtract the unread bytes.
 * Failures go through Fail, which keeps the code in the object as well as in the caller's
 * out-parameter.
 */
#include "zoa/files/ZOA_LocalFile.h"
#include "zoa/core/ZOA_System.h"
#include "zoa/files/SmbClient.h"
#include "zoa/files/ZOA_FileInfo.h"
#include "zoa/files/ZOA_SmbFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace norv {

namespace {

constexpr uint32_t kLocalFileLineBuffer = 64 * 1024;
// Number of coming file creations that must return null. Both factories count it down, so it is
// atomic.
std::atomic<int> g_failFileCreations{0};

} // namespace

std::string FileErrorText(uint32_t code) {
    char text[ZOA_MAX_NAME];
    ZOA_GetErrorDescr(code, text, sizeof text);
    return text;
}

} // namespace norv

// A close error is lost here; a caller that needs it must call Close itself first.
ZOA_LocalFile::~ZOA_LocalFile() {
    Close(nullptr);
}

// Returns 0 so that a caller can fail with a single return statement. The code is kept in
// m_lastError even when error is null.
int ZOA_LocalFile::Fail(uint32_t code, uint32_t* error) {
    m_lastError = code;
    if (error) *error = code;
    return 0;
}

// Leaves m_lastError as it is, so the code of an earlier failure can outlive later successes.
static int LocalFileOk(uint32_t* error) {
    if (error) *error = 0;
    return 1;
}

// Any file still open is closed first, so a failed open leaves the object closed. The descriptor
// stays in a local variable until the checks have passed, and only then do the members change.
int ZOA_LocalFile::Open(const char* path, uint32_t flags, uint32_t* error) {
    if (m_fd >= 0) Close(nullptr);
    if (!path || !*path) return Fail(ENOENT, error);
    // strnlen stops at the limit, so an overlong path is not scanned to its end. The longest path
    // accepted has ZOA_MAX_PATH - 1 bytes.
    if (::strnlen(path, ZOA_MAX_PATH) >= ZOA_MAX_PATH) return Fail(ENAMETOOLONG, error);
    const bool reading = flags & ZOA_FILE_READ;
    const bool writing = flags & ZOA_FILE_WRITE;
    if (!reading && !writing) return Fail(EINVAL, error);

    // O_NONBLOCK keeps a pipe that replaced a file from blocking the open; it does nothing to
    // regular files. O_NOCTTY: a terminal that replaced a file must not become ours.
    int oflags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY |
                 (reading && writing ? O_RDWR
                  : writing          ? O_WRONLY
                                     : O_RDONLY);
    if (flags & (ZOA_FILE_CREATE | ZOA_FILE_OPEN_ALWAYS)) {
        if (!writing) return Fail(EINVAL, error);
        oflags |= O_CREAT;
        // EXCLUSIVE wins over truncation: an existing file then fails with EEXIST. CREATE without
        // it empties an existing file, and OPEN_ALWAYS alone keeps the contents.
        if (flags & ZOA_FILE_EXCLUSIVE)
            oflags |= O_EXCL;
        else if (flags & ZOA_FILE_CREATE)
            oflags |= O_TRUNC;
    }
    if (flags & ZOA_FILE_NOFOLLOW) oflags |= O_NOFOLLOW;
    // Matters only when the open creates the file, and the process's umask still takes bits away.
    const mode_t mode = (flags & ZOA_FILE_PRIVATE) ? 0600 : 0666;

    int fd;
    do {
        fd = ::openat(AT_FDCWD, path, oflags, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return Fail(errno, error);

    // The flag is ignored for writing. The zeroed stat has no regular-file type, so ReadAt does
    // not use its early stop at the known size.
    if ((flags & ZOA_FILE_NO_STAT) && !writing) {
        // Whatever stands at the path now is read as it is: a pipe or a directory fails its
        // first positioned read (ESPIPE, EISDIR), and the caller's size checks catch the rest.
        if (flags & ZOA_FILE_SEQUENTIAL) ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
        m_fd = fd;
        m_openStat = {};
        m_hasOpenStat = false;
        m_eof = false;
        m_linePos = m_lineLen = 0;
        m_lastError = 0;
        return LocalFileOk(error);
    }

    // The descriptor is examined rather than the path, so the answer is about the file really
    // opened, even if the name has since changed hands. Character devices pass only for writing,
    // which lets output go to /dev/null.
    norv::FileStat st;
    uint32_t code = norv::StatDescriptor(fd, &st);
    if (code == 0) {
        if (S_ISDIR(st.mode))
            code = EISDIR;
        else if (!S_ISREG(st.mode) && !(S_ISCHR(st.mode) && writing))
            code = ZOA_ERR_NOT_REGULAR_FILE;
    }
    // m_fd does not hold the descriptor yet, so Close could not release it.
    if (code != 0) {
        ::close(fd);
        return Fail(code, error);
    }
    // Only a character device gets here. Back in blocking mode, its writes wait instead of failing
    // with EAGAIN, which Write would report as an error.
    if (!S_ISREG(st.mode)) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (flags & ZOA_FILE_SEQUENTIAL) ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);

    m_fd = fd;
    m_openStat = st;
    m_hasOpenStat = true;
    m_eof = false;
    m_linePos = m_lineLen = 0;
    m_lastError = 0;
    return LocalFileOk(error);
}

// Write flags are refused, but the previous file is closed all the same, as in the other Open. The
// known stat replaces the zeroed one left by the NO_STAT open, which gives GetOpenStat an answer
// and ReadAt a size to stop at.
int ZOA_LocalFile::Open(const char* path, uint32_t flags, const norv::FileStat& known, uint32_t* error) {
    if (flags & (ZOA_FILE_WRITE | ZOA_FILE_CREATE | ZOA_FILE_OPEN_ALWAYS)) {
        if (m_fd >= 0) Close(nullptr);
        return Fail(EINVAL, error);
    }
    if (!Open(path, flags | ZOA_FILE_NO_STAT, error)) return 0;
    m_openStat = known;
    m_hasOpenStat = true;
    return 1;
}

// Closing a closed object succeeds. m_fd is cleared before the system call, so the object counts
// as closed even when the call reports an error.
int ZOA_LocalFile::Close(uint32_t* error) {
    if (m_fd < 0) return LocalFileOk(error);
    const int fd = m_fd;
    m_fd = -1;
    m_linePos = m_lineLen = 0;
    m_eof = false;
    // Linux releases the descriptor even when close reports EINTR; never retry.
    if (::close(fd) != 0 && errno != EINTR) return Fail(errno, error);
    return LocalFileOk(error);
}

// After a fill of 100 bytes of which 30 were consumed, the descriptor is 70 bytes too far on and
// is moved back by 70. unread is a signed off_t, so negating it gives a real backward distance.
int ZOA_LocalFile::DropLineBuffer(uint32_t* error) {
    if (m_linePos < m_lineLen) {
        const off_t unread = m_lineLen - m_linePos;
        m_linePos = m_lineLen = 0;
        if (::lseek(m_fd, -unread, SEEK_CUR) < 0) return Fail(errno, error);
    }
    m_linePos = m_lineLen = 0;
    return 1;
}

// 1 when bytes came, 0 at the end of the file, -1 on failure.
int ZOA_LocalFile::FillLineBuffer(uint32_t* error) {
    // Allocated at the first fill and kept across Close and Open, so files read without ReadString
    // never pay for it.
    if (!m_line) {
        m_line.reset(new (std::nothrow) char[norv::kLocalFileLineBuffer]);
        // Fail returns 0, so subtracting 1 gives the -1 that marks a failure.
        if (!m_line) return Fail(ENOMEM, error) - 1;
    }
    m_linePos = m_lineLen = 0;
    ssize_t r;
    do {
        r = ::read(m_fd, m_line.get(), norv::kLocalFileLineBuffer);
    } while (r < 0 && errno == EINTR);
    if (r < 0) return Fail(errno, error) - 1;
    m_lineLen = static_cast<uint32_t>(r);
    return r > 0 ? 1 : 0;
}

// Takes what ReadString left in the line buffer first, then reads straight into the caller's
// memory until length is reached or the file ends. On failure *done still tells how many bytes
// arrived.
int ZOA_LocalFile::Read(void* buffer, uint32_t length, uint32_t* done, uint32_t* error) {
    if (done) *done = 0;
    if (m_fd < 0) return Fail(EBADF, error);
    if (!buffer && length) return Fail(EINVAL, error);
    char* out = static_cast<char*>(buffer);
    uint32_t got = 0;
    if (m_linePos < m_lineLen) {
        got = std::min(length, m_lineLen - m_linePos);
        std::memcpy(out, m_line.get() + m_linePos, got);
        m_linePos += got;
    }
    while (got < length) {
        const ssize_t r = ::read(m_fd, out + got, length - got);
        if (r < 0) {
            if (errno == EINTR) continue;
            if (done) *done = got;
            return Fail(errno, error);
        }
        if (r == 0) break;
        got += static_cast<uint32_t>(r);
    }
    // A read that ends exactly at the end of the file does not set this; the next one, which comes
    // up short, does.
    m_eof = got < length;
    if (done) *done = got;
    return LocalFileOk(error);
}

// Ignores the line buffer and leaves the position and m_eof untouched. With an open size of 10000,
// a request for 4096 bytes at 8192 gets 1808; 8192 + 1808 reaches the size, so the loop ends
// without another pread.
int ZOA_LocalFile::ReadAt(void* buffer, uint32_t length, uint64_t offset, uint32_t* done, uint32_t* error) {
    if (done) *done = 0;
    if (m_fd < 0) return Fail(EBADF, error);
    if ((!buffer && length) || offset > static_cast<uint64_t>(INT64_MAX)) return Fail(EINVAL, error);
    char* out = static_cast<char*>(buffer);
    uint32_t got = 0;
    while (got < length) {
        const ssize_t r = ::pread(m_fd, out + got, length - got, static_cast<off_t>(offset + got));
        if (r < 0) {
            if (errno == EINTR) continue;
            if (done) *done = got;
            return Fail(errno, error);
        }
        if (r == 0) break;
        got += static_cast<uint32_t>(r);
        // A regular file gives less than asked only at its end: a short read that reaches the
        // size seen at the open ends there, without a second call that reads nothing. One that
        // stops short of that size is taken as a pause (some file systems do that) and goes on.
        if (got < length && S_ISREG(m_openStat.mode) && offset + got >= m_openStat.size) break;
    }
    if (done) *done = got;
    return LocalFileOk(error);
}

int ZOA_LocalFile::Write(const void* buffer, uint32_t length, uint32_t* done, uint32_t* error) {
    if (done) *done = 0;
    if (m_fd < 0) return Fail(EBADF, error);
    if (!buffer && length) return Fail(EINVAL, error);
    // Without this the bytes would land behind the read-ahead rather than where the caller stopped
    // reading.
    if (!DropLineBuffer(error)) return 0;
    const char* in = static_cast<const char*>(buffer);
    uint32_t put = 0;
    while (put < length) {
        const ssize_t r = ::write(m_fd, in + put, length - put);
        if (r < 0 && errno == EINTR) continue;
        // A write that takes nothing is reported as EIO; going on could loop forever.
        if (r <= 0) {
            if (done) *done = put;
            return Fail(r < 0 ? errno : EIO, error);
        }
        put += static_cast<uint32_t>(r);
    }
    if (done) *done = put;
    return LocalFileOk(error);
}

// Returns one line without its end, or a piece of size - 1 bytes when the line is longer. With
// size 4, "abcdef" and a line feed come back as "abc" and "def", and the line feed goes with
// "def". At least 2 bytes are needed, one for a character and one for the terminator.
int ZOA_LocalFile::ReadString(char* buffer, uint32_t size, uint32_t* error) {
    if (m_fd < 0) return Fail(EBADF, error);
    if (!buffer || size < 2) return Fail(EINVAL, error);
    uint32_t n = 0;
    bool ended = false;
    for (;;) {
        if (m_linePos == m_lineLen) {
            const int r = FillLineBuffer(error);
            if (r < 0) {
                buffer[n] = '\0';
                return 0;
            }
            if (r == 0) {
                // Also set when a last line without a line feed is about to be returned, so
                // callers should go by the result rather than by IsEof.
                m_eof = true;
                break;
            }
        }
        const char* start = m_line.get() + m_linePos;
        const uint32_t room = size - 1 - n;
        if (room == 0) {
            // A line end right after a full piece belongs to it.
            if (*start == '\n') {
                ++m_linePos;
                ended = true;
            }
            break;
        }
        // The search covers no more than the room left, so a line feed that is found always fits
        // with the text before it.
        const uint32_t take = std::min(m_lineLen - m_linePos, room);
        const char* nl = static_cast<const char*>(std::memchr(start, '\n', take));
        const uint32_t copy = nl ? static_cast<uint32_t>(nl - start) : take;
        std::memcpy(buffer + n, start, copy);
        n += copy;
        m_linePos += copy;
        if (nl) {
            ++m_linePos;
            ended = true;
            break;
        }
    }
    // Only a carriage return before a real line feed is dropped; one at the end of an unfinished
    // piece stays.
    if (ended && n > 0 && buffer[n - 1] == '\r') --n;
    buffer[n] = '\0';
    // The end of the file returns 0 with error 0, which sets it apart from a failure. An empty
    // line has ended set and returns 1.
    if (!ended && n == 0) {
        m_lastError = 0;
        if (error) *error = 0;
        return 0;
    }
    return LocalFileOk(error);
}

int ZOA_LocalFile::WriteString(const char* text) {
    std::string line = text ? text : "";
    line += '\n';
    if (line.size() > UINT32_MAX) return Fail(EFBIG, nullptr);
    // With m_lastError as the error target, a success resets it to 0 as well.
    return Write(line.data(), static_cast<uint32_t>(line.size()), nullptr, &m_lastError);
}

// Formats twice, first to measure and then to fill. The first pass uses up args, so the second
// needs its own copy.
int ZOA_LocalFile::WriteStringEx(const char* format, ...) {
    if (!format) return Fail(EINVAL, nullptr);
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (length < 0) {
        va_end(again);
        return Fail(EINVAL, nullptr);
    }
    // The extra byte takes vsnprintf's terminator and is cut off afterwards: "42" needs 3 bytes
    // and is resized to 2.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, again);
    va_end(again);
    text.resize(static_cast<size_t>(length));
    return WriteString(text.c_str());
}

int ZOA_LocalFile::Seek(uint32_t high, uint32_t low, uint32_t* error) {
    if (m_fd < 0) return Fail(EBADF, error);
    const uint64_t position = (static_cast<uint64_t>(high) << 32) | low;
    if (position > static_cast<uint64_t>(INT64_MAX)) return Fail(EINVAL, error);
    // The target is absolute, so the read-ahead is simply thrown away instead of being given back.
    m_linePos = m_lineLen = 0;
    if (::lseek(m_fd, static_cast<off_t>(position), SEEK_SET) < 0) return Fail(errno, error);
    m_eof = false;
    return LocalFileOk(error);
}

// Unread buffered bytes are subtracted: after a fill of 65536 bytes from the start with 20
// consumed, the descriptor is at 65536 and the answer is 20.
int ZOA_LocalFile::GetCurrentPos(uint64_t* position) {
    if (m_fd < 0) return Fail(EBADF, nullptr);
    const off_t at = ::lseek(m_fd, 0, SEEK_CUR);
    if (at < 0) return Fail(errno, nullptr);
    if (position) *position = static_cast<uint64_t>(at) - (m_lineLen - m_linePos);
    return 1;
}

int ZOA_LocalFile::GetCurrentPos(uint32_t* high, uint32_t* low) {
    uint64_t position = 0;
    if (!GetCurrentPos(&position)) return 0;
    if (high) *high = static_cast<uint32_t>(position >> 32);
    if (low) *low = static_cast<uint32_t>(position);
    return 1;
}

// Asks the descriptor anew, so growth since the open shows here but not in GetOpenStat.
int ZOA_LocalFile::GetFileSize(uint64_t* size, uint32_t* error) {
    if (m_fd < 0) return Fail(EBADF, error);
    struct stat st;
    if (::fstat(m_fd, &st) != 0) return Fail(errno, error);
    if (size) *size = static_cast<uint64_t>(st.st_size);
    return LocalFileOk(error);
}

int ZOA_LocalFile::SetFileSize(uint64_t size, uint32_t* error) {
    if (m_fd < 0) return Fail(EBADF, error);
    if (size > static_cast<uint64_t>(INT64_MAX)) return Fail(EINVAL, error);
    // Buffered bytes may lie beyond the new end, so they are dropped and later reads fetch them
    // from the file again. The position itself does not move with the size.
    if (!DropLineBuffer(error)) return 0;
    int r;
    do {
        r = ::ftruncate(m_fd, static_cast<off_t>(size));
    } while (r != 0 && errno == EINTR);
    if (r != 0) return Fail(errno, error);
    return LocalFileOk(error);
}

// Gives the file's identity: low and high half of the device, then the inode. A file opened
// without a stat is examined now, and the result is not kept.
int ZOA_LocalFile::GetProperties(uint32_t* first, uint32_t* second, uint64_t* third) {
    if (m_fd < 0) return Fail(EBADF, nullptr);
    norv::FileStat now;
    const norv::FileStat* st = m_hasOpenStat ? &m_openStat : &now;
    if (!m_hasOpenStat)
        if (const int code = norv::StatDescriptor(m_fd, &now))
            return Fail(static_cast<uint32_t>(code), nullptr);
    if (first) *first = static_cast<uint32_t>(st->device);
    if (second) *second = static_cast<uint32_t>(st->device >> 32);
    if (third) *third = st->inode;
    return 1;
}

// 0 stands for a failure and also for an open file whose last name is gone.
uint32_t ZOA_LocalFile::GetHardLinks() {
    if (m_fd < 0) return Fail(EBADF, nullptr);
    struct stat st;
    if (::fstat(m_fd, &st) != 0) return Fail(errno, nullptr);
    return static_cast<uint32_t>(std::min<nlink_t>(st.st_nlink, UINT32_MAX));
}

// Write keeps nothing back in the object, so this is only about durability on the device.
int ZOA_LocalFile::Flush() {
    if (m_fd < 0) return Fail(EBADF, nullptr);
    int r;
    do {
        r = ::fdatasync(m_fd);
    } while (r != 0 && errno == EINTR);
    // Devices such as /dev/null have nothing to make durable.
    if (r != 0 && errno != EINVAL && errno != EROFS) return Fail(errno, nullptr);
    return 1;
}

int ZOA_LocalFile::GetStat(norv::FileStat* stat, uint32_t* error) {
    if (m_fd < 0) return Fail(EBADF, error);
    norv::FileStat st;
    if (const int code = norv::StatDescriptor(m_fd, &st)) return Fail(static_cast<uint32_t>(code), error);
    if (stat) *stat = st;
    return LocalFileOk(error);
}

ZOA_VirtualFile* ZOA_CreateFile() {
    int pending = norv::g_failFileCreations.load();
    while (pending > 0) {
        // A failed exchange reloads pending, so concurrent callers each take a different unit and
        // the count cannot drop below zero.
        if (norv::g_failFileCreations.compare_exchange_weak(pending, pending - 1)) return nullptr;
    }
    return new (std::nothrow) ZOA_LocalFile();
}

ZOA_VirtualFile* ZOA_CreateFileFor(const char* path) {
    // A local path is counted down inside ZOA_CreateFile, so one call never takes two units.
    if (!path || !norv::SmbClient::IsSharePath(path)) return ZOA_CreateFile();
    int pending = norv::g_failFileCreations.load();
    while (pending > 0) {
        if (norv::g_failFileCreations.compare_exchange_weak(pending, pending - 1)) return nullptr;
    }
    return new (std::nothrow) ZOA_SmbFile();
}

// A null path gets a local object, whose Open then fails with ENOENT. When Open fails, the object
// is destroyed here and the caller owns nothing.
ZOA_VirtualFile* ZOA_CreateFile(const char* path, uint32_t flags, uint32_t* error) {
    ZOA_VirtualFile* file = ZOA_CreateFileFor(path);
    if (!file) {
        if (error) *error = ZOA_ERR_NO_FILE_OBJECT;
        return nullptr;
    }
    if (!file->Open(path, flags, error)) {
        file->Destroy();
        return nullptr;
    }
    return file;
}

namespace norv::testing {
// Replaces the remaining count rather than adding to it; 0 turns the failures off.
void FailNextFileCreations(int count) {
    g_failFileCreations.store(count);
}
} // namespace norv::testing
