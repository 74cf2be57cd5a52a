/*
 * Turns kernel or share metadata into the system's file record. Local entries are read with statx,
 * or with the older stat calls where statx is refused; both results are converted to one FileStat,
 * from which FillFileInfo builds the record and derives the attributes. ZOA_GetFileInfo chooses
 * between the share client and the local route, then adds owner and group names on request. The
 * conversion steps make no file system calls, so a caller already holding a statx result can use
 * them directly.
 */
#include "zoa/files/ZOA_FileInfo.h"

#include "zoa/files/SmbClient.h"
#include "zoa/files/ZOA_FileOwner.h"
#include "zoa/files/ZOA_PathUtil.h"
#include "zoa/text/ZOA_Text.h"
#include "zoa/text/ZOA_Time.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/sysmacros.h>

namespace norv {

void FileStatFromStatx(const struct statx& sx, FileStat* out) {
    *out = FileStat{};
    out->size = sx.stx_size;
    // Without a block count nothing can be said about holes: call the file fully allocated.
    out->allocated = (sx.stx_mask & STATX_BLOCKS) ? sx.stx_blocks * 512u : sx.stx_size;
    // Some file systems claim a birth time and give 0: that is no creation time, not 1970.
    if ((sx.stx_mask & STATX_BTIME) && (sx.stx_btime.tv_sec != 0 || sx.stx_btime.tv_nsec != 0))
        out->creationTime = ZOA_UnixTimeToAbsTime(sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec);
    out->modificationTime = ZOA_UnixTimeToAbsTime(sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec);
    out->accessTime = ZOA_UnixTimeToAbsTime(sx.stx_atime.tv_sec, sx.stx_atime.tv_nsec);
    out->changeTime = ZOA_UnixTimeToAbsTime(sx.stx_ctime.tv_sec, sx.stx_ctime.tv_nsec);
    out->device = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    out->inode = sx.stx_ino;
    // Keeps only the bits the file system says it supports, so a clear bit in the mask cannot show
    // up as a set attribute.
    out->fsAttributes = sx.stx_attributes & sx.stx_attributes_mask;
    out->hardLinks = sx.stx_nlink;
    out->mode = sx.stx_mode;
    out->uid = sx.stx_uid;
    out->gid = sx.stx_gid;
}

// struct stat carries neither a birth time nor file system attributes, so creationTime and
// fsAttributes keep their initial values.
void FileStatFromStat(const struct stat& st, FileStat* out) {
    *out = FileStat{};
    out->size = static_cast<uint64_t>(st.st_size);
    // st_blocks counts 512-byte units whatever the file system's own block size is: 8 blocks are
    // 4096 bytes.
    out->allocated = static_cast<uint64_t>(st.st_blocks) * 512u;
    out->modificationTime = ZOA_TimespecToAbsTime(st.st_mtim);
    out->accessTime = ZOA_TimespecToAbsTime(st.st_atim);
    out->changeTime = ZOA_TimespecToAbsTime(st.st_ctim);
    out->device = st.st_dev;
    out->inode = st.st_ino;
    // Clamped rather than cut off: where nlink_t has 64 bits, a count of 2^32 + 1 would otherwise
    // turn into 1.
    out->hardLinks = static_cast<uint32_t>(std::min<nlink_t>(st.st_nlink, UINT32_MAX));
    out->mode = st.st_mode;
    out->uid = st.st_uid;
    out->gid = st.st_gid;
}

// Bits are gathered independently and can combine: a regular ".profile" with mode 0400, fully
// allocated, gives 0x1 | 0x2 = 0x3. A null name only rules out HIDDEN.
uint32_t FileAttributesOf(const FileStat& st, const char* name) {
    uint32_t attributes = 0;
    // Tests the owner's permission bit alone, not whether the calling process could write.
    if (!(st.mode & S_IWUSR)) attributes |= ZOA_FILE_ATTRIBUTE_READONLY;
    if (name && name[0] == '.' && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0)
        attributes |= ZOA_FILE_ATTRIBUTE_HIDDEN;
    if (S_ISDIR(st.mode)) attributes |= ZOA_FILE_ATTRIBUTE_DIRECTORY;
    if (S_ISLNK(st.mode)) attributes |= ZOA_FILE_ATTRIBUTE_REPARSE_POINT;
    // A 1 MiB file with 8 blocks has 4096 bytes allocated and counts as sparse; a 100-byte file
    // with the same blocks does not. Limited to regular files because size has another meaning for
    // other types.
    if (S_ISREG(st.mode) && st.allocated < st.size) attributes |= ZOA_FILE_ATTRIBUTE_SPARSE;
    if (st.fsAttributes & STATX_ATTR_COMPRESSED) attributes |= ZOA_FILE_ATTRIBUTE_COMPRESSED;
    if (st.fsAttributes & STATX_ATTR_ENCRYPTED) attributes |= ZOA_FILE_ATTRIBUTE_ENCRYPTED;
    // NORMAL stands alone; it is never combined with another bit.
    return attributes ? attributes : ZOA_FILE_ATTRIBUTE_NORMAL;
}

void FillFileInfo(const FileStat& st, const char* name, ZOA_FILE_INFO* info) {
    *info = ZOA_FILE_INFO{};
    info->size = st.size;
    info->sizeOnDisk = st.allocated;
    info->date.creationTime = st.creationTime;
    info->date.modificationTime = st.modificationTime;
    info->date.accessTime = st.accessTime;
    info->changeTime = st.changeTime;
    info->device = st.device;
    info->inode = st.inode;
    info->attributes = FileAttributesOf(st, name);
    info->hardLinks = st.hardLinks;
    info->mode = st.mode;
    info->uid = st.uid;
    info->gid = st.gid;
    info->linkFile = S_ISLNK(st.mode) ? 1 : 0;
}

void FillFileInfo(const struct statx& sx, const char* name, ZOA_FILE_INFO* info) {
    FileStat st;
    FileStatFromStatx(sx, &st);
    FillFileInfo(st, name, info);
}

int StatEntry(int dirFd, const char* path, FileStat* out) {
    struct statx sx;
    if (::statx(dirFd, path, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | AT_STATX_SYNC_AS_STAT,
                kFileInfoStatxMask, &sx) == 0) {
        FileStatFromStatx(sx, out);
        return 0;
    }
    // ENOSYS comes from a kernel without statx, and EPERM can come from a sandbox that blocks it,
    // so the older call gets a try. Other errors, such as ENOENT, are answers about the entry and
    // are returned as they are.
    if (errno != ENOSYS && errno != EPERM) return errno;
    struct stat st;
    if (::fstatat(dirFd, path, &st, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT) != 0) return errno;
    FileStatFromStat(st, out);
    return 0;
}

int StatDescriptor(int fd, FileStat* out) {
    struct statx sx;
    // AT_EMPTY_PATH makes statx describe the descriptor itself instead of an entry below it.
    if (::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW | AT_STATX_SYNC_AS_STAT, kFileInfoStatxMask,
                &sx) == 0) {
        FileStatFromStatx(sx, out);
        return 0;
    }
    // Unlike in StatEntry, EINVAL also leads to the fallback; fstat needs no flags to describe a
    // descriptor.
    if (errno != ENOSYS && errno != EPERM && errno != EINVAL) return errno;
    struct stat st;
    if (::fstat(fd, &st) != 0) return errno;
    FileStatFromStat(st, out);
    return 0;
}

