/*
 * Paths are split, joined, normalised and checked here as text; apart from getcwd for relative
 * paths, the file system is not asked. Small helpers find the root, the last component and the
 * extension's dot as views or offsets into the caller's string, and the public functions build on
 * them. Results mostly leave through PathCopyOut, which gives an empty string instead of a cut
 * path when the buffer is too small. Share paths come in three spellings, which SplitShareText
 * reduces to a separator and the text after the prefix.
 */
#include "zoa/files/ZOA_PathUtil.h"

#include "zoa/text/ZOA_Text.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace norv {

namespace {

constexpr std::string_view kSmbPrefix = "smb://";

// The part of a path that ".." never climbs above: "", "/", "//" or "smb://".
std::string_view PathRootOf(std::string_view path) {
    // The prefix matches in any letter case and is returned as the caller spelled it.
    if (path.size() >= kSmbPrefix.size() && EqualsNoCase(path.substr(0, kSmbPrefix.size()), kSmbPrefix))
        return path.substr(0, kSmbPrefix.size());
    // Exactly two slashes mark a share. With three or more the root is a single "/", so "///a"
    // normalises to "/a".
    if (path.size() > 2 && path[0] == '/' && path[1] == '/' && path[2] != '/') return path.substr(0, 2);
    if (!path.empty() && path[0] == '/') return path.substr(0, 1);
    return {};
}

// Offset of the last component of a path, and the end of its directory part.
size_t PathNameStart(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

// Offset of the extension's dot inside name, or npos.
size_t PathExtensionDot(std::string_view name) {
    // Leading dots belong to the name: ".profile" has no extension, while "..a.txt" has its dot at
    // offset 3.
    size_t first = 0;
    while (first < name.size() && name[first] == '.')
        ++first;
    const size_t dot = name.rfind('.');
    return dot == std::string_view::npos || dot < first ? std::string_view::npos : dot;
}

// A bare name lies in ".". Trailing slashes are stripped down to one character, so "a//b" gives
// "a" and "/b" keeps "/".
std::string PathDirectoryOf(std::string_view path) {
    const size_t start = PathNameStart(path);
    if (start == 0) return ".";
    std::string_view dir = path.substr(0, start);
    while (dir.size() > 1 && dir.back() == '/')
        dir.remove_suffix(1);
    return std::string(dir);
}

// A null destination counts as success, so callers can skip outputs they do not want. The capacity
// includes the terminator: 4 characters need 5 bytes.
bool PathCopyOut(char* destination, size_t capacity, std::string_view text) {
    if (!destination) return true;
    if (capacity == 0) return false;
    if (text.size() >= capacity) {
        *destination = '\0';
        return false;
    }
    if (!text.empty()) std::memcpy(destination, text.data(), text.size());
    destination[text.size()] = '\0';
    return true;
}

// Takes an unsigned char because UTF-8 bytes from 0x80 up would be negative in a signed char and
// pass for controls.
bool IsFileNameControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

} // namespace

// An absolute name gets no special treatment: "a" and "/b" give "a//b".
std::string JoinPath(std::string_view directory, std::string_view name) {
    std::string path(directory);
    if (!path.empty() && path.back() != '/') path += '/';
    path += name;
    return path;
}

// Works on text alone, so ".." removes the component before it even where that is a symbolic link.
// "/a/../../b" becomes "/b", "../x" stays as it is and "a/.." becomes ".".
std::string NormalizePathText(std::string_view path) {
    const std::string_view root = PathRootOf(path);
    // These views point into path, which must outlive the joining below.
    std::vector<std::string_view> parts;
    size_t pos = root.size();
    // The bound includes path.size() so that a trailing '/' yields one last empty part, which is
    // skipped; end + 1 then ends the loop.
    while (pos <= path.size()) {
        size_t end = path.find('/', pos);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(pos, end - pos);
        if (part.empty() || part == ".") {
            // nothing: a doubled '/' or the current directory
        } else if (part == "..") {
            // A ".." that was itself kept must not be cancelled by the next one: "../.." stays two
            // levels up. Under a root the surplus ".." is dropped.
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else if (root.empty())
                parts.push_back(part); // a relative path may start above itself
        } else {
            parts.push_back(part);
        }
        pos = end + 1;
    }
    std::string out(root);
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += '/';
        out += parts[i];
    }
    if (out.empty() && !path.empty()) out = ".";
    return out;
}

} // namespace norv

