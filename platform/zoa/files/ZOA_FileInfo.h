// What the system knows about one file on disk, and the one place where the kernel's view of a
// file (statx) becomes the system's record: Windows-style attributes, absolute times, identity.
//
// Attributes on Linux:
//   0x1    READONLY       the owner has no write bit
//   0x2    HIDDEN         the name starts with '.' ("." and ".." themselves excepted)
//   0x10   DIRECTORY
//   0x80   NORMAL         none of the others applies
//   0x200  SPARSE         fewer bytes allocated than the size (only when the file system tells)
//   0x400  REPARSE_POINT  a symbolic link (never followed)
//   0x800  COMPRESSED     the file system compresses the file
//   0x4000 ENCRYPTED      the file system encrypts the file
// No other bit is ever set.
#pragma once

#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Types.h"
#include "zoa/files/ZOA_VirtualFile.h"

#include <string>
#include <sys/stat.h>

inline constexpr uint32_t ZOA_FILE_ATTRIBUTE_READONLY = 0x1;
inline constexpr uint32_t ZOA_FILE_ATTRIBUTE_HIDDEN = 0x2;
inline constexpr uint32_t ZOA_FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr uint32_t ZOA_FILE_ATTRIBUTE_NORMAL = 0x80;
inline constexpr uint32_t ZOA_FILE_ATTRIBUTE_SPARSE = 0x200;
inline constexpr uint32_t ZOA_FILE_ATTRIBUTE_REPARSE_POINT = 0x400;
inline constexpr uint32_t ZOA_FILE_ATTRIBUTE_COMPRESSED = 0x800;
inline constexpr uint32_t ZOA_FILE_ATTRIBUTE_ENCRYPTED = 0x4000;

// What ZOA_GetFileInfo looks up beyond the one statx call (size, times, attributes, identity,
// links, mode, ids are always filled). All ones asks for everything.
inline constexpr uint32_t ZOA_FILE_INFO_OWNER = 0x1; // userName from the passwd database
inline constexpr uint32_t ZOA_FILE_INFO_GROUP = 0x2; // groupName from the group database

// A file's three times as absolute times (100-ns ticks since 1601); 0 where none is kept.
typedef struct tagZOA_FILE_DATE {
    uint64_t creationTime; // birth time where the file system records one
    uint64_t modificationTime;
    uint64_t accessTime;
} ZOA_FILE_DATE;

typedef struct tagZOA_FILE_INFO {
    uint64_t size;
    uint64_t sizeOnDisk; // bytes allocated; equals size where the file system does not tell
    ZOA_FILE_DATE date;
    uint64_t changeTime; // inode change
    uint64_t device;     // identity: two names are one file when device and inode are equal
    uint64_t inode;
    uint32_t attributes;
    uint32_t hardLinks;
    uint32_t mode; // type and permission bits as st_mode
    uint32_t uid;
    uint32_t gid;
    int linkFile;                 // 1 for a symbolic link
    char userName[ZOA_MAX_NAME];  // with ZOA_FILE_INFO_OWNER; "" when not asked for or no account
    char groupName[ZOA_MAX_NAME]; // with ZOA_FILE_INFO_GROUP; "" when not asked for or no group
} ZOA_FILE_INFO;

// Information on the entry at path itself (a symbolic link is described, not followed).
// 1 on success; 0 with an errno value in *error (error may be null).
int ZOA_GetFileInfo(const char* path, uint32_t flags, ZOA_FILE_INFO* info, uint32_t* error);

namespace norv {

// The statx mask every caller asks for, so that FillFileInfo finds what it maps.
inline constexpr unsigned kFileInfoStatxMask = STATX_BASIC_STATS | STATX_BTIME;

void FileStatFromStatx(const struct statx& sx, FileStat* out);
void FileStatFromStat(const struct stat& st, FileStat* out);
// The attributes above for a file named name (its last path component).
uint32_t FileAttributesOf(const FileStat& st, const char* name);
// The record of a file named name from one statx (or one stat) result; the scanner calls this for
// every entry, so it makes no system call of its own. userName and groupName are left empty.
void FillFileInfo(const struct statx& sx, const char* name, ZOA_FILE_INFO* info);
void FillFileInfo(const FileStat& st, const char* name, ZOA_FILE_INFO* info);
// statx of path relative to dirFd (AT_FDCWD for the working directory) without following a link
// or triggering an automount; falls back to lstat where statx is refused. 0 or an errno value.
int StatEntry(int dirFd, const char* path, FileStat* out);
// The same for an open descriptor (an O_PATH one too). 0 or an errno value.
int StatDescriptor(int fd, FileStat* out);

} // namespace norv

// One file of a directory listing (an element of ZOA_FileList).
class ZOA_FileInfo : public ZOA_Object {
public:
    ZOA_FileInfo(const std::string& directory, const char* name, const ZOA_FILE_INFO& info);

    const char* GetName() const { return m_name.c_str(); }
    const char* GetFullPath() const { return m_fullPath.c_str(); }
    const ZOA_FILE_INFO& GetInfo() const { return m_info; }
    uint64_t GetSize() const { return m_info.size; }
    uint64_t GetCreationTime() const { return m_info.date.creationTime; }
    uint64_t GetModificationTime() const { return m_info.date.modificationTime; }
    uint32_t GetAttributes() const { return m_info.attributes; }

private:
    std::string m_name;
    std::string m_fullPath;
    ZOA_FILE_INFO m_info;
};
