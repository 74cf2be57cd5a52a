/*
 * Checks the operations that change the file system: deleting, moving, copying, linking and
 * replacing a file by a link. Each test builds a small tree, runs one operation, and then checks
 * the result, the error code and the files that had to stay untouched. Moves and links between
 * file systems use /dev/shm as the second one and are skipped where it does not serve. The last
 * test holds an entry first and acts on it later, while the names around it are changed in
 * between.
 */
#include "support/TestSupport.h"
#include "zoa/core/ZOA_Types.h"
#include "zoa/files/HeldEntry.h"
#include "zoa/files/ZOA_FileInfo.h"
#include "zoa/files/ZOA_FileUtil.h"
#include "zoa/threads/ZOA_Event.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using norv::test::FileExists;
using norv::test::ReadFile;
using norv::test::TempDir;
using norv::test::WriteFile;

namespace {

bool FileOpsIsLink(const std::string& path) {
    // lstat does not follow the link, so a dangling one is recognised too.
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Every name in a directory, hidden temporary files included.
std::vector<std::string> FileOpsNames(const std::string& path) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(path.c_str())) {
        while (dirent* e = ::readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
        ::closedir(d);
    }
    // readdir gives no fixed order, so the names are sorted to compare with a literal list.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(FileOps, ExistenceTests) {
    TempDir dir;
    WriteFile(dir / "f", "x");
    norv::test::MakeDirs(dir / "d");
    ASSERT_EQ(::symlink("f", (dir / "lf").c_str()), 0);
    ASSERT_EQ(::symlink("d", (dir / "ld").c_str()), 0);
    ASSERT_EQ(::symlink("gone", (dir / "dangling").c_str()), 0);

    struct Case {
        const char* name;
        int file, path, link;
    };
    // The columns differ in how they treat links. The file test accepts any link, even one that is
    // dangling or leads to a directory, while the path test follows the link and wants a
    // directory, so "ld" answers 1 to all three.
    const Case cases[] = {
        {"f", 1, 0, 0},  {"d", 0, 1, 0},        {"lf", 1, 0, 1},
        {"ld", 1, 1, 1}, {"dangling", 1, 0, 1}, {"none", 0, 0, 0},
    };
    for (const Case& c : cases) {
        const std::string p = dir / c.name;
        EXPECT_EQ(ZOA_IsFileExists(p.c_str()), c.file) << c.name;
        EXPECT_EQ(ZOA_IsPathExists(p.c_str()), c.path) << c.name;
        EXPECT_EQ(ZOA_IsLinkFile(p.c_str()), c.link) << c.name;
    }
    EXPECT_EQ(ZOA_IsFileExists(""), 0);
    EXPECT_EQ(ZOA_IsPathExists(nullptr), 0);
}

TEST(FileOps, DeleteRemovesOnlyTheLink) {
    TempDir dir;
    WriteFile(dir / "target", "keep me");
    ASSERT_EQ(::symlink((dir / "target").c_str(), (dir / "link").c_str()), 0);
    uint32_t error = 1;
    ASSERT_EQ(ZOA_DeleteFileEx((dir / "link").c_str(), 0xFFFFFFFFu, &error), 1);
    EXPECT_EQ(error, 0u);
    EXPECT_FALSE(FileOpsIsLink(dir / "link"));
    EXPECT_EQ(ReadFile(dir / "target"), "keep me");

    // A read-only file goes too; a directory does not.
    ASSERT_EQ(::chmod((dir / "target").c_str(), 0444), 0);
    // On Linux, removing a name needs write permission on the directory, not on the file, so mode
    // 0444 is no obstacle.
    EXPECT_EQ(ZOA_DeleteFile((dir / "target").c_str(), &error), 1);
    EXPECT_FALSE(FileExists(dir / "target"));
    norv::test::MakeDirs(dir / "d");
    EXPECT_EQ(ZOA_DeleteFileEx((dir / "d").c_str(), 0, &error), 0);
    EXPECT_EQ(error, static_cast<uint32_t>(EISDIR));
    EXPECT_EQ(ZOA_DeleteFile((dir / "missing").c_str(), &error), 0);
    EXPECT_EQ(error, static_cast<uint32_t>(ENOENT));
}

// Both ways a rename can go: renameat2 with RENAME_NOREPLACE, and link plus unlink where a file
// system lacks it.
TEST(FileOps, MoveNeverOverwrites) {
    for (const bool withoutNoReplace : {false, true}) {
        SCOPED_TRACE(withoutNoReplace ? "link and unlink" : "renameat2");
        // The switch outlives a single call, so it is set at the start of each round and turned
        // off again after the loop for the tests that follow.
        norv::testing::MoveWithoutNoReplace(withoutNoReplace);
        TempDir dir;
        WriteFile(dir / "src", "source");
        WriteFile(dir / "dst", "target");
        uint32_t error = 0;
        EXPECT_EQ(ZOA_MoveFileEx((dir / "src").c_str(), (dir / "dst").c_str(), &error), 0);
        EXPECT_EQ(error, static_cast<uint32_t>(EEXIST));
        EXPECT_EQ(ReadFile(dir / "src"), "source");
        EXPECT_EQ(ReadFile(dir / "dst"), "target");

        // A link in the way is not replaced either, and its target is untouched.
        ASSERT_EQ(::symlink("dst", (dir / "lnk").c_str()), 0);
        // "lnk" leads to the existing "dst". The contents of "dst" are read afterwards to show
        // that the move did not write through the link.
        EXPECT_EQ(ZOA_MoveFileEx((dir / "src").c_str(), (dir / "lnk").c_str(), &error), 0);
        EXPECT_EQ(ReadFile(dir / "dst"), "target");

        ASSERT_EQ(ZOA_MoveFileEx((dir / "src").c_str(), (dir / "moved").c_str(), &error), 1);
        EXPECT_FALSE(FileExists(dir / "src"));
        EXPECT_EQ(ReadFile(dir / "moved"), "source");

        // Moving a link moves the link, not what it points to.
        ASSERT_EQ(ZOA_MoveFileEx((dir / "lnk").c_str(), (dir / "lnk2").c_str(), &error), 1);
        EXPECT_TRUE(FileOpsIsLink(dir / "lnk2"));
        EXPECT_FALSE(FileOpsIsLink(dir / "lnk"));
        EXPECT_EQ(ReadFile(dir / "dst"), "target");
    }
    norv::testing::MoveWithoutNoReplace(false);
}

TEST(FileOps, MoveAcrossFileSystemsCopiesAndRemovesTheSource) {
    TempDir here;
    struct stat a, b;
    ASSERT_EQ(::stat(here.path().c_str(), &a), 0);
    // Differing device numbers are what make a plain rename impossible; on one file system this
    // test would pass without ever copying.
    if (::stat("/dev/shm", &b) != 0 || a.st_dev == b.st_dev || ::access("/dev/shm", W_OK) != 0)
        GTEST_SKIP() << "no second writable file system at /dev/shm";
    char pattern[] = "/dev/shm/norv-move-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string other = pattern;

    const std::string src = here / "big.bin";
    // The 3 MiB follow a pattern that changes from byte to byte, so a block that was lost, swapped
    // or left as zeros would normally show in the comparison.
    std::string content(3 << 20, '\0');
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 7);
    WriteFile(src, content);
    ASSERT_EQ(::chmod(src.c_str(), 0640), 0);
    // The modification time carries 500 nanoseconds, so a copy that kept only whole seconds would
    // be noticed.
    const struct timespec times[2] = {{1500000000, 0}, {1500000001, 500}};
    ASSERT_EQ(::utimensat(AT_FDCWD, src.c_str(), times, 0), 0);