int ZOA_NormalizePath(const char* source, char* destination, size_t capacity, uint32_t flags) {
    if (!destination || capacity == 0) return 0;
    if (!source || !*source) {
        *destination = '\0';
        return 0;
    }
    std::string path = source;
    // Share paths have a root of their own and are not put below the current directory.
    if ((flags & ZOA_NORMALIZE_ABSOLUTE) && norv::PathRootOf(path).empty()) {
        std::vector<char> cwd(ZOA_MAX_PATH);
        while (!::getcwd(cwd.data(), cwd.size())) {
            // Only ERANGE, a buffer too small, is worth another try; doubling stops once the
            // buffer has reached 1 MiB.
            if (errno != ERANGE || cwd.size() >= (1u << 20)) {
                *destination = '\0';
                return 0;
            }
            cwd.resize(cwd.size() * 2);
        }
        path = norv::JoinPath(cwd.data(), path);
    }
    return norv::PathCopyOut(destination, capacity, norv::NormalizePathText(path)) ? 1 : 0;
}

// The result points into path; a path that ends in '/' gives an empty string, not null.
const char* ZOA_GetFileName(const char* path) {
    if (!path) return nullptr;
    return path + norv::PathNameStart(path);
}

char* ZOA_GetFileName(char* path) {
    return const_cast<char*>(ZOA_GetFileName(static_cast<const char*>(path)));
}

// Null means there is no extension, whereas "a." gives a pointer to an empty string. The result
// points into path.
const char* ZOA_GetExtension(const char* path) {
    const char* name = ZOA_GetFileName(path);
    if (!name) return nullptr;
    const size_t dot = norv::PathExtensionDot(name);
    return dot == std::string_view::npos ? nullptr : name + dot + 1;
}

char* ZOA_GetExtension(char* path) {
    return const_cast<char*>(ZOA_GetExtension(static_cast<const char*>(path)));
}

int ZOA_GetDirName(const char* path, char* directory, size_t capacity) {
    if (!directory || capacity == 0) return 0;
    if (!path || !*path) {
        *directory = '\0';
        return 0;
    }
    return norv::PathCopyOut(directory, capacity, norv::PathDirectoryOf(path)) ? 1 : 0;
}

int ZOA_SplitFileName(const char* path, char* directory, char* name, char* extension,
                      size_t directoryCapacity, size_t nameCapacity, size_t extensionCapacity) {
    // All outputs are emptied first, so after an early return or a part that does not fit, the
    // parts not yet written read as empty.
    for (auto [out, capacity] : {std::pair{directory, directoryCapacity}, std::pair{name, nameCapacity},
                                 std::pair{extension, extensionCapacity}})
        if (out && capacity) *out = '\0';
    if (!path || !*path) return 0;
    const std::string_view whole(path);
    const std::string_view file = whole.substr(norv::PathNameStart(whole));
    // A path that ends in '/' has no file name and fails.
    if (file.empty()) return 0;
    const size_t dot = norv::PathExtensionDot(file);
    const std::string_view base = dot == std::string_view::npos ? file : file.substr(0, dot);
    const std::string_view ext = dot == std::string_view::npos ? std::string_view{} : file.substr(dot + 1);
    // "/a/b.tar.gz" gives "/a", "b.tar" and "gz". Copying stops at the first part that does not
    // fit; null outputs are passed over.
    const bool fits = norv::PathCopyOut(directory, directoryCapacity, norv::PathDirectoryOf(whole)) &&
                      norv::PathCopyOut(name, nameCapacity, base) &&
                      norv::PathCopyOut(extension, extensionCapacity, ext);
    return fits ? 1 : 0;
}

// Only joins, without normalising; an empty name gives the directory with a '/' at its end.
int ZOA_BuildFullPath(const char* directory, const char* name, char* path, size_t capacity) {
    if (!path || capacity == 0) return 0;
    if (!directory || !name) {
        *path = '\0';
        return 0;
    }
    return norv::PathCopyOut(path, capacity, norv::JoinPath(directory, name)) ? 1 : 0;
}

// A dot anywhere is refused, so this accepts names without an extension: "report" passes and
// "report.txt" does not.
int ZOA_ValidateFileName(const char* name) {
    if (!name || !*name) return 0;
    for (const char* p = name; *p; ++p) {
        if (std::strchr("\\/.:*?<>\"", *p) || norv::IsFileNameControl(static_cast<unsigned char>(*p)))
            return 0;
    }
    return 1;
}

