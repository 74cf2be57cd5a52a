// Periodic jobs: the scheduled-command list rules and when a job is due.
#include "zoa/text/ZOA_Time.h"
#include "zum/records/ZOA_PeriodicJob.h"
#include "zum/records/ZOA_SpaceMonList.h"

#include <gtest/gtest.h>

TEST(PeriodicJob, ScheduledCommandRules) {
    ZOA_PeriodicJob job;
    EXPECT_EQ(job.IsCommandScheduled(7), 0);
    EXPECT_EQ(job.AddCommand(7), 1);
    EXPECT_EQ(job.AddCommand(7), 1);
    EXPECT_EQ(job.GetScheduledCommands()->Count(), 1u);
    EXPECT_EQ(job.GetScheduledCommands()->GetNextItemId(), 0u); // adds do not advance the next id
    EXPECT_EQ(job.DeleteCommand(7), 1);
    EXPECT_EQ(job.GetScheduledCommands()->Count(), 0u);
    EXPECT_EQ(job.DeleteCommand(7), 1);

    // Head, middle and tail deletes keep the others in order.
    for (uint32_t id : {1u, 2u, 3u, 4u})
        job.AddCommand(id);
    job.DeleteCommand(1);
    job.DeleteCommand(3);
    job.DeleteCommand(4);
    ASSERT_EQ(job.GetScheduledCommands()->Count(), 1u);
    EXPECT_EQ(job.IsCommandScheduled(2), 1);

    // An item whose value differs from its id does not count as scheduled.
    job.GetScheduledCommands()->AddItemToTail(9u, 8u);
    EXPECT_EQ(job.IsCommandScheduled(8), 0);

    job.GetScheduledCommands()->SetNextItemId(40);
    EXPECT_EQ(job.DeleteAllCommands(), 1);
    EXPECT_EQ(job.GetScheduledCommands()->Count(), 0u);
    EXPECT_EQ(job.GetScheduledCommands()->GetNextItemId(), 0u);
    EXPECT_EQ(job.AddCommand(5), 1);
    EXPECT_EQ(job.GetScheduledCommands()->Count(), 1u);
}

TEST(PeriodicJob, WhenAJobIsDue) {
    const uint64_t minute = 60 * ZOA_TICKS_PER_SECOND;
    // Wednesday 2024-03-06 10:00 local time.
    const uint64_t now = ZOA_CalcAbsTimeEx(2024, 3, 6, 10, 0, 0);
    uint64_t left = 1;

    ZOA_PeriodicJob job;
    EXPECT_EQ(job.CalcTimeLeftAt(now, &left), 0); // disabled
    job.SetEnabled(1);
    EXPECT_EQ(job.CalcTimeLeftAt(now, &left), 1); // never ran: due at once
    EXPECT_EQ(left, 0u);

    job.SetStartMode(ZOA_JOB_START_INTERVAL);
    job.SetTimeUnits(ZOA_JOB_UNIT_HOURS);
    job.SetTimeValue(2);
    job.SetLastStartTime(now - 30 * minute);
    ASSERT_EQ(job.CalcTimeLeftAt(now, &left), 1);
    EXPECT_EQ(left, 90 * minute);
    job.SetStartNow(1);
    ASSERT_EQ(job.CalcTimeLeftAt(now, &left), 1);
    EXPECT_EQ(left, 0u);
    job.SetStartNow(0);
    job.SetRunning(1);
    EXPECT_EQ(job.CalcTimeLeftAt(now, &left), 0);
    job.SetRunning(0);
    job.SetTimeValue(0);
    EXPECT_EQ(job.CalcTimeLeftAt(now, &left), 0);

    // Daily at 11:30, last run yesterday at 11:30: 90 minutes left; a run missed since the last
    // start is due at once.
    job.SetStartMode(ZOA_JOB_START_DAILY);
    job.SetTimeOfDay("11:30");
    job.SetLastStartTime(ZOA_CalcAbsTimeEx(2024, 3, 5, 11, 30, 0));
    ASSERT_EQ(job.CalcTimeLeftAt(now, &left), 1);
    EXPECT_EQ(left, 90 * minute);
    job.SetTimeOfDay("09:15:00");
    ASSERT_EQ(job.CalcTimeLeftAt(now, &left), 1);
    EXPECT_EQ(left, 0u);
    job.SetLastStartTime(ZOA_CalcAbsTimeEx(2024, 3, 6, 9, 15, 0));
    ASSERT_EQ(job.CalcTimeLeftAt(now, &left), 1);
    EXPECT_EQ(left, ZOA_CalcAbsTimeEx(2024, 3, 7, 9, 15, 0) - now);
    job.SetTimeOfDay("25:00");
    EXPECT_EQ(job.CalcTimeLeftAt(now, &left), 0);

    // Weekly on Monday (1) at 08:00, last run this Monday: next Monday.
    job.SetStartMode(ZOA_JOB_START_WEEKLY);
    job.SetDayOfWeek(1);
    job.SetTimeOfDay("08:00");
    job.SetLastStartTime(ZOA_CalcAbsTimeEx(2024, 3, 4, 8, 0, 5));
    ASSERT_EQ(job.CalcTimeLeftAt(now, &left), 1);
    EXPECT_EQ(left, ZOA_CalcAbsTimeEx(2024, 3, 11, 8, 0, 0) - now);
    job.SetDayOfWeek(8);
    EXPECT_EQ(job.CalcTimeLeftAt(now, &left), 0);

    ZOA_PeriodicJob fresh;
    fresh.SetEnabled(1);
    EXPECT_EQ(fresh.IsReady(), 1);
}

TEST(SpaceMonList, StatusCounterAndReadyEvent) {
    ZOA_SpaceMonList monitors;
    uint32_t seen = monitors.GetMonitorsStatus();
    monitors.UpdateMonitorsStatus();
    monitors.UpdateMonitorsStatus();
    monitors.UpdateMonitorsStatus();
    EXPECT_EQ(monitors.GetMonitorsStatus() - seen, 3u);
    EXPECT_EQ(monitors.GetReady()->Wait(0), ZOA_WAIT_TIMEOUT);
    monitors.GetReady()->Set();
    EXPECT_EQ(monitors.GetReady()->Wait(0), ZOA_WAIT_SIGNALED);
    EXPECT_EQ(monitors.GetReady()->Wait(0), ZOA_WAIT_SIGNALED); // manual reset
}
