// Volumes from a fixture mount table (escapes, network mounts, filtered kernel mounts) and from
// this machine's own.
#include "support/TestSupport.h"
#include "zoa/files/ZOA_DiskVolumes.h"
#include "zoa/text/ZOA_Text.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <map>
#include <string>

namespace norv_voltest {

TEST(DiskVolumes, FixtureMountTableGivesTheVolumesAUserSearches) {
    const std::vector<norv::MountEntry> entries =
        norv::ParseMountInfo(norv::test::ReadFile(norv::test::DataDir() + "/volumes/mountinfo.txt"));
    ASSERT_EQ(entries.size(), 12u); // the garbage line is skipped

    // Keyed by mount path, so a later mount on the same path would replace an earlier one, and the
    // paths come out in byte order: "/media/My Disk" before "/media/cdrom", as 'M' is less than
    // 'c'.
    std::map<std::string, tagZOA_DISK_VOLUME> volumes;
    for (const norv::MountEntry& entry : entries) {
        if (!norv::IsVolumeMount(entry)) continue;
        tagZOA_DISK_VOLUME volume;
        norv::FillVolumeFromMount(entry, &volume);
        volumes[volume.path] = volume;
    }
    // /proc, /sys/fs/cgroup and the squashfs image are not volumes.
    std::vector<std::string> paths;
    for (const auto& [path, volume] : volumes)
        paths.push_back(path);
    // Twelve entries less the three filtered ones leave these nine. The octal escapes in the table
    // are already decoded to a space, a tab and a backslash.
    EXPECT_EQ(paths,
              (std::vector<std::string>{"/", "/media/My Disk\tTwo", "/media/cdrom", "/mnt/back\\slash",
                                        "/mnt/bind", "/mnt/home", "/mnt/office share", "/mnt/old", "/tmp"}));

    // For network mounts the label is the last part of the share: "nas01:/volume1/old" gives
    // server "nas01" and label "old". An IPv6 server loses its brackets. Local volumes leave the
    // remote name, server and label empty.
    const struct {
        const char* path;
        uint32_t type;
        const char* fileSystem;
        int readOnly;
        const char* remote;
        const char* server;
        const char* label;
        const char* description;
    } want[] = {
        {"/", ZOA_VOLUME_FIXED, "ext4", 0, "", "", "", "Local Disk"},
        {"/media/My Disk\tTwo", ZOA_VOLUME_FIXED, "vfat", 0, "", "", "", "Local Disk"},
        {"/media/cdrom", ZOA_VOLUME_OPTICAL, "iso9660", 1, "", "", "", "Optical Disc"},
        {"/mnt/office share", ZOA_VOLUME_NETWORK, "cifs", 1, "//fileserver/Public Docs", "fileserver",
         "Public Docs", "Network Drive"},
        {"/mnt/home", ZOA_VOLUME_NETWORK, "nfs4", 0, "[fd00::5]:/export/home", "fd00::5", "home",
         "Network Drive"},
        {"/mnt/old", ZOA_VOLUME_NETWORK, "nfs", 0, "nas01:/volume1/old", "nas01", "old", "Network Drive"},
        {"/mnt/back\\slash", ZOA_VOLUME_NETWORK, "smb3", 0, "\\\\srv\\share", "srv", "share",
         "Network Drive"},
        {"/tmp", ZOA_VOLUME_RAMDISK, "tmpfs", 0, "", "", "", "RAM Disk"},
    };
    for (const auto& w : want) {
        SCOPED_TRACE(w.path);
        // at() throws for an absent path, where operator[] would quietly add an empty volume.
        const tagZOA_DISK_VOLUME& v = volumes.at(w.path);
        EXPECT_EQ(v.type, w.type);
        EXPECT_STREQ(v.fileSystem, w.fileSystem);
        EXPECT_EQ(v.readOnly, w.readOnly);
        EXPECT_STREQ(v.remoteName, w.remote);
        EXPECT_STREQ(v.serverName, w.server);
        EXPECT_STREQ(v.label, w.label);
        EXPECT_STREQ(v.description, w.description);
        EXPECT_EQ(v.status, ZOA_VOLUME_NOT_READY); // nothing was asked of the file system
    }
    // The kernel's 32-bit device number: 8:17 -> 0x811, 254:0 -> 0xfe00.
    EXPECT_EQ(volumes.at("/media/My Disk\tTwo").serialNumber, 0x811u);
    EXPECT_EQ(volumes.at("/").serialNumber, 0xfe00u);
    // Relies on the bind mount being the last entry of the fixture, so add new lines above it. Its
    // root is "/sub" because only that directory of the file system is mounted.
    const norv::MountEntry& bind = entries.back();
    EXPECT_EQ(bind.root, "/sub");
    EXPECT_EQ(bind.major, 8u);
}

TEST(DiskVolumes, EscapesAndNetworkSources) {
    // Three octal digits after a backslash stand for one byte: 040 is a space, 011 a tab, 012 a
    // newline and 134 a backslash.
    EXPECT_EQ(norv::UnescapeMountField("a\\040b\\011c\\012d\\134e"), "a b\tc\nd\\e");
    EXPECT_EQ(norv::UnescapeMountField("keep\\9\\04"), "keep\\9\\04"); // not three octal digits

    // The file system type decides first: the same kind of source counts as network for cifs but
    // not for ext4. SMB shares come without the leading slash, "share/sub", while NFS exports keep
    // it, "/export". An empty server or a bracketed address without the colon after it is refused.
    const struct {
        const char* fsType;
        const char* source;
        bool network;
        const char* server;
        const char* share;
    } cases[] = {
        {"cifs", "//host/share/sub", true, "host", "share/sub"},
        {"cifs", "//host", true, "host", ""},
        {"cifs", "///host/share", false, "", ""},
        {"smbfs", "\\\\host\\share", true, "host", "share"},
        {"nfs", "server:/export", true, "server", "/export"},
        {"nfs4", "[::1]:/e", true, "::1", "/e"},
        {"nfs4", "[::1]/e", false, "", ""},
        {"nfs", ":/export", false, "", ""},
        {"ext4", "//host/share", false, "", ""},
    };
    for (const auto& c : cases) {
        std::string server, share;
        EXPECT_EQ(norv::SplitNetworkSource(c.fsType, c.source, &server, &share), c.network) << c.source;
        // For refused sources only the result is checked; nothing is promised here about the two
        // output strings.
        if (!c.network) continue;
        EXPECT_EQ(server, c.server) << c.source;
        EXPECT_EQ(share, c.share) << c.source;
    }
}

TEST(DiskVolumes, ThisMachineListsItsRootWithFigures) {
    ZOA_List<tagZOA_DISK_VOLUME*> list;
    ASSERT_EQ(ZOA_GetDiskVolumeList(&list), 1);
    ASSERT_GT(list.Count(), 0u);
    tagZOA_DISK_VOLUME* root = nullptr;
    for (ZOA_ListItem<tagZOA_DISK_VOLUME*>& item : list) {
        const tagZOA_DISK_VOLUME* v = item.GetData();
        EXPECT_STREQ(item.GetName(), v->path);
        struct stat st;
        EXPECT_TRUE(stat(v->path, &st) == 0 && S_ISDIR(st.st_mode)) << v->path;
        // rfind with position 0 tests only the start of the path, and gives 0 exactly when the
        // path begins with "/proc".
        EXPECT_NE(std::string(v->path).rfind("/proc", 0), 0u) << v->path;
        // The space figures are compared only for ready volumes; a mount that does not answer may
        // be listed as well.
        if (v->status == ZOA_VOLUME_READY) {
            EXPECT_LE(v->freeDiskSpace, v->totalDiskSpace) << v->path;
        }
    }
    ASSERT_EQ(list.GetItem("/", &root), 1);
    struct statvfs fs;
    ASSERT_EQ(statvfs("/", &fs), 0);
    EXPECT_EQ(root->status, ZOA_VOLUME_READY);
    // statvfs counts blocks in units of f_frsize, so 1000 blocks of 4096 give 4096000 bytes. The
    // cast makes the product 64 bits wide. Free space is not compared, as it can change between
    // the two queries.
    EXPECT_EQ(root->totalDiskSpace, uint64_t(fs.f_blocks) * fs.f_frsize);
    EXPECT_EQ(root->maxNameLength, fs.f_namemax);
    ZOA_FreeDiskVolumeList(&list);
    EXPECT_EQ(list.Count(), 0u);
}

} // namespace norv_voltest

