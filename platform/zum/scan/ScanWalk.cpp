#include "zum/scan/ScanWalk.h"

#include "zoa/core/ZOA_System.h"
#include "zoa/files/SmbClient.h"
#include "zoa/files/ZOA_FileInfo.h"
#include "zum/logs/ZOA_ProcessLog.h"
#include "zum/scan/ZOA_ExcludeDirs.h"

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace norv {

namespace {

// Large enough that a directory of a few thousand entries takes one or two calls.
constexpr size_t kScanBufferSize = 64 * 1024;
// What the walk needs of an entry: type, size, times, links, owner, identity, allocation.
constexpr unsigned kScanStatxMask = STATX_TYPE | STATX_MODE | STATX_NLINK | STATX_UID | STATX_ATIME |
                                    STATX_MTIME | STATX_CTIME | STATX_INO | STATX_SIZE | STATX_BLOCKS |
                                    STATX_BTIME;

#ifndef STATX_MNT_ID_UNIQUE
#define STATX_MNT_ID_UNIQUE 0x4000U
#endif
// Where the kernel puts stx_mnt_id; the C library's struct statx may not name it yet.
constexpr size_t kScanStatxMountIdOffset = 0x90;
static_assert(sizeof(struct statx) >= kScanStatxMountIdOffset + sizeof(uint64_t));

// The kernel's record of getdents64.
struct ScanDirent64 {
    uint64_t d_ino;
    int64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[];
};

// One look at an entry, relative to a directory descriptor (AT_FDCWD for a whole path), without
// syncing network file systems or triggering automounts. With mountId, also the id of the mount
// the entry was reached through (the unique one where the kernel has it), 0 where it gives none.
// 0 or an errno value.
int ScanStat(int dirFd, const char* name, int flags, FileStat* out, uint64_t* mountId = nullptr) {
    struct statx sx;
    const unsigned mountMask = mountId ? STATX_MNT_ID | STATX_MNT_ID_UNIQUE : 0;
    if (mountId) *mountId = 0;
    if (::statx(dirFd, name, flags | AT_STATX_DONT_SYNC | AT_NO_AUTOMOUNT, kScanStatxMask | mountMask, &sx) ==
        0) {
        FileStatFromStatx(sx, out);
        if (mountId && (sx.stx_mask & mountMask))
            std::memcpy(mountId, reinterpret_cast<const char*>(&sx) + kScanStatxMountIdOffset,
                        sizeof *mountId);
        return 0;
    }
    if (errno != ENOSYS) return errno;
    struct stat st;
    if (::fstatat(dirFd, name, &st, (flags & ~AT_STATX_SYNC_TYPE) | AT_NO_AUTOMOUNT) != 0) return errno;
    FileStatFromStat(st, out);
    return 0;
}

std::string ScanJoin(std::string_view directory, std::string_view name) {
    std::string path;
    path.reserve(directory.size() + 1 + name.size());
    path.append(directory);
    if (path.empty() || path.back() != '/') path += '/';
    path.append(name);
    return path;
}

std::string_view ScanLastName(std::string_view path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos || path.size() == 1) return path;
    return path.substr(slash + 1);
}

bool ScanTransient(int code) {
    return code == EAGAIN || code == ENOMEM || code == ESTALE || code == EBUSY;
}

} // namespace

ScanWalk::ScanWalk() = default;

ScanWalk::~ScanWalk() {
    Finish();
}

void ScanWalk::Begin(const std::vector<ScanInput>& inputs, uint32_t workers) {
    Finish();
    m_stop = false;
    m_complete = false;
    m_abortCode = 0;
    m_counters.Clear();
    m_activeWorkers = workers;
    {
        std::lock_guard<std::mutex> lock(m_seenLock);
        m_seen.clear();
    }
    m_fileInputs.clear();
    std::vector<ZOA_FileScanTask*> roots;
    std::unordered_set<std::string> given;
    for (const ScanInput& input : inputs) {
        std::string path = NormalizeScanPath(input.path);
        if (path.empty() || !given.insert(path).second) continue;
        FileStat st;
        if (ScanStat(AT_FDCWD, path.c_str(), 0, &st) != 0 || !S_ISDIR(st.mode)) {
            if (ScanStat(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, &st) == 0 && st.hardLinks == 1 &&
                !m_fileInputs.insert({st.device, st.inode}).second)
                continue; // the same file named twice
        }
        auto* task = new (std::nothrow) ZOA_FileScanTask(std::move(path), nullptr);
        if (!task) {
            LogError(input.path, kDirError, ENOMEM);
            continue;
        }
        task->m_input = true;
        roots.push_back(task);
    }
    m_liveRoots = static_cast<uint32_t>(roots.size());
    if (roots.empty()) m_complete = true;
    // The stack is last in, first out: push in reverse so the inputs start in their order.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        Push(*it);
}

