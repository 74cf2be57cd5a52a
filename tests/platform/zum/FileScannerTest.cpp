/*
 * Runs the file scanner and the directory scout over small real trees in temporary directories and
 * compares what they report with what was put on disk. In the scanner tests a pool of tasks is
 * attached first, inputs are added, and only then is the scan started; filled tasks arrive on the
 * pool's output queue and have to go back to its free queue for the scanner to use them again.
 * Several tests hold tasks back on purpose to see how the walk behaves without them. Directory
 * events arrive through a callback beside the tasks, while the scout reports through its own
 * callback and totals.
 */
#include "ScanTestSupport.h"
#include "zoa/files/ZOA_FileInfo.h"
#include "zoa/files/ZOA_FileOwner.h"
#include "zoa/text/ZOA_Time.h"
#include "zum/logs/ZOA_ProcessLog.h"
#include "zum/scan/ZOA_DirScout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using norv::scantest::Scanned;
using norv::scantest::ScanPool;
using norv::test::MakeDirs;
using norv::test::ObeyPermissions;
using norv::test::TempDir;
using norv::test::WriteFile;

namespace {

// A tree with every kind of entry the walk must handle.
struct ScanTree {
    // Must stay declared before root, which is built from it in the constructor's initializer
    // list.
    TempDir tmp;
    std::string root;

    ScanTree() : root(tmp / "tree") {
        WriteFile(root + "/a.txt", "hello");
        WriteFile(root + "/.hidden", "h");
        WriteFile(root + "/empty.dat", "");
        WriteFile(root + "/sub/b.bin", "same inode");
        // Both names share one inode of 10 bytes. The scanner has to report them as two files with
        // the same identity, and the scout counts the bytes twice.
        EXPECT_EQ(::link((root + "/sub/b.bin").c_str(), (root + "/sub/b2.bin").c_str()), 0);
        WriteFile(root + "/sub/deep/c.txt", "deep");
        EXPECT_EQ(::symlink("..", (root + "/sub/up").c_str()), 0); // a loop back to the root
        EXPECT_EQ(::symlink(".", (root + "/self").c_str()), 0);
        EXPECT_EQ(::symlink("l2", (root + "/l1").c_str()), 0); // two links that name each other
        EXPECT_EQ(::symlink("l1", (root + "/l2").c_str()), 0);
        EXPECT_EQ(::symlink("sub", (root + "/dirlink").c_str()), 0);
        // A pipe is neither file, directory nor link, so it must be missing from the results;
        // opening one to read could also block the walk.
        EXPECT_EQ(::mkfifo((root + "/fifo").c_str(), 0644), 0);
        WriteFile(root + "/excluded/x.txt", "x");
        WriteFile(root + "/node_modules/y.txt", "y");
        WriteFile(root + "/locked/z.txt", "z");
        // The mode is cleared last, because z.txt could not be created in the directory
        // afterwards.
        EXPECT_EQ(::chmod((root + "/locked").c_str(), 0), 0);
    }
    // Opens the locked directory again before tmp is destroyed: a destructor's body runs before
    // the destructors of the members.
    ~ScanTree() { ::chmod((root + "/locked").c_str(), 0755); }
};

// Keys the results by path, so the tests do not depend on the order in which the walk found them.
// A path that was reported twice fails the check, and the first record is kept.
std::map<std::string, Scanned> ByPath(const std::vector<Scanned>& found) {
    std::map<std::string, Scanned> out;
    for (const Scanned& s : found)
        EXPECT_TRUE(out.emplace(s.path, s).second) << "reported twice: " << s.path;
    return out;
}

// Collects the directory callbacks. Scan threads may call at the same time, so Record appends
// under the lock, and the tests take the same lock to read the events.
struct DirEvents {
    std::mutex lock;
    std::vector<std::tuple<std::string, uint32_t, uint32_t, uint32_t, bool>>
        events; // path, status, result, error, input

