/*
 * Checks what is reported about single files: attributes, sizes, times, link count and owner.
 * Files are made in a temporary directory, given known modes, times or owners through system
 * calls, and read back through the information and owner functions. The birth time test needs no
 * file, since it fills a statx record by hand and converts that. The owner tests compare against
 * the system account database, and go on to lookups that share one cache between threads.
 */
#include "support/TestSupport.h"
#include "zoa/files/ZOA_FileInfo.h"
#include "zoa/files/ZOA_FileOwner.h"
#include "zoa/text/ZOA_Time.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using norv::test::TempDir;
using norv::test::WriteFile;

TEST(FileInfo, AttributeMapping) {
    TempDir dir;
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        uint32_t attributes;
        int linkFile;
    };
    // Each case pairs a name with the step that makes it, because the attributes come from both:
    // the leading dot of ".git" adds the hidden bit to the directory bit. Links expect only the
    // reparse point bit whether or not their target exists, so the link itself is described.
    const std::vector<Case> cases = {
        {"plain.txt", [](const std::string& p) { WriteFile(p, "content"); }, ZOA_FILE_ATTRIBUTE_NORMAL, 0},
        {"readonly.txt",
         [](const std::string& p) {
             WriteFile(p, "content");
             ::chmod(p.c_str(), 0444);
         },
         ZOA_FILE_ATTRIBUTE_READONLY, 0},
        {".hidden", [](const std::string& p) { WriteFile(p, "content"); }, ZOA_FILE_ATTRIBUTE_HIDDEN, 0},
        {"subdir", [](const std::string& p) { norv::test::MakeDirs(p); }, ZOA_FILE_ATTRIBUTE_DIRECTORY, 0},
        {".git", [](const std::string& p) { norv::test::MakeDirs(p); },
         ZOA_FILE_ATTRIBUTE_DIRECTORY | ZOA_FILE_ATTRIBUTE_HIDDEN, 0},
        {"link", [](const std::string& p) { ASSERT_EQ(::symlink("plain.txt", p.c_str()), 0); },
         ZOA_FILE_ATTRIBUTE_REPARSE_POINT, 1},
        {"dangling", [](const std::string& p) { ASSERT_EQ(::symlink("missing", p.c_str()), 0); },
         ZOA_FILE_ATTRIBUTE_REPARSE_POINT, 1},
        {"holes.bin",
         [](const std::string& p) {
             // ftruncate sets the length to 8 MiB without writing a byte, so the file system can
             // leave the whole range as a hole. On one that allocates the blocks instead, the
             // sparse bit could not be expected.
             const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT, 0644);
             ASSERT_GE(fd, 0);
             ASSERT_EQ(::ftruncate(fd, 8 << 20), 0);
             ::close(fd);
         },
         ZOA_FILE_ATTRIBUTE_SPARSE, 0},
        {"empty", [](const std::string& p) { WriteFile(p, ""); }, ZOA_FILE_ATTRIBUTE_NORMAL, 0},
    };
    for (const Case& c : cases) {
        const std::string path = dir / c.name;
        c.make(path);
        ZOA_FILE_INFO info;
        // The nonzero start value shows that success writes 0 to the error, and does not merely
        // leave it alone.
        uint32_t error = 77;
        ASSERT_EQ(ZOA_GetFileInfo(path.c_str(), 0, &info, &error), 1) << c.name;
        EXPECT_EQ(error, 0u);
        EXPECT_EQ(info.attributes, c.attributes) << c.name;
        EXPECT_EQ(info.linkFile, c.linkFile) << c.name;
    }
    // A trailing '/' still names the hidden directory.
    ZOA_FILE_INFO info;
    ASSERT_EQ(ZOA_GetFileInfo((dir / ".git/").c_str(), 0, &info, nullptr), 1);
    EXPECT_TRUE(info.attributes & ZOA_FILE_ATTRIBUTE_HIDDEN);
}

TEST(FileInfo, SizesTimesAndMissingFiles) {
    TempDir dir;
    const std::string path = dir / "f";
    WriteFile(path, "12345");
    // utimensat takes the access time first and the modification time second. The two differ in
    // seconds and in nanoseconds, so swapped fields or a lost fraction would fail the comparisons
    // below.
    const struct timespec times[2] = {{1000000000, 100}, {1600000000, 123456700}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);

    ZOA_FILE_INFO info;
    uint32_t error = 0;
    ASSERT_EQ(ZOA_GetFileInfo(path.c_str(), 0, &info, &error), 1);
    EXPECT_EQ(info.size, 5u);
    EXPECT_EQ(info.date.modificationTime, ZOA_UnixTimeToAbsTime(1600000000, 123456700));
    EXPECT_EQ(info.date.accessTime, ZOA_UnixTimeToAbsTime(1000000000, 100));
    // Birth time where the file system keeps one; never a time from before the file was made.
    if (info.date.creationTime) {
        // Setting the times with utimensat does not change the birth time. The file was made just
        // now, so its birth time must lie after the old modification stamp of 1600000000.
        EXPECT_GT(info.date.creationTime, ZOA_UnixTimeToAbsTime(1600000000));
    }
    EXPECT_EQ(info.hardLinks, 1u);
    // With flags of 0 no owner name is filled in; the owner test passes all bits and gets one.
    EXPECT_STREQ(info.userName, "");

    EXPECT_EQ(ZOA_GetFileInfo((dir / "missing").c_str(), 0xFFFFFFFFu, &info, &error), 0);
    EXPECT_EQ(error, static_cast<uint32_t>(ENOENT));
    EXPECT_EQ(ZOA_GetFileInfo("", 0, &info, &error), 0);
}