void ScanWalk::Run(ScanVisitor& visitor) {
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[kScanBufferSize]);
    for (;;) {
        ZOA_FileScanTask* task = nullptr;
        {
            std::unique_lock<std::mutex> lock(m_lock);
            bool idle = false;
            while (!m_stop && m_stack.empty() && !m_complete) {
                if (!idle) {
                    idle = true;
                    lock.unlock();
                    visitor.OnIdle();
                    lock.lock();
                    continue;
                }
                ++m_waiting;
                m_wake.wait(lock);
                --m_waiting;
            }
            if (m_stop || m_stack.empty()) break;
            task = m_stack.back();
            m_stack.pop_back();
            m_waitingDirs.store(m_stack.size(), std::memory_order_relaxed);
            m_counters.pendingTasks.fetch_sub(1, std::memory_order_relaxed);
        }
        if (buffer)
            Walk(task, visitor, buffer.get(), kScanBufferSize);
        else
            Fail(task, ENOMEM, kDirError);
        m_counters.processedDirs.fetch_add(1, std::memory_order_relaxed);
        Release(task);
    }
    visitor.OnLeave();
    if (m_activeWorkers.fetch_sub(1) == 1 && m_endCallback) m_endCallback(m_endCallbackData);
}

void ScanWalk::AbandonWorker() {
    if (m_activeWorkers.fetch_sub(1) == 1 && m_endCallback) m_endCallback(m_endCallbackData);
}

void ScanWalk::Stop() {
    m_stop = true;
    std::lock_guard<std::mutex> lock(m_lock);
    m_wake.notify_all();
}

void ScanWalk::Finish() {
    std::vector<ZOA_FileScanTask*> left;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        left.swap(m_stack);
        m_waitingDirs.store(0, std::memory_order_relaxed);
        m_counters.pendingTasks = 0;
    }
    for (ZOA_FileScanTask* task : left) {
        task->m_resultCode = 0;
        task->m_errorCode = ZOA_ERR_CANCELED;
        Release(task);
    }
}

void ScanWalk::Push(ZOA_FileScanTask* task) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_stack.push_back(task);
    m_waitingDirs.store(m_stack.size(), std::memory_order_relaxed);
    m_counters.totalTasks.fetch_add(1, std::memory_order_relaxed);
    const uint32_t pending = m_counters.pendingTasks.fetch_add(1, std::memory_order_relaxed) + 1;
    if (pending > m_counters.maxPending.load(std::memory_order_relaxed))
        m_counters.maxPending.store(pending, std::memory_order_relaxed);
    if (m_waiting) m_wake.notify_one();
}

// Drops one hold on the task; the last hold reports the directory done, frees it and passes the
// release on to its parent.
void ScanWalk::Release(ZOA_FileScanTask* task, bool canceled) {
    if (canceled && task->m_resultCode == 1) {
        task->m_resultCode = 0;
        task->m_errorCode = ZOA_ERR_CANCELED;
    }
    while (task && task->m_pending.fetch_sub(1) == 1) {
        DirectoryEvent(task, 1);
        ZOA_FileScanTask* parent = task->m_parent;
        // A directory whose subtree was cut short by a stop was not walked to its end either.
        if (parent && task->m_errorCode == ZOA_ERR_CANCELED && parent->m_resultCode == 1) {
            parent->m_resultCode = 0;
            parent->m_errorCode = ZOA_ERR_CANCELED;
        }
        task->Destroy();
        if (!parent && m_liveRoots.fetch_sub(1) == 1) {
            std::lock_guard<std::mutex> lock(m_lock);
            m_complete = true;
            m_wake.notify_all();
        }
        task = parent;
    }
}

void ScanWalk::DirectoryEvent(ZOA_FileScanTask* task, uint32_t status) {
    if (m_dirCallback) m_dirCallback(task, status, m_dirCallbackData);
}