    // Copies the task's values at the moment of the call, so the tests never look at a scan task
    // later. A task without a parent is one of the inputs; every other one was found during the
    // walk.
    static int Record(ZOA_FileScanTask* task, uint32_t status, void* self) {
        auto* events = static_cast<DirEvents*>(self);
        std::lock_guard<std::mutex> guard(events->lock);
        events->events.emplace_back(task->GetPath(), status, task->GetResultCode(), task->GetErrorCode(),
                                    task->GetParentTask() == nullptr);
        return 1;
    }
};

TEST(FileScanner, WalksATreeWithLoopsPipesExclusionsLinksAndAnUnreadableDirectory) {
    ScanTree tree;
    const std::string& root = tree.root;
    // On Linux mode 0 does not keep root out, and the results expected for the locked directory
    // depend on the mode being enforced.
    ObeyPermissions obey;
    ZOA_ProcessLog log(100);
    ZOA_FileScanner scanner(nullptr, &log);
    ScanPool pool;
    pool.Attach(scanner);
    DirEvents events;
    scanner.SetTaskCallback(&DirEvents::Record, &events);
    // With several threads the order of events is not fixed, so apart from the very last event the
    // checks below only count or search.
    scanner.SetDirScanThreads(4);
    scanner.SetUpdateUserNames(1);
    ASSERT_TRUE(scanner.GetExcludeDirs()->AddExcludeDir((root + "/excluded").c_str()));
    ASSERT_TRUE(scanner.GetExcludeDirs()->AddExcludeDir("node_modules"));
    // The input is given with a trailing '/', yet the paths must come back without a doubled one:
    // the checks on a.dir and a.root compare with the plain root.
    ASSERT_TRUE(scanner.AddInput(0, (root + "/").c_str()));
    ASSERT_TRUE(scanner.StartProcess());
    const std::map<std::string, Scanned> found = ByPath(pool.Drain(scanner));

    EXPECT_EQ(scanner.GetProcessStatus(), ZOA_STATUS_COMPLETED);
    EXPECT_FALSE(scanner.IsAborted());
    std::set<std::string> paths;
    // Cuts the root and the '/' after it, so root + "/sub/b.bin" becomes "sub/b.bin".
    for (const auto& [path, s] : found)
        paths.insert(path.substr(root.size() + 1));
    // Eleven names: six files and five links. The pipe and everything in the excluded and locked
    // directories are absent, and nothing appears below a link such as "self/a.txt".
    EXPECT_EQ(paths, (std::set<std::string>{".hidden", "a.txt", "dirlink", "empty.dat", "l1", "l2", "self",
                                            "sub/b.bin", "sub/b2.bin", "sub/deep/c.txt", "sub/up"}));

    // Links are flagged and never followed; the hard-linked pair shows two links and one identity.
    for (const char* link : {"/self", "/l1", "/dirlink", "/sub/up"}) {
        // at() throws if the link was not reported, which fails the test.
        const Scanned& s = found.at(root + link);
        EXPECT_EQ(s.link, 1) << link;
        EXPECT_EQ(s.attributes, ZOA_FILE_ATTRIBUTE_REPARSE_POINT) << link;
    }
    const Scanned& b = found.at(root + "/sub/b.bin");
    const Scanned& b2 = found.at(root + "/sub/b2.bin");
    EXPECT_EQ(b.hardLinks, 2u);
    EXPECT_EQ(b2.hardLinks, 2u);
    EXPECT_EQ(b.device, b2.device);
    EXPECT_EQ(b.inode, b2.inode);
    EXPECT_EQ(b.link, 0);

    // One statx filled everything else.
    const Scanned& a = found.at(root + "/a.txt");
    struct stat st;
    ASSERT_EQ(::stat((root + "/a.txt").c_str(), &st), 0);
    EXPECT_EQ(a.size, 5u);
    EXPECT_EQ(a.dir, root);
    EXPECT_EQ(a.name, "a.txt");
    EXPECT_EQ(a.ext, "txt");
    EXPECT_EQ(a.root, root);
    EXPECT_EQ(a.type, ZOA_TASK_SCAN);
    EXPECT_EQ(a.attributes, ZOA_FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(a.modification, ZOA_TimespecToAbsTime(st.st_mtim));
    EXPECT_EQ(a.device, uint64_t(st.st_dev));
    EXPECT_EQ(a.inode, uint64_t(st.st_ino));
    EXPECT_EQ(a.user, norv::UserNameOfUid(::getuid()));
    EXPECT_EQ(found.at(root + "/.hidden").attributes, ZOA_FILE_ATTRIBUTE_HIDDEN);
    // Each directory with files marks its last one.
    int lasts = 0;
    for (const auto& [path, s] : found)
        lasts += s.last;
    // One mark each for the root, sub and sub/deep. The locked directory gave no files and so has
    // none.
    EXPECT_EQ(lasts, 3);

    // The tree, sub and deep were walked; two exclusions; the locked directory is in the log.
    EXPECT_EQ(scanner.GetTotalDirs(), 3u);
    EXPECT_EQ(scanner.GetExcludedDirs(), 2u);
    EXPECT_EQ(scanner.GetProgress(), 100u);
    ASSERT_EQ(log.GetErrorCount(), 1u);
    ZOA_ProcessOp* op = nullptr;
    ASSERT_TRUE(log.GetOperationList()->GetHeadItem(&op));
    EXPECT_EQ(std::string(op->GetName()), root + "/locked");
    EXPECT_STREQ(op->GetDescription(), "Cannot Read Directory (Permission denied)");

    // The input started and ended once, last of all, complete; the locked directory ended failed.
    std::lock_guard<std::mutex> guard(events.lock);
    int inputStarts = 0;
    for (const auto& [path, status, result, error, input] : events.events)
        if (input && status == 0) ++inputStarts;
    EXPECT_EQ(inputStarts, 1);
    ASSERT_FALSE(events.events.empty());
    // Status 1 is the end of a directory, with result 1 and error 0 for success. The input may end
    // only after all directories below it, even with four threads, so its event has to be the
    // last.
    EXPECT_EQ(events.events.back(), std::make_tuple(root, 1u, 1u, 0u, true));
    // A directory below the input that cannot be read ends with result 0 and EACCES, but the scan
    // as a whole still completes and is not aborted.
    EXPECT_NE(std::find(events.events.begin(), events.events.end(),
                        std::make_tuple(root + "/locked", 1u, 0u, uint32_t(EACCES), false)),
              events.events.end());
}

TEST(FileScanner, AnInputThatCannotBeWalkedAbortsWithItsCode) {
    TempDir tmp;
    ZOA_ProcessLog log(10);
    ZOA_FileScanner scanner(nullptr, &log);
    ScanPool pool;
    pool.Attach(scanner);
    DirEvents events;
    scanner.SetTaskCallback(&DirEvents::Record, &events);
    // "gone" is never created. Unlike an unreadable directory further down, an input that cannot
    // be opened puts the whole scan in error.
    scanner.AddInput(0, (tmp / "gone").c_str());
    ASSERT_TRUE(scanner.StartProcess());
    EXPECT_TRUE(pool.Drain(scanner).empty());
    EXPECT_EQ(scanner.GetProcessStatus(), ZOA_STATUS_ERROR);
    EXPECT_TRUE(scanner.IsAborted());
    EXPECT_EQ(scanner.GetAbortStatusCode(), uint32_t(ENOENT));
    EXPECT_EQ(log.GetErrorCount(), 1u);
    // Stops before the lock is taken: Record needs the same lock, so a thread still reporting
    // could not finish while the test held it. Stopping a scan that has already ended must not add
    // a second event either.
    scanner.StopAll();
    std::lock_guard<std::mutex> guard(events.lock);
    // The failed input has an end event only; no start with status 0 comes before it.
    ASSERT_EQ(events.events.size(), 1u);
    EXPECT_EQ(events.events[0], std::make_tuple(tmp / "gone", 1u, 0u, uint32_t(ENOENT), true));
}

TEST(FileScanner, OverlappingInputsFileInputsAndLinkedInputs) {
    TempDir tmp;
    WriteFile(tmp / "t/one", "1");
    WriteFile(tmp / "t/sub/two", "2");
    WriteFile(tmp / "other/three", "3");
    ASSERT_EQ(::symlink((tmp / "other").c_str(), (tmp / "to-other").c_str()), 0);
    ZOA_ProcessLog log(10);
    ZOA_FileScanner scanner(nullptr, &log);
    ScanPool pool(2); // fewer tasks than files: the scanner waits for the engine
    pool.Attach(scanner);
    scanner.AddInput(0, (tmp / "t").c_str());
    scanner.AddInput(0, (tmp / "t/sub").c_str());    // inside the first: walked once
    scanner.AddInput(0, (tmp / "t//").c_str());      // the same directory again
    scanner.AddInput(1, (tmp / "t/one").c_str());    // a file input, also inside the first input
    scanner.AddInput(1, (tmp / "t/./one").c_str());  // the same file under another spelling
    scanner.AddInput(0, (tmp / "to-other").c_str()); // a link named as an input is followed
    ASSERT_TRUE(scanner.StartProcess());
    // A multiset keeps duplicates, so a file reported twice would show up in the comparison.
    std::multiset<std::string> paths;
    for (const Scanned& s : pool.Drain(scanner))
        paths.insert(s.path);
    EXPECT_EQ(scanner.GetProcessStatus(), ZOA_STATUS_COMPLETED);
    // t/one can be reached through four of the inputs and still comes once. The file behind the
    // link keeps the path as it was given, to-other/three, not other/three.
    EXPECT_EQ(paths, (std::multiset<std::string>{tmp / "t/one", tmp / "t/sub/two", tmp / "to-other/three"}));
    EXPECT_EQ(log.GetErrorCount(), 0u);
}

TEST(FileScanner, StopAllEndsAScanThatWaitsForTasksAndKeepsEveryTask) {
    TempDir tmp;
    for (int i = 0; i < 40; ++i) {
        char name[32];
        // Spreads the 40 files over four directories of ten; i = 5 gives "d1/f5".
        std::snprintf(name, sizeof name, "d%d/f%d", i % 4, i);
        WriteFile(tmp / name, "x");
    }
    ZOA_ProcessLog log(10);
    ZOA_FileScanner scanner(nullptr, &log);
    ScanPool pool(4);
    pool.Attach(scanner);
    DirEvents events;
    scanner.SetTaskCallback(&DirEvents::Record, &events);
    scanner.AddInput(0, tmp.path().c_str());
    ASSERT_TRUE(scanner.StartProcess());
    // Take three tasks and keep them: the scanner fills the fourth and then waits.
    std::vector<ZOA_FileTask*> kept;
    // These tasks are not returned to the free queue, so the pool of four runs dry with most files
    // still unreported. The loop repeats after a time-out, because the scanner may need longer to
    // fill a task.
    while (kept.size() < 3) {
        ZOA_FileTask* task = nullptr;
        if (pool.output.Pop(&task, 1000) == ZOA_WAIT_SIGNALED) kept.push_back(task);
    }
    // StopAll has to wake a scanner that is blocked on the empty free queue; if it did not, this
    // call would hang.
    ASSERT_TRUE(scanner.StopAll());
    EXPECT_EQ(scanner.GetProcessStatus(), ZOA_STATUS_CANCELED);
    // Every task is in exactly one place: kept here, on the output queue or on the free queue. A
    // task that the cancelled scanner did not hand back would make the sum 3.
    EXPECT_EQ(kept.size() + pool.output.Count() + pool.free.Count(), 4u);
    std::lock_guard<std::mutex> guard(events.lock);
    ASSERT_FALSE(events.events.empty());
    EXPECT_EQ(events.events.back(), std::make_tuple(tmp.path(), 1u, 0u, ZOA_ERR_CANCELED, true));
}

TEST(FileScanner, TheWalkGoesOnWhileTheEngineHoldsEveryTask) {
    // The engine may keep every task for a while (slow reads): the walk must not wait for one
    // to come back before it lists the next directory; what it finds waits, up to a bound.
    TempDir tmp;
    constexpr int kDirs = 4, kFiles = 100; // more files a directory than a hand-over takes
    for (int d = 0; d < kDirs; ++d)
        for (int f = 0; f < kFiles; ++f) {
            char name[32];
            std::snprintf(name, sizeof name, "d%d/f%03d", d, f);
            WriteFile(tmp / name, "x");
        }
    ZOA_ProcessLog log(10);
    ZOA_FileScanner scanner(nullptr, &log);
    // With a single directory thread, one wait for a task would stop the whole listing, and no
    // other thread could hide it.
    scanner.SetDirScanThreads(1);
    ScanPool pool(1);
    pool.Attach(scanner);
    scanner.AddInput(0, tmp.path().c_str());
    ASSERT_TRUE(scanner.StartProcess());
    ZOA_FileTask* held = nullptr;
    // Takes the pool's only task, so from here on the scanner has none to fill.
    ASSERT_EQ(pool.output.Pop(&held, 10000), ZOA_WAIT_SIGNALED) << "no task within 10 s";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The input itself counts as a directory, so 4 + 1 = 5 are expected. The deadline turns a walk
    // that is stuck into a failed check below instead of an endless loop.
    while (scanner.GetTotalDirs() < kDirs + 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(scanner.GetTotalDirs(), uint32_t{kDirs + 1}) << "directories listed while the task was held";
    EXPECT_EQ(scanner.GetProcessStatus(), ZOA_STATUS_RUNNING); // its files still wait for tasks
    pool.free.Push(held);
    // The held task was popped outside Drain, so its file is missing there: 399 drained and 1 held
    // make the 400.
    EXPECT_EQ(pool.Drain(scanner).size() + 1, size_t{kDirs * kFiles});
    EXPECT_EQ(scanner.GetProcessStatus(), ZOA_STATUS_COMPLETED);
}

TEST(FileScanner, TheEndOfTheWalkWakesItsConsumerAtOnce) {
    // The engine sleeps on the empty output queue between its looks at the scanner's status; the
    // walk's end must end that sleep, or every search ends a whole poll late.
    for (const bool withFiles : {false, true}) {
        TempDir tmp;
        MakeDirs(tmp / "tree");
        if (withFiles) WriteFile(tmp / "tree/a", "1");
        ZOA_ProcessLog log(10);
        ZOA_FileScanner scanner(nullptr, &log);
        ScanPool pool;
        pool.Attach(scanner);
        scanner.AddInput(0, (tmp / "tree").c_str());
        ASSERT_TRUE(scanner.StartProcess());
        constexpr uint32_t kBoundMs = 20000;
        const auto t0 = std::chrono::steady_clock::now();
        size_t found = 0;
        for (;;) {
            ZOA_FileTask* task = nullptr;
            // Both the wake at the end and a time-out leave the loop here; the elapsed time is
            // what tells them apart.
            if (pool.output.Pop(&task, kBoundMs) != ZOA_WAIT_SIGNALED) break;
            ++found;
            pool.free.Push(task);
        }
        const auto waited = std::chrono::steady_clock::now() - t0;
        // Half the time-out, 10 s, leaves a slow machine plenty of room and is still far from a
        // consumer that slept for the full 20 s.
        EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(waited).count(), kBoundMs / 2)
            << "the consumer slept until its time-out" << (withFiles ? " (one file)" : " (empty tree)");
        // The wake comes just before the status shows the end.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (scanner.GetProcessStatus() == ZOA_STATUS_RUNNING && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(scanner.GetProcessStatus(), ZOA_STATUS_COMPLETED);
        EXPECT_EQ(found, withFiles ? 1u : 0u);
        scanner.StopAll();
    }
}

TEST(FileScanner, SubmitsDirectoriesWhenAsked) {
    TempDir tmp;
    WriteFile(tmp / "a/f", "1");
    ZOA_ProcessLog log(10);
    ZOA_FileScanner scanner(nullptr, &log);
    ScanPool pool;
    pool.Attach(scanner);
    scanner.SetSubmitDirs(1);
    scanner.AddInput(0, tmp.path().c_str());
    ASSERT_TRUE(scanner.StartProcess());
    std::set<std::pair<std::string, uint32_t>> seen;
    for (const Scanned& s : pool.Drain(scanner))
        seen.emplace(s.path, s.type);
    // The input directory is submitted too, not only those found below it, and the type tells
    // directories from files.
    EXPECT_EQ(seen,
              (std::set<std::pair<std::string, uint32_t>>{
                  {tmp.path(), ZOA_TASK_DIR}, {tmp / "a", ZOA_TASK_DIR}, {tmp / "a/f", ZOA_TASK_SCAN}}));
}

struct ScoutSeen {
    std::vector<std::pair<uint32_t, std::string>> entries;
    // A negative value means that the callback accepts every entry.
    int refuseAfter = -1;
    static int Callback(uint32_t isDirectory, const char* path, void* self) {
        auto* seen = static_cast<ScoutSeen*>(self);
        seen->entries.emplace_back(isDirectory, path);
        // The entry is stored before the answer is worked out, so the refused one is recorded as
        // well. With refuseAfter = 2 the first call gives 1 < 2 and goes on, the second 2 < 2 and
        // refuses.
        return seen->refuseAfter < 0 || int(seen->entries.size()) < seen->refuseAfter;
    }
};

TEST(DirScout, CountsAsTheEngineDoesAndCallsBack) {
    ScanTree tree;
    ObeyPermissions obey;
    ZOA_DirScout scout;
    scout.GetExcludeDirs()->AddExcludeDir("node_modules");
    // Given here as a plain name, while the scanner test excludes the same directory by its full
    // path; the counts must agree either way.
    scout.GetExcludeDirs()->AddExcludeDir("excluded");
    ScoutSeen seen;
    scout.SetProcessCallback(&ScoutSeen::Callback, &seen);
    ZOA_List<uint32_t> inputs;
    inputs.AddItemToTail(0u, tree.root.c_str());
    ASSERT_TRUE(scout.Explore(&inputs, nullptr, ZOA_SCOUT_DIRECTORIES | ZOA_SCOUT_FILES));
    // Explore returns while the walk may still be running. ScoutSeen has no lock, so its entries
    // and the totals are read only after this event.
    ASSERT_EQ(scout.GetReadyEvent()->Wait(30000), ZOA_WAIT_SIGNALED);
    EXPECT_EQ(scout.GetProcessStatus(), ZOA_STATUS_COMPLETED);
    EXPECT_EQ(scout.GetTotalDirectories(), 3u);
    EXPECT_EQ(scout.GetTotalFiles(), 11u); // six files and five links
    // The sizes of a.txt, .hidden, empty.dat, b.bin, b2.bin and c.txt, 30 bytes in all. The five
    // links add to the file count but not to the space.
    EXPECT_EQ(scout.GetTotalSpace(), uint64_t(5 + 1 + 0 + 10 + 10 + 4));
    std::set<std::pair<uint32_t, std::string>> got(seen.entries.begin(), seen.entries.end());
    const std::string& r = tree.root;
    // Three directories and six files: the links are counted in the total but are not passed to
    // the callback, hence 9 entries here against 11 files.
    EXPECT_EQ(got, (std::set<std::pair<uint32_t, std::string>>{{1, r},
                                                               {1, r + "/sub"},
                                                               {1, r + "/sub/deep"},
                                                               {0, r + "/a.txt"},
                                                               {0, r + "/.hidden"},
                                                               {0, r + "/empty.dat"},
                                                               {0, r + "/sub/b.bin"},
                                                               {0, r + "/sub/b2.bin"},
                                                               {0, r + "/sub/deep/c.txt"}}));
    uint32_t files = 0;
    ASSERT_TRUE(scout.GetResults()->GetField("TotalFiles", &files));
    EXPECT_EQ(files, 11u);

    // A callback that refuses ends the walk in error.
    seen = ScoutSeen();
    seen.refuseAfter = 2;
    ASSERT_TRUE(scout.Explore(&inputs, nullptr, ZOA_SCOUT_FILES));
    ASSERT_EQ(scout.GetReadyEvent()->Wait(30000), ZOA_WAIT_SIGNALED);
    EXPECT_EQ(scout.GetProcessStatus(), ZOA_STATUS_ERROR);
    // Exactly two entries: after the refusal the callback is not called again.
    EXPECT_EQ(seen.entries.size(), 2u);
}

} // namespace
