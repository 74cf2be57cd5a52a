// The duplicate action processor and its workers on real temporary trees: what each action leaves
// on disk, free copy names, moves across file systems, the checks that skip a file the disk no
// longer shows as the search saw it, fatal errors, cancel, pause, several workers and the texts.
#include "DupActionTestTree.h"
#include "engine/ZOA_DupActionProcW.h"
#include "model/ZOA_DupAction.h"
#include "zoa/core/ZOA_System.h"
#include "zoa/text/ZOA_Format.h"
#include "zoa/threads/ZOA_Event.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace dupproc_test {

using norv::test::AddDiskSet;
using norv::test::DupActionLog;
using norv::test::DupActionResults;
using norv::test::DupActionStat;
using norv::test::FileExists;
using norv::test::MakeDirs;
using norv::test::OtherFileSystemDir;
using norv::test::ReadFile;
using norv::test::RemoveTree;
using norv::test::RunCommand;
using norv::test::RunDupActions;
using norv::test::TempDir;
using norv::test::TreeSnapshot;
using norv::test::WriteFile;

bool DupProcIsLink(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::string DupProcLinkTarget(const std::string& path) {
    char target[ZOA_MAX_PATH] = {};
    return ::readlink(path.c_str(), target, sizeof target - 1) > 0 ? std::string(target) : std::string();
}

TEST(DupActionProc, EachActionOnDisk) {
    const std::string content = "duplicate content\n";
    {
        SCOPED_TRACE("delete");
        TempDir dir;
        WriteFile(dir / "keep/a.txt", content);
        WriteFile(dir / "dup/a.txt", content);
        ZOA_DupReport report(nullptr, nullptr, nullptr);
        AddDiskSet(&report, {dir / "keep/a.txt", dir / "dup/a.txt"}, ZOA_ACTION_DELETE);
        ZOA_DupActionProc proc(nullptr, nullptr);
        EXPECT_EQ(RunDupActions(proc, report), ZOA_STATUS_COMPLETED);
        EXPECT_FALSE(FileExists(dir / "dup/a.txt"));
        EXPECT_EQ(ReadFile(dir / "keep/a.txt"), content);
        EXPECT_EQ(proc.GetFreedSpace(), content.size());
        EXPECT_EQ(proc.GetDoneFiles(), 1u);
    }
    {
        SCOPED_TRACE("shortcut");
        TempDir dir;
        WriteFile(dir / "keep/a.txt", content);
        WriteFile(dir / "dup/a.txt", content);
        ZOA_DupReport report(nullptr, nullptr, nullptr);
        AddDiskSet(&report, {dir / "keep/a.txt", dir / "dup/a.txt"}, ZOA_ACTION_SHORTCUT);
        ZOA_DupActionProc proc(nullptr, nullptr);
        EXPECT_EQ(RunDupActions(proc, report), ZOA_STATUS_COMPLETED);
        EXPECT_TRUE(DupProcIsLink(dir / "dup/a.txt"));
        EXPECT_EQ(DupProcLinkTarget(dir / "dup/a.txt"), dir / "keep/a.txt");
        EXPECT_EQ(ReadFile(dir / "dup/a.txt"), content);
        EXPECT_FALSE(FileExists(dir / "dup/a.txt.norvale"));
    }
    {
        SCOPED_TRACE("hard link");
        TempDir dir;
        WriteFile(dir / "keep/a.txt", content);
        WriteFile(dir / "dup/a.txt", content);
        ZOA_DupReport report(nullptr, nullptr, nullptr);
        AddDiskSet(&report, {dir / "keep/a.txt", dir / "dup/a.txt"}, ZOA_ACTION_HARD_LINK);
        ZOA_DupActionProc proc(nullptr, nullptr);
        EXPECT_EQ(RunDupActions(proc, report), ZOA_STATUS_COMPLETED);
        const ZOA_FILE_INFO original = DupActionStat(dir / "keep/a.txt");
        const ZOA_FILE_INFO linked = DupActionStat(dir / "dup/a.txt");
        EXPECT_EQ(original.inode, linked.inode);
        EXPECT_EQ(original.hardLinks, 2u);
        EXPECT_EQ(ReadFile(dir / "dup/a.txt"), content);
        EXPECT_EQ(TreeSnapshot(dir / "dup").size(), 1u); // no temporary name left
    }
}

TEST(DupActionProc, CompressInPlaceAndBesideAnExistingArchive) {
    TempDir dir;
    const std::string content(200000, 'z');
    WriteFile(dir / "keep/report.doc", content);
    WriteFile(dir / "dup/report.doc", content);
    WriteFile(dir / "dup2/report.doc", content);
    WriteFile(dir / "dup2/report.doc.zip", "not ours");
    ZOA_DupReport report(nullptr, nullptr, nullptr);
    AddDiskSet(&report, {dir / "keep/report.doc", dir / "dup/report.doc", dir / "dup2/report.doc"},
               ZOA_ACTION_COMPRESS);
    ZOA_DupActionProc proc(nullptr, nullptr);
    ASSERT_EQ(RunDupActions(proc, report), ZOA_STATUS_COMPLETED) << proc.GetStatusString();

    for (const std::string& zip : {dir / "dup/report.doc.zip", dir / "dup2/report.doc Copy(1).zip"}) {
        int status = -1;
        RunCommand("unzip -tq '" + zip + "'", &status);
        EXPECT_EQ(status, 0) << zip;
        EXPECT_EQ(RunCommand("unzip -p '" + zip + "'"), content) << zip;
    }
    EXPECT_FALSE(FileExists(dir / "dup/report.doc"));
    EXPECT_FALSE(FileExists(dir / "dup2/report.doc"));
    EXPECT_EQ(ReadFile(dir / "dup2/report.doc.zip"), "not ours");
    EXPECT_EQ(ReadFile(dir / "keep/report.doc"), content);
    EXPECT_EQ(proc.GetDoneFiles(), 2u);

    // Compress and move: the archive goes into the target directory, beside one of the same name.
    WriteFile(dir / "dup3/report.doc", content);
    WriteFile(dir / "archive/report.doc.zip", "not ours either");
    ZOA_DupReport moved(nullptr, nullptr, nullptr);
    AddDiskSet(&moved, {dir / "keep/report.doc", dir / "dup3/report.doc"}, ZOA_ACTION_COMPRESS_MOVE,
               dir / "archive");
    ZOA_DupActionProc mover(nullptr, nullptr);
    ASSERT_EQ(RunDupActions(mover, moved), ZOA_STATUS_COMPLETED) << mover.GetStatusString();
    EXPECT_EQ(RunCommand("unzip -p '" + dir / "archive/report.doc Copy(1).zip" + "'"), content);
    EXPECT_EQ(ReadFile(dir / "archive/report.doc.zip"), "not ours either");
    EXPECT_FALSE(FileExists(dir / "dup3/report.doc"));
}

TEST(DupActionProc, MoveTakesFreeCopyNames) {
    TempDir dir;
    WriteFile(dir / "keep/a.txt", "A");
    WriteFile(dir / "d1/a.txt", "A");
    WriteFile(dir / "d2/a.txt", "A");
    WriteFile(dir / "keep/name", "N");
    WriteFile(dir / "d1/name", "N");
    WriteFile(dir / "target/a.txt", "taken");
    WriteFile(dir / "target/name", "taken");
    ZOA_DupReport report(nullptr, nullptr, nullptr);
    AddDiskSet(&report, {dir / "keep/a.txt", dir / "d1/a.txt", dir / "d2/a.txt"}, ZOA_ACTION_MOVE,
               dir / "target");
    AddDiskSet(&report, {dir / "keep/name", dir / "d1/name"}, ZOA_ACTION_MOVE, dir / "target");
    ZOA_DupActionProc proc(nullptr, nullptr);
    ASSERT_EQ(RunDupActions(proc, report), ZOA_STATUS_COMPLETED) << proc.GetStatusString();
    const std::map<std::string, std::string> expected = {{"a.txt", "taken"},
                                                         {"a Copy(1).txt", "A"},
                                                         {"a Copy(2).txt", "A"},
                                                         {"name", "taken"},
                                                         {"name Copy(1)", "N"}};
    EXPECT_EQ(TreeSnapshot(dir / "target"), expected);
    EXPECT_FALSE(FileExists(dir / "d1/a.txt"));
    EXPECT_FALSE(FileExists(dir / "d2/a.txt"));
    EXPECT_EQ(ReadFile(dir / "keep/a.txt"), "A");
    EXPECT_EQ(proc.GetFreedSpace(), 3u);
}

TEST(DupActionProc, AcrossFileSystems) {
    TempDir dir;
    OtherFileSystemDir other(dir);
    if (other.path().empty()) GTEST_SKIP() << "no second writable file system at /dev/shm";
    std::string content(3 * 0x80000 + 17, '\0');
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 13 + 5);
    WriteFile(dir / "keep/big.bin", content);
    WriteFile(dir / "dup/big.bin", content);
    WriteFile(dir / "keep/small", "s");
    WriteFile(other / "small", "s");
    ZOA_DupReport report(nullptr, nullptr, nullptr);
    AddDiskSet(&report, {dir / "keep/big.bin", dir / "dup/big.bin"}, ZOA_ACTION_MOVE,
               other.path() + "/moved");
    // A hard link cannot cross: the duplicate stays as it is.
    AddDiskSet(&report, {dir / "keep/small", other / "small"}, ZOA_ACTION_HARD_LINK);
    ASSERT_TRUE(norv::test::FileExists(dir / "keep/big.bin"));
    ::mkdir((other.path() + "/moved").c_str(), 0700);

    ZOA_DupActionProc proc(nullptr, nullptr);
    EXPECT_EQ(RunDupActions(proc, report), ZOA_STATUS_COMPLETED_ERRORS);
    EXPECT_EQ(ReadFile(other.path() + "/moved/big.bin"), content);
    EXPECT_FALSE(FileExists(dir / "dup/big.bin"));
    EXPECT_EQ(proc.GetFreedSpace(), content.size());

    EXPECT_EQ(ReadFile(other / "small"), "s");
    EXPECT_FALSE(DupProcIsLink(other / "small"));
    EXPECT_EQ(DupActionStat(other / "small").hardLinks, 1u);
    EXPECT_EQ(TreeSnapshot(other.path()).size(), 3u); // moved/, moved/big.bin, small: no temporary link
    const auto log = DupActionLog(proc);
    ASSERT_EQ(log.count(other / "small"), 1u);
    EXPECT_NE(log.at(other / "small").find("Cannot Create Hard Link"), std::string::npos);
    EXPECT_EQ(proc.GetDoneFiles(), 1u);
    EXPECT_EQ(proc.GetErrorFiles(), 1u);
}