    uint32_t error = 1;
    WriteFile(other + "/taken", "other");
    // The rule against overwriting holds for the copying path as well, and a refused move must
    // leave the source in place.
    EXPECT_EQ(ZOA_MoveFileEx(src.c_str(), (other + "/taken").c_str(), &error), 0);
    EXPECT_EQ(ReadFile(other + "/taken"), "other");
    EXPECT_TRUE(FileExists(src));

    const std::string dst = other + "/big.bin";
    ASSERT_EQ(ZOA_MoveFileEx(src.c_str(), dst.c_str(), &error), 1) << error;
    EXPECT_FALSE(FileExists(src));
    EXPECT_EQ(ReadFile(dst), content);
    struct stat st;
    ASSERT_EQ(::stat(dst.c_str(), &st), 0);
    // The mask keeps the permission bits together with the set-id and sticky bits, and drops the
    // file type.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_mtim.tv_sec, 1500000001);
    EXPECT_EQ(st.st_mtim.tv_nsec, 500);
    norv::test::RemoveTree(other);
}

TEST(FileOps, FailedCopyLeavesNoPartialTarget) {
    TempDir dir;
    const std::string src = dir / "src", dst = dir / "dst";
    WriteFile(src, std::string(1 << 20, 'x'));

    // Writes past 64 KiB fail with EFBIG while the limit holds.
    struct rlimit old;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    // The limit is 65536 bytes and the source has 1048576, so the copy starts well and fails
    // partway.
    small.rlim_cur = 64 << 10;
    // By default SIGXFSZ ends the process. Ignored, it lets the write return EFBIG, which is the
    // error under test.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    uint32_t error = 0;
    // The result is stored and checked only after the limit and the handler are restored, so a
    // failing check cannot leave the process with the small limit.
    const int copied = ZOA_CopyFile(src.c_str(), dst.c_str(), &error);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(copied, 0);
    EXPECT_EQ(error, static_cast<uint32_t>(EFBIG));
    EXPECT_FALSE(FileExists(dst));
    EXPECT_TRUE(FileExists(src));

    // The same call now succeeds, which also shows that the failed attempt left nothing under the
    // target name.
    ASSERT_EQ(ZOA_CopyFile(src.c_str(), dst.c_str(), &error), 1);
    EXPECT_EQ(ReadFile(dst), ReadFile(src));
    EXPECT_EQ(ZOA_CopyFile(src.c_str(), dst.c_str(), &error), 0); // never over an existing file
    EXPECT_EQ(error, static_cast<uint32_t>(EEXIST));
    ASSERT_EQ(::symlink("src", (dir / "lnk").c_str()), 0);
    // A link is refused as a source, so the contents of its target are not copied under the new
    // name.
    EXPECT_EQ(ZOA_CopyFile((dir / "lnk").c_str(), (dir / "fromlink").c_str(), &error), 0);
    EXPECT_FALSE(FileExists(dir / "fromlink"));
}

