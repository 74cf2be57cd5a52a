// The disk volumes of this computer: the mount points of /proc/self/mountinfo that hold files
// a user would search, with their file system figures (statvfs).
//
// Listed: mount points that are directories outside /proc, /sys, /dev and /run, on file systems
// that hold files (disks, network shares, optical media, RAM disks); the kernel's own file systems
// and package images (squashfs) are left out. A mount point mounted over again shows the mount
// seen last. Volume kinds:
//   0 unknown  1 hard drive  2 removable drive  3 network share  4 optical disc  5 RAM disk
// A network volume (cifs, smb3, smbfs, nfs, nfs4) keeps its mount source as the remote name
// ("//server/share", "server:/export") and the server taken from it.
#pragma once

#include "zoa/core/ZOA_List.h"

#include <string>
#include <string_view>
#include <vector>

inline constexpr uint32_t ZOA_VOLUME_UNKNOWN = 0;
inline constexpr uint32_t ZOA_VOLUME_FIXED = 1;
inline constexpr uint32_t ZOA_VOLUME_REMOVABLE = 2;
inline constexpr uint32_t ZOA_VOLUME_NETWORK = 3;
inline constexpr uint32_t ZOA_VOLUME_OPTICAL = 4;
inline constexpr uint32_t ZOA_VOLUME_RAMDISK = 5;

// Volume state: 1 when its figures could be read, 0 when the file system did not answer.
inline constexpr uint32_t ZOA_VOLUME_NOT_READY = 0;
inline constexpr uint32_t ZOA_VOLUME_READY = 1;

// One volume, allocated with new by ZOA_GetDiskVolumeList; the caller deletes it.
struct tagZOA_DISK_VOLUME {
    uint32_t type = ZOA_VOLUME_UNKNOWN;
    uint32_t status = ZOA_VOLUME_NOT_READY;
    int readOnly = 0;
    char label[ZOA_MAX_NAME] = {};
    char path[ZOA_MAX_PATH] = {};       // the mount point
    char fileSystem[ZOA_MAX_NAME] = {}; // "ext4", "cifs", ...
    char description[ZOA_MAX_NAME] = {};
    char remoteName[ZOA_MAX_PATH] = {}; // mount source of a network volume
    char serverName[ZOA_MAX_NAME] = {}; // its server
    uint32_t serialNumber = 0;          // the device number in the kernel's 32-bit form
    uint32_t maxNameLength = 0;
    uint64_t totalDiskSpace = 0;
    uint64_t freeDiskSpace = 0; // bytes an unprivileged user may still write
};

// Appends one record per volume, in mount order, item name = mount point. 1, or 0 when the mount
// table cannot be read or memory runs out (the records added stay in the list).
int ZOA_GetDiskVolumeList(ZOA_List<tagZOA_DISK_VOLUME*>* list);
// Deletes every record of such a list and empties it.
void ZOA_FreeDiskVolumeList(ZOA_List<tagZOA_DISK_VOLUME*>* list);
// Nonzero when the path names the root of a disk: "/" or the mount point of a listed volume (the
// path is compared after lexical normalisation; the mount table is read on each call).
int ZOA_IsDiskRoot(const char* path);
// The disk a path lies on: the mount point of the listed volume whose mount point is the longest
// whole-component prefix of the (lexically normalised, absolute) path, "/" when none is. 0 (name
// "") for a path that is not absolute or a name that does not fit. Reads the mount table.
int ZOA_GetDiskName(const char* path, char* name, size_t capacity);
// Description text of a volume kind ("Local Disk", "Network Drive", ...).
const char* ZOA_GetVolumeTypeName(uint32_t type);

namespace norv {

// The volume of the list that holds an absolute path: the one whose mount point is the longest
// whole-component prefix of the normalised path; null when none does.
const tagZOA_DISK_VOLUME* FindVolumeOfPath(const ZOA_List<tagZOA_DISK_VOLUME*>& volumes,
                                           std::string_view path);

// One line of /proc/<pid>/mountinfo, with the octal escapes (\040 for a space) undone.
struct MountEntry {
    uint32_t major = 0;
    uint32_t minor = 0;
    std::string root; // the part of the file system mounted here ("/" unless a bind mount)
    std::string mountPoint;
    std::string options; // per-mount options ("rw,relatime")
    std::string fsType;
    std::string source;
    std::string superOptions;
};

// Lines that do not have the form are skipped.
std::vector<MountEntry> ParseMountInfo(std::string_view text);
bool ParseMountInfoLine(std::string_view line, MountEntry* entry);
// Undoes the kernel's \ooo escapes; a backslash not followed by three octal digits stays.
std::string UnescapeMountField(std::string_view field);
// Whether a mount is listed as a volume (the rules above, without looking at the file system).
bool IsVolumeMount(const MountEntry& entry);
// Server and share (or export) of a network mount source; false for a local file system or a
// source without a server.
bool SplitNetworkSource(std::string_view fsType, std::string_view source, std::string* server,
                        std::string* share);
// Fills what the mount table tells: kind (removable drives are told apart later, by sysfs),
// path, file system, read-only flag, serial number, remote and server name, description.
void FillVolumeFromMount(const MountEntry& entry, tagZOA_DISK_VOLUME* volume);

} // namespace norv