void ScanWalk::LogError(const std::string& name, ErrorKind kind, uint32_t code) {
    // A share host that is down fails everything below it: the run names the host once and
    // counts what it could not reach, instead of a line for each.
    if (SmbClient::IsHostLossAt(name.c_str(), code)) {
        SmbClient::CountUnreached(name.c_str());
        return;
    }
    m_counters.errors.fetch_add(1, std::memory_order_relaxed);
    if (!m_log) return;
    char text[ZOA_MAX_NAME];
    ZOA_GetErrorDescr(code, text, sizeof text);
    switch (kind) {
    case kDirError:
        m_log->AddError(name.c_str(), "Cannot Read Directory (%s)", text);
        break;
    case kFileError:
        m_log->AddError(name.c_str(), "Cannot Read File (%s)", text);
        break;
    case kLoopError:
        m_log->AddError(name.c_str(), "%s", "Directory Loop Detected");
        break;
    }
}

void ScanWalk::Fail(ZOA_FileScanTask* task, uint32_t code, ErrorKind kind) {
    task->m_resultCode = 0;
    task->m_errorCode = code;
    LogError(task->m_path, kind, code);
    if (task->m_input) Abort(code);
}

void ScanWalk::Abort(uint32_t code) {
    uint32_t none = 0;
    m_abortCode.compare_exchange_strong(none, code);
    Stop();
}

void ScanWalk::Walk(ZOA_FileScanTask* task, ScanVisitor& visitor, char* buffer, size_t bufferSize) {
    if (IsStopped()) {
        task->m_resultCode = 0;
        task->m_errorCode = ZOA_ERR_CANCELED;
        return;
    }
    if (SmbClient::IsSharePath(task->m_path)) return WalkShare(task, visitor);
    if (task->m_input && WalkInput(task, visitor)) return;
    const int fd = OpenDirectory(task);
    if (fd < 0) return;
    if (EnterDirectory(task, fd)) {
        if (visitor.OnDirectoryStart(task))
            ListDirectory(task, fd, visitor, buffer, bufferSize);
        else
            Stop();
        visitor.OnDirectoryEnd(task);
        // Left half listed by a stop: the directory was not walked to its end.
        if (IsStopped() && task->m_resultCode == 1) {
            task->m_resultCode = 0;
            task->m_errorCode = ZOA_ERR_CANCELED;
        }
    }
    ::close(fd);
}

// An input is walked as what it is: true when it was handled here (a file, a failure), false
// when it is a directory to list.
bool ScanWalk::WalkInput(ZOA_FileScanTask* task, ScanVisitor& visitor) {
    FileStat st;
    if (const int code = ScanStat(AT_FDCWD, task->m_path.c_str(), 0, &st)) {
        // A link whose target is gone is still an entry of its own.
        if (code != ENOENT || ScanStat(AT_FDCWD, task->m_path.c_str(), AT_SYMLINK_NOFOLLOW, &st) != 0) {
            Fail(task, static_cast<uint32_t>(code), kDirError);
            return true;
        }
    }
    if (S_ISDIR(st.mode)) return false;
    task->m_fileInput = true;
    if (const int code = ScanStat(AT_FDCWD, task->m_path.c_str(), AT_SYMLINK_NOFOLLOW, &st)) {
        Fail(task, static_cast<uint32_t>(code), kFileError);
        return true;
    }
    const std::string_view path = task->m_path;
    const size_t slash = path.rfind('/');
    const std::string directory = slash == std::string_view::npos ? std::string(".")
                                  : slash == 0                    ? std::string("/")
                                                                  : std::string(path.substr(0, slash));
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    FileStat dirStat;
    if (ScanStat(AT_FDCWD, directory.c_str(), 0, &dirStat) == 0) {
        task->m_stat = dirStat;
        task->m_attributes = FileAttributesOf(dirStat, std::string(ScanLastName(directory)).c_str());
    }
    DirectoryEvent(task, 0);
    // Pipes, sockets and devices named as inputs are passed over like those met in a walk.
    if (S_ISREG(st.mode) || S_ISLNK(st.mode)) {
        m_counters.files.fetch_add(1, std::memory_order_relaxed);
        if (!visitor.OnFile(task, directory, name, st)) Stop();
    }
    visitor.OnDirectoryEnd(task);
    return true;
}