// A worker stopped while it copies a large file to another file system: whenever the stop lands,
// the file is either still at its place or whole at the target, never half here and half there.
TEST(DupActionProc, StopDuringACopyLosesNothing) {
    TempDir dir;
    OtherFileSystemDir other(dir);
    if (other.path().empty()) GTEST_SKIP() << "no second writable file system at /dev/shm";
    std::string content(16 << 20, '\0');
    for (size_t i = 0; i < content.size(); i += 4096)
        content[i] = static_cast<char>(i / 4096);
    WriteFile(dir / "keep/big.bin", content);
    WriteFile(dir / "dup/big.bin", content);
    ZOA_DupReport report(nullptr, nullptr, nullptr);
    AddDiskSet(&report, {dir / "keep/big.bin", dir / "dup/big.bin"}, ZOA_ACTION_MOVE, other.path());
    ZOA_DupActionProc proc(nullptr, nullptr);
    ASSERT_EQ(proc.Init(&report, nullptr, 1), 1);

    // One worker fed by hand, so that its stop comes right after the first block.
    ZOA_FastDataQueue<tagZOA_DUP_ACTION*> queue(4);
    ZOA_Event pause(1, 1), abort(1, 0);
    ZOA_DupActionProcW worker(&proc, &queue, &pause, &abort, proc.GetPathHash(), proc.GetProcessLog());
    ASSERT_TRUE(queue.Push(proc.GetActionList()->head));
    ASSERT_EQ(worker.Start(), 1);
    while (proc.GetFreedSpace() == 0 && proc.GetDoneFiles() + proc.GetErrorFiles() == 0) {
    }
    // On a busy machine the copy may end before the stop comes, and the worker then sleeps on
    // its queue: a stop record wakes it, as the processor gives one to each worker it stops.
    tagZOA_DUP_ACTION stopRecord{};
    ASSERT_TRUE(queue.Push(&stopRecord));
    ASSERT_EQ(worker.Stop(), 1);

    if (proc.GetDoneFiles() == 1) {
        EXPECT_FALSE(FileExists(dir / "dup/big.bin"));
        EXPECT_EQ(ReadFile(other / "big.bin"), content);
        EXPECT_EQ(proc.GetFreedSpace(), content.size());
    } else {
        EXPECT_EQ(ReadFile(dir / "dup/big.bin"), content);
        EXPECT_TRUE(TreeSnapshot(other.path()).empty());
        EXPECT_EQ(proc.GetFreedSpace(), 0u);
        EXPECT_EQ(proc.GetProcessLog()->GetErrorCount(), 0u); // a stop is no error of the file
    }
    EXPECT_EQ(ReadFile(dir / "keep/big.bin"), content);
}

