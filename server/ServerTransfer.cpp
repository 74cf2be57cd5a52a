/*
 * Takes in files under names the server has issued and hands each finished file over once. A
 * name's entry goes from Issued (IssueName) to Uploading (OpenUpload) to Uploaded (FinishUpload),
 * and TakeUpload removes it. Between OpenUpload and FinishUpload the caller writes through the
 * descriptor without the lock; the table of names and the issue counter are touched under m_lock.
 * Open has to run before names are issued, because it deletes whatever carries an upload prefix.
 */
#include "server/ServerTransfer.h"

#include "zoa/files/ZOA_SysDir.h"

#include <openssl/rand.h>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace norv {
namespace {

// Syncing the file covers its contents only; the directory needs its own fsync before a new entry
// in it is sure to survive a crash.
int SyncDirectory(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return 0;
    int ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

ServerTransfer::ServerTransfer(std::string directory, uint64_t maxSize)
    : m_directory(std::move(directory)), m_maxSize(maxSize) {}

ServerTransfer::~ServerTransfer() {
    std::lock_guard<std::mutex> lock(m_lock);
    while (!m_entries.empty())
        DropLocked(m_entries.begin());
}

int ServerTransfer::Open(std::string* why) {
    MakeDirectories(m_directory, 0700);
    struct stat st {};
    // lstat does not follow a symbolic link, so a link at this path is refused even when it points
    // to a directory.
    if (::lstat(m_directory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        *why = "cannot make the transfer directory " + m_directory;
        return 0;
    }
    ::chmod(m_directory.c_str(), 0700);
    // Nothing in it outlives the connection it was issued to.
    if (DIR* dir = ::opendir(m_directory.c_str())) {
        while (dirent* e = ::readdir(dir)) {
            std::string name = e->d_name;
            // rfind with position 0 is a starts-with test. The second prefix matches partial
            // files, whose names PartialOf begins with a dot.
            if (name.rfind("upload_", 0) == 0 || name.rfind(".upload_", 0) == 0)
                ::unlinkat(dirfd(dir), e->d_name, 0);
        }
        ::closedir(dir);
    }
    return 1;
}

std::string ServerTransfer::IssueName(uint32_t agentId) {
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) return "";
    std::string name = "upload_";
    static const char hex[] = "0123456789abcdef";
    for (unsigned char b : bytes) {
        // High half first, so the byte 0xA7 becomes "a7".
        name += hex[b >> 4];
        name += hex[b & 15];
    }
    name += ".kvr";
    std::lock_guard<std::mutex> lock(m_lock);
    // A connection that asks for many names loses its oldest unused ones.
    uint32_t held = 0;
    auto oldest = m_entries.end();
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->second.agentId != agentId) continue;
        ++held;
        // An upload in progress counts towards the limit but is not picked, since its descriptor
        // is still in use.
        if (it->second.state != State::Uploading &&
            (oldest == m_entries.end() || it->second.issued < oldest->second.issued))
            oldest = it;
    }
    if (held >= kNamesPerConnection && oldest != m_entries.end()) DropLocked(oldest);
    m_entries[name] = Entry{agentId, State::Issued, m_nextIssue++};
    return name;
}

int ServerTransfer::OpenUpload(uint32_t agentId, const std::string& name, uint64_t size, int* fd) {
    std::lock_guard<std::mutex> lock(m_lock);
    auto it = m_entries.find(name);
    // A refusal here leaves the entry alone, so asking for another connection's name does not
    // spend it.
    if (it == m_entries.end() || it->second.agentId != agentId || it->second.state != State::Issued) return 0;
    if (size > m_maxSize) {
        DropLocked(it);
        return 0;
    }
    int out = ::open(PartialOf(name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) {
        DropLocked(it);
        return 0;
    }
    // From here on DropLocked leaves the partial file alone, and the caller must end the upload
    // with FinishUpload.
    it->second.state = State::Uploading;
    *fd = out;
    return 1;
}

int ServerTransfer::FinishUpload(uint32_t agentId, const std::string& name, int fd, int complete) {
    // Sync and close come before the lock, so a slow disk does not hold up other connections. The
    // descriptor is closed whatever the outcome.
    int synced = complete && ::fsync(fd) == 0;
    int closed = ::close(fd) == 0;
    std::lock_guard<std::mutex> lock(m_lock);
    auto it = m_entries.find(name);
    // Forget may have dropped the entry while the data was arriving; the partial file is then
    // removed here.
    if (it == m_entries.end() || it->second.agentId != agentId || it->second.state != State::Uploading) {
        ::unlink(PartialOf(name).c_str());
        return 0;
    }
    // link() never replaces a file that is already there.
    if (!synced || !closed || ::link(PartialOf(name).c_str(), PathOf(name).c_str()) != 0) {
        ::unlink(PartialOf(name).c_str());
        m_entries.erase(it);
        return 0;
    }
    ::unlink(PartialOf(name).c_str());
    SyncDirectory(m_directory);
    it->second.state = State::Uploaded;
    return 1;
}

int ServerTransfer::TakeUpload(uint32_t agentId, const std::string& name, std::string* path) {
    std::lock_guard<std::mutex> lock(m_lock);
    auto it = m_entries.find(name);
    if (it == m_entries.end() || it->second.agentId != agentId) return 0;
    if (it->second.state != State::Uploaded) {
        // Taking a name that was never uploaded spends it, while one still uploading stays for
        // FinishUpload to find.
        if (it->second.state == State::Issued) DropLocked(it);
        return 0;
    }
    *path = PathOf(name);
    // Erased directly, because DropLocked would delete the file that now belongs to the caller.
    m_entries.erase(it);
    return 1;
}

void ServerTransfer::Discard(const std::string& path) {
    ::unlink(path.c_str());
}

void ServerTransfer::Forget(uint32_t agentId) {
    std::lock_guard<std::mutex> lock(m_lock);
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        // Erasing from a map invalidates only the erased iterator, so the successor is fetched
        // first.
        auto next = std::next(it);
        if (it->second.agentId == agentId) DropLocked(it);
        it = next;
    }
}

// The caller holds m_lock. The entry is erased last because both paths are built from its key.
void ServerTransfer::DropLocked(std::map<std::string, Entry>::iterator it) {
    if (it->second.state == State::Uploaded) ::unlink(PathOf(it->first).c_str());
    // An upload in progress owns its partial file until FinishUpload.
    if (it->second.state != State::Uploading) ::unlink(PartialOf(it->first).c_str());
    m_entries.erase(it);
}

} // namespace norv
