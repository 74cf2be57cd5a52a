/*
 * Turns the owner or group of a path into a name: a stat gives the id, a cache or the account
 * database gives the name, and the result is copied into the caller's buffer. The two caches are
 * shared by the whole process. Inside, an empty string stands for no name and becomes
 * ZOA_ERR_UNKNOWN_OWNER at the path level. The variants with a domain add the host name once the
 * name is found.
 */
#include "zoa/files/ZOA_FileOwner.h"

#include "zoa/core/ZOA_System.h"
#include "zoa/files/ZOA_FileInfo.h"
#include "zoa/text/ZOA_Text.h"

#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <mutex>
#include <pwd.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace norv {

namespace {

// The lookup buffers double only while below this size: from 16384 bytes, six doublings reach it,
// and a further ERANGE makes the lookup fail.
constexpr size_t kOwnerBufferLimit = 1u << 20;

// One cache per database. Lookups run outside the lock: two threads may ask for the same new id
// at once, which costs a second lookup but never a wrong name.
class OwnerNameCache {
public:
    // Returns copies, so no caller holds a reference into the map after the lock is released. An
    // empty name from a lookup that answered is stored like any other.
    template <class Lookup> std::string Get(uint32_t id, Lookup lookup) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            const auto it = m_names.find(id);
            if (it != m_names.end()) return it->second;
        }
        std::string name;
        if (!lookup(id, &name)) return name; // a failing database is not remembered
        std::lock_guard<std::mutex> lock(m_mutex);
        // If another thread stored this id in the meantime, emplace keeps that entry and its name
        // is returned.
        return m_names.emplace(id, std::move(name)).first->second;
    }

private:
    std::mutex m_mutex;
    std::unordered_map<uint32_t, std::string> m_names;
};

size_t OwnerBufferHint(int which) {
    // sysconf gives -1 when the system sets no size, hence the fallback.
    const long hint = ::sysconf(which);
    return hint > 0 ? static_cast<size_t>(hint) : 16384;
}

// True when the database answered (with an entry or without one).
bool LookUpUserName(uint32_t uid, std::string* name) {
    std::vector<char> buffer(OwnerBufferHint(_SC_GETPW_R_SIZE_MAX));
    struct passwd entry {};
    struct passwd* found = nullptr;
    int rc;
    while ((rc = ::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
           buffer.size() < kOwnerBufferLimit)
        buffer.resize(buffer.size() * 2);
    // "Not found" comes as 0 with no entry, or as one of these codes depending on the source.
    if (rc != 0 && rc != ENOENT && rc != ESRCH && rc != EBADF && rc != EPERM) return false;
    // pw_name points into buffer, so the name must be copied out before the function returns.
    if (rc == 0 && found && found->pw_name) *name = found->pw_name;
    return true;
}

bool LookUpGroupName(uint32_t gid, std::string* name) {
    std::vector<char> buffer(OwnerBufferHint(_SC_GETGR_R_SIZE_MAX));
    struct group entry {};
    struct group* found = nullptr;
    int rc;
    while ((rc = ::getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
           buffer.size() < kOwnerBufferLimit)
        buffer.resize(buffer.size() * 2);
    if (rc != 0 && rc != ENOENT && rc != ESRCH && rc != EBADF && rc != EPERM) return false;
    if (rc == 0 && found && found->gr_name) *name = found->gr_name;
    return true;
}

// User and group ids are separate number spaces: uid 100 and gid 100 may have different names, so
// they cannot share a map.
OwnerNameCache g_userNames;
OwnerNameCache g_groupNames;

int OwnerFail(uint32_t code, char* name, uint32_t* error) {
    if (name) *name = '\0';
    if (error) *error = code;
    return 0;
}

// Copies the owner (or group) name of the entry at path into name[capacity].
int OwnerNameOfPath(const char* path, bool group, char* name, size_t capacity, uint32_t* error) {
    // The helper gets null for name here because a buffer of capacity 0 has no room even for the
    // terminator.
    if (!name || capacity == 0) return OwnerFail(EINVAL, nullptr, error);
    if (!path || !*path) return OwnerFail(ENOENT, name, error);
    FileStat st;
    if (const int code = StatEntry(AT_FDCWD, path, &st))
        return OwnerFail(static_cast<uint32_t>(code), name, error);
    const std::string found = group ? GroupNameOfGid(st.gid) : UserNameOfUid(st.uid);
    // Covers both an id without an entry and a database that failed, as both arrive as an empty
    // name.
    if (found.empty()) return OwnerFail(ZOA_ERR_UNKNOWN_OWNER, name, error);
    if (!CopyText(name, capacity, found)) return OwnerFail(ERANGE, name, error);
    if (error) *error = 0;
    return 1;
}

// Leaves *error alone on success; the callers run OwnerNameOfPath first, which has already set it
// to 0.
int OwnerDomain(char* domain, size_t capacity, uint32_t* error) {
    if (!domain || capacity == 0) return OwnerFail(EINVAL, nullptr, error);
    if (!ZOA_GetHostName(domain, capacity)) return OwnerFail(ERANGE, domain, error);
    return 1;
}

} // namespace

std::string UserNameOfUid(uint32_t uid) {
    return g_userNames.Get(uid, LookUpUserName);
}

std::string GroupNameOfGid(uint32_t gid) {
    return g_groupNames.Get(gid, LookUpGroupName);
}

} // namespace norv

int ZOA_GetFileUser(const char* path, char* name, size_t capacity, uint32_t* error) {
    return norv::OwnerNameOfPath(path, false, name, capacity, error);
}

int ZOA_GetFileGroup(const char* path, char* name, size_t capacity, uint32_t* error) {
    return norv::OwnerNameOfPath(path, true, name, capacity, error);
}

// capacity applies to name and domain alike, so both buffers need that size. When only the domain
// fails, the result is 0 but name stays filled.
int ZOA_GetFileUserEx(const char* path, char* name, char* domain, size_t capacity, uint32_t* error) {
    if (!norv::OwnerNameOfPath(path, false, name, capacity, error)) return 0;
    return norv::OwnerDomain(domain, capacity, error);
}

int ZOA_GetFileGroupEx(const char* path, char* name, char* domain, size_t capacity, uint32_t* error) {
    if (!norv::OwnerNameOfPath(path, true, name, capacity, error)) return 0;
    return norv::OwnerDomain(domain, capacity, error);
}