int ScanWalk::OpenDirectory(ZOA_FileScanTask* task) {
    // O_NOFOLLOW: an entry listed as a directory may have been replaced by a link since.
    // O_NONBLOCK: should it have become a pipe, the open must not wait for a writer.
    int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK;
    if (!task->m_input) flags |= O_NOFOLLOW;
    for (int attempt = 0;; ++attempt) {
        const int fd = ::open(task->m_path.c_str(), flags);
        if (fd >= 0) return fd;
        const int code = errno;
        if (code == EINTR) continue;
        if (m_retryTransient && attempt == 0 && ScanTransient(code)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        // Gone, or no longer a directory, since it was listed: nothing to walk, nothing wrong.
        if (!task->m_input && (code == ENOENT || code == ENOTDIR || code == ELOOP)) return -1;
        Fail(task, static_cast<uint32_t>(code), kDirError);
        return -1;
    }
}

bool ScanWalk::EnterDirectory(ZOA_FileScanTask* task, int fd) {
    FileStat st;
    uint64_t mount = 0;
    if (const int code = ScanStat(fd, "", AT_EMPTY_PATH, &st, &mount)) {
        Fail(task, static_cast<uint32_t>(code), kDirError);
        return false;
    }
    task->m_stat = st;
    task->m_mountId = mount;
    const std::string_view name = ScanLastName(task->m_path);
    task->m_attributes = FileAttributesOf(st, std::string(name).c_str());
    if (m_excludes && m_excludes->IsExcluded(task->m_path, name, st.device, st.inode)) {
        m_counters.excludedDirs.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    bool first;
    {
        std::lock_guard<std::mutex> lock(m_seenLock);
        first = m_seen.insert({mount, st.device, st.inode}).second;
    }
    if (!first) {
        // Seen before in this mount: below itself it is a loop; elsewhere it is the same view
        // reached twice, which is walked once.
        for (ZOA_FileScanTask* up = task->m_parent; up; up = up->m_parent) {
            if (up->m_mountId == mount && up->m_stat.device == st.device && up->m_stat.inode == st.inode) {
                LogError(task->m_path, kLoopError, 0);
                break;
            }
        }
        return false;
    }
    m_counters.totalDirs.fetch_add(1, std::memory_order_relaxed);
    DirectoryEvent(task, 0);
    return true;
}

bool ScanWalk::ListDirectory(ZOA_FileScanTask* task, int fd, ScanVisitor& visitor, char* buffer,
                             size_t bufferSize) {
    for (;;) {
        const ssize_t n = ::getdents64(fd, buffer, bufferSize);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(task, static_cast<uint32_t>(errno), kDirError);
            return false;
        }
        for (ssize_t offset = 0; offset < n;) {
            const auto* entry = reinterpret_cast<const ScanDirent64*>(buffer + offset);
            offset += entry->d_reclen;
            const char* name = entry->d_name;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
            const unsigned char type = entry->d_type;
            if (type == DT_DIR) {
                AddChild(task, name);
                continue;
            }
            if (type == DT_FIFO || type == DT_SOCK || type == DT_CHR || type == DT_BLK) continue;
            FileStat st;
            if (const int code = ScanStat(fd, name, AT_SYMLINK_NOFOLLOW, &st)) {
                if (code != ENOENT)
                    LogError(ScanJoin(task->m_path, name), kFileError, static_cast<uint32_t>(code));
                continue;
            }
            if (S_ISDIR(st.mode)) {
                AddChild(task, name);
            } else if (S_ISREG(st.mode) || S_ISLNK(st.mode)) {
                if (!m_fileInputs.empty() && st.hardLinks == 1 && m_fileInputs.count({st.device, st.inode}))
                    continue;
                m_counters.files.fetch_add(1, std::memory_order_relaxed);
                if (!visitor.OnFile(task, task->m_path, name, st)) {
                    Stop();
                    return false;
                }
            }
        }
        if (IsStopped()) return false;
    }
}

void ScanWalk::AddChild(ZOA_FileScanTask* parent, std::string_view name) {
    std::string path = ScanJoin(parent->m_path, name);
    if (path.size() >= ZOA_MAX_PATH) {
        LogError(path, kDirError, ENAMETOOLONG);
        return;
    }
    if (m_excludes && m_excludes->IsExcluded(path, name, 0, 0)) {
        m_counters.excludedDirs.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    auto* child = new (std::nothrow) ZOA_FileScanTask(std::move(path), parent);
    if (!child) {
        LogError(ScanJoin(parent->m_path, name), kDirError, ENOMEM);
        return;
    }
    parent->m_pending.fetch_add(1);
    Push(child);
}

} // namespace norv
