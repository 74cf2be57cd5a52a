/*
 * Lists the mounted volumes a user would know as disks and finds the one that holds a path. The
 * kernel's mount table is read as text, parsed into MountEntry records and filtered by
 * IsVolumeMount; FillVolumeFromMount then derives what the entry alone tells, and volProbe adds
 * what needs the live system, such as sizes, labels and removable media. The parsing functions
 * touch no files, so they work on any text given to them. Volume records are allocated one by one
 * and held by pointer in the caller's list, which must be released with ZOA_FreeDiskVolumeList,
 * also after a failed listing.
 */
#include "zoa/files/ZOA_DiskVolumes.h"

#include "zoa/files/ZOA_PathUtil.h"
#include "zoa/text/ZOA_Text.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <new>
#include <sstream>

namespace {

bool volOneOf(std::string_view value, std::initializer_list<std::string_view> set) {
    for (std::string_view item : set)
        if (value == item) return true;
    return false;
}

bool volIsNetworkFs(std::string_view fsType) {
    return volOneOf(fsType, {"cifs", "smb3", "smbfs", "nfs", "nfs4"});
}

// Kernel file systems and package images: nothing a user searches.
bool volIsPseudoFs(std::string_view fsType) {
    // Whole names are compared, so a FUSE type that is not listed, such as "fuse.sshfs", still
    // counts as a volume.
    return volOneOf(fsType, {"proc",      "sysfs",       "devtmpfs",        "devpts",     "cgroup",
                             "cgroup2",   "securityfs",  "debugfs",         "tracefs",    "pstore",
                             "bpf",       "configfs",    "fusectl",         "hugetlbfs",  "mqueue",
                             "autofs",    "binfmt_misc", "efivarfs",        "nsfs",       "rpc_pipefs",
                             "selinuxfs", "squashfs",    "fuse.gvfsd-fuse", "fuse.portal"});
}

// The character after the prefix must be a slash or the end, so "/dev" and "/dev/shm" match but
// "/devices" does not.
bool volIsUnderSystemDir(std::string_view path) {
    for (std::string_view dir : {"/proc", "/sys", "/dev", "/run"})
        if (path.substr(0, dir.size()) == dir && (path.size() == dir.size() || path[dir.size()] == '/'))
            return true;
    return false;
}

// Compares whole items between commas. In "rw,errors=remount-ro" the option "ro" is therefore not
// found, where a plain substring search would report a read-only mount.
bool volHasOption(std::string_view options, std::string_view option) {
    size_t start = 0;
    while (start <= options.size()) {
        size_t end = options.find(',', start);
        if (end == std::string_view::npos) end = options.size();
        if (options.substr(start, end - start) == option) return true;
        start = end + 1;
    }
    return false;
}

// The kernel's 32-bit encoding of a device number (what stat gave before 64-bit numbers).
uint32_t volEncodeDevice(uint32_t major, uint32_t minor) {
    // The low 8 bits of minor stay at the bottom, major starts at bit 8 and the rest of minor
    // moves to bit 20. 8:1 gives 0x801; 259:300 gives 0x2c | 0x10300 | 0x100000 = 0x11032c.
    return (minor & 0xffu) | (major << 8) | ((minor & ~0xffu) << 12);
}

// A file that cannot be opened gives an empty string, which volIsRemovableDevice takes as "no such
// attribute here".
std::string volReadFirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// sysfs tells removable media on the disk, which is the parent of a partition.
bool volIsRemovableDevice(uint32_t major, uint32_t minor) {
    std::string link = "/sys/dev/block/" + std::to_string(major) + ":" + std::to_string(minor);
    char resolved[PATH_MAX];
    // The link has to be resolved before going up one level: the parent of the link itself is
    // /sys/dev/block, while the parent of the resolved partition directory is the disk.
    if (!realpath(link.c_str(), resolved)) return false;
    std::string dir = resolved;
    std::string flag = volReadFirstLine(dir + "/removable");
    // A whole disk has the attribute in its own directory; a partition does not, so the parent is
    // asked next.
    if (flag.empty()) {
        size_t slash = dir.rfind('/');
        if (slash != std::string::npos) flag = volReadFirstLine(dir.substr(0, slash) + "/removable");
    }
    return flag == "1";
}

// udev's label links name devices with \xHH escapes ("My\x20Disk").
std::string volUnescapeLabel(std::string_view name) {
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        // Both hex digits must be present inside the name; an incomplete escape is copied as it
        // stands.
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' &&
            std::isxdigit((unsigned char)name[i + 2]) && std::isxdigit((unsigned char)name[i + 3])) {
            out += static_cast<char>(std::strtoul(std::string(name.substr(i + 2, 2)).c_str(), nullptr, 16));
            i += 3;
        } else {
            out += name[i];
        }
    }
    return out;
}

