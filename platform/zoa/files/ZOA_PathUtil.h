// Path texts: normalising, joining and splitting. These work on the text alone and never touch
// the disk (except ZOA_NormalizePath with ZOA_NORMALIZE_ABSOLUTE, which reads the working
// directory). '/' is the only separator: a backslash is an ordinary byte of a name.
#pragma once

#include "zoa/core/ZOA_Types.h"

#include <string>
#include <string_view>

// ZOA_NormalizePath flags.
// Without flags the path is cleaned up lexically: runs of '/' become one, "." components go,
// ".." removes the component before it (never climbing above the root; a relative path keeps
// leading ".."), a trailing '/' goes (except for the root). An empty result of a relative path
// is ".". Two leading slashes followed by a name ("//host/share") and an "smb://" prefix are
// kept: they name network shares. ".." is resolved on the text, so "link/.." gives "." even
// where link is a symbolic link to another directory.
inline constexpr uint32_t ZOA_NORMALIZE_ABSOLUTE = 0x1; // a relative path is taken from the working directory

// Normalises source into destination[capacity] (they may be the same buffer). 1 on success; 0
// for a null or empty source, a working directory that cannot be had, or a result that does not
// fit (destination is then "", never a shortened path).
int ZOA_NormalizePath(const char* source, char* destination, size_t capacity, uint32_t flags);

// The last component: the text after the last '/' ("" when the path ends with '/'); null for null.
const char* ZOA_GetFileName(const char* path);
char* ZOA_GetFileName(char* path);
// The extension of the last component, after its last dot, inside the given text; null when the
// name has none. Leading dots do not start an extension: "a.tar.gz" gives "gz", ".bashrc" and
// "dir.d/file" give null, "name." gives "" (an empty extension).
const char* ZOA_GetExtension(const char* path);
char* ZOA_GetExtension(char* path);
// The directory part: the text before the last '/' without trailing '/' ("/a/b" gives "/a",
// "/a" gives "/", "a" gives "."). 0 for a null or empty path or when it does not fit.
int ZOA_GetDirName(const char* path, char* directory, size_t capacity);
// Splits a path into directory (as ZOA_GetDirName), the name without its extension and the
// extension without its dot ("" when none). Any output may be null. 0 for a path without a file
// name (empty, or ending with '/') or when a part does not fit.
int ZOA_SplitFileName(const char* path, char* directory, char* name, char* extension,
                      size_t directoryCapacity = ZOA_MAX_PATH, size_t nameCapacity = ZOA_MAX_NAME,
                      size_t extensionCapacity = ZOA_MAX_NAME);
// Joins directory and name with exactly one '/' into path[capacity]; 0 when it does not fit.
int ZOA_BuildFullPath(const char* directory, const char* name, char* path, size_t capacity);

// The first levels of a directory path, the root counting as the first level: "/" for a local
// path, "//server/share" (or "\\server\share", "smb://server/share", kept as written) for a
// share. ("/home/user/docs", 2) gives "/home", ("//nas/data/photos/2024", 2) gives
// "//nas/data/photos", ("/", 2) gives "/"; a relative path starts at its first component.
// 0 (name "") for a null or empty path, levels 0, or a result that does not fit.
int ZOA_GetTopDirName(const char* path, uint32_t levels, char* name, size_t capacity);

// Nonzero when name may be used as the name of a stored profile: not empty, none of the
// characters \ / . : * ? < > " and no control characters.
int ZOA_ValidateFileName(const char* name);
// Makes a display name into a file name: '/', '\\', ':', '*', '?', '<', '>', '"', '|' and control
// characters become '_', as does a leading '.' (no hidden files); an empty name becomes "_".
// The copy is cut to capacity at a whole UTF-8 character. 0 only for a null source or no room.
int ZOA_NormalizeFileName(const char* source, char* destination, size_t capacity);

// Network shares are written "\\host\share", "//host/share" or "smb://host/share" (any case of
// "smb"). Only a leading "\\" makes a backslash path a share; elsewhere a backslash is a name byte.
// Nonzero when the path has one of these forms ("\\" alone counts, "//" alone and "///x" do not).
int ZOA_IsNetworkPath(const char* path);
// The server of a share path: the first component after the prefix, without the user part and
// port of an smb:// address. 0 (server "") for a path that is not a share, a share without a
// server name, or a name that does not fit.
int ZOA_GetNetworkServer(const char* path, char* server, size_t capacity);

namespace norv {

// directory + '/' + name without doubling a '/' that directory ends with; name alone when the
// directory is empty.
std::string JoinPath(std::string_view directory, std::string_view name);
// The lexical normalisation of ZOA_NormalizePath without the absolute flag.
std::string NormalizePathText(std::string_view path);

} // namespace norv