namespace {

// The last component of a path, trailing '/' ignored ("/a/b/" gives "b").
std::string FileInfoLastName(const char* path) {
    std::string_view p(path);
    // Stops at one character so that "/" survives; the slash split below then gives an empty name
    // for the root.
    while (p.size() > 1 && p.back() == '/')
        p.remove_suffix(1);
    const size_t slash = p.rfind('/');
    return std::string(slash == std::string_view::npos ? p : p.substr(slash + 1));
}

} // namespace

} // namespace norv

int ZOA_GetFileInfo(const char* path, uint32_t flags, ZOA_FILE_INFO* info, uint32_t* error) {
    if (!path || !*path || !info) {
        // A null record is a wrong argument (EINVAL); a null or empty path names no entry
        // (ENOENT).
        if (error) *error = !info ? EINVAL : ENOENT;
        return 0;
    }
    norv::FileStat st;
    const bool share = norv::SmbClient::IsSharePath(path);
    // Both routes return 0 on success, so entering this branch means failure and code holds the
    // reason.
    if (const int code = share ? norv::SmbClient::Stat(path, &st) : norv::StatEntry(AT_FDCWD, path, &st)) {
        if (error) *error = static_cast<uint32_t>(code);
        return 0;
    }
    norv::FillFileInfo(st, norv::FileInfoLastName(path).c_str(), info);
    // Names must be copied after FillFileInfo, which resets the whole record and would wipe them.
    // They are looked up only on request, separately from the stat result.
    if (flags & ZOA_FILE_INFO_OWNER) norv::CopyText(info->userName, norv::UserNameOfUid(st.uid));
    if (flags & ZOA_FILE_INFO_GROUP) norv::CopyText(info->groupName, norv::GroupNameOfGid(st.gid));
    if (error) *error = 0;
    return 1;
}

// m_fullPath is built from m_name, so m_name must stay declared before it in the class: members
// are initialised in declaration order. A null name is stored as an empty one.
ZOA_FileInfo::ZOA_FileInfo(const std::string& directory, const char* name, const ZOA_FILE_INFO& info)
    : m_name(name ? name : ""), m_fullPath(norv::JoinPath(directory, m_name)), m_info(info) {
    m_valid = 1;
}