// Maps device numbers to labels, so that a mount can be matched by its major and minor whatever
// device path its source names. Without the by-label directory the map is empty and volumes simply
// get no label from it.
std::map<dev_t, std::string> volReadLabels() {
    std::map<dev_t, std::string> labels;
    const std::string dir = "/dev/disk/by-label";
    std::unique_ptr<DIR, int (*)(DIR*)> handle(opendir(dir.c_str()), closedir);
    if (!handle) return labels;
    while (dirent* entry = readdir(handle.get())) {
        if (entry->d_name[0] == '.') continue;
        struct stat st;
        // stat follows the link to the device node, whose st_rdev is the device it stands for;
        // st_dev would be the file system holding the node. emplace keeps the first label when a
        // device has several.
        if (stat((dir + "/" + entry->d_name).c_str(), &st) == 0 && S_ISBLK(st.st_mode))
            labels.emplace(st.st_rdev, volUnescapeLabel(entry->d_name));
    }
    return labels;
}

// Reads the file system figures of a listed volume; a volume that does not answer stays not ready.
void volProbe(const norv::MountEntry& entry, const std::map<dev_t, std::string>& labels,
              tagZOA_DISK_VOLUME* volume) {
    // Only a volume already classed as fixed can become removable, so optical, network and RAM
    // volumes keep their type. The description was made from the old type and must be written
    // again.
    if (volume->type == ZOA_VOLUME_FIXED && entry.source.rfind("/dev/", 0) == 0 &&
        volIsRemovableDevice(entry.major, entry.minor)) {
        volume->type = ZOA_VOLUME_REMOVABLE;
        norv::CopyText(volume->description, sizeof volume->description, ZOA_GetVolumeTypeName(volume->type));
    }
    auto label = labels.find(makedev(entry.major, entry.minor));
    // A network volume keeps the label taken from its share name.
    if (label != labels.end() && volume->type != ZOA_VOLUME_NETWORK)
        norv::CopyText(volume->label, sizeof volume->label, label->second);
    struct statvfs fs;
    if (statvfs(entry.mountPoint.c_str(), &fs) != 0) return;
    volume->status = ZOA_VOLUME_READY;
    volume->maxNameLength = static_cast<uint32_t>(fs.f_namemax);
    // Block counts are in units of f_frsize, not f_bsize: 1000 blocks of 4096 give 4096000 bytes.
    // The cast comes before the product so that it is computed in 64 bits. Free space uses
    // f_bavail, which leaves out blocks reserved for privileged users.
    volume->totalDiskSpace = static_cast<uint64_t>(fs.f_blocks) * fs.f_frsize;
    volume->freeDiskSpace = static_cast<uint64_t>(fs.f_bavail) * fs.f_frsize;
    // Only ever sets the flag, so a read-only state found in the mount options stays.
    if (fs.f_flag & ST_RDONLY) volume->readOnly = 1;
}

bool volIsDirectory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

// Returns string literals, never null, so the result needs no freeing and can be copied without a
// test.
const char* ZOA_GetVolumeTypeName(uint32_t type) {
    switch (type) {
    case ZOA_VOLUME_FIXED:
        return "Local Disk";
    case ZOA_VOLUME_REMOVABLE:
        return "Removable Disk";
    case ZOA_VOLUME_NETWORK:
        return "Network Drive";
    case ZOA_VOLUME_OPTICAL:
        return "Optical Disc";
    case ZOA_VOLUME_RAMDISK:
        return "RAM Disk";
    default:
        return "Unknown Volume";
    }
}