// A worker stopped on its own, with no stop record queued for it, ends while it sleeps on the
// empty queue after its work. A worker that never ends hangs the test here.
TEST(DupActionProc, AnIdleWorkerStopsWithoutAStopRecord) {
    TempDir dir;
    WriteFile(dir / "keep/a", "A");
    WriteFile(dir / "dup/a", "A");
    ZOA_DupReport report(nullptr, nullptr, nullptr);
    AddDiskSet(&report, {dir / "keep/a", dir / "dup/a"}, ZOA_ACTION_DELETE);
    ZOA_DupActionProc proc(nullptr, nullptr);
    ASSERT_EQ(proc.Init(&report, nullptr, 1), 1);

    ZOA_FastDataQueue<tagZOA_DUP_ACTION*> queue(4);
    ZOA_Event pause(1, 1), abort(1, 0);
    ZOA_DupActionProcW worker(&proc, &queue, &pause, &abort, proc.GetPathHash(), proc.GetProcessLog());
    ASSERT_TRUE(queue.Push(proc.GetActionList()->head));
    ASSERT_EQ(worker.Start(), 1);
    for (int i = 0; i < 3000 && worker.GetProcessed() == 0; ++i)
        ZOA_Sleep(10);
    ASSERT_EQ(worker.GetProcessed(), 1u);
    // Time to reach the wait on the empty queue; a stop that comes earlier ends it as well.
    ZOA_Sleep(200);
    ASSERT_EQ(worker.Stop(), 1);
    EXPECT_EQ(worker.GetThreadState(), ZOA_STATUS_IDLE);
    EXPECT_EQ(worker.GetStatus(), ZOA_WORKER_ENDED);
    EXPECT_EQ(proc.GetDoneFiles(), 1u);
    EXPECT_FALSE(FileExists(dir / "dup/a"));
    EXPECT_EQ(ReadFile(dir / "keep/a"), "A");
}

// The copy of a move across file systems and the archive of a compress are made, but the duplicate
// cannot be deleted: both are taken back, the duplicate stays, and nothing counts as freed.
TEST(DupActionProc, ADuplicateThatCannotBeDeletedFreesNothing) {
    TempDir dir;
    OtherFileSystemDir other(dir);
    if (other.path().empty()) GTEST_SKIP() << "no second writable file system at /dev/shm";
    const std::string content(300000, 'm');
    WriteFile(dir / "keep/a.bin", content);
    WriteFile(dir / "locked/a.bin", content);
    WriteFile(dir / "keep/b.doc", content + "b");
    WriteFile(dir / "locked/b.doc", content + "b");
    MakeDirs(dir / "archive");
    ZOA_DupReport report(nullptr, nullptr, nullptr);
    AddDiskSet(&report, {dir / "keep/a.bin", dir / "locked/a.bin"}, ZOA_ACTION_MOVE, other.path());
    AddDiskSet(&report, {dir / "keep/b.doc", dir / "locked/b.doc"}, ZOA_ACTION_COMPRESS_MOVE,
               dir / "archive");
    ASSERT_EQ(::chmod((dir / "locked").c_str(), 0555), 0);
    {
        norv::test::ObeyPermissions obey;
        const int probe = ::open((dir / "locked/probe").c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600);
        if (probe >= 0) {
            ::close(probe);
            GTEST_SKIP() << "this process writes into read-only directories";
        }
        ZOA_DupActionProc proc(nullptr, nullptr);
        EXPECT_EQ(RunDupActions(proc, report), ZOA_STATUS_COMPLETED_ERRORS) << proc.GetStatusString();
        EXPECT_EQ(proc.GetFreedSpace(), 0u);
        EXPECT_EQ(proc.GetDoneFiles(), 0u);
        EXPECT_EQ(proc.GetErrorFiles(), 2u);
        const auto log = DupActionLog(proc);
        for (const std::string& duplicate : {dir / "locked/a.bin", dir / "locked/b.doc"}) {
            ASSERT_EQ(log.count(duplicate), 1u) << duplicate;
            EXPECT_NE(log.at(duplicate).find("Cannot Delete File"), std::string::npos) << log.at(duplicate);
        }
    }
    ::chmod((dir / "locked").c_str(), 0755);
    EXPECT_EQ(ReadFile(dir / "locked/a.bin"), content);
    EXPECT_EQ(ReadFile(dir / "locked/b.doc"), content + "b");
    EXPECT_TRUE(TreeSnapshot(other.path()).empty());
    EXPECT_TRUE(TreeSnapshot(dir / "archive").empty());
}

