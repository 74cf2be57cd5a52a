/*
 * Runs the path functions against fixed examples: a row gives the input and the text or result
 * code that must come back, and a loop applies the same assertions to the rows. The functions
 * answer 1 for success and 0 for failure. Several buffers hold other text before the call, so a
 * function that returns without writing can't pass. The disk tests use the machine's real mounts
 * and a temporary directory, so they assert relations between paths and not fixed mount names.
 */
#include "support/TestSupport.h"
#include "zoa/files/ZOA_DiskVolumes.h"
#include "zoa/files/ZOA_PathUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

TEST(FilePath, NormalizeTable) {
    struct Case {
        const char* in;
        const char* out;
    };
    // A ".." removes the component before it. At the root there is nothing to remove, so
    // "/a/../../.." ends as "/", while a relative path keeps what is left over: "a/../../b"
    // becomes "../b". A relative path that cancels out becomes ".", not an empty string. Two
    // leading slashes survive because they introduce a host; three collapse to one. In "//host/.."
    // the host is removed and "//" remains.
    const Case cases[] = {
        {"/", "/"},
        {"/a/b", "/a/b"},
        {"/a//b///c/", "/a/b/c"},
        {"/a/./b/.", "/a/b"},
        {"/a/b/../c", "/a/c"},
        {"/a/../../..", "/"},
        {"/..", "/"},
        {"///a", "/a"},
        {"a/b/..", "a"},
        {"a/..", "."},
        {".", "."},
        {"./", "."},
        {"../a", "../a"},
        {"a/../../b", "../b"},
        {"../..", "../.."},
        {"dir\\name/./x\\y", "dir\\name/x\\y"}, // a backslash is a name byte
        {"/a/..b/c..", "/a/..b/c.."},
        {"//host/share/./dir/", "//host/share/dir"},
        {"//host/..", "//"},
        {"smb://host//share/a/../b", "smb://host/share/b"},
    };
    for (const Case& c : cases) {
        char out[ZOA_MAX_PATH] = "junk";
        EXPECT_EQ(ZOA_NormalizePath(c.in, out, sizeof out, 0), 1) << c.in;
        EXPECT_STREQ(out, c.out) << c.in;
    }
}

TEST(FilePath, NormalizeAbsoluteBoundsAndInPlace) {
    char cwd[ZOA_MAX_PATH];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    char out[ZOA_MAX_PATH];
    // With this flag a relative path is put behind the current directory, which is why the
    // expected text is built from getcwd. An absolute path is just cleaned up.
    ASSERT_EQ(ZOA_NormalizePath("sub/./x", out, sizeof out, ZOA_NORMALIZE_ABSOLUTE), 1);
    EXPECT_EQ(std::string(out), norv::JoinPath(cwd, "sub/x"));
    ASSERT_EQ(ZOA_NormalizePath("/abs//p", out, sizeof out, ZOA_NORMALIZE_ABSOLUTE), 1);
    EXPECT_STREQ(out, "/abs/p");

    // Input and output may be the same buffer; the result here is shorter than the input.
    char same[32] = "/x//y/../z/";
    ASSERT_EQ(ZOA_NormalizePath(same, same, sizeof same, 0), 1);
    EXPECT_STREQ(same, "/x/z");

    // Six bytes hold five characters and the terminator: "/abcdef" needs eight and fails, "/abcd"
    // needs six and just fits.
    char small[6] = "junk";
    EXPECT_EQ(ZOA_NormalizePath("/abcdef", small, sizeof small, 0), 0);
    EXPECT_STREQ(small, ""); // never a shortened path
    EXPECT_EQ(ZOA_NormalizePath("/abcd", small, sizeof small, 0), 1);
    EXPECT_EQ(ZOA_NormalizePath("", out, sizeof out, 0), 0);
    EXPECT_EQ(ZOA_NormalizePath(nullptr, out, sizeof out, 0), 0);
}

