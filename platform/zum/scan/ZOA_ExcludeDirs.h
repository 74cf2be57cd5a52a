// The directories a scan never walks.
//
// It always holds the system directories the kernel and the runtime fill (/proc, /sys, /dev,
// /run); the command's or the caller's entries come on top. An entry is
//   - an absolute path ("/home/me/cache"): that directory, met under this spelling or as the same
//     directory (device and inode) under another one;
//   - a relative path with a '/' ("build/tmp"): taken from the working directory at the time it
//     is added;
//   - a plain name (".git", "node_modules"): every directory of that name;
//   - a pattern with '*', '?' or '[' ("*/cache/*", "*.tmp"): matched with fnmatch against the whole
//     path when it holds a '/', else against the directory's name; '*' also matches '/'.
// A directory is excluded itself, not what lies beneath it: the walker does not descend into it,
// and an input that starts below it is still walked (/run/media/me/USB, for instance).
//
// Set up before a scan starts; IsExcluded is then read by several scanner threads at once.
#pragma once

#include "zoa/core/ZOA_List.h"

#include <memory>
#include <string_view>

class ZOA_ConfigObj;

// Kinds of entries (the values of the list returned by GetExcludeList).
inline constexpr uint32_t ZOA_EXCLUDE_SYSTEM = 0;
inline constexpr uint32_t ZOA_EXCLUDE_PATH = 1;
inline constexpr uint32_t ZOA_EXCLUDE_NAME = 2;
inline constexpr uint32_t ZOA_EXCLUDE_PATTERN = 3;

namespace norv {
class ExcludeMatcher;
// Lexical clean-up of a path: runs of '/' become one, a trailing '/' goes (except for "/").
std::string NormalizeScanPath(std::string_view path);
} // namespace norv

class ZOA_ExcludeDirs : public ZOA_Object {
public:
    ZOA_ExcludeDirs();
    ~ZOA_ExcludeDirs() override;

    // Back to the system directories, then one entry per field of the object, the field's name
    // being the directory (a command's exclude directories). A null object only resets.
    int SetExcludeDirs(ZOA_ConfigObj* directories);
    // 0 for a null or empty entry, or one that is too long for a path.
    int AddExcludeDir(const char* directory);
    // Back to the system directories.
    int ClearAll();

    // path: the directory's full path as the walker spelled it (normalised); name: its last
    // component; device and inode: its identity, or 0 and 0 when not known yet.
    bool IsExcluded(std::string_view path, std::string_view name, uint64_t device, uint64_t inode) const;

    uint32_t GetCount() const { return m_dirs.Count(); }
    // Item name = the entry as given, value = its kind.
    const ZOA_List<uint32_t>* GetExcludeList() const { return &m_dirs; }

private:
    int Add(const char* entry, uint32_t kind);
    void AddSystemDirs();

    ZOA_List<uint32_t> m_dirs;
    std::unique_ptr<norv::ExcludeMatcher> m_matcher;
};