TEST(FileInfo, BirthTimeOfZeroIsNoCreationTime) {
    struct Case {
        unsigned mask;
        int64_t seconds;
        uint32_t nanoseconds;
        uint64_t creation;
    };
    // The first case has the birth time bit set but a time of zero, the second a time without the
    // bit. Both must give 0, and only a marked, nonzero time is converted.
    const Case cases[] = {
        {STATX_BASIC_STATS | STATX_BTIME, 0, 0, 0},
        {STATX_BASIC_STATS, 1600000000, 0, 0},
        {STATX_BASIC_STATS | STATX_BTIME, 1600000000, 5, ZOA_UnixTimeToAbsTime(1600000000, 5)}};
    for (const Case& c : cases) {
        struct statx sx {};
        sx.stx_mask = c.mask;
        sx.stx_btime.tv_sec = c.seconds;
        sx.stx_btime.tv_nsec = c.nanoseconds;
        norv::FileStat st;
        norv::FileStatFromStatx(sx, &st);
        EXPECT_EQ(st.creationTime, c.creation) << c.seconds;
    }
}

TEST(FileInfo, OwnerIsTheCurrentUser) {
    const struct passwd* me = ::getpwuid(::geteuid());
    ASSERT_NE(me, nullptr);
    // The name is copied at once because getpwuid returns static storage that a later lookup may
    // overwrite.
    const std::string myName = me->pw_name;

    TempDir dir;
    const std::string path = dir / "mine";
    WriteFile(path, "x");
    char name[ZOA_MAX_NAME] = "junk";
    uint32_t error = 1;
    ASSERT_EQ(ZOA_GetFileUser(path.c_str(), name, sizeof name, &error), 1);
    EXPECT_EQ(name, myName);
    EXPECT_EQ(error, 0u);

    ZOA_FILE_INFO info;
    ASSERT_EQ(ZOA_GetFileInfo(path.c_str(), 0xFFFFFFFFu, &info, &error), 1);
    EXPECT_EQ(info.userName, myName);
    EXPECT_EQ(info.uid, ::geteuid());

    // Lookups from many threads agree with the first one (the cache is shared).
    std::vector<std::thread> threads;
    std::vector<std::string> seen(8);
    // Each thread writes only its own element and the vector is not resized meanwhile, so the
    // results need no lock.
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = norv::UserNameOfUid(::geteuid()); });
    for (auto& t : threads)
        t.join();
    for (const auto& s : seen)
        EXPECT_EQ(s, myName);

    char tiny[2];
    // Two bytes hold one character and the terminator. A one-letter account name fits and gives 1,
    // while a name such as "root" must fail and not be cut.
    EXPECT_EQ(ZOA_GetFileUser(path.c_str(), tiny, sizeof tiny, &error), myName.size() < 2 ? 1 : 0);
    EXPECT_EQ(ZOA_GetFileUser((dir / "missing").c_str(), name, sizeof name, &error), 0);
    EXPECT_EQ(error, static_cast<uint32_t>(ENOENT));
}

TEST(FileInfo, OwnerWithoutAccountHasNoName) {
    constexpr uint32_t kNoAccount = 3999999999u;
    ASSERT_EQ(::getpwuid(kNoAccount), nullptr);
    EXPECT_EQ(norv::UserNameOfUid(kNoAccount), "");
    EXPECT_EQ(norv::UserNameOfUid(kNoAccount), ""); // now from the cache
    // The lookups above work for any user; only the part with a real orphaned file needs chown
    // rights.
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file away needs root";

    TempDir dir;
    const std::string path = dir / "orphan";
    WriteFile(path, "x");
    ASSERT_EQ(::chown(path.c_str(), kNoAccount, kNoAccount), 0);
    char name[ZOA_MAX_NAME];
    uint32_t error = 0;
    EXPECT_EQ(ZOA_GetFileUser(path.c_str(), name, sizeof name, &error), 0);
    // The file exists and could be examined, so the error is the library's own code for a missing
    // account, not an errno value.
    EXPECT_EQ(error, ZOA_ERR_UNKNOWN_OWNER);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(ZOA_GetFileGroup(path.c_str(), name, sizeof name, &error), 0);
}