TEST(FilePath, SplitTable) {
    struct Case {
        const char* path;
        const char* dir;  // ZOA_GetDirName
        const char* name; // ZOA_GetFileName
        const char* ext;  // ZOA_GetExtension, null for none
        const char* base; // name part of ZOA_SplitFileName, null when the split fails
    };
    // The extension starts after the last dot of the name, unless that dot is the name's first
    // character, so ".bashrc" has none but "..hidden.txt" has "txt". Dots in directories don't
    // count. A trailing dot gives an empty extension, which differs from null. "/a/b/" has an
    // empty name: the directory is still found, but the split fails.
    const Case cases[] = {
        {"/r/a.tar.gz", "/r", "a.tar.gz", "gz", "a.tar"},
        {"/home/u/.bashrc", "/home/u", ".bashrc", nullptr, ".bashrc"},
        {"/x/dir.d/file", "/x/dir.d", "file", nullptr, "file"},
        {"/x/..hidden.txt", "/x", "..hidden.txt", "txt", "..hidden"},
        {"/x/name.", "/x", "name.", "", "name"},
        {"/top", "/", "top", nullptr, "top"},
        {"rel.txt", ".", "rel.txt", "txt", "rel"},
        {"/a//b.c", "/a", "b.c", "c", "b"},
        {"/a/b/", "/a/b", "", nullptr, nullptr},
        {"/a\\b.c\\d", "/", "a\\b.c\\d", "c\\d", "a\\b"},
    };
    for (const Case& c : cases) {
        char dir[ZOA_MAX_PATH];
        ASSERT_EQ(ZOA_GetDirName(c.path, dir, sizeof dir), 1) << c.path;
        EXPECT_STREQ(dir, c.dir) << c.path;
        EXPECT_STREQ(ZOA_GetFileName(c.path), c.name) << c.path;
        const char* ext = ZOA_GetExtension(c.path);
        if (c.ext)
            EXPECT_STREQ(ext, c.ext) << c.path;
        else
            EXPECT_EQ(ext, nullptr) << c.path;

        char sdir[ZOA_MAX_PATH], base[ZOA_MAX_NAME], sext[ZOA_MAX_NAME];
        const int split = ZOA_SplitFileName(c.path, sdir, base, sext);
        ASSERT_EQ(split, c.base ? 1 : 0) << c.path;
        if (!c.base) continue;
        EXPECT_STREQ(sdir, c.dir) << c.path;
        EXPECT_STREQ(base, c.base) << c.path;
        // The split has no way to report null, so "file" and "name." both give an empty extension
        // here; ZOA_GetExtension is the call that tells them apart.
        EXPECT_STREQ(sext, c.ext ? c.ext : "") << c.path;
    }

    // The extension points into the caller's text, so it can be replaced in place.
    char name[] = "/r/report.htm";
    char* ext = ZOA_GetExtension(name);
    ASSERT_NE(ext, nullptr);
    ext[0] = 'X';
    EXPECT_STREQ(name, "/r/report.Xtm");

    // Three bytes can't hold "/abc", which needs five with its terminator; likewise "long" below
    // needs five and gets four.
    char tiny[3];
    EXPECT_EQ(ZOA_GetDirName("/abc/d", tiny, sizeof tiny), 0);
    EXPECT_EQ(ZOA_GetDirName("", tiny, sizeof tiny), 0);
    char base[4];
    EXPECT_EQ(ZOA_SplitFileName("/d/long.txt", nullptr, base, nullptr, 0, sizeof base, 0), 0);
}

TEST(FilePath, JoinAndFileNames) {
    char out[16];
    ASSERT_EQ(ZOA_BuildFullPath("/", "a", out, sizeof out), 1);
    EXPECT_STREQ(out, "/a");
    ASSERT_EQ(ZOA_BuildFullPath("/d/", "a", out, sizeof out), 1);
    EXPECT_STREQ(out, "/d/a");
    ASSERT_EQ(ZOA_BuildFullPath("/d", "a", out, sizeof out), 1);
    EXPECT_STREQ(out, "/d/a");
    // The joined path has 19 characters and needs 20 bytes, more than the 16 in the buffer.
    EXPECT_EQ(ZOA_BuildFullPath("/directory", "name.txt", out, sizeof out), 0);
    // An empty directory adds no slash; otherwise the relative name would turn into "/a".
    EXPECT_EQ(norv::JoinPath("", "a"), "a");

    for (const char* good : {"Profile 1", "weekly-scan_2", "Ünïcode"})
        EXPECT_NE(ZOA_ValidateFileName(good), 0) << good;
    for (const char* bad : {"", "a.b", "a/b", "a\\b", "c:", "*", "what?", "<x>", "\"q\"", "tab\there"})
        EXPECT_EQ(ZOA_ValidateFileName(bad), 0) << bad;

    char name[ZOA_MAX_NAME];
    // Nine characters are replaced by an underscore one for one, so the length stays the same. The
    // dot is kept, so a normalized name need not pass ZOA_ValidateFileName, which refuses "a.b".
    ASSERT_EQ(ZOA_NormalizeFileName("a/b\\c:d*e?f<g>h\"i|j.k", name, sizeof name), 1);
    EXPECT_STREQ(name, "a_b_c_d_e_f_g_h_i_j.k");
    // ".." would mean the parent directory, so its first dot is replaced. An empty name becomes
    // "_" because a file needs some name.
    ASSERT_EQ(ZOA_NormalizeFileName("..", name, sizeof name), 1);
    EXPECT_STREQ(name, "_.");
    ASSERT_EQ(ZOA_NormalizeFileName("", name, sizeof name), 1);
    EXPECT_STREQ(name, "_");
}