TEST(FileOps, LinksAndDirectories) {
    TempDir dir;
    WriteFile(dir / "orig", "data");
    uint32_t error = 0;
    ASSERT_EQ(ZOA_CreateHardLink((dir / "orig").c_str(), (dir / "hard").c_str(), &error), 1);
    ZOA_FILE_INFO info;
    ASSERT_EQ(ZOA_GetFileInfo((dir / "hard").c_str(), 0, &info, &error), 1);
    // Both names share one inode, so the count read through "hard" is 2.
    EXPECT_EQ(info.hardLinks, 2u);
    EXPECT_EQ(ZOA_CreateHardLink((dir / "orig").c_str(), (dir / "hard").c_str(), &error), 0);
    EXPECT_EQ(error, static_cast<uint32_t>(EEXIST));

    // The "/./" in the path is cleaned before it is stored: the link must contain the plain path
    // to "orig".
    ASSERT_EQ(ZOA_CreateLink((dir.path() + "/./orig").c_str(), (dir / "soft").c_str(), &error), 1);
    char target[ZOA_MAX_PATH] = {};
    // readlink adds no terminator. The zeroed array and the one byte held back keep the text
    // terminated.
    ASSERT_GT(::readlink((dir / "soft").c_str(), target, sizeof target - 1), 0);
    EXPECT_EQ(std::string(target), dir / "orig");

    const std::string deep = dir / "a/b/c";
    ASSERT_EQ(ZOA_CreateDirectory(deep.c_str(), &error), 1);
    EXPECT_EQ(ZOA_IsPathExists(deep.c_str()), 1);
    // A directory that already exists counts as success, so callers need not test for it first.
    // Below, a regular file in the middle of the path is an error.
    EXPECT_EQ(ZOA_CreateDirectory(deep.c_str(), &error), 1);
    EXPECT_EQ(ZOA_CreateDirectory((dir / "orig/sub").c_str(), &error), 0);
}

