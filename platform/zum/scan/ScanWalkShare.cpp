// The walk of a share reached without a mount: the same rules as the local walk, with the listing
// and the facts of each entry from libsmbclient. The server shows no symbolic links, pipes or
// devices, so every entry is a directory or a file.
#include "zum/scan/ScanWalk.h"

#include "zoa/files/SmbClient.h"
#include "zoa/files/ZOA_FileInfo.h"
#include "zum/scan/ZOA_ExcludeDirs.h"

#include <cerrno>
#include <sys/stat.h>

namespace norv {

namespace {

std::string_view ShareLastName(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace

void ScanWalk::WalkShare(ZOA_FileScanTask* task, ScanVisitor& visitor) {
    FileStat st;
    if (const int code = SmbClient::Stat(task->m_path.c_str(), &st)) {
        // Gone since it was listed: nothing to walk, nothing wrong.
        if (!task->m_input && code == ENOENT) return;
        Fail(task, static_cast<uint32_t>(code), kDirError);
        return;
    }
    const std::string_view name = ShareLastName(task->m_path);
    if (!S_ISDIR(st.mode)) {
        if (!task->m_input) return;
        // A file named as an input: its one entry, under its directory.
        task->m_fileInput = true;
        const std::string_view path = task->m_path;
        const std::string directory(path.substr(0, path.size() - name.size() - 1));
        FileStat dirStat;
        if (SmbClient::Stat(directory.c_str(), &dirStat) == 0) {
            task->m_stat = dirStat;
            task->m_attributes = FileAttributesOf(dirStat, std::string(ShareLastName(directory)).c_str());
        }
        DirectoryEvent(task, 0);
        m_counters.files.fetch_add(1, std::memory_order_relaxed);
        if (!visitor.OnFile(task, directory, name, st)) Stop();
        visitor.OnDirectoryEnd(task);
        return;
    }
    task->m_stat = st;
    task->m_attributes = FileAttributesOf(st, std::string(name).c_str());
    if (m_excludes && m_excludes->IsExcluded(task->m_path, name, st.device, st.inode)) {
        m_counters.excludedDirs.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_seenLock);
        if (!m_seen.insert({0, st.device, st.inode}).second) return;
    }
    m_counters.totalDirs.fetch_add(1, std::memory_order_relaxed);
    DirectoryEvent(task, 0);
    if (!visitor.OnDirectoryStart(task)) {
        Stop();
        visitor.OnDirectoryEnd(task);
        return;
    }
    std::vector<SmbClient::Entry> entries;
    if (const int code = SmbClient::List(task->m_path.c_str(), &entries)) {
        Fail(task, static_cast<uint32_t>(code), kDirError);
        visitor.OnDirectoryEnd(task);
        return;
    }
    for (const SmbClient::Entry& entry : entries) {
        if (IsStopped()) break;
        if (entry.type == SmbClient::kDirectory) {
            AddChild(task, entry.name);
            continue;
        }
        if (entry.type != SmbClient::kFile) continue;
        std::string path = task->m_path;
        path += '/';
        path += entry.name;
        FileStat fileStat = entry.stat;
        if (!entry.hasStat) {
            if (const int code = SmbClient::Stat(path.c_str(), &fileStat)) {
                if (code != ENOENT) LogError(path, kFileError, static_cast<uint32_t>(code));
                continue;
            }
        }
        m_counters.files.fetch_add(1, std::memory_order_relaxed);
        if (!visitor.OnFile(task, task->m_path, entry.name, fileStat)) {
            Stop();
            break;
        }
    }
    visitor.OnDirectoryEnd(task);
    if (IsStopped() && task->m_resultCode == 1) {
        task->m_resultCode = 0;
        task->m_errorCode = ZOA_ERR_CANCELED;
    }
}

} // namespace norv
