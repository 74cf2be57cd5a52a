// Directory listings over a real temporary tree, the date-text splitter and the stored form.
#include "support/TestSupport.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/files/ZOA_Directory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace norv_dirtest {

// Keeps the list's own order, so the comparisons below check the sorting as well as the names.
std::vector<std::string> DirNames(const tagZOA_DIR_LIST* list) {
    std::vector<std::string> names;
    for (const tagZOA_DIR_ITEM* item = list->first; item; item = item->next)
        names.push_back(item->name);
    return names;
}

// Returning 0 drops the entry. The text is looked for anywhere in the name, so "x.bak.txt" would
// be dropped too.
int SkipBak(const char*, const char* name, uint32_t, void*) {
    return std::strstr(name, ".bak") ? 0 : 1;
}

TEST(Directory, ParseListsNamesInOrderWithFilterHiddenAndCallback) {
    norv::test::TempDir tree;
    // Written out of order on purpose of the sort check: b.txt is made before a.txt but must be
    // listed after it.
    for (const char* file : {"b.txt", "a.txt", "c.bak", ".hidden", "with space.txt"})
        norv::test::WriteFile(tree / file, "x");
    norv::test::MakeDirs(tree / "sub");
    norv::test::MakeDirs(tree / ".git");
    // The link points to a directory but is expected among the files, so a listing must judge the
    // link itself and not its target.
    ASSERT_EQ(symlink("sub", (tree / "link").c_str()), 0);

    ZOA_Directory dir;
    // Starts nonzero so that the check after Parse proves that success clears it.
    uint32_t error = 1;
    // "*.*" has to match names without a dot as well, such as sub and link. Without the hidden
    // flag, .hidden and .git stay out.
    ASSERT_EQ(dir.Parse(tree.path().c_str(), "*.*",
                        ZOA_DIR_PARSE_DIRS | ZOA_DIR_PARSE_FILES | ZOA_DIR_PARSE_INFO, &error),
              1);
    EXPECT_EQ(error, 0u);
    EXPECT_EQ(DirNames(dir.GetDirList()), (std::vector<std::string>{"sub"}));
    EXPECT_EQ(DirNames(dir.GetFileList()),
              (std::vector<std::string>{"a.txt", "b.txt", "c.bak", "link", "with space.txt"}));
    EXPECT_EQ(dir.GetAttributes() & 0x10u, 0x10u);
    EXPECT_GT(dir.GetDate()->modificationTime, 0u);
    EXPECT_EQ(dir.IsDirExists("sub"), 1);
    EXPECT_EQ(dir.IsDirExists("SUB"), 0);
    EXPECT_EQ(dir.IsFileExists("a.txt"), 1);
    tagZOA_DIR_ITEM* item = nullptr;
    ASSERT_EQ(dir.GetFile("b.txt", &item), 1);
    EXPECT_STREQ(item->name, "b.txt");
    // A failed lookup must not write to the output pointer, so callers have to test the result and
    // not the pointer.
    EXPECT_EQ(dir.GetFile("nothing", &item), 0);
    EXPECT_STREQ(item->name, "b.txt"); // untouched

    // The callback stays in force for later Parse calls until it is cleared. Here it removes
    // c.bak, which the filter "*" would let through.
    dir.SetFileMatchCallback(SkipBak, nullptr);
    ASSERT_EQ(dir.Parse(tree.path().c_str(), "*", ZOA_DIR_PARSE_FILES | ZOA_DIR_PARSE_HIDDEN, &error), 1);
    EXPECT_EQ(DirNames(dir.GetFileList()),
              (std::vector<std::string>{".hidden", "a.txt", "b.txt", "link", "with space.txt"}));
    EXPECT_EQ(dir.IsDirExists("sub"), 0); // directories not asked for
    dir.SetFileMatchCallback(nullptr, nullptr);
    ASSERT_EQ(dir.Parse(tree.path().c_str(), "*.txt", ZOA_DIR_PARSE_DIRS | ZOA_DIR_PARSE_FILES, &error), 1);
    EXPECT_EQ(DirNames(dir.GetFileList()), (std::vector<std::string>{"a.txt", "b.txt", "with space.txt"}));

    norv::test::TempDir empty;
    // The same object is used again, so sub from the previous listing must be gone. An empty
    // directory is a success with empty lists, while a missing one fails with the system's error
    // code.
    ASSERT_EQ(dir.Parse(empty.path().c_str(), "", ZOA_DIR_PARSE_DIRS, &error), 1);
    EXPECT_EQ(dir.IsDirExists("sub"), 0);
    EXPECT_EQ(dir.GetDirList()->first, nullptr);
    EXPECT_EQ(dir.Parse((tree / "missing").c_str(), "", ZOA_DIR_PARSE_DIRS, &error), 0);
    EXPECT_EQ(error, uint32_t(ENOENT));
}