// Each case changes the disk (or the plan) after the search; the run must change nothing and name
// the reason in the process log.
TEST(DupActionProc, SkipsWhatTheSearchDidNotSee) {
    struct Case {
        const char* name;
        uint32_t action;
        // Changes the tree after the set was recorded; may edit the set.
        void (*change)(const TempDir& dir, ZOA_DupSet* set);
        const char* logged; // text of the entry for the named file
        const char* loggedFile;
    };
    const Case cases[] = {
        {"duplicate edited", ZOA_ACTION_DELETE,
         [](const TempDir& dir, ZOA_DupSet*) {
             WriteFile(dir / "dup/f.txt", "other bytes!");
             const struct timespec times[2] = {{1600000000, 0}, {1600000000, 0}};
             ::utimensat(AT_FDCWD, (dir / "dup/f.txt").c_str(), times, 0);
         },
         "Skipped, Duplicate Changed After The Search", "dup/f.txt"},
        {"duplicate touched", ZOA_ACTION_HARD_LINK,
         [](const TempDir& dir, ZOA_DupSet*) {
             const struct timespec times[2] = {{1600000000, 0}, {1600000000, 0}};
             ::utimensat(AT_FDCWD, (dir / "dup/f.txt").c_str(), times, 0);
         },
         "Skipped, Duplicate Changed After The Search", "dup/f.txt"},
        {"original deleted", ZOA_ACTION_SHORTCUT,
         [](const TempDir& dir, ZOA_DupSet*) { ::unlink((dir / "keep/f.txt").c_str()); },
         "Skipped, Original File Not Found", "dup/f.txt"},
        {"original edited", ZOA_ACTION_DELETE,
         [](const TempDir& dir, ZOA_DupSet*) { WriteFile(dir / "keep/f.txt", "longer than the duplicate"); },
         "Skipped, Original Changed After The Search", "dup/f.txt"},
        {"same inode", ZOA_ACTION_DELETE,
         [](const TempDir& dir, ZOA_DupSet*) {
             ::unlink((dir / "dup/f.txt").c_str());
             ::link((dir / "keep/f.txt").c_str(), (dir / "dup/f.txt").c_str());
         },
         "Skipped, Duplicate And Original Are The Same File", "dup/f.txt"},
        {"duplicate replaced by a link", ZOA_ACTION_MOVE,
         [](const TempDir& dir, ZOA_DupSet*) {
             ::unlink((dir / "dup/f.txt").c_str());
             ::symlink((dir / "keep/f.txt").c_str(), (dir / "dup/f.txt").c_str());
         },
         "Skipped, Duplicate Is Not A Regular File", "dup/f.txt"},
        {"every file marked", ZOA_ACTION_DELETE,
         [](const TempDir&, ZOA_DupSet* set) { set->GetOriginalFile()->SetSelected(1); },
         "Skipped, Every File Of The Set Is Marked", "keep/f.txt"},
        {"no original", ZOA_ACTION_DELETE,
         [](const TempDir&, ZOA_DupSet* set) { set->SetOriginalFile(nullptr); },
         "Skipped, The Set Has No Original", "keep/f.txt"},
        {"unknown action", ZOA_ACTION_DELETE, [](const TempDir&, ZOA_DupSet* set) { set->SetActionType(9); },
         "Invalid Action Type - 9", "dup/f.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteFile(dir / "keep/f.txt", "same bytes");
        WriteFile(dir / "dup/f.txt", "same bytes");
        MakeDirs(dir / "target");
        ZOA_DupReport report(nullptr, nullptr, nullptr);
        ZOA_DupSet* set =
            AddDiskSet(&report, {dir / "keep/f.txt", dir / "dup/f.txt"}, c.action, dir / "target");
        c.change(dir, set);
        report.UpdateSelectedCounters();
        const auto before = TreeSnapshot(dir.path());

        ZOA_DupActionProc proc(nullptr, nullptr);
        const bool started = proc.Init(&report, nullptr, 1);
        if (started) {
            ASSERT_EQ(proc.StartProcess(), 1);
            ASSERT_EQ(proc.Wait(ZOA_INFINITE), ZOA_WAIT_SIGNALED);
            proc.StopProcess(0);
            EXPECT_EQ(proc.GetProcessStatus(), ZOA_STATUS_COMPLETED_ERRORS);
            EXPECT_EQ(proc.GetFreedSpace(), 0u);
        }
        EXPECT_EQ(TreeSnapshot(dir.path()), before);
        const auto log = DupActionLog(proc);
        ASSERT_EQ(log.count(dir / c.loggedFile), 1u);
        EXPECT_EQ(log.at(dir / c.loggedFile), c.logged);
    }
}

TEST(DupActionProc, AFileKeptByOneSetIsNotActedOnByAnother) {
    TempDir dir;
    WriteFile(dir / "x", "same");
    WriteFile(dir / "y", "same");
    WriteFile(dir / "z", "same");
    ZOA_DupReport report(nullptr, nullptr, nullptr);
    AddDiskSet(&report, {dir / "x", dir / "y"}, ZOA_ACTION_DELETE);
    AddDiskSet(&report, {dir / "y", dir / "z"}, ZOA_ACTION_DELETE); // y is kept here
    AddDiskSet(&report, {dir / "z", dir / "x"}, ZOA_ACTION_DELETE); // and x is kept by the first
    ZOA_DupActionProc proc(nullptr, nullptr);
    // Every planned duplicate is somebody's original: nothing is left to do.
    EXPECT_EQ(proc.Init(&report, nullptr, 1), 0);
    const auto log = DupActionLog(proc);
    for (const char* name : {"x", "y", "z"}) {
        EXPECT_TRUE(FileExists(dir / name)) << name;
        ASSERT_EQ(log.count(dir / name), 1u) << name;
        EXPECT_EQ(log.at(dir / name), "Skipped, Duplicate Is The Original Of A Set");
    }
}

TEST(DupActionProc, FatalErrorAbortsTheRun) {
    TempDir dir;
    WriteFile(dir / "keep/a", "A");
    WriteFile(dir / "dup/a", "A");
    WriteFile(dir / "dup/b", "A");
    ZOA_DupReport report(nullptr, nullptr, nullptr);
    AddDiskSet(&report, {dir / "keep/a", dir / "dup/a", dir / "dup/b"}, ZOA_ACTION_COMPRESS_MOVE,
               dir / "missing");
    ZOA_DupActionProc proc(nullptr, nullptr);
    EXPECT_EQ(RunDupActions(proc, report, 2), ZOA_STATUS_ABORTED);
    char descr[ZOA_MAX_NAME];
    ZOA_GetErrorDescr(proc.GetErrorCode(), descr, sizeof descr);
    EXPECT_EQ(std::string(proc.GetStatusString()), std::string(descr) + ", Operation Aborted");
    EXPECT_EQ(proc.GetProgress(), 0u);
    EXPECT_EQ(proc.GetErrorFiles(), 1u); // the run ended after the first file
    EXPECT_EQ(ReadFile(dir / "dup/a"), "A");
    EXPECT_EQ(ReadFile(dir / "dup/b"), "A");
    const auto log = DupActionLog(proc);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log.begin()->second.rfind("Cannot Create ZIP File", 0), 0u);
}

