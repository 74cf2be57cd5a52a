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
std::map<std::string, ZOA_FileTask*> FileSigScan(ScanPool& pool, const std::string& dir) {
    ZOA_ProcessLog log(10);
    ZOA_FileScanner scanner(nullptr, &log);
    pool.Attach(scanner);
    scanner.AddInput(0, dir.c_str());
    EXPECT_TRUE(scanner.StartProcess());
    std::map<std::string, ZOA_FileTask*> tasks;
    while (tasks.size() < 4) {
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
    ASSERT_EQ(::link((tmp / "ok").c_str(), (tmp / "ok-link").c_str()), 0);
    ASSERT_EQ(::unlink((tmp / "ok-link").c_str()), 0);
    ScanPool pool(8);
    std::map<std::string, ZOA_FileTask*> tasks = FileSigScan(pool, tmp.path());
    ASSERT_EQ(tasks.size(), 4u);

    ZOA_Event stop(1, 0);
    ZOA_FileSig sig(&stop, 1024);

    ZOA_FileTask* ok = tasks["ok"];
    ASSERT_EQ(sig.CalcCRCSHA256(ok), 1u);
    EXPECT_EQ(norv::SignatureHex(ok->GetSignature(), ok->GetSigLength()),
              "2cf24dba5fb0a30e26e83b2ac5b9e29e1b161e5c1fa7425e73043362938b9824");
    const uint32_t crc = ok->GetCrc();
    EXPECT_NE(crc, 0u);
    ok->SetHardLinks(7); // stale from another file: the calculation puts the real count back
    ASSERT_EQ(sig.CalcCRC(ok), 1u);
    EXPECT_EQ(ok->GetCrc(), crc);
    EXPECT_EQ(ok->GetHardLinks(), 1u);
    // The inode change time as the file was read: the link and unlink above moved it.
    ZOA_FILE_INFO info;
    uint32_t infoError = 0;
    ASSERT_EQ(ZOA_GetFileInfo((tmp / "ok").c_str(), 0, &info, &infoError), 1);
    EXPECT_EQ(ok->GetChangeTime(), info.changeTime);
    EXPECT_NE(ok->GetChangeTime(), 0u);
    ASSERT_EQ(sig.CalcMD5(ok), 1u);
    EXPECT_EQ(norv::SignatureHex(ok->GetSignature(), ok->GetSigLength()), "5d41402abc4b2a76b9719d911017c592");

    ZOA_FileTask* shrinks = tasks["shrinks"];
    ASSERT_EQ(::truncate((tmp / "shrinks").c_str(), 100), 0);
    EXPECT_EQ(sig.CalcSHA1(shrinks), ZOA_ERR_FILE_SIZE_CHANGED);
    EXPECT_EQ(shrinks->GetStatusCode(), ZOA_ERR_FILE_SIZE_CHANGED);
    EXPECT_STREQ(shrinks->GetErrorDescription(), "Cannot Read File (File size changed since the scan)");
    EXPECT_EQ(shrinks->GetSigLength(), 0u);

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