namespace norv {

std::string UnescapeMountField(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        // The kernel writes blanks and backslashes in these fields as three octal digits: "\040"
        // is 0*64 + 4*8 + 0 = 32, a space. Limiting the first digit to 3 keeps the value within a
        // byte, 255 at most; anything else is copied unchanged.
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3' &&
            field[i + 2] >= '0' && field[i + 2] <= '7' && field[i + 3] >= '0' && field[i + 3] <= '7') {
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                     (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

// The entry is written only after all checks have passed, so a rejected line leaves it untouched.
bool ParseMountInfoLine(std::string_view line, MountEntry* entry) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    while (start < line.size()) {
        size_t end = line.find(' ', start);
        if (end == std::string_view::npos) end = line.size();
        if (end > start) fields.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    // id parent major:minor root mount-point options [optional...] - type source super-options
    size_t separator = 6;
    while (separator < fields.size() && fields[separator] != "-")
        ++separator;
    if (fields.size() < 7 || separator + 2 >= fields.size()) return false;
    std::string_view device = fields[2];
    size_t colon = device.find(':');
    if (colon == std::string_view::npos) return false;
    char* stop = nullptr;
    std::string majorText(device.substr(0, colon)), minorText(device.substr(colon + 1));
    unsigned long major = std::strtoul(majorText.c_str(), &stop, 10);
    // An empty text needs its own test because strtoul returns 0 for it with *stop at the end,
    // just as for a valid "0".
    if (majorText.empty() || *stop) return false;
    unsigned long minor = std::strtoul(minorText.c_str(), &stop, 10);
    if (minorText.empty() || *stop || major > UINT32_MAX || minor > UINT32_MAX) return false;
    entry->major = static_cast<uint32_t>(major);
    entry->minor = static_cast<uint32_t>(minor);
    // Unescaping must wait until the line is split, since a decoded space inside a path would
    // otherwise cut the field in two.
    entry->root = UnescapeMountField(fields[3]);
    entry->mountPoint = UnescapeMountField(fields[4]);
    entry->options = std::string(fields[5]);
    entry->fsType = UnescapeMountField(fields[separator + 1]);
    entry->source = UnescapeMountField(fields[separator + 2]);
    entry->superOptions = separator + 3 < fields.size() ? std::string(fields[separator + 3]) : std::string();
    return true;
}

// Lines that do not parse are dropped and the others keep their order, on which
// ZOA_GetDiskVolumeList relies to find the topmost mount.
std::vector<MountEntry> ParseMountInfo(std::string_view text) {
    std::vector<MountEntry> entries;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        MountEntry entry;
        if (ParseMountInfoLine(text.substr(start, end - start), &entry)) entries.push_back(std::move(entry));
        start = end + 1;
    }
    return entries;
}

bool IsVolumeMount(const MountEntry& entry) {
    return !entry.mountPoint.empty() && entry.mountPoint[0] == '/' &&
           !volIsUnderSystemDir(entry.mountPoint) && !volIsPseudoFs(entry.fsType);
}

// server and share may be null and are written only on success. The share may be empty, the server
// may not.
bool SplitNetworkSource(std::string_view fsType, std::string_view source, std::string* server,
                        std::string* share) {
    if (!volIsNetworkFs(fsType)) return false;
    std::string_view host, rest;
    if (fsType.substr(0, 3) == "nfs") {
        // server:/export, [v6 address]:/export
        size_t colon;
        // The bracketed form is tested first because a v6 address contains colons itself:
        // "[fe80::1]:/export" gives "fe80::1" and "/export", where a search for the first colon
        // would stop inside the address.
        if (!source.empty() && source[0] == '[') {
            size_t close = source.find(']');
            if (close == std::string_view::npos || close + 1 >= source.size() || source[close + 1] != ':')
                return false;
            host = source.substr(1, close - 1);
            rest = source.substr(close + 2);
        } else if ((colon = source.find(':')) != std::string_view::npos) {
            host = source.substr(0, colon);
            rest = source.substr(colon + 1);
        }
    } else {
        // //server/share, also written with backslashes
        size_t lead = 0;
        while (lead < source.size() && (source[lead] == '/' || source[lead] == '\\'))
            ++lead;
        // Exactly two leading slashes are required. "//nas/media/tv" gives server "nas" and share
        // "media/tv"; "//nas" gives an empty share.
        if (lead != 2) return false;
        std::string_view tail = source.substr(2);
        size_t slash = tail.find_first_of("/\\");
        host = tail.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : tail.substr(slash + 1);
    }
    if (host.empty()) return false;
    if (server) *server = std::string(host);
    if (share) *share = std::string(rest);
    return true;
}

void FillVolumeFromMount(const MountEntry& entry, tagZOA_DISK_VOLUME* volume) {
    *volume = tagZOA_DISK_VOLUME();
    CopyText(volume->path, sizeof volume->path, entry.mountPoint);
    CopyText(volume->fileSystem, sizeof volume->fileSystem, entry.fsType);
    // A mount can be read-only by its own options or because the whole file system is, so either
    // list is enough.
    volume->readOnly = volHasOption(entry.options, "ro") || volHasOption(entry.superOptions, "ro") ? 1 : 0;
    volume->serialNumber = volEncodeDevice(entry.major, entry.minor);
    std::string server, share;
    if (SplitNetworkSource(entry.fsType, entry.source, &server, &share)) {
        volume->type = ZOA_VOLUME_NETWORK;
        CopyText(volume->remoteName, sizeof volume->remoteName, entry.source);
        CopyText(volume->serverName, sizeof volume->serverName, server);
        // The label is the last part of the share, so "media/tv" shows as "tv".
        size_t last = share.find_last_of("/\\");
        CopyText(volume->label, sizeof volume->label,
                 last == std::string::npos ? share : share.substr(last + 1));
    } else if (volIsNetworkFs(entry.fsType)) {
        // A network type whose source does not split is still a network volume, only without
        // server name and label.
        volume->type = ZOA_VOLUME_NETWORK;
        CopyText(volume->remoteName, sizeof volume->remoteName, entry.source);
    } else if (volOneOf(entry.fsType, {"iso9660", "udf"})) {
        volume->type = ZOA_VOLUME_OPTICAL;
    } else if (volOneOf(entry.fsType, {"tmpfs", "ramfs"})) {
        volume->type = ZOA_VOLUME_RAMDISK;
    } else if (entry.source.rfind("/dev/", 0) == 0 ||
               volOneOf(entry.fsType, {"ext2", "ext3", "ext4", "xfs", "btrfs", "zfs", "f2fs", "jfs",
                                       "reiserfs", "vfat", "msdos", "exfat", "ntfs", "ntfs3", "fuseblk",
                                       "hfsplus", "overlay", "bcachefs", "nilfs2"})) {
        volume->type = ZOA_VOLUME_FIXED;
    }
    CopyText(volume->description, sizeof volume->description, ZOA_GetVolumeTypeName(volume->type));
}

} // namespace norv

// Appends to the list without clearing it. On a 0 result the list may already hold volumes, which
// the caller still has to free.
int ZOA_GetDiskVolumeList(ZOA_List<tagZOA_DISK_VOLUME*>* list) {
    if (!list) return 0;
    std::ifstream in("/proc/self/mountinfo");
    if (!in) return 0;
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<norv::MountEntry> entries = norv::ParseMountInfo(text.str());
    if (entries.empty()) return 0;
    // The last mount on a mount point is the one visible there.
    std::map<std::string, size_t> visible;
    // All mounts take part here, before the filter, so a kernel file system mounted over a disk
    // hides that disk too instead of leaving it listed.
    for (size_t i = 0; i < entries.size(); ++i)
        visible[entries[i].mountPoint] = i;
    const std::map<dev_t, std::string> labels = volReadLabels();
    for (size_t i = 0; i < entries.size(); ++i) {
        const norv::MountEntry& entry = entries[i];
        // The directory test drops bind mounts of single files, which also appear in the mount
        // table.
        if (visible[entry.mountPoint] != i || !norv::IsVolumeMount(entry) ||
            !volIsDirectory(entry.mountPoint))
            continue;
        auto* volume = new (std::nothrow) tagZOA_DISK_VOLUME();
        if (!volume) return 0;
        norv::FillVolumeFromMount(entry, volume);
        volProbe(entry, labels, volume);
        // Until the list has taken the pointer, the record belongs to this function and must be
        // deleted here.
        if (!list->AddItemToTail(volume, volume->path)) {
            delete volume;
            return 0;
        }
    }
    return 1;
}

// Clearing the list alone would leak the records, since it holds plain pointers. Pointers returned
// by FindVolumeOfPath for this list are invalid afterwards.
void ZOA_FreeDiskVolumeList(ZOA_List<tagZOA_DISK_VOLUME*>* list) {
    if (!list) return;
    for (ZOA_ListItem<tagZOA_DISK_VOLUME*>& item : *list)
        delete item.GetData();
    list->Clear();
}

int ZOA_IsDiskRoot(const char* path) {
    if (!path || !*path) return 0;
    const std::string normal = norv::NormalizePathText(path);
    // "/" is answered without the mount table, so it is a root even when the table cannot be read
    // or its file system type is filtered out.
    if (normal == "/") return 1;
    if (normal.empty() || normal[0] != '/') return 0;
    std::ifstream in("/proc/self/mountinfo");
    if (!in) return 0;
    std::ostringstream text;
    text << in.rdbuf();
    for (const norv::MountEntry& entry : norv::ParseMountInfo(text.str()))
        if (entry.mountPoint == normal && norv::IsVolumeMount(entry)) return 1;
    return 0;
}

// Picks the deepest mount that contains the path; the result points into the list and lives only
// as long as it. For "/mnt/usb/a" with "/", "/mnt" and "/mnt/usb" mounted, the lengths 1, 4 and 8
// make "/mnt/usb" win.
const tagZOA_DISK_VOLUME* norv::FindVolumeOfPath(const ZOA_List<tagZOA_DISK_VOLUME*>& volumes,
                                                 std::string_view path) {
    if (path.empty() || path[0] != '/') return nullptr;
    const std::string normal = NormalizePathText(path);
    const tagZOA_DISK_VOLUME* best = nullptr;
    size_t bestLength = 0;
    for (const ZOA_ListItem<tagZOA_DISK_VOLUME*>& item : volumes) {
        const tagZOA_DISK_VOLUME* volume = item.GetData();
        if (!volume) continue;
        const std::string_view mount(volume->path);
        // The slash test keeps "/mnt/usb2" out of "/mnt/usb". "/" is handled apart because in
        // "/home" the character after that one-byte prefix is "h", not a slash.
        const bool inside = mount == "/" || (normal.compare(0, mount.size(), mount) == 0 &&
                                             (normal.size() == mount.size() || normal[mount.size()] == '/'));
        if (inside && (!best || mount.size() >= bestLength)) {
            best = volume;
            bestLength = mount.size();
        }
    }
    return best;
}

int ZOA_GetDiskName(const char* path, char* name, size_t capacity) {
    if (name && capacity > 0) name[0] = '\0';
    if (!path || path[0] != '/' || !name || capacity == 0) return 0;
    ZOA_List<tagZOA_DISK_VOLUME*> volumes;
    // The result is not checked on purpose of the fallback below: with an empty list no volume is
    // found and "/" is given, which contains any absolute path.
    ZOA_GetDiskVolumeList(&volumes);
    const tagZOA_DISK_VOLUME* volume = norv::FindVolumeOfPath(volumes, path);
    // volume points into the list, so its path must be copied before the list is freed.
    const bool ok = norv::CopyText(name, capacity, volume ? volume->path : "/");
    ZOA_FreeDiskVolumeList(&volumes);
    // A name that does not fit is given as an empty text, not a cut one that could name another
    // directory.
    if (!ok) name[0] = '\0';
    return ok ? 1 : 0;
}