// A processor whose run closes its own gate before it hands out the first action, as a Pause
// right after the start does: what a pause holds no longer depends on how fast the machine is.
class DupProcPausedAtStart : public ZOA_DupActionProc {
public:
    DupProcPausedAtStart() : ZOA_DupActionProc(nullptr, nullptr) {}
    ~DupProcPausedAtStart() override { Unlock("DupProcPausedAtStart"); }
    uint32_t ThreadFunc() override {
        Pause();
        paused.Set();
        return ZOA_DupActionProc::ThreadFunc();
    }
    ZOA_Event paused{1, 0};
};

// Many small deletes over four workers: one action at a time, every file handled once, the
// results and texts as the dialogs read them.
TEST(DupActionProc, WorkersPauseResultsAndTexts) {
    TempDir dir;
    ZOA_DupReport report(nullptr, nullptr, nullptr);
    constexpr int kSets = 150;
    for (int n = 0; n < kSets; ++n) {
        const std::string name = "f" + std::to_string(n);
        WriteFile(dir / ("keep/" + name), "12345");
        WriteFile(dir / ("dup/" + name), "12345");
        AddDiskSet(&report, {dir / ("keep/" + name), dir / ("dup/" + name)}, ZOA_ACTION_DELETE);
    }
    // One that fails: edited after the search.
    WriteFile(dir / "keep/g", "12345");
    WriteFile(dir / "dup/g", "12345");
    AddDiskSet(&report, {dir / "keep/g", dir / "dup/g"}, ZOA_ACTION_DELETE);
    WriteFile(dir / "dup/g", "123456");

    DupProcPausedAtStart proc;
    ASSERT_EQ(proc.Init(&report, nullptr, 4), 1);
    EXPECT_EQ(proc.GetSelectedFiles(), static_cast<uint32_t>(kSets + 1));
    ASSERT_EQ(proc.StartProcess(), 1);
    ASSERT_EQ(proc.paused.Wait(ZOA_INFINITE), ZOA_WAIT_SIGNALED);
    EXPECT_STREQ(proc.GetStatusString(), "Paused, Press 'Continue' To Resume ...");
    EXPECT_EQ(proc.GetProcessStatus(), ZOA_STATUS_RUNNING);
    // Paused: the processor and the workers hold at the gate; at most the one action handed out
    // before the gate was reached ends.
    EXPECT_EQ(proc.Wait(300), ZOA_WAIT_TIMEOUT);
    EXPECT_LE(proc.GetDoneFiles() + proc.GetErrorFiles(), 1u);
    ASSERT_EQ(proc.Continue(), 1);
    EXPECT_STREQ(proc.GetStatusString(), "Operation In Progress, Please Wait ...");
    ASSERT_EQ(proc.Wait(ZOA_INFINITE), ZOA_WAIT_SIGNALED);
    ASSERT_EQ(proc.StopProcess(0), 1);

    EXPECT_EQ(proc.GetProcessStatus(), ZOA_STATUS_COMPLETED_ERRORS);
    EXPECT_STREQ(proc.GetStatusString(), "Operation Completed With Errors");
    EXPECT_EQ(proc.GetMaxInFlight(), 1u);
    EXPECT_EQ(proc.GetTotalFiles(), static_cast<uint32_t>(kSets + 1));
    EXPECT_EQ(proc.GetDoneFiles(), static_cast<uint32_t>(kSets));
    EXPECT_EQ(proc.GetErrorFiles(), 1u);
    EXPECT_EQ(proc.GetFreedSpace(), 5u * kSets);
    EXPECT_EQ(proc.GetProgress(), 100u);
    EXPECT_EQ(TreeSnapshot(dir / "dup"), (std::map<std::string, std::string>{{"g", "123456"}}));
    EXPECT_EQ(TreeSnapshot(dir / "keep").size(), static_cast<size_t>(kSets + 1));

    char size[ZOA_MAX_NAME];
    ZOA_FormatSize(5u * kSets, size, sizeof size);
    const auto results = DupActionResults(proc);
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[0], (std::pair<std::string, std::string>{"Total Files", std::to_string(kSets + 1)}));
    EXPECT_EQ(results[1], (std::pair<std::string, std::string>{"Freed Space", size}));
    EXPECT_EQ(results[2].first, "Process Time");
    EXPECT_EQ(results[3].first, "Performance");
    EXPECT_NE(results[3].second.find(" Files/Sec"), std::string::npos);

    char progress[ZOA_MAX_NAME];
    ASSERT_EQ(proc.BuildProgressString(progress, sizeof progress), 1);
    EXPECT_EQ(std::string(progress), "Freed: " + std::to_string(kSets) + " Files, " + size);

    struct Row {
        const char* label;
        const char* icon;
        std::string value;
    };
    const Row rows[] = {{"Total Files", "file_attr_16px.png", std::to_string(kSets + 1)},
                        {"Freed Space", "hard_disk_16px.png", size},
                        {"Process Time", "time_16px.png", results[2].second},
                        {"Performance", "performance_16px.png", results[3].second},
                        {"Errors", "file_action_16px.png", "1"}};
    char label[ZUM_PROC_STATUS_TEXT], value[ZUM_PROC_STATUS_TEXT];
    for (uint32_t row = 0; row < 5; ++row) {
        ASSERT_EQ(proc.GetStatusInfo(row, label, value), 1);
        EXPECT_STREQ(label, rows[row].label);
        EXPECT_STREQ(value, "0");
        ASSERT_EQ(proc.GetStatusValue(row, value), 1);
        EXPECT_EQ(value, rows[row].value) << row;
        EXPECT_STREQ(proc.GetStatusIcon(row), rows[row].icon);
    }
    EXPECT_EQ(proc.GetStatusInfo(5, label, value), 0);
    EXPECT_STREQ(label, "NA");
    EXPECT_STREQ(proc.GetStatusIcon(5), "ask_16px.png");
    proc.UpdateStatusString();
    EXPECT_EQ(std::string(proc.GetStatusString())
                  .rfind("Total Files: " + std::to_string(kSets + 1) +
                             ", Processed: " + std::to_string(kSets) + ", Perf: ",
                         0),
              0u);
}