namespace {

struct FileOpsStopAfter {
    ZOA_Event* stop;
    uint64_t limit; // the stop event is set once this many bytes were reported
    uint64_t seen;
};

void FileOpsStopProgress(uint64_t bytes, void* data) {
    auto* state = static_cast<FileOpsStopAfter*>(data);
    // The callback receives the bytes of the latest step, not a running total, so they are summed
    // here.
    state->seen += bytes;
    if (state->seen >= state->limit) state->stop->Set();
}

} // namespace

// The stop event ends a copy between blocks: the partial target goes, the source stays; progress
// reports every block once.
TEST(FileOps, CopyAndMoveStopAndProgress) {
    TempDir here;
    // Five blocks of 0x80000 bytes and 3 more make 2621443 bytes. The odd rest makes sure that a
    // short last block is copied and reported too.
    std::string content(5 * 0x80000 + 3, '\0');
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 31 + 1);
    const std::string src = here / "src.bin";
    WriteFile(src, content);

    std::vector<std::string> targets = {here / "copy.bin"};
    struct stat a, b;
    char pattern[] = "/dev/shm/norv-stop-XXXXXX";
    std::string other;
    // The conditions run from left to right, so the directory is made only when /dev/shm is
    // another, writable file system; otherwise "other" stays empty and the move is left out.
    if (::stat(here.path().c_str(), &a) == 0 && ::stat("/dev/shm", &b) == 0 && a.st_dev != b.st_dev &&
        ::access("/dev/shm", W_OK) == 0 && ::mkdtemp(pattern))
        other = pattern;
    // The copy runs first because it leaves the source for the second round; the move at the end
    // of that round takes it away.
    for (int move = 0; move < 2; ++move) {
        if (move && other.empty()) {
            std::printf("no second writable file system at /dev/shm: the stopped move is not tried\n");
            break;
        }
        const std::string dst = move ? other + "/moved.bin" : here / "copy.bin";
        ZOA_Event stop(1, 0);
        // The limit is 524288 bytes, so the event is set from within the progress call as soon as
        // that much is reported, with most of the file still to come.
        FileOpsStopAfter state{&stop, 0x80000, 0};
        ZOA_COPY_CONTROL control{&stop, FileOpsStopProgress, &state, 0, 0};
        uint32_t error = 0;
        const int done = move ? ZOA_MoveFileEx(src.c_str(), dst.c_str(), &error, &control)
                              : ZOA_CopyFile(src.c_str(), dst.c_str(), &error, &control);
        EXPECT_EQ(done, 0) << move;
        EXPECT_EQ(error, ZOA_ERR_CANCELED);
        EXPECT_EQ(control.failedStep, ZOA_FILE_STEP_STOPPED);
        EXPECT_FALSE(FileExists(dst));
        // Nor a temporary file: the copy was never visible in part, under any name.
        EXPECT_EQ(FileOpsNames(move ? other : here.path()),
                  move ? std::vector<std::string>{} : std::vector<std::string>{"src.bin"});
        EXPECT_EQ(ReadFile(src), content);
        // Fewer bytes than the file holds were reported, so the copy really ended early and was
        // not just undone at the end.
        EXPECT_LT(state.seen, content.size());

        // Unstopped, the blocks add up to the file.
        stop.Reset();
        // The event stays set until it is reset, so without the Reset above the second attempt
        // would stop as well. The unreachable limit keeps the callback from setting it again.
        state = {&stop, UINT64_MAX, 0};
        ASSERT_EQ(move ? ZOA_MoveFileEx(src.c_str(), dst.c_str(), &error, &control)
                       : ZOA_CopyFile(src.c_str(), dst.c_str(), &error, &control),
                  1)
            << error;
        EXPECT_EQ(control.failedStep, ZOA_FILE_STEP_NONE);
        EXPECT_EQ(state.seen, content.size());
        // The control's own count agrees with the sum of the progress calls. The same control was
        // used for the stopped attempt, so its count has to start afresh with each call.
        EXPECT_EQ(control.copied, content.size());
        EXPECT_EQ(ReadFile(dst), content);
        EXPECT_EQ(FileExists(src), move == 0);
    }
    if (!other.empty()) norv::test::RemoveTree(other);
}

