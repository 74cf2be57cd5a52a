/*
 * Checks the file list used to keep the newest reports and delete older ones. The usual path is to
 * fill the list with Update, order it with Sort, drop the entries to keep with
 * RemoveFilesFromHead, and delete what remains with DeleteFiles. The order matters, since the head
 * holds the newest files only after a descending sort by time. A fixture surrounds the real
 * reports with lookalikes, and each test then looks both at the list and at the disk.
 */
#include "support/TestSupport.h"
#include "zoa/files/ZOA_FileList.h"
#include "zoa/files/ZOA_FileUtil.h"
#include "zoa/text/ZOA_Time.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using norv::test::FileExists;
using norv::test::ReadFile;
using norv::test::TempDir;
using norv::test::WriteFile;

namespace {

void FileListSetMtime(const std::string& path, int64_t seconds) {
    // Both times get the same value, and AT_SYMLINK_NOFOLLOW stamps a link itself, so the file it
    // points to keeps its own time.
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

std::vector<std::string> FileListNames(ZOA_FileList& list) {
    std::vector<std::string> names;
    for (auto& item : list)
        names.push_back(item.GetData()->GetName());
    return names;
}

// Reports of four ages, named so that name order is not age order, and things that look like
// reports but are not regular files in the directory.
struct FileListFixture {
    TempDir dir;
    TempDir outside;
    FileListFixture() {
        // By age, newest first, the order is a, b, c, d with stamps ending in 400, 300, 200 and
        // 100. They are created as b, d, a, c, so a list left in creation order would fail.
        const std::pair<const char*, int64_t> reports[] = {
            {"b.html", 1700000300}, {"d.html", 1700000100}, {"a.html", 1700000400}, {"c.html", 1700000200}};
        for (const auto& [name, mtime] : reports) {
            WriteFile(dir / name, std::string(name));
            FileListSetMtime(dir / name, mtime);
        }
        WriteFile(dir / "notes.txt", "other");
        WriteFile(dir / ".hidden.html", "hidden");
        norv::test::MakeDirs(dir / "folder.html");
        WriteFile(outside / "precious.html", "outside");
        ::symlink((outside / "precious.html").c_str(), (dir / "link.html").c_str());
        // The link is stamped later than all four reports. If it were listed, it would take the
        // head position and push a real report into the part that is deleted.
        FileListSetMtime(dir / "link.html", 1800000000);
        WriteFile(dir / "sub/deep.html", "deep");
    }
};

} // namespace

TEST(FileList, KeepsTheNewestAndDeletesTheRest) {
    FileListFixture fx;
    ZOA_FileList list;
    ASSERT_TRUE(list.IsValid());
    ASSERT_EQ(list.Update(fx.dir.path().c_str(), "*.html"), 1);
    // Only the four regular files count. The hidden file, the folder, the link and the file in the
    // subdirectory are left out although their names end in .html.
    EXPECT_EQ(list.Count(), 4u);

    ASSERT_EQ(list.Sort(ZOA_FILE_SORT_MODIFICATION_TIME, ZOA_FILE_SORT_DESCENDING), 1);
    EXPECT_EQ(FileListNames(list), (std::vector<std::string>{"a.html", "b.html", "c.html", "d.html"}));
    ZOA_FileInfo* newest = nullptr;
    ASSERT_TRUE(list.GetHeadItem(&newest));
    EXPECT_EQ(newest->GetModificationTime(), ZOA_UnixTimeToAbsTime(1700000400));
    EXPECT_EQ(std::string(newest->GetFullPath()), fx.dir / "a.html");

    // This takes entries off the list and leaves the files on disk. It protects a.html and b.html
    // from the DeleteFiles call that follows.
    ASSERT_EQ(list.RemoveFilesFromHead(2), 1);
    EXPECT_EQ(FileListNames(list), (std::vector<std::string>{"c.html", "d.html"}));
    ASSERT_EQ(list.DeleteFiles(), 1);
    EXPECT_EQ(list.Count(), 0u);

    for (const char* kept : {"a.html", "b.html", "notes.txt", ".hidden.html", "sub/deep.html"})
        EXPECT_TRUE(FileExists(fx.dir / kept)) << kept;
    for (const char* gone : {"c.html", "d.html"})
        EXPECT_FALSE(FileExists(fx.dir / gone)) << gone;
    EXPECT_EQ(ReadFile(fx.outside / "precious.html"), "outside");
    // lstat looks at the link itself, so this proves that the link is still there and not just its
    // target.
    struct stat st;
    EXPECT_EQ(::lstat((fx.dir / "link.html").c_str(), &st), 0);
    EXPECT_EQ(ZOA_IsPathExists((fx.dir / "folder.html").c_str()), 1);
}

TEST(FileList, SortModesAndOrders) {
    TempDir dir;
    WriteFile(dir / "b", "123");
    WriteFile(dir / "a", "12345");
    WriteFile(dir / "c", "1");
    FileListSetMtime(dir / "a", 100);
    FileListSetMtime(dir / "b", 100); // same time as a: name order decides
    FileListSetMtime(dir / "c", 50);
    ZOA_FileList list;
    ASSERT_EQ(list.Update(dir.path().c_str(), "*"), 1);
    struct Case {
        uint32_t mode, order;
        std::vector<std::string> names;
    };
    // Ties stay in ascending name order in both directions. Descending by time therefore gives a,
    // b, c, which is not the reverse of the ascending c, a, b.
    const Case cases[] = {
        {ZOA_FILE_SORT_NAME, ZOA_FILE_SORT_ASCENDING, {"a", "b", "c"}},
        {ZOA_FILE_SORT_NAME, ZOA_FILE_SORT_DESCENDING, {"c", "b", "a"}},
        {ZOA_FILE_SORT_SIZE, ZOA_FILE_SORT_ASCENDING, {"c", "b", "a"}},
        {ZOA_FILE_SORT_SIZE, ZOA_FILE_SORT_DESCENDING, {"a", "b", "c"}},
        {ZOA_FILE_SORT_MODIFICATION_TIME, ZOA_FILE_SORT_ASCENDING, {"c", "a", "b"}},
        {ZOA_FILE_SORT_MODIFICATION_TIME, ZOA_FILE_SORT_DESCENDING, {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(list.Sort(c.mode, c.order), 1);
        EXPECT_EQ(FileListNames(list), c.names) << c.mode << "/" << c.order;
    }
    // An unknown mode or order is refused, and the three entries stay in the list.
    EXPECT_EQ(list.Sort(0, 0), 0);
    EXPECT_EQ(list.Sort(99, 1), 0);
    EXPECT_EQ(list.Sort(ZOA_FILE_SORT_NAME, 7), 0);
    EXPECT_EQ(list.Count(), 3u);
    // Asking for more entries than the list holds is no error: 10 from a list of 3 empties it.
    EXPECT_EQ(list.RemoveFilesFromHead(10), 1);
    EXPECT_EQ(list.Count(), 0u);
}

TEST(FileList, DeleteLeavesAFileReplacedByALink) {
    FileListFixture fx;
    ZOA_FileList list;
    ASSERT_EQ(list.Update(fx.dir.path().c_str(), "*.html"), 1);
    // After the listing, one listed name is made a link to a file elsewhere.
    ASSERT_EQ(::unlink((fx.dir / "a.html").c_str()), 0);
    ASSERT_EQ(::symlink((fx.outside / "precious.html").c_str(), (fx.dir / "a.html").c_str()), 0);

    // One refused entry makes the result 0 but does not stop the run: the other three files go,
    // and only the refused one stays listed, so a caller can see what was not deleted.
    EXPECT_EQ(list.DeleteFiles(), 0);
    EXPECT_EQ(list.Count(), 1u);
    EXPECT_EQ(FileListNames(list), (std::vector<std::string>{"a.html"}));
    EXPECT_EQ(ReadFile(fx.outside / "precious.html"), "outside");
    EXPECT_EQ(ZOA_IsLinkFile((fx.dir / "a.html").c_str()), 1);
    for (const char* gone : {"b.html", "c.html", "d.html"})
        EXPECT_FALSE(FileExists(fx.dir / gone)) << gone;

    ZOA_FileList missing;
    EXPECT_EQ(missing.Update((fx.dir / "nope").c_str(), "*"), 0);
    EXPECT_EQ(missing.GetLastError(), static_cast<uint32_t>(ENOENT));
    // A path that exists but is a file fails with ENOTDIR, distinct from the ENOENT of a missing
    // one.
    EXPECT_EQ(missing.Update((fx.dir / "notes.txt").c_str(), "*"), 0);
    EXPECT_EQ(missing.GetLastError(), static_cast<uint32_t>(ENOTDIR));
}
