/*
 * Decides whether a scanned directory is to be skipped. AddExcludeDir sorts an entry by its
 * spelling into pattern, bare name or path, and Add files it in the matching container of the
 * ExcludeMatcher while m_dirs keeps the text as given. IsExcluded then tests a directory against
 * all four containers, and one hit is enough. The system directories are put in by the constructor
 * and again after each clearing, so a caller's list adds to them and does not replace them.
 */
#include "zum/scan/ZOA_ExcludeDirs.h"

#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/files/SmbClient.h"
#include "zoa/files/ZOA_SysDir.h"

#include <cstring>
#include <fnmatch.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>
#include <vector>

namespace norv {

// Works on the text alone: runs of slashes shrink to one and a trailing slash goes, so "/a//b/"
// becomes "/a/b" while "/" stays. Links, "." and ".." are not resolved.
std::string NormalizeScanPath(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    // A share's "smb://" or "//" prefix keeps its two slashes.
    if (SmbClient::IsSharePath(path)) {
        const size_t prefix = path[0] == '/' ? 2 : 6;
        out.append(path.substr(0, prefix));
        path.remove_prefix(prefix);
    }
    for (char c : path) {
        if (c == '/' && !out.empty() && out.back() == '/') continue;
        out += c;
    }
    if (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

struct ExcludeIdentity {
    uint64_t device;
    uint64_t inode;
    bool operator==(const ExcludeIdentity&) const = default;
};

// Different pairs may share a hash value; the equality of both fields settles it.
struct ExcludeIdentityHash {
    size_t operator()(const ExcludeIdentity& id) const {
        return std::hash<uint64_t>()(id.inode * 31 + id.device);
    }
};

// The paths and whole-path patterns are held in NormalizeScanPath form, names as typed.
class ExcludeMatcher {
public:
    std::unordered_set<std::string> paths;
    std::unordered_set<std::string> names;
    std::unordered_set<ExcludeIdentity, ExcludeIdentityHash> identities;
    struct Pattern {
        std::string text;
        bool wholePath;
    };
    std::vector<Pattern> patterns;
};

} // namespace norv

namespace {

bool ExcludeHasWildcard(const char* text) {
    for (const char* p = text; *p; ++p)
        if (*p == '*' || *p == '?' || *p == '[') return true;
    return false;
}

} // namespace

ZOA_ExcludeDirs::ZOA_ExcludeDirs() : m_matcher(std::make_unique<norv::ExcludeMatcher>()) {
    AddSystemDirs();
    m_valid = 1;
}

ZOA_ExcludeDirs::~ZOA_ExcludeDirs() = default;

void ZOA_ExcludeDirs::AddSystemDirs() {
    for (uint32_t kind : {ZOA_SYSDIR_PROC, ZOA_SYSDIR_SYS, ZOA_SYSDIR_DEV, ZOA_SYSDIR_RUN}) {
        char dir[ZOA_MAX_PATH];
        if (ZOA_GetSysDirectory(kind, 0, dir, sizeof dir)) Add(dir, ZOA_EXCLUDE_SYSTEM);
    }
}

int ZOA_ExcludeDirs::ClearAll() {
    m_dirs.Clear();
    *m_matcher = norv::ExcludeMatcher();
    AddSystemDirs();
    return 1;
}

int ZOA_ExcludeDirs::SetExcludeDirs(ZOA_ConfigObj* directories) {
    ClearAll();
    if (!directories) return 1;
    int ok = 1;
    // An entry that fails does not end the loop: the others still take effect and the result is 0.
    for (ZOA_Field* field = directories->GetHead(); field; field = field->GetNext())
        if (!field->IsObject() && !AddExcludeDir(field->GetName())) ok = 0;
    return ok;
}

int ZOA_ExcludeDirs::AddExcludeDir(const char* directory) {
    if (!directory || !*directory) return 0;
    if (ExcludeHasWildcard(directory)) return Add(directory, ZOA_EXCLUDE_PATTERN);
    if (!std::strchr(directory, '/')) return Add(directory, ZOA_EXCLUDE_NAME);
    return Add(directory, ZOA_EXCLUDE_PATH);
}

int ZOA_ExcludeDirs::Add(const char* entry, uint32_t kind) {
    if (std::strlen(entry) >= ZOA_MAX_PATH) return 0;
    norv::ExcludeMatcher& m = *m_matcher;
    switch (kind) {
    case ZOA_EXCLUDE_PATTERN: {
        // A pattern with a slash is matched against the full path, one without against the last
        // name only, so "*.bak" works at any depth.
        const bool wholePath = std::strchr(entry, '/') != nullptr;
        m.patterns.push_back({wholePath ? norv::NormalizeScanPath(entry) : std::string(entry), wholePath});
        break;
    }
    case ZOA_EXCLUDE_NAME:
        m.names.insert(entry);
        break;
    default: {
        std::string path = entry;
        // A relative entry is fixed to the working directory of this moment: "a/b" added in
        // "/home" becomes "/home/a/b".
        if (path[0] != '/') {
            char cwd[ZOA_MAX_PATH];
            if (!::getcwd(cwd, sizeof cwd)) return 0;
            path = std::string(cwd) + "/" + path;
        }
        path = norv::NormalizeScanPath(path);
        if (path.size() >= ZOA_MAX_PATH) return 0;
        m.paths.insert(path);
        struct stat st;
        // stat follows links, so the identity is that of the target and also catches the directory
        // when it is reached by another path. A directory that does not exist yet is matched by
        // its path alone.
        if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            m.identities.insert({static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)});
        break;
    }
    }
    return m_dirs.AddItemToTail(kind, entry);
}

// The path is compared as it comes, so it must already be in NormalizeScanPath form. Device and
// inode both 0 skip the identity test.
bool ZOA_ExcludeDirs::IsExcluded(std::string_view path, std::string_view name, uint64_t device,
                                 uint64_t inode) const {
    const norv::ExcludeMatcher& m = *m_matcher;
    if ((device || inode) && m.identities.count({device, inode})) return true;
    if (!m.paths.empty() && m.paths.count(std::string(path))) return true;
    if (!m.names.empty() && m.names.count(std::string(name))) return true;
    if (!m.patterns.empty()) {
        const std::string pathText(path);
        const std::string nameText(name);
        for (const norv::ExcludeMatcher::Pattern& p : m.patterns)
            if (::fnmatch(p.text.c_str(), p.wholePath ? pathText.c_str() : nameText.c_str(), 0) == 0)
                return true;
    }
    return false;
}