TEST(FileOps, ReplaceWithLinkNeverLeavesThePathEmpty) {
    TempDir dir;
    WriteFile(dir / "orig", "data");
    uint32_t error = 0, step = 0;
    // A name at the longest the file system takes still gets its link: the temporary name is short.
    for (const std::string& name : {std::string("dup"), std::string(255, 'n')})
        for (uint32_t kind : {ZOA_LINK_SYMBOLIC, ZOA_LINK_HARD}) {
            SCOPED_TRACE(name.size());
            SCOPED_TRACE(kind);
            const std::string dup = dir / name;
            WriteFile(dup, "data");
            ZOA_FILE_INFO seen;
            ASSERT_EQ(ZOA_GetFileInfo(dup.c_str(), 0, &seen, &error), 1);

            // Not the expected file (another inode): nothing changes.
            EXPECT_EQ(ZOA_ReplaceWithLink((dir / "orig").c_str(), dup.c_str(), kind, seen.device,
                                          seen.inode + 1, &error, &step),
                      0);
            EXPECT_EQ(error, ZOA_ERR_FILE_CHANGED);
            EXPECT_EQ(step, ZOA_FILE_STEP_VERIFY);
            EXPECT_FALSE(FileOpsIsLink(dup));
            ZOA_FILE_INFO now;
            ASSERT_EQ(ZOA_GetFileInfo(dup.c_str(), 0, &now, &error), 1);
            EXPECT_EQ(now.inode, seen.inode);
            // The listing includes hidden names, so it would show a temporary link left behind.
            // Both "dup" and the long name of n's sort before "orig".
            EXPECT_EQ(FileOpsNames(dir.path()), (std::vector<std::string>{name, "orig"}));

            ASSERT_EQ(ZOA_ReplaceWithLink((dir / "orig").c_str(), dup.c_str(), kind, seen.device, seen.inode,
                                          &error, &step),
                      1)
                << error;
            // A hard link is a regular file to lstat, so only the symbolic kind is seen as a link
            // here.
            EXPECT_EQ(FileOpsIsLink(dup), kind == ZOA_LINK_SYMBOLIC);
            EXPECT_EQ(ReadFile(dup), "data");
            EXPECT_EQ(FileOpsNames(dir.path()), (std::vector<std::string>{name, "orig"}));
            ::unlink(dup.c_str());
        }
    ZOA_FILE_INFO orig;
    ASSERT_EQ(ZOA_GetFileInfo((dir / "orig").c_str(), 0, &orig, &error), 1);
    // Each "dup" was unlinked at the end of its round. A count of 1 shows that no further hard
    // link to the file survived under another name.
    EXPECT_EQ(orig.hardLinks, 1u);

    // A hard link cannot cross file systems: the file stays where it was.
    struct stat a, b;
    if (::stat(dir.path().c_str(), &a) != 0 || ::stat("/dev/shm", &b) != 0 || a.st_dev == b.st_dev ||
        ::access("/dev/shm", W_OK) != 0)
        GTEST_SKIP() << "no second writable file system at /dev/shm";
    char pattern[] = "/dev/shm/norv-link-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string far = std::string(pattern) + "/dup";
    WriteFile(far, "data");
    EXPECT_EQ(ZOA_ReplaceWithLink((dir / "orig").c_str(), far.c_str(), ZOA_LINK_HARD, 0, 0, &error, &step),
              0);
    // The call gets as far as creating the new link although device and inode are given as 0. That
    // step comes before the old file is touched, which is why "dup" is still whole.
    EXPECT_EQ(step, ZOA_FILE_STEP_CREATE);
    EXPECT_EQ(error, static_cast<uint32_t>(EXDEV));
    EXPECT_EQ(ReadFile(far), "data");
    EXPECT_EQ(FileOpsNames(pattern), std::vector<std::string>{"dup"});
    norv::test::RemoveTree(pattern);
}