TEST(FilePath, NetworkSharesAndTheirServers) {
    const struct {
        const char* path;
        int share;
        const char* server; // null: no server
    } cases[] = {
        {"\\\\srv\\share\\dir", 1, "srv"},
        {"\\\\srv", 1, "srv"},
        {"\\\\", 1, nullptr},
        {"\\\\\\\\srv\\x", 1, "srv"},
        {"//srv/share", 1, "srv"},
        {"//srv", 1, "srv"},
        {"//", 0, nullptr},
        {"///srv/x", 0, nullptr},
        {"smb://srv/share", 1, "srv"},
        {"SMB://Box/share", 1, "Box"},
        {"smb://user@srv:445/share", 1, "srv"},
        {"smb://", 1, nullptr},
        {"/home/a\\\\b", 0, nullptr},
        {"srv\\share", 0, nullptr},
        {"", 0, nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZOA_IsNetworkPath(c.path), c.share) << c.path;
        char server[ZOA_MAX_NAME] = "x";
        EXPECT_EQ(ZOA_GetNetworkServer(c.path, server, sizeof server), c.server ? 1 : 0) << c.path;
        EXPECT_STREQ(server, c.server ? c.server : "") << c.path;
    }
    EXPECT_EQ(ZOA_IsNetworkPath(nullptr), 0);
    char small[4];
    EXPECT_EQ(ZOA_GetNetworkServer("//server/x", small, sizeof small), 0);
    EXPECT_STREQ(small, "");
}

TEST(FilePath, DiskRoots) {
    norv::test::TempDir dir;
    EXPECT_EQ(ZOA_IsDiskRoot("/"), 1);
    EXPECT_EQ(ZOA_IsDiskRoot("/./"), 1);
    EXPECT_EQ(ZOA_IsDiskRoot(dir.path().c_str()), 0);
    EXPECT_EQ(ZOA_IsDiskRoot("/proc"), 0); // mounted, but not a volume
    EXPECT_EQ(ZOA_IsDiskRoot("relative"), 0);
    EXPECT_EQ(ZOA_IsDiskRoot(""), 0);
    EXPECT_EQ(ZOA_IsDiskRoot(nullptr), 0);
}

TEST(FilePath, TopDirectoryNames) {
    // Level 1 is the root, or the server with its share, and a further level adds one component.
    // "/home/user/docs" at level 2 gives "/home"; a level beyond the depth gives the whole path,
    // and level 0 fails. Inner double slashes are copied as they stand.
    const struct {
        const char* path;
        uint32_t levels;
        const char* top; // null: 0
    } cases[] = {
        {"/home/user/docs", 1, "/"},
        {"/home/user/docs", 2, "/home"},
        {"/home/user/docs", 3, "/home/user"},
        {"/home/user/docs", 9, "/home/user/docs"},
        {"/home//user/", 3, "/home//user"},
        {"/", 2, "/"},
        {"//nas/data/photos/2024", 1, "//nas/data"},
        {"//nas/data/photos/2024", 2, "//nas/data/photos"},
        {"\\\\nas\\data\\photos", 2, "\\\\nas\\data\\photos"},
        {"smb://nas/data/x/y", 2, "smb://nas/data/x"},
        {"relative/dir/x", 2, "relative/dir"},
        {"/home", 0, nullptr},
        {"", 2, nullptr},
    };
    for (const auto& c : cases) {
        char top[ZOA_MAX_PATH] = "x";
        EXPECT_EQ(ZOA_GetTopDirName(c.path, c.levels, top, sizeof top), c.top ? 1 : 0)
            << c.path << " " << c.levels;
        EXPECT_STREQ(top, c.top ? c.top : "") << c.path << " " << c.levels;
    }
    char small[4];
    EXPECT_EQ(ZOA_GetTopDirName("/home/user", 2, small, sizeof small), 0);
    EXPECT_STREQ(small, "");
    EXPECT_EQ(ZOA_GetTopDirName(nullptr, 2, small, sizeof small), 0);
}

TEST(FilePath, DiskNameOfAPath) {
    char name[ZOA_MAX_PATH] = "x";
    EXPECT_EQ(ZOA_GetDiskName("/", name, sizeof name), 1);
    EXPECT_STREQ(name, "/");
    norv::test::TempDir dir;
    ASSERT_EQ(ZOA_GetDiskName(dir.path().c_str(), name, sizeof name), 1);
    // The disk's mount point is a whole-component prefix of the path.
    const std::string disk = name;
    // The root is tested apart because the character after "/" in a path is not a slash. For other
    // disks the slash check matters: a disk "/tmp" is a text prefix of "/tmpfoo/x" but doesn't
    // hold it.
    EXPECT_TRUE(disk == "/" ||
                (dir.path().compare(0, disk.size(), disk) == 0 && dir.path()[disk.size()] == '/'))
        << disk;
    EXPECT_EQ(ZOA_GetDiskName("relative", name, sizeof name), 0);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(ZOA_GetDiskName(nullptr, name, sizeof name), 0);
}