// A mount matches only at a path boundary, and among the matches the longest wins.
TEST(DiskVolumes, TheVolumeOfAPathIsItsLongestWholeMountPrefix) {
    ZOA_List<tagZOA_DISK_VOLUME*> volumes;
    for (const char* mount : {"/", "/data", "/data2", "/mnt/cifs"}) {
        auto* volume = new tagZOA_DISK_VOLUME();
        norv::CopyText(volume->path, mount);
        // The item is named after its mount path, as in the lists that ZOA_GetDiskVolumeList
        // fills.
        volumes.AddItemToTail(volume, mount);
    }
    // "/data2/x" also begins with "/data", but the next character is no slash, so "/data2" is the
    // answer; "/datax/y" falls back to "/" for the same reason. Dot-dot parts are resolved before
    // matching, so "/data/../mnt/cifs/a" belongs to "/mnt/cifs". Relative and empty paths have no
    // volume, even with "/" in the list.
    const struct {
        const char* path;
        const char* mount; // null: none
    } cases[] = {
        {"/data2/x", "/data2"},  {"/data", "/data"}, {"/data/", "/data"},
        {"/datax/y", "/"},       {"/home", "/"},     {"/data/../mnt/cifs/a", "/mnt/cifs"},
        {"relative/x", nullptr}, {"", nullptr},
    };
    for (const auto& c : cases) {
        const tagZOA_DISK_VOLUME* volume = norv::FindVolumeOfPath(volumes, c.path);
        if (!c.mount) {
            EXPECT_EQ(volume, nullptr) << c.path;
            continue;
        }
        ASSERT_NE(volume, nullptr) << c.path;
        EXPECT_STREQ(volume->path, c.mount) << c.path;
    }
    ZOA_FreeDiskVolumeList(&volumes);
}
