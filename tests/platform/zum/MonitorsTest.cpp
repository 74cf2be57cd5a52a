// The side bar's monitors on this machine's own sources: free space against df, the parsers of
// /proc/diskstats, /proc/stat and /proc/meminfo on fixed texts, a change notification from a
// real write, and threads that start, sample and stop.
#include "zum/monitors/ZOA_DiskActivityMonitor.h"
#include "zum/monitors/ZOA_DiskSpaceMonitor.h"
#include "zum/monitors/ZOA_SystemStatusMonitor.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Waits (up to a generous bound) until the monitor leaves the loading state.
template <class Monitor> bool WaitForFigures(const Monitor& monitor) {
    // 300 rounds of 50 ms put the bound near 15 seconds, so a monitor stuck in loading fails its
    // test instead of hanging it.
    for (int i = 0; i < 300 && monitor.GetProcessStatus() == ZOA_MONITOR_LOADING; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Leaving the loading state is not enough: a monitor that ends in an error, or is still
    // loading when the bound runs out, gives false.
    return monitor.GetProcessStatus() == ZOA_STATUS_RUNNING;
}

TEST(DiskSpaceMonitor, RootAgreesWithDf) {
    ZOA_DiskSpaceMonitor monitor(nullptr);
    uint32_t error = 0;
    ASSERT_TRUE(monitor.Init(&error)) << error;
    const std::vector<ZOA_DiskSpaceStat> disks = monitor.GetDiskStats();
    const ZOA_DiskSpaceStat* root = nullptr;
    // root points into the local copy in disks, so that vector has to stay alive and unchanged
    // while root is used.
    for (const ZOA_DiskSpaceStat& disk : disks)
        if (std::string(disk.GetDiskName()) == "/") root = &disk;
    ASSERT_NE(root, nullptr) << "no volume mounted at /";
    int status = -1;
    // -B1 makes df print bytes, the unit the monitor is compared in, and tail drops the heading
    // line.
    const std::string out = norv::test::RunCommand("df -B1 --output=size,used,avail / | tail -1", &status);
    ASSERT_EQ(status, 0) << out;
    std::istringstream fields(out);
    double size = 0, used = 0, avail = 0;
    ASSERT_TRUE(fields >> size >> used >> avail) << out;
    // Other programs write meanwhile: 1% of the disk is room enough.
    EXPECT_NEAR(static_cast<double>(root->GetTotalDiskSpace()), size, size * 0.01);
    EXPECT_NEAR(static_cast<double>(root->GetUsedDiskSpace()), used, size * 0.01);
    // Free space is held against df's avail column, not size minus used: on a file system that
    // reserves blocks for root the two differ.
    EXPECT_NEAR(static_cast<double>(root->GetFreeDiskSpace()), avail, size * 0.01);
    // The percentage is taken of the whole size: 25 GB available on a 100 GB disk is 25, give or
    // take one point.
    EXPECT_NEAR(root->GetFreePercent(), 100.0 * avail / size, 1.0);
    // The all-disks figure holds every disk, each file system once.
    uint64_t total = 0;
    for (const ZOA_DiskSpaceStat& disk : disks) {
        EXPECT_NE(disk.GetDiskId(), 0u);
        total += disk.GetTotalDiskSpace();
    }
    // Compared exactly, unlike the df figures: a file system counted twice or left out of the sum
    // shows up here.
    EXPECT_EQ(monitor.GetAllDisksStats().GetTotalDiskSpace(), total);
}

struct Change {
    std::string disk;
    uint64_t before, after;
};

// context is the vector given to SetChangeCallback. The disk name is copied into a std::string, so
// a record does not depend on the pointer after the callback returns. Nothing locks the vector;
// the test calls Sample() itself.
int RecordChange(uint32_t, const char* disk, uint64_t, uint64_t, uint64_t before, uint64_t after,
                 void* context) {
    static_cast<std::vector<Change>*>(context)->push_back({disk, before, after});
    return 1;
}

TEST(DiskSpaceMonitor, WritingAFileReportsAChangeOfItsDisk) {
    norv::test::TempDir dir;
    ZOA_DiskSpaceMonitor monitor(nullptr);
    uint32_t error = 0;
    ASSERT_TRUE(monitor.Init(&error)) << error;
    std::vector<Change> changes;
    monitor.SetChangeCallback(&RecordChange, &changes);
    const int fd = ::open((dir / "big").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    // One block is 1,048,576 bytes, so the 32 rounds below write 32 MiB, a change large enough to
    // show in the disk's figures.
    const std::string block(1 << 20, 'x');
    for (int i = 0; i < 32; ++i)
        ASSERT_EQ(::write(fd, block.data(), block.size()), static_cast<ssize_t>(block.size()));
    ::fsync(fd);
    ::close(fd);
    // The fsync above comes first so that space a file system allocates late is already taken when
    // the figures are read.
    monitor.Sample();
    bool seen = false;
    // A disk's name is its mount point. The added slash makes "/tmp" match "/tmp/x" but not
    // "/tmpfoo/x"; the root is handled apart because "//" would match nothing.
    for (const Change& c : changes)
        seen = seen || (dir.path().rfind(c.disk == "/" ? "/" : c.disk + "/", 0) == 0 && c.before != c.after);
    EXPECT_TRUE(seen) << "changes reported: " << changes.size();
}

TEST(DiskActivityMonitor, WholeDisksOnlyFromDiskstats) {
    // loop0 has counters above zero, so it must be dropped for its kind, not for being idle. The
    // lines carry either 17 or 11 counters after the name, and both lengths have to parse.
    const std::string text = "   7       0 loop0 10 0 80 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n"
                             "   8       0 sda 100 0 2000 50 30 0 600 20 0 70 70 0 0 0 0 0 0\n"
                             "   8       1 sda1 90 0 1800 40 30 0 600 20 0 60 60 0 0 0 0 0 0\n"
                             " 259       0 nvme0n1 5 0 40 1 2 0 16 1 0 3 3\n"
                             " 259       1 nvme0n1p1 5 0 40 1 2 0 16 1 0 3 3\n"
                             " 253       0 dm-0 7 0 56 1 1 0 8 1 0 2 2\n"
                             " 252       0 vda 1 0 8 0 1 0 8 0 0 9 9\n"
                             "   1       0 ram0 0 0 0 0 0 0 0 0 0 0 0\n"
                             "bad line\n";
    const std::vector<norv::DiskCounters> disks = norv::ParseDiskStats(text);
    std::vector<std::string> names;
    for (const norv::DiskCounters& d : disks)
        names.push_back(d.name);
    EXPECT_EQ(names, (std::vector<std::string>{"sda", "nvme0n1", "dm-0", "vda"}));
    // Counted after the name, sectors read are the third counter (2000), sectors written the
    // seventh (600) and busy milliseconds the tenth (70).
    EXPECT_EQ(disks[0].sectorsRead, 2000u);
    EXPECT_EQ(disks[0].sectorsWritten, 600u);
    EXPECT_EQ(disks[0].busyMs, 70u);
}

TEST(DiskActivityMonitor, StartsWithAllDisksFirstAndStops) {
    ZOA_DiskActivityMonitor monitor(nullptr);
    uint32_t error = 0;
    if (!monitor.StartProcess(&error)) GTEST_SKIP() << "/proc/diskstats cannot be read (ERR:" << error << ")";
    std::vector<ZOA_DiskActivityStat> stats = monitor.GetDiskStats();
    ASSERT_FALSE(stats.empty());
    EXPECT_STREQ(stats[0].GetDiskName(), "All Disks");
    EXPECT_EQ(stats[0].GetDiskId(), 0u);
    // The entry for all disks exists right after the start, but its figures come later, so the
    // list is fetched again after the wait.
    ASSERT_TRUE(WaitForFigures(monitor));
    stats = monitor.GetDiskStats();
    EXPECT_TRUE(stats[0].HasSample());
    EXPECT_GE(stats[0].GetDiskActivity(), 0.0);
    EXPECT_LE(stats[0].GetDiskActivity(), 100.0);
    monitor.StopAll();
    EXPECT_EQ(monitor.GetThreadState(), ZOA_STATUS_IDLE);
}

TEST(SystemStatusMonitor, ParsesProcessorAndMemoryTexts) {
    norv::CpuTimes times;
    ASSERT_TRUE(norv::ParseCpuTimes("cpu  100 0 50 800 50 0 0 0 0 0\ncpu0 1 2 3 4\n", &times));
    // 100 + 0 + 50 + 800 + 50 = 1000. Idle time includes the wait for I/O: 800 + 50 = 850. The
    // cpu0 line must not be added in.
    EXPECT_EQ(times.total, 1000u);
    EXPECT_EQ(times.idle, 850u);
    EXPECT_FALSE(norv::ParseCpuTimes("intr 1 2 3\n", &times));
    double usage = 0, freeMb = 0;
    ASSERT_TRUE(norv::ParseMemInfo("MemTotal:  4096000 kB\nMemFree:  100 kB\nMemAvailable: 1024000 kB\n",
                                   &usage, &freeMb));
    // 1024000 of 4096000 kB are available, a quarter, so 75% is in use; 1024000 / 1024 gives 1000
    // MB. MemFree, at 100 kB, must not be the basis.
    EXPECT_DOUBLE_EQ(usage, 75.0);
    EXPECT_DOUBLE_EQ(freeMb, 1000.0);
    EXPECT_FALSE(norv::ParseMemInfo("", &usage, &freeMb));
}

TEST(SystemStatusMonitor, SamplesThisMachine) {
    ZOA_SystemStatusMonitor monitor(nullptr);
    uint32_t error = 0;
    ASSERT_TRUE(monitor.StartProcess(&error)) << error;
    ASSERT_TRUE(WaitForFigures(monitor));
    const ZOA_SystemStatusReport report = monitor.GetReport();
    EXPECT_GE(report.GetCpuUsage(), 0.0);
    EXPECT_LE(report.GetCpuUsage(), 100.0);
    // Memory in use has to be above zero, while an idle processor may rightly report 0.
    EXPECT_GT(report.GetMemoryUsage(), 0.0);
    EXPECT_GT(report.GetFreeMemory(), 0.0);
    monitor.StopAll();
}

} // namespace
