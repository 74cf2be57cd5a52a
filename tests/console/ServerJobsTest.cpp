// Periodic jobs and disk space monitors of a real norvsrv, through the protocol's typed client.
// Waits are on results (a command's finished run, a monitor's reading), each bounded; the one
// wait on the clock is for a job's time to pass while the server is down.
#include "NetworkFixtures.h"
#include "zoa/text/ZOA_Time.h"
#include "zum/records/ZOA_PeriodicJobs.h"
#include "zum/records/ZOA_SpaceMonList.h"

#include <ctime>
#include <sys/statvfs.h>

namespace norv::test {
namespace {

using Clock = std::chrono::steady_clock;

// A daily time of day some seconds from now: its "hh:mm:ss" text and its absolute time.
struct JobTime {
    std::string text;
    uint64_t abs = 0;
    std::time_t unix = 0;
};

// All three fields come from one reading of the clock, so they name the same second. The text is
// local time without a date: 23:59:58 with 3 seconds added gives "00:00:01", and only abs and unix
// still tell that this is the next day.
JobTime SecondsAhead(int seconds) {
    JobTime t;
    t.unix = std::time(nullptr) + seconds;
    std::tm local{};
    localtime_r(&t.unix, &local);
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    t.text = text;
    t.abs = ZOA_UnixTimeToAbsTime(t.unix);
    return t;
}

class ServerJobs : public NorvsrvServer {
protected:
    void SetUp() override {
        // Two files of equal content, written before the server starts. A search over the
        // directory therefore finds exactly one duplicate, the count that the first test expects.
        WriteFile(data / "a", std::string(900, 'j'));
        WriteFile(data / "b", std::string(900, 'j'));
        NorvsrvServer::SetUp();
    }