TEST(DupActionProc, CancelAndNothingToDo) {
    TempDir dir;
    WriteFile(dir / "keep/a", "A");
    WriteFile(dir / "dup/a", "A");
    {
        ZOA_DupReport report(nullptr, nullptr, nullptr);
        AddDiskSet(&report, {dir / "keep/a", dir / "dup/a"}, ZOA_ACTION_DELETE);
        ZOA_DupActionProc proc(nullptr, nullptr);
        ASSERT_EQ(proc.Init(&report, nullptr, 1), 1);
        ASSERT_EQ(proc.StartProcess(), 1);
        ASSERT_EQ(proc.StopProcess(1), 1);
        EXPECT_EQ(proc.GetProcessStatus(), ZOA_STATUS_CANCELED);
        EXPECT_STREQ(proc.GetStatusString(), "Operation Canceled");
        EXPECT_EQ(DupActionResults(proc).size(), 4u);
        EXPECT_EQ(ReadFile(dir / "keep/a"), "A");
    }
    {
        // Marked files, but no set plans an action.
        norv::ReportCapture capture;
        ZOA_DupReport report(nullptr, nullptr, nullptr);
        AddDiskSet(&report, {dir / "keep/a", dir / "keep/a"}, norv::DupActionNone);
        ZOA_DupActionProc proc(nullptr, nullptr);
        EXPECT_EQ(proc.Init(&report, nullptr, 1), 0);
        EXPECT_TRUE(capture.Contains("No duplicate files actions selected."));
        EXPECT_EQ(proc.GetProcessStatus(), ZOA_STATUS_IDLE);
    }
}

} // namespace dupproc_test

namespace dupproc_test {

using norv::test::PlanDupAction;
using norv::test::SearchedReport;
using norv::test::WaitPastChangeTime;

// The layout of the hostile cases: an original and its duplicate in the searched tree, and a file
// of the same size and time outside it that a hostile user would like the action to reach.
struct HostileTree {
    TempDir dir;
    std::string root = dir / "root";
    std::string original = root + "/keep/f.txt";
    std::string duplicate = root + "/sub/f.txt";
    std::string victim = dir / "elsewhere/f.txt";
    std::string content = "the bytes of every copy\n";