int ZOA_NormalizeFileName(const char* source, char* destination, size_t capacity) {
    // One character and the terminator must fit, since the result is never empty.
    if (!source || !destination || capacity < 2) {
        if (destination && capacity) *destination = '\0';
        return 0;
    }
    std::string name = source;
    for (char& c : name) {
        // Each unwanted byte becomes one '_', so the length stays the same: "a:b?.txt" turns into
        // "a_b_.txt".
        if (std::strchr("/\\:*?<>\"|", c) || norv::IsFileNameControl(static_cast<unsigned char>(c))) c = '_';
    }
    // A leading dot is replaced, not prefixed: ".profile" becomes "_profile", so the result is
    // neither hidden nor "." or "..".
    if (name.empty() || name[0] == '.') name = name.empty() ? "_" : "_" + name.substr(1);
    norv::CopyText(destination, capacity, name);
    return 1;
}

namespace norv {

// The text after a share prefix and the separator of its components; false when the path is no
// share.
static bool SplitShareText(std::string_view path, std::string_view* rest, char* separator) {
    if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') {
        *rest = path.substr(2);
        *separator = '\\';
        return true;
    }
    if (path.size() >= kSmbPrefix.size() && EqualsNoCase(path.substr(0, kSmbPrefix.size()), kSmbPrefix)) {
        *rest = path.substr(kSmbPrefix.size());
        *separator = '/';
        return true;
    }
    if (path.size() > 2 && path[0] == '/' && path[1] == '/' && path[2] != '/') {
        *rest = path.substr(2);
        *separator = '/';
        return true;
    }
    return false;
}

} // namespace norv

int ZOA_IsNetworkPath(const char* path) {
    std::string_view rest;
    char separator;
    return path && norv::SplitShareText(path, &rest, &separator) ? 1 : 0;
}

// server is emptied first and stays empty on failure, so a host that does not fit is never cut
// short.
int ZOA_GetNetworkServer(const char* path, char* server, size_t capacity) {
    if (server && capacity) *server = '\0';
    std::string_view rest;
    char separator;
    if (!path || !server || capacity == 0 || !norv::SplitShareText(path, &rest, &separator)) return 0;
    // Both URL and "//" paths use '/', so the first character tells them apart. Only the URL form
    // has its user and port removed.
    const bool smb = separator == '/' && path[0] != '/';
    while (!rest.empty() && rest.front() == separator)
        rest.remove_prefix(1);
    std::string_view host = rest.substr(0, rest.find(separator));
    if (smb) {
        const size_t at = host.rfind('@');
        if (at != std::string_view::npos) host.remove_prefix(at + 1);
        const size_t colon = host.find(':');
        if (colon != std::string_view::npos && host.front() != '[') host = host.substr(0, colon);
    }
    if (host.empty() || host.size() >= capacity) return 0;
    return norv::PathCopyOut(server, capacity, host) ? 1 : 0;
}

// Copies the first levels of path, where the root counts as one. "/home/user" gives "/" for 1 and
// "/home" for 2; a path with fewer levels gives all it has, without trailing separators.
int ZOA_GetTopDirName(const char* path, uint32_t levels, char* name, size_t capacity) {
    if (name && capacity > 0) name[0] = '\0';
    if (!path || !*path || levels == 0 || !name || capacity == 0) return 0;
    const std::string_view text(path);
    std::string_view rest;
    char separator = '/';
    size_t pos = 0;     // where the next level starts
    uint32_t taken = 0; // levels taken
    if (norv::SplitShareText(text, &rest, &separator)) {
        // The root of a share is its prefix, server and share name.
        pos = text.size() - rest.size();
        // For "//srv/share/a" the first round stops at 5 and the second at 11, which makes
        // "//srv/share" level 1.
        for (int part = 0; part < 2; ++part) {
            while (pos < text.size() && text[pos] == separator)
                ++pos;
            const size_t next = text.find(separator, pos);
            pos = next == std::string_view::npos ? text.size() : next;
        }
        taken = 1;
    } else if (text[0] == '/') {
        pos = 1;
        taken = 1;
    }
    size_t end = pos;
    while (taken < levels) {
        while (pos < text.size() && text[pos] == separator)
            ++pos;
        if (pos >= text.size()) break;
        const size_t next = text.find(separator, pos);
        // end moves only when a component was found, so separators skipped after the last one are
        // not copied.
        end = pos = next == std::string_view::npos ? text.size() : next;
        ++taken;
    }
    if (end == 0 || end >= capacity) return 0;
    std::memcpy(name, path, end);
    name[end] = '\0';
    return 1;
}