    // Ends the server and starts it again on the same home.
    void Restart() {
        // waitpid blocks until the server has ended and reaps it, so the new server never shares
        // the home with the old one. pid is cleared at once because the system may give the number
        // to another process.
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        // A fatal failure in this helper only returns from the helper, so tests call it inside
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "norvsrv did not stop cleanly";
        Spawn();
    }
    void Spawn() {
#ifdef NORVSRV_BIN
        const std::string portFile = home / "port";
        // The port file of the previous run has to go first. Otherwise the wait below would end at
        // once and the old port would be read.
        std::remove(portFile.c_str());
        // Port 0 lets the system pick a free port, so the port can differ after a restart and is
        // read back from the port file.
        std::vector<std::string> args = {NORVSRV_BIN,   "--home",      home.path(), "--listen",
                                         "127.0.0.1:0", "--port-file", portFile,    "--foreground"};
        // These pointers lead into the strings of args, so args must stay alive and unchanged
        // until posix_spawn has returned.
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        // posix_spawn finds the end of the argument list by this null pointer.
        argv.push_back(nullptr);
        ASSERT_EQ(posix_spawn(&pid, NORVSRV_BIN, nullptr, nullptr, argv.data(), environ), 0);
        // At most 600 waits of 50 ms, so a server that does not come up fails the test after about
        // 30 seconds.
        for (int i = 0; i < 600 && !FileExists(portFile); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_TRUE(FileExists(portFile)) << "norvsrv did not start again";
        port = std::stoi(ReadFile(portFile));
#endif
    }

    // A stored search command over the data directory; its id.
    uint32_t AddSearchCommand(const std::string& name) {
        // The command is stored through the console client, and its id is then asked for by name
        // over the protocol, because jobs refer to commands by id.
        const NorvaleResult r = Run({"-server_add_command", name, "-dir", data.path()});
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        ServerClientPtr admin = ConnectAdmin(port, CertFile());
        uint32_t exists = 0, id = ZOA_NO_ID;
        EXPECT_EQ(admin->IsCommandExists(name.c_str(), &exists, &id), 1);
        return id;
    }

    void AddDailyJob(const std::string& name, const JobTime& at, uint32_t commandId) {
        ServerClientPtr admin = ConnectAdmin(port, CertFile());
        ZOA_PeriodicJob job;
        job.SetEnabled(1);
        job.SetStartMode(ZOA_JOB_START_DAILY);
        job.SetTimeOfDay(at.text.c_str());
        job.AddCommand(commandId);
        ASSERT_EQ(admin->AddPeriodicJob(name.c_str(), &job), 1);
    }

    // ZOA_NO_ID in task or report stands for none, so a command that has not run can be told from
    // one whose task has id 0.
    struct RunSeen {
        uint32_t status = 0, task = ZOA_NO_ID, report = ZOA_NO_ID, dups = 0, errors = 0;
    };
    // The command's finished run, waited for up to a minute.
    RunSeen WaitForRun(const std::string& name) {
        ServerClientPtr admin = ConnectAdmin(port, CertFile());
        RunSeen s;
        const Clock::time_point end = Clock::now() + std::chrono::seconds(60);
        while (Clock::now() < end) {
            EXPECT_EQ(
                admin->GetCommandStatusEx(name.c_str(), &s.status, &s.task, &s.report, &s.dups, &s.errors),
                1);
            // Both conditions are needed. A command that has not started is not running either, so
            // the status alone would end the wait too early.
            if (s.task != ZOA_NO_ID && s.status != ZOA_STATUS_RUNNING) return s;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        // This failure does not stop the test: the caller gets the last values read, and its own
        // checks on them follow.
        ADD_FAILURE() << "the command " << name << " did not run";
        return s;
    }

    // The list belongs to the caller, which keeps it in scope for as long as it uses the job
    // looked up in it. Callers check the result for null, since the expectations here do not end
    // the test.
    ZOA_PeriodicJob* FindJob(ZOA_PeriodicJobs* jobs, const std::string& name) {
        ServerClientPtr admin = ConnectAdmin(port, CertFile());
        EXPECT_EQ(admin->GetPeriodicJobs(jobs), 1);
        ZOA_PeriodicJob* job = nullptr;
        EXPECT_EQ(jobs->GetJob(name.c_str(), &job), 1);
        return job;
    }

    size_t LogCount(const std::string& text) {
        // The log lies in the server's home and carries on over a restart, so the count takes in
        // the lines of earlier runs too.
        return CountOf(ReadFile(home / "state/norvsrv.log"), text);
    }

    TempDir data;
};

TEST_F(ServerJobs, APeriodicJobRunsItsCommandOnceAtItsTime) {
    const uint32_t id = AddSearchCommand("Job Search");
    // The time is taken after the command has been stored, so that all 3 seconds are left for
    // adding the job.
    const JobTime at = SecondsAhead(3);
    ASSERT_NO_FATAL_FAILURE(AddDailyJob("Daily Job", at, id));

    const RunSeen run = WaitForRun("Job Search");
    EXPECT_EQ(run.status, uint32_t(ZOA_STATUS_COMPLETED));
    // Of the two equal files one counts as the duplicate.
    EXPECT_EQ(run.dups, 1u);
    EXPECT_NE(run.report, ZOA_NO_ID);
    ZOA_PeriodicJobs jobs;
    ZOA_PeriodicJob* job = FindJob(&jobs, "Daily Job");
    ASSERT_TRUE(job);
    // Not before its time, and within the minute after it.
    EXPECT_GE(job->GetLastStartTime(), at.abs);
    // Absolute times count in units of 100 ns, 10,000,000 to the second, so one minute is
    // 600,000,000 units.
    EXPECT_LT(job->GetLastStartTime(), at.abs + 60ull * 10000000);
    EXPECT_EQ(LogCount("periodic job Daily Job started command Job Search"), 1u);

    // A client's copy does not move the server's last start; deleting the job removes it.
    ServerClientPtr admin = ConnectAdmin(port, CertFile());
    const uint64_t last = job->GetLastStartTime();
    job->SetLastStartTime(0);
    ASSERT_EQ(admin->SetPeriodicJob(job->GetJobId(), job), 1);
    ZOA_PeriodicJob read;
    ASSERT_EQ(admin->GetPeriodicJob(job->GetJobId(), &read), 1);
    EXPECT_EQ(read.GetLastStartTime(), last);
    // 9 is neither yes nor no, so the 0 expected below must have been written by the call.
    uint32_t exists = 9;
    ASSERT_EQ(admin->DeletePeriodicJob(job->GetJobId()), 1);
    ASSERT_EQ(admin->IsPeriodicJobExists("Daily Job", &exists), 1);
    EXPECT_EQ(exists, 0u);
}

TEST_F(ServerJobs, AStartMissedWhileTheServerWasDownIsMadeUpOnce) {
    const uint32_t id = AddSearchCommand("Missed Search");
    // The server has to be down before this time comes, hence more seconds than in the test above.
    // The log check after the stop catches a server that took too long.
    const JobTime at = SecondsAhead(8);
    ASSERT_NO_FATAL_FAILURE(AddDailyJob("Missed Job", at, id));
    // Restart() does not fit here, as it starts the server again at once and the job's time would
    // not pass in between.
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
    ASSERT_EQ(LogCount("periodic job Missed Job started"), 0u) << "the server took over 8 s to stop";
    // The job's time passes while the server is down.
    while (std::time(nullptr) <= at.unix)
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_NO_FATAL_FAILURE(Spawn());
    const RunSeen run = WaitForRun("Missed Search");
    EXPECT_EQ(run.status, uint32_t(ZOA_STATUS_COMPLETED));
    ZOA_PeriodicJobs jobs;
    ZOA_PeriodicJob* job = FindJob(&jobs, "Missed Job");
    ASSERT_TRUE(job);
    // The time recorded is that of the late start itself, not the daily time that was missed.
    EXPECT_GT(job->GetLastStartTime(), at.abs);

    // Due jobs start before the server serves: after another restart this one has nothing to make up.
    ASSERT_NO_FATAL_FAILURE(Restart());
    ServerClientPtr admin = ConnectAdmin(port, CertFile());
    RunSeen again;
    ASSERT_EQ(admin->GetCommandStatusEx("Missed Search", &again.status, &again.task, &again.report,
                                        &again.dups, &again.errors),
              1);
    // A run made after this restart would show a task id here. The log count below still finds the
    // one line from the earlier start.
    EXPECT_EQ(again.task, ZOA_NO_ID);
    EXPECT_EQ(LogCount("periodic job Missed Job started command"), 1u);
}

TEST_F(ServerJobs, SpaceMonitorsReadFreeSpaceAndKeepTheirOrder) {
    ServerClientPtr admin = ConnectAdmin(port, CertFile());
    ZOA_SpaceMon watched;
    watched.SetPath(data.path().c_str());
    watched.SetEnabled(1);
    watched.SetFrequency(1);
    ASSERT_EQ(admin->AddSpaceMonitor(&watched), 1);
    ZOA_SpaceMon missing;
    missing.SetPath((data / "missing").c_str());
    missing.SetEnabled(1);
    missing.SetFrequency(1);
    // Reading a path that does not exist is an error, and with these two settings the second error
    // switches the monitor off.
    missing.SetAutoDisable(1);
    missing.SetMaxErrorCount(2);
    ASSERT_EQ(admin->AddSpaceMonitor(&missing), 1);
    EXPECT_EQ(admin->AddSpaceMonitor(&watched), 0) << "a watched path is watched once";

    // Wait until the missing path has been read twice and switched the monitor off.
    ZOA_SpaceMonList list;
    const Clock::time_point end = Clock::now() + std::chrono::seconds(60);
    ZOA_SpaceMon *first = nullptr, *second = nullptr;
    while (Clock::now() < end) {
        ASSERT_EQ(admin->GetSpaceMonitorList(&list, 1), 1);
        ASSERT_EQ(list.Count(), 2u);
        // Each pass fills the list anew, so both pointers are taken again after the call and those
        // of the pass before are not used.
        first = list.GetHead()->GetData();
        second = list.GetTail()->GetData();
        if (first->GetUpdateTime() && !second->IsEnabled()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(first->GetUpdateTime() && !second->IsEnabled()) << "the monitors were not read";
    struct statvfs vfs {};
    ASSERT_EQ(statvfs(data.path().c_str(), &vfs), 0);
    EXPECT_EQ(first->GetStatus(), 1u);
    // f_blocks counts in units of f_frsize, and the cast makes the product 64 bits wide. The total
    // can be compared exactly, whereas free space moves while other programs write, so it is only
    // checked to be above zero.
    EXPECT_EQ(first->GetTotalDiskSpace(), uint64_t(vfs.f_blocks) * vfs.f_frsize);
    EXPECT_GT(first->GetFreeSpacePercent(), 0.0);
    EXPECT_EQ(second->GetStatus(), 0u);
    EXPECT_GE(second->GetErrorCount(), 2u);

    // Without run-time data the settings alone come back.
    ZOA_SpaceMon settings;
    ASSERT_EQ(admin->GetSpaceMonitor(first->GetMonitorId(), 0, &settings), 1);
    EXPECT_STREQ(settings.GetPath(), data.path().c_str());
    EXPECT_EQ(settings.GetUpdateTime(), 0u);

    // The id is copied out because the list that first points into is filled again below.
    const uint32_t firstId = first->GetMonitorId();
    ASSERT_EQ(admin->MoveSpaceMonitorDown(firstId), 1);
    ASSERT_EQ(admin->GetSpaceMonitorList(&list, 0), 1);
    // With two monitors, moving the head down by one makes it the tail.
    EXPECT_EQ(list.GetTail()->GetData()->GetMonitorId(), firstId);
    uint32_t count = 0;
    ASSERT_EQ(admin->EnableAllSpaceMonitors(0, &count), 1);
    // The count covers both monitors, although the one on the missing path was already off.
    EXPECT_EQ(count, 2u);
    ASSERT_EQ(admin->DeleteSpaceMonitor(firstId), 1);
    ZOA_ConfigObj* status = nullptr;
    ASSERT_EQ(admin->GetSpaceMonitorsStatusObj(&status), 1);
    uint32_t monitors = 0, enabled = 9;
    EXPECT_EQ(status->GetField("MonitorCount", &monitors), 1);
    EXPECT_EQ(status->GetField("EnabledMonitors", &enabled), 1);
    EXPECT_EQ(monitors, 1u);
    EXPECT_EQ(enabled, 0u);
    ZOA_Destroy(status);
}

TEST_F(ServerJobs, AMonitorActionThatStartsToHoldStartsItsCommand) {
    AddSearchCommand("Low Space Search");
    ServerClientPtr admin = ConnectAdmin(port, CertFile());
    ZOA_SpaceMon monitor;
    monitor.SetPath(data.path().c_str());
    monitor.SetEnabled(1);
    monitor.SetFrequency(1);
    // Free space above 0 percent: it holds at the first reading, and only starts the command once.
    auto* action = new ZOA_SpaceMonAction();
    action->SetActionId(1);
    action->SetCondType(1);
    action->SetCondValue(0);
    action->SetExecuteCommand(1);
    action->SetCommandName("Low Space Search");
    // The action is attached before the monitor is sent, so it reaches the server as part of the
    // monitor.
    ASSERT_EQ(monitor.AddAction(action), 1);
    ASSERT_EQ(admin->AddSpaceMonitor(&monitor), 1);
    const RunSeen run = WaitForRun("Low Space Search");
    EXPECT_EQ(run.status, uint32_t(ZOA_STATUS_COMPLETED));
    // Another reading later the action still holds, and has not started the command again.
    ZOA_SpaceMonList list;
    ASSERT_EQ(admin->GetSpaceMonitorList(&list, 1), 1);
    const uint64_t seen = list.GetHead()->GetData()->GetUpdateTime();
    const Clock::time_point end = Clock::now() + std::chrono::seconds(60);
    // A changed update time is the sign of a further reading. The loop is bounded, and the check
    // after it tells a new reading from a wait that ran out.
    while (Clock::now() < end && list.GetHead()->GetData()->GetUpdateTime() == seen) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_EQ(admin->GetSpaceMonitorList(&list, 1), 1);
    }
    ASSERT_NE(list.GetHead()->GetData()->GetUpdateTime(), seen) << "no second reading";
    ZOA_SpaceMonAction* read = nullptr;
    ASSERT_EQ(list.GetHead()->GetData()->GetAction(1, &read), 1);
    EXPECT_EQ(read->IsTriggered(), 1);
    // Two readings at which the condition held still make one trigger: what counts is the change
    // from not holding to holding.
    EXPECT_EQ(read->GetTriggerCount(), 1u);
    EXPECT_EQ(LogCount("space monitor started command Low Space Search"), 1u);
}

} // namespace
} // namespace norv::test