TEST(Directory, DateTimeValueTakesATextApartFromItsEnd) {
    // An array and not a pointer to a literal, because each call shortens the text in place.
    char date[] = "20240305";
    // Reads the number from the offset to the end, then cuts the text there, so the parts must be
    // taken from last to first. From "20240305", offset 6 gives 5 and leaves "202403", offset 4
    // gives 3 and leaves "2024", and offset 0 gives 2024 and leaves nothing.
    EXPECT_EQ(ZOA_Directory::GetDateTimeValue(date, 6), 5u);
    EXPECT_STREQ(date, "202403");
    EXPECT_EQ(ZOA_Directory::GetDateTimeValue(date, 4), 3u);
    EXPECT_STREQ(date, "2024");
    EXPECT_EQ(ZOA_Directory::GetDateTimeValue(date, 0), 2024u);
    EXPECT_STREQ(date, "");
    char shortText[] = "12";
    EXPECT_EQ(ZOA_Directory::GetDateTimeValue(shortText, 9), 0u); // past the end: left alone
    EXPECT_STREQ(shortText, "12");
}

TEST(Directory, StoredFormRoundTripsAndEmptiesTheListsFirst) {
    ZOA_Directory dir;
    dir.SetFullPath("/srv/data");
    dir.SetFileFilter("*.jpg");
    dir.SetParseFlags(ZOA_DIR_PARSE_FILES);
    dir.SetAttributes(0x12);
    dir.SetUserName("alice");
    // Three different values, so that fields swapped in storing or loading would show.
    ZOA_FILE_DATE date = {1, 2, 3};
    dir.SetDate(&date);
    // These bytes, 0xA0 to 0xA3, are not ASCII, so the stored form has to carry binary data.
    // Filling the buffer does not set its length; that is a separate call.
    for (uint32_t i = 0; i < 4; ++i)
        dir.GetSignature()[i] = static_cast<unsigned char>(0xA0 + i);
    dir.SetSignatureLength(4);
    ASSERT_EQ(dir.AddDir("photos"), 1);
    ASSERT_EQ(dir.AddFile("a b.jpg"), 1);
    ASSERT_EQ(dir.AddFile("\xc3\xa9t\xc3\xa9.jpg"), 1);

    ZOA_ConfigObj obj("DirectoryObj");
    ASSERT_EQ(dir.Serialize(&obj), 1);
    ZOA_Directory copy;
    // This entry must vanish: the file list is compared whole below, so loading has to clear the
    // lists before it fills them.
    ASSERT_EQ(copy.AddFile("stale"), 1);
    ASSERT_EQ(copy.Deserialize(&obj), 1);
    EXPECT_STREQ(copy.GetFullPath(), "/srv/data");
    EXPECT_STREQ(copy.GetFileFilter(), "*.jpg");
    EXPECT_EQ(copy.GetParseFlags(), ZOA_DIR_PARSE_FILES);
    EXPECT_EQ(copy.GetAttributes(), 0x12u);
    EXPECT_STREQ(copy.GetUserName(), "alice");
    EXPECT_EQ(copy.GetDate()->accessTime, 3u);
    EXPECT_EQ(copy.GetSignatureLength(), 4u);
    EXPECT_EQ(std::memcmp(copy.GetSignature(), dir.GetSignature(), 4), 0);
    EXPECT_EQ(DirNames(copy.GetDirList()), (std::vector<std::string>{"photos"}));
    EXPECT_EQ(DirNames(copy.GetFileList()), (std::vector<std::string>{"a b.jpg", "\xc3\xa9t\xc3\xa9.jpg"}));

    ZOA_ConfigObj bad("DirectoryObj");
    // A signature value that cannot be read back makes the whole load fail.
    bad.AddField("Signature", "abc");
    EXPECT_EQ(copy.Deserialize(&bad), 0);
}

} // namespace norv_dirtest
