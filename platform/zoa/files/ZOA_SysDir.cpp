/*
 * Works out directories from environment variables, with the account database behind HOME, and
 * hands them out as text in the caller's buffer. The product getters take a path from productRoot
 * and let giveDirectory create and copy it; those for the user's home and the system directories
 * create nothing and want an existing directory. The temporary directory is state of the whole
 * process behind one mutex: made on demand, tied to the pid that made it and removed by an exit
 * handler.
 */
#include "zoa/files/ZOA_SysDir.h"

#include "zoa/text/ZOA_Text.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace norv::sysdir_detail {

// Null and "" both give false, so getenv results can be passed in unchecked.
bool isAbsolute(const char* path) {
    return path && path[0] == '/';
}

// Joins without doubling '/' where the base ends with one.
std::string joinPath(std::string base, const char* name) {
    // The size test keeps a lone "/" from being stripped to nothing: "/" and "x" give "/x", "/a//"
    // and "x" give "/a/x".
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    if (base != "/") base += '/';
    return base + name;
}

std::string homeDirectory() {
    const char* home = std::getenv("HOME");
    if (isAbsolute(home)) return home;
    // sysconf gives -1 when the system names no limit, hence the size of our own.
    long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(hint > 0 ? static_cast<size_t>(hint) : 16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    int rc;
    // ERANGE means the entry did not fit. From 16384 bytes the buffer doubles at most six times,
    // and the try at 1048576 is the last.
    while ((rc = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
           buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    // getpwuid_r also returns 0 when the uid has no entry, with found left null. The strings of
    // the entry lie in buffer, so the path is copied out before that goes.
    if (rc == 0 && found && isAbsolute(found->pw_dir)) return found->pw_dir;
    return "";
}

enum class Root { Config, Data, State };

// The product's root directory of a kind; "" when it cannot be had.
std::string productRoot(Root root) {
    const char* norvaleHome = std::getenv("NORVALE_HOME");
    if (norvaleHome && *norvaleHome) {
        if (!isAbsolute(norvaleHome)) return "";
        return joinPath(norvaleHome, root == Root::Config ? "config" : root == Root::Data ? "data" : "state");
    }
    const char* variable = root == Root::Config ? "XDG_CONFIG_HOME"
                           : root == Root::Data ? "XDG_DATA_HOME"
                                                : "XDG_STATE_HOME";
    const char* fallback = root == Root::Config ? ".config"
                           : root == Root::Data ? ".local/share"
                                                : ".local/state";
    const char* xdg = std::getenv(variable);
    std::string base;
    if (isAbsolute(xdg)) {
        base = xdg;
    } else {
        std::string home = homeDirectory();
        if (home.empty()) return "";
        base = joinPath(home, fallback);
    }
    return joinPath(base, "norvale");
}

// An empty path is how productRoot reports failure. Directories made here stay even when their
// path does not fit the caller's buffer.
int giveDirectory(const std::string& path, char* text, size_t capacity) {
    if (!text || capacity == 0) return 0;
    text[0] = '\0';
    if (path.empty() || !MakeDirectories(path, 0700)) return 0;
    if (!CopyText(text, capacity, path)) {
        text[0] = '\0';
        return 0;
    }
    return 1;
}

// stat follows links, so a link to a directory passes.
bool isDirectory(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string tempRoot() {
    const char* tmp = std::getenv("TMPDIR");
    std::string root = isAbsolute(tmp) ? tmp : "/tmp";
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    return root;
}

// The lock guards path and owner. An empty path means that no directory is held, and owner has a
// meaning only beside a path.
struct ProcessTempDir {
    std::mutex lock;
    std::string path;
    pid_t owner = 0;
};

ProcessTempDir& processTempDir() {
    static ProcessTempDir* dir = new ProcessTempDir; // outlives the exit handler below
    return *dir;
}

// The result is 0 even when remove fails, as any other value would stop nftw and leave the rest of
// the tree in place.
int removeTempEntry(const char* path, const struct stat*, int, struct FTW*) {
    std::remove(path);
    return 0;
}

void removeProcessTempDir() {
    ProcessTempDir& dir = processTempDir();
    std::lock_guard<std::mutex> guard(dir.lock);
    // A forked child that exits must not take its parent's directory with it.
    if (dir.path.empty() || dir.owner != getpid()) return;
    // FTW_DEPTH gives a directory after its content, so it is empty when its turn comes; FTW_PHYS
    // does not follow links, so their targets are left alone.
    nftw(dir.path.c_str(), removeTempEntry, 16, FTW_DEPTH | FTW_PHYS);
    dir.path.clear();
}

} // namespace norv::sysdir_detail

namespace norv {

bool MakeDirectories(const std::string& path, unsigned mode) {
    if (path.empty()) return false;
    // Starts at 1 so that the leading '/' is never cut to an empty part: "/a/b" makes "/a" at pos
    // 2 and "/a/b" at pos 4.
    for (size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos != path.size() && path[pos] != '/') continue;
        std::string part = path.substr(0, pos);
        // EEXIST also comes for a plain file of that name; the next mkdir below it, or the check
        // at the end, then fails.
        if (mkdir(part.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) return false;
    }
    return sysdir_detail::isDirectory(path);
}

std::string MakePrivateTempDir(const std::string& prefix) {
    // mkdtemp replaces the six X in place, so the pattern itself becomes the result.
    std::string pattern = sysdir_detail::tempRoot() + "/" + prefix + "XXXXXX";
    if (!mkdtemp(pattern.data())) return "";
    return pattern;
}

} // namespace norv

int ZOA_GetSysDirectory(uint32_t kind, uint32_t flags, char* text, size_t capacity) {
    (void)flags;
    if (!text || capacity == 0) return 0;
    text[0] = '\0';
    const char* path = nullptr;
    switch (kind) {
    case ZOA_SYSDIR_SYSTEM:
        path = "/usr";
        break;
    case ZOA_SYSDIR_PROC:
        path = "/proc";
        break;
    case ZOA_SYSDIR_SYS:
        path = "/sys";
        break;
    case ZOA_SYSDIR_DEV:
        path = "/dev";
        break;
    case ZOA_SYSDIR_RUN:
        path = "/run";
        break;
    default:
        return 0;
    }
    if (!norv::sysdir_detail::isDirectory(path) || !norv::CopyText(text, capacity, path)) {
        text[0] = '\0';
        return 0;
    }
    return 1;
}

int ZOA_GetSystemDisk(char* text, size_t capacity) {
    return norv::CopyText(text, capacity, "/") ? 1 : 0;
}

int ZOA_GetUserDir(char* text, size_t capacity) {
    if (!text || capacity == 0) return 0;
    text[0] = '\0';
    std::string home = norv::sysdir_detail::homeDirectory();
    if (home.empty() || !norv::sysdir_detail::isDirectory(home) || !norv::CopyText(text, capacity, home)) {
        text[0] = '\0';
        return 0;
    }
    return 1;
}

int ZOA_GetUserAppConfDir(char* text, size_t capacity) {
    using namespace norv::sysdir_detail;
    return giveDirectory(productRoot(Root::Config), text, capacity);
}

int ZOA_GetUserAppDataDir(char* text, size_t capacity) {
    using namespace norv::sysdir_detail;
    return giveDirectory(productRoot(Root::Data), text, capacity);
}

int ZOA_GetReportsDir(char* text, size_t capacity) {
    using namespace norv::sysdir_detail;
    std::string data = productRoot(Root::Data);
    // An empty root is passed on as it is, because joinPath would turn it into "/reports".
    return giveDirectory(data.empty() ? data : joinPath(data, "reports"), text, capacity);
}

int ZOA_GetLogDir(char* text, size_t capacity) {
    using namespace norv::sysdir_detail;
    return giveDirectory(productRoot(Root::State), text, capacity);
}

int ZOA_GetTempDir(char* text, size_t capacity, int create) {
    using namespace norv::sysdir_detail;
    if (!text || capacity == 0) return 0;
    text[0] = '\0';
    ProcessTempDir& dir = processTempDir();
    // Held from the check to the copy, so threads that ask at the same time get the same
    // directory.
    std::lock_guard<std::mutex> guard(dir.lock);
    if (!dir.path.empty() && (dir.owner != getpid() || !isDirectory(dir.path)))
        dir.path.clear(); // inherited through fork, or removed under us: make a fresh one
    if (dir.path.empty()) {
        if (!create) return 0;
        dir.path = norv::MakePrivateTempDir("norvale-");
        if (dir.path.empty()) return 0;
        static std::once_flag registered;
        // One handler is enough however often the directory is remade, as it reads the path
        // current at exit. A forked child inherits both the flag and the handler.
        std::call_once(registered, [] { std::atexit(removeProcessTempDir); });
        dir.owner = getpid();
    }
    // The directory is kept when its path does not fit; a later call with a larger buffer gets it.
    if (!norv::CopyText(text, capacity, dir.path)) {
        text[0] = '\0';
        return 0;
    }
    return 1;
}
