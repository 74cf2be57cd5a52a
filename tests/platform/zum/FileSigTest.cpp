#include "ScanTestSupport.h"
#include "zoa/files/ZOA_FileInfo.h"
#include "zoa/threads/ZOA_Event.h"
#include "zum/logs/ZOA_ProcessLog.h"
#include "zum/scan/SignatureCalc.h"
#include "zum/scan/ZOA_FileSig.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <string>
#include <unistd.h>

using norv::scantest::ScanPool;
using norv::test::ObeyPermissions;
using norv::test::TempDir;
using norv::test::WriteFile;

namespace {

// Scans the directory and keeps the tasks, as the engine holds them before asking for signatures.
std::map<std::string, ZOA_FileTask*> FileSigScan(ScanPool& pool, const std::string& dir, size_t files) {
    ZOA_ProcessLog log(10);
    ZOA_FileScanner scanner(nullptr, &log);
    pool.Attach(scanner);
    scanner.AddInput(0, dir.c_str());
    EXPECT_TRUE(scanner.StartProcess());
    std::map<std::string, ZOA_FileTask*> tasks;
    while (tasks.size() < files) {
        ZOA_FileTask* task = nullptr;
        if (pool.output.Pop(&task, 5000) != ZOA_WAIT_SIGNALED) break;
        tasks[task->GetFileName()] = task;
    }
    scanner.StopAll();
    return tasks;
}

TEST(FileSig, SignaturesIntoTheTaskAndFilesChangedSinceTheScanFail) {
    TempDir tmp;
    const std::string hello = "hello";
    WriteFile(tmp / "ok", hello);
    WriteFile(tmp / "shrinks", std::string(5000, 's'));
    WriteFile(tmp / "vanishes", "bye");
    WriteFile(tmp / "locked", "secret");
    WriteFile(tmp / "pipe", "becomes a pipe");
    WriteFile(tmp / "dir", "becomes a directory");
    ASSERT_EQ(::link((tmp / "ok").c_str(), (tmp / "ok-link").c_str()), 0);
    ASSERT_EQ(::unlink((tmp / "ok-link").c_str()), 0);
    ScanPool pool(8);
    std::map<std::string, ZOA_FileTask*> tasks = FileSigScan(pool, tmp.path(), 6);
    ASSERT_EQ(tasks.size(), 6u);

    ZOA_Event stop(1, 0);
    ZOA_FileSig sig(&stop, 1024);

    // The scan's look at the file goes with the task, and the read takes it for the open file.
    ZOA_FileTask* ok = tasks["ok"];
    ASSERT_TRUE(ok->HasScanStat());
    ZOA_FILE_INFO info;
    uint32_t infoError = 0;
    ASSERT_EQ(ZOA_GetFileInfo((tmp / "ok").c_str(), 0, &info, &infoError), 1);
    // The inode change time as the scan saw it: the link and unlink above moved it.
    EXPECT_EQ(ok->GetChangeTime(), info.changeTime);
    EXPECT_NE(ok->GetChangeTime(), 0u);
    ASSERT_EQ(sig.CalcCRCSHA256(ok), 1u);
    EXPECT_EQ(norv::SignatureHex(ok->GetSignature(), ok->GetSigLength()),
              "2cf24dba5fb0a30e26e83b2ac5b9e29e1b161e5c1fa7425e73043362938b9824");
    EXPECT_EQ(ok->GetChangeTime(), info.changeTime);
    EXPECT_EQ(ok->GetInode(), info.inode);
    const uint32_t crc = ok->GetCrc();
    EXPECT_NE(crc, 0u);
    // A task without the scan's look gets the file's facts from the open: stale ones go.
    ok->SetScanStat(false);
    ok->SetHardLinks(7);
    ok->SetChangeTime(5);
    ASSERT_EQ(sig.CalcCRC(ok), 1u);
    EXPECT_EQ(ok->GetCrc(), crc);
    EXPECT_EQ(ok->GetHardLinks(), 1u);
    EXPECT_EQ(ok->GetChangeTime(), info.changeTime);
    ASSERT_EQ(sig.CalcMD5(ok), 1u);
    EXPECT_EQ(norv::SignatureHex(ok->GetSignature(), ok->GetSigLength()), "5d41402abc4b2a76b9719d911017c592");

    // A file that shrank since the scan: its read comes up short. Without the scan's look, the
    // open already finds the other size.
    ZOA_FileTask* shrinks = tasks["shrinks"];
    ASSERT_EQ(::truncate((tmp / "shrinks").c_str(), 100), 0);
    EXPECT_EQ(sig.CalcSHA1(shrinks), ZOA_ERR_FILE_CHANGED);
    EXPECT_EQ(shrinks->GetStatusCode(), ZOA_ERR_FILE_CHANGED);
    EXPECT_STREQ(shrinks->GetErrorDescription(), "Cannot Read File (File changed while it was being read)");
    EXPECT_EQ(shrinks->GetSigLength(), 0u);
    shrinks->SetScanStat(false);
    EXPECT_EQ(sig.CalcSHA1(shrinks), ZOA_ERR_FILE_SIZE_CHANGED);
    EXPECT_STREQ(shrinks->GetErrorDescription(), "Cannot Read File (File size changed since the scan)");

    // A pipe or a directory that took a scanned file's name fails its first read, at once.
    ASSERT_EQ(::unlink((tmp / "pipe").c_str()), 0);
    ASSERT_EQ(::mkfifo((tmp / "pipe").c_str(), 0600), 0);
    EXPECT_EQ(sig.CalcCRCSHA256(tasks["pipe"]), uint32_t(ESPIPE));
    EXPECT_STREQ(tasks["pipe"]->GetErrorDescription(), "Cannot Read File (Illegal seek)");
    ASSERT_EQ(::unlink((tmp / "dir").c_str()), 0);
    ASSERT_EQ(::mkdir((tmp / "dir").c_str(), 0700), 0);
    EXPECT_EQ(sig.CalcCRC(tasks["dir"]), uint32_t(EISDIR));
    EXPECT_STREQ(tasks["dir"]->GetErrorDescription(), "Cannot Read File (Is a directory)");

    ZOA_FileTask* vanishes = tasks["vanishes"];
    ASSERT_EQ(::unlink((tmp / "vanishes").c_str()), 0);
    EXPECT_EQ(sig.CalcCRC(vanishes), uint32_t(ENOENT));
    EXPECT_STREQ(vanishes->GetErrorDescription(), "Cannot Read File (No such file or directory)");
    EXPECT_EQ(std::string(vanishes->GetErrorObjectName()), tmp / "vanishes");

    ZOA_FileTask* locked = tasks["locked"];
    ASSERT_EQ(::chmod((tmp / "locked").c_str(), 0), 0);
    {
        ObeyPermissions obey;
        EXPECT_EQ(sig.CalcCRCBlake2B(locked), uint32_t(EACCES));
        EXPECT_STREQ(locked->GetErrorDescription(), "Cannot Read File (Permission denied)");
    }

    // A stop before the read ends the calculation.
    stop.Set();
    EXPECT_EQ(sig.CalcSHA512(ok), uint32_t(ECANCELED));

    for (auto& [name, task] : tasks)
        pool.free.Push(task);
}

} // namespace