    HostileTree() {
        WriteFile(original, content);
        WriteFile(duplicate, content);
        WriteFile(victim, std::string(content.size(), 'V'));
        MakeDirs(dir / "target");
        PutTimes(victim, StatOf(duplicate));
    }
    static struct stat StatOf(const std::string& path) {
        struct stat st {};
        EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
        return st;
    }
    static void PutTimes(const std::string& path, const struct stat& seen) {
        const struct timespec times[2] = {seen.st_atim, seen.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    }
    // mv dir dir.real; ln -s elsewhere dir
    void SwapForLink(const std::string& directory) const {
        ASSERT_EQ(::rename(directory.c_str(), (directory + ".real").c_str()), 0);
        ASSERT_EQ(::symlink((dir / "elsewhere").c_str(), directory.c_str()), 0);
    }
    // New bytes of the same size in the same file, its modification time put back.
    void Rewrite(const std::string& path) const {
        const struct stat seen = StatOf(path);
        WaitPastChangeTime(path, dir / "tick");
        WriteFile(path, std::string(content.size(), 'X'));
        PutTimes(path, seen);
    }
    // Another file with the same bytes and times in its place.
    void Replace(const std::string& path) const {
        const struct stat seen = StatOf(path);
        WriteFile(path + ".new", content);
        PutTimes(path + ".new", seen);
        ASSERT_EQ(::rename((path + ".new").c_str(), path.c_str()), 0);
    }
    // The bytes of the group still stand in a file of the tree (not through a link).
    bool ContentSurvives() const {
        for (const auto& [name, bytes] : TreeSnapshot(root))
            if (bytes == content) return true;
        return false;
    }
};

// Each hostile change between the search and the action, for every action: nothing changes on
// disk and the process log says why. The first row changes nothing, and the action is done.
TEST(DupActionProc, HostileChangesBetweenSearchAndAction) {
    struct Change {
        const char* name;
        bool searched; // a real search; else a report that knows only sizes and times
        void (*apply)(const HostileTree& tree);
        const char* logged; // null: the action is carried out
    };
    const Change changes[] = {
        {"nothing", true, [](const HostileTree&) {}, nullptr},
        {"directory of the duplicate swapped for a link", false,
         [](const HostileTree& t) { t.SwapForLink(t.root + "/sub"); },
         "Skipped, Duplicate Path Changed After The Search"},
        {"directory of the original swapped for a link", false,
         [](const HostileTree& t) { t.SwapForLink(t.root + "/keep"); },
         "Skipped, Original Path Changed After The Search"},
        {"duplicate rewritten, its time put back", true, [](const HostileTree& t) { t.Rewrite(t.duplicate); },
         "Skipped, Duplicate Changed After The Search"},
        {"original rewritten, its time put back", true, [](const HostileTree& t) { t.Rewrite(t.original); },
         "Skipped, Original Changed After The Search"},
        {"duplicate replaced by another file", true, [](const HostileTree& t) { t.Replace(t.duplicate); },
         "Skipped, Duplicate Changed After The Search"},
        // A report read back from storage knows no inode or change time: the bytes decide.
        {"nothing, in a report without identities", false, [](const HostileTree&) {}, nullptr},
        {"duplicate rewritten in a report without identities", false,
         [](const HostileTree& t) { t.Rewrite(t.duplicate); },
         "Skipped, Duplicate Content Differs From The Original"},
        {"original rewritten in a report without identities", false,
         [](const HostileTree& t) { t.Rewrite(t.original); },
         "Skipped, Duplicate Content Differs From The Original"},
    };
    const uint32_t actions[] = {ZOA_ACTION_DELETE, ZOA_ACTION_SHORTCUT, ZOA_ACTION_HARD_LINK,
                                ZOA_ACTION_MOVE,   ZOA_ACTION_COMPRESS, ZOA_ACTION_COMPRESS_MOVE};
    for (const Change& change : changes)
        for (const uint32_t action : actions) {
            SCOPED_TRACE(change.name);
            SCOPED_TRACE(action);
            HostileTree tree;
            const std::string target = tree.dir / "target";
            std::unique_ptr<SearchedReport> searched;
            ZOA_DupReport handMade(nullptr, nullptr, nullptr);
            ZOA_DupReport* report = &handMade;
            if (change.searched) {
                searched = std::make_unique<SearchedReport>(tree.root);
                report = searched->get();
                ASSERT_EQ(report->GetDupSetCount(), 1u);
                PlanDupAction(report, tree.root + "/keep", action, target);
            } else {
                AddDiskSet(report, {tree.original, tree.duplicate}, action, target);
            }
            change.apply(tree);
            const auto before = TreeSnapshot(tree.dir.path());

            ZOA_DupActionProc proc(nullptr, nullptr);
            const uint32_t status = RunDupActions(proc, *report);
            EXPECT_TRUE(tree.ContentSurvives());
            EXPECT_EQ(ReadFile(tree.victim), std::string(tree.content.size(), 'V'));
            if (change.logged) {
                EXPECT_EQ(status, ZOA_STATUS_COMPLETED_ERRORS);
                EXPECT_EQ(TreeSnapshot(tree.dir.path()), before);
                EXPECT_EQ(DupActionLog(proc)[tree.duplicate], change.logged);
                EXPECT_EQ(proc.GetFreedSpace(), 0u);
                continue;
            }
            EXPECT_EQ(status, ZOA_STATUS_COMPLETED) << proc.GetStatusString();
            EXPECT_EQ(proc.GetDoneFiles(), 1u);
            EXPECT_EQ(ReadFile(tree.original), tree.content);
            const std::string kept = ReadFile(tree.duplicate);
            switch (action) {
            case ZOA_ACTION_SHORTCUT:
                EXPECT_TRUE(DupProcIsLink(tree.duplicate));
                EXPECT_EQ(kept, tree.content);
                break;
            case ZOA_ACTION_HARD_LINK:
                EXPECT_EQ(DupActionStat(tree.duplicate).inode, DupActionStat(tree.original).inode);
                break;
            case ZOA_ACTION_MOVE:
                EXPECT_EQ(ReadFile(target + "/f.txt"), tree.content);
                break;
            case ZOA_ACTION_COMPRESS:
            case ZOA_ACTION_COMPRESS_MOVE: {
                const std::string zip =
                    action == ZOA_ACTION_COMPRESS ? tree.duplicate + ".zip" : target + "/f.txt.zip";
                EXPECT_EQ(RunCommand("unzip -p '" + zip + "'"), tree.content);
                break;
            }
            }
            if (action != ZOA_ACTION_SHORTCUT && action != ZOA_ACTION_HARD_LINK) {
                EXPECT_FALSE(FileExists(tree.duplicate));
            }
        }
}

} // namespace dupproc_test

namespace dupproc_test {

// Names that once ended a whole run: each action either handles them or fails for that file
// alone, and the run goes on with the others.
TEST(DupActionProc, OddNamesFailOnlyForThemselves) {
    const std::string longName(253, 'L'); // fits, but not with ".zip"
    const std::vector<std::string> names = {"plain", "esc\x1bname", "bad\xff\xfename", longName};
    struct Case {
        uint32_t action;
        const char* longFails; // the log text of the long name, or null when it goes through
    };
    const Case cases[] = {{ZOA_ACTION_DELETE, nullptr},
                          {ZOA_ACTION_SHORTCUT, nullptr},
                          {ZOA_ACTION_HARD_LINK, nullptr},
                          {ZOA_ACTION_MOVE, nullptr},
                          {ZOA_ACTION_COMPRESS, "Cannot Create ZIP File"},
                          {ZOA_ACTION_COMPRESS_MOVE, "Cannot Create ZIP File"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        TempDir dir;
        MakeDirs(dir / "target");
        ZOA_DupReport report(nullptr, nullptr, nullptr);
        for (const std::string& name : names) {
            WriteFile(dir / ("keep/" + name), "bytes of " + name);
            WriteFile(dir / ("sub/" + name), "bytes of " + name);
            AddDiskSet(&report, {dir / ("keep/" + name), dir / ("sub/" + name)}, c.action, dir / "target");
        }
        ZOA_DupActionProc proc(nullptr, nullptr);
        const uint32_t status = RunDupActions(proc, report);
        EXPECT_EQ(status, c.longFails ? ZOA_STATUS_COMPLETED_ERRORS : ZOA_STATUS_COMPLETED)
            << proc.GetStatusString();
        EXPECT_EQ(proc.GetDoneFiles(), c.longFails ? 3u : 4u);
        const auto log = DupActionLog(proc);
        EXPECT_EQ(log.size(), c.longFails ? 1u : 0u);
        if (c.longFails) {
            EXPECT_EQ(log.begin()->second.rfind(c.longFails, 0), 0u)
                << log.begin()->first << ": " << log.begin()->second;
            EXPECT_EQ(ReadFile(dir / ("sub/" + longName)), "bytes of " + longName);
        }
        for (const std::string& name : names) {
            EXPECT_EQ(ReadFile(dir / ("keep/" + name)), "bytes of " + name);
            if (c.action != ZOA_ACTION_COMPRESS && c.action != ZOA_ACTION_COMPRESS_MOVE) continue;
            if (name == longName) continue;
            // The entry is named with the file's own bytes.
            const std::string zip = c.action == ZOA_ACTION_COMPRESS ? dir / ("sub/" + name + ".zip")
                                                                    : dir / ("target/" + name + ".zip");
            EXPECT_NE(ReadFile(zip).find(name), std::string::npos) << name;
            EXPECT_FALSE(FileExists(dir / ("sub/" + name)));
        }
    }
}

// A file larger than the process may write fails alone: the run is not aborted, nothing is left
// half-written, and the next file is handled. The worker does not die of SIGXFSZ either.
TEST(DupActionProc, AFileTooLargeToWriteFailsAlone) {
    TempDir dir;
    OtherFileSystemDir other(dir);
    std::string noise(1 << 20, '\0');
    uint32_t x = 2463534242u;
    for (char& c : noise) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x);
    }
    struct Case {
        uint32_t action;
        const char* logged;
    };
    std::vector<Case> cases = {{ZOA_ACTION_COMPRESS, "Cannot Compress File"}};
    if (!other.path().empty()) cases.push_back({ZOA_ACTION_MOVE, "Error Writing File"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        RemoveTree(dir / "sub");
        for (const char* name : {"big", "small"}) {
            const std::string bytes = std::string(name) == "big" ? noise : "small bytes";
            WriteFile(dir / (std::string("keep/") + name), bytes);
            WriteFile(dir / (std::string("sub/") + name), bytes);
        }
        ZOA_DupReport report(nullptr, nullptr, nullptr);
        AddDiskSet(&report, {dir / "keep/big", dir / "sub/big"}, c.action, other.path());
        AddDiskSet(&report, {dir / "keep/small", dir / "sub/small"}, c.action, other.path());

        ZOA_DupActionProc proc(nullptr, nullptr);
        struct rlimit old;
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
        struct rlimit small = old;
        small.rlim_cur = 256 << 10;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        const uint32_t status = RunDupActions(proc, report);
        ::setrlimit(RLIMIT_FSIZE, &old);

        EXPECT_EQ(status, ZOA_STATUS_COMPLETED_ERRORS) << proc.GetStatusString();
        EXPECT_EQ(proc.GetDoneFiles(), 1u);
        const auto log = DupActionLog(proc);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log.begin()->second.rfind(c.logged, 0), 0u) << log.begin()->second;
        char tooLarge[ZOA_MAX_NAME];
        ZOA_GetErrorDescr(EFBIG, tooLarge, sizeof tooLarge);
        EXPECT_NE(log.begin()->second.find(tooLarge), std::string::npos) << log.begin()->second;
        EXPECT_EQ(ReadFile(dir / "sub/big"), noise);
        EXPECT_FALSE(FileExists(dir / "sub/small"));
        if (c.action == ZOA_ACTION_MOVE)
            EXPECT_EQ(TreeSnapshot(other.path()),
                      (std::map<std::string, std::string>{{"small", "small bytes"}}));
        else
            EXPECT_EQ(TreeSnapshot(dir / "sub"),
                      (std::map<std::string, std::string>{{"big", noise},
                                                          {"small.zip", ReadFile(dir / "sub/small.zip")}}));
    }
}

// Freed space is what was freed: an archive counts the bytes it saved, a name whose file keeps
// other names frees nothing. Archives take their source's mode and owner. An original that gains
// hard links during the run is still the original of its next set.
TEST(DupActionProc, FreedSpaceArchiveModesAndOwnChanges) {
    TempDir dir;
    const std::string text(200000, 'z');
    WriteFile(dir / "keep/a.doc", text);
    WriteFile(dir / "sub/a.doc", text);
    ASSERT_EQ(::chmod((dir / "sub/a.doc").c_str(), 0640), 0);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown((dir / "sub/a.doc").c_str(), 4242, 4243), 0);
    }
    WriteFile(dir / "keep/b", "linked twice");
    WriteFile(dir / "sub/b", "linked twice");
    ASSERT_EQ(::link((dir / "sub/b").c_str(), (dir / "other-name").c_str()), 0);
    ZOA_DupReport report(nullptr, nullptr, nullptr);
    AddDiskSet(&report, {dir / "keep/a.doc", dir / "sub/a.doc"}, ZOA_ACTION_COMPRESS);
    AddDiskSet(&report, {dir / "keep/b", dir / "sub/b"}, ZOA_ACTION_DELETE);
    ZOA_DupActionProc proc(nullptr, nullptr);
    ASSERT_EQ(RunDupActions(proc, report), ZOA_STATUS_COMPLETED) << proc.GetStatusString();
    const ZOA_FILE_INFO zip = DupActionStat(dir / "sub/a.doc.zip");
    EXPECT_EQ(proc.GetFreedSpace(), text.size() - zip.size);
    EXPECT_EQ(zip.mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(zip.uid, 4242u);
        EXPECT_EQ(zip.gid, 4243u);
    }
    EXPECT_EQ(ReadFile(dir / "other-name"), "linked twice");

    // Searched: both duplicates become links of the original, whose change time each link moves.
    TempDir tree;
    for (const char* name : {"keep/c", "d1/c", "d2/c"})
        WriteFile(tree / name, "hard linked");
    SearchedReport searched(tree.path());
    PlanDupAction(searched.get(), tree / "keep", ZOA_ACTION_HARD_LINK);
    ZOA_DupActionProc linker(nullptr, nullptr);
    ASSERT_EQ(RunDupActions(linker, *searched.get()), ZOA_STATUS_COMPLETED) << linker.GetStatusString();
    EXPECT_EQ(DupActionStat(tree / "keep/c").hardLinks, 3u);
    EXPECT_EQ(linker.GetFreedSpace(), 2 * std::string("hard linked").size());
}

} // namespace dupproc_test