// A walk from an anchor follows no link on the way, and what is done to the entry afterwards
// happens where the walk led, whatever is renamed or linked in meanwhile.
TEST(FileOps, HeldEntriesFollowNoLinkOnTheWay) {
    TempDir dir;
    const std::string tree = dir / "tree";
    WriteFile(tree + "/sub/f", "mine");
    WriteFile(dir / "elsewhere/f", "theirs");
    norv::test::MakeDirs(dir / "target");
    ASSERT_EQ(::symlink((dir / "elsewhere").c_str(), (tree + "/link").c_str()), 0);
    ASSERT_EQ(::symlink("f", (tree + "/sub/lf").c_str()), 0);
    ASSERT_EQ(::symlink(tree.c_str(), (dir / "named").c_str()), 0);
    struct Case {
        std::string anchor, path;
        int code;
    };
    // The codes tell the refusals apart: ENOTDIR for a link in the middle of the path, EINVAL for
    // a ".." component even where it would lead back inside, EXDEV for a path not below the
    // anchor, and ENOENT for a missing entry. A doubled slash does no harm.
    const Case cases[] = {
        {tree, tree + "/sub/f", 0},
        {dir / "named", dir / "named/sub//f", 0}, // the anchor itself is the user's: its link counts
        {"/", tree + "/sub/f", 0},
        {tree, tree + "/link/f", ENOTDIR},
        {tree, tree + "/sub/../sub/f", EINVAL},
        {tree, dir / "elsewhere/f", EXDEV},
        {tree + "/", tree + "/sub/gone", ENOENT},
    };
    for (const Case& c : cases) {
        norv::HeldEntry entry;
        EXPECT_EQ(entry.Hold(c.anchor.c_str(), c.path.c_str()), c.code) << c.path;
        EXPECT_EQ(entry.IsHeld(), c.code == 0) << c.path;
    }
    norv::HeldEntry link;
    ASSERT_EQ(link.Hold(tree.c_str(), (tree + "/sub/lf").c_str()), 0);
    EXPECT_TRUE(S_ISLNK(link.Stat().mode)); // the last component is held, not followed

    // The name now leads to another file: nothing is removed.
    norv::HeldEntry held;
    // The hold remembers which file was found. Renaming "g" over "f" puts another inode under the
    // same name, and the removal compares the two before it acts.
    ASSERT_EQ(held.Hold(tree.c_str(), (tree + "/sub/f").c_str()), 0);
    WriteFile(tree + "/sub/g", "other");
    ASSERT_EQ(::rename((tree + "/sub/g").c_str(), (tree + "/sub/f").c_str()), 0);
    EXPECT_EQ(norv::RemoveHeld(held), static_cast<int>(ZOA_ERR_FILE_CHANGED));
    EXPECT_EQ(ReadFile(tree + "/sub/f"), "other");

    // The directory swapped for a link after the walk: the removal and the move happen in the
    // directory that was walked, never in the one the link shows.
    for (const bool move : {false, true}) {
        // The removal has to run before the move: the move leaves a file in "target", which would
        // break the check that nothing is there after a removal.
        SCOPED_TRACE(move);
        WriteFile(tree + "/sub/f", "mine");
        ASSERT_EQ(held.Hold(tree.c_str(), (tree + "/sub/f").c_str()), 0);
        // The held directory lives on under the name "real" while "sub" now leads to "elsewhere".
        // Resolving the path again would reach the wrong "f"; the hold still reaches the right
        // one.
        ASSERT_EQ(::rename((tree + "/sub").c_str(), (tree + "/real").c_str()), 0);
        ASSERT_EQ(::symlink((dir / "elsewhere").c_str(), (tree + "/sub").c_str()), 0);
        norv::HeldEntry target;
        ASSERT_EQ(target.HoldDirectory((dir / "target").c_str()), 0);
        EXPECT_EQ(move ? norv::MoveHeld(held, target, "f", nullptr) : norv::RemoveHeld(held), 0);
        EXPECT_FALSE(FileExists(tree + "/real/f"));
        // This is the file that would be lost if the operation had followed the new link.
        EXPECT_EQ(ReadFile(dir / "elsewhere/f"), "theirs");
        EXPECT_EQ(FileExists(dir / "target/f"), move);
        // The link is removed and the directory gets its name back, so the next round starts from
        // the same tree.
        ASSERT_EQ(::unlink((tree + "/sub").c_str()), 0);
        ASSERT_EQ(::rename((tree + "/real").c_str(), (tree + "/sub").c_str()), 0);
    }
    // The contents show that the moved file came from the walked directory and not from
    // "elsewhere", whose file reads "theirs".
    EXPECT_EQ(ReadFile(dir / "target/f"), "mine");
}
