// One periodic job: a schedule and the ids of the stored search commands it starts.
//
// Schedule (StartMode):
//   0 interval  every TimeValue TimeUnits (0 minutes, 1 hours, 2 days, 3 weeks) after the last start
//   1 daily     every day at TimeOfDay ("hh:mm" or "hh:mm:ss", local time)
//   2 weekly    on DayOfWeek (1 Monday ... 7 Sunday) at TimeOfDay
// A job is due when its start-now flag is set, when it has never run, or when a scheduled start
// passed since its last start (a start missed while the server was down is made up once).
//
// The job owns its command list, so it is not copyable member by member; Clone and SetContent copy
// through the configuration-object form.
#pragma once

#include "zoa/core/ZOA_List.h"
#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Types.h"

class ZOA_ConfigObj;

inline constexpr uint32_t ZOA_JOB_START_INTERVAL = 0;
inline constexpr uint32_t ZOA_JOB_START_DAILY = 1;
inline constexpr uint32_t ZOA_JOB_START_WEEKLY = 2;

inline constexpr uint32_t ZOA_JOB_UNIT_MINUTES = 0;
inline constexpr uint32_t ZOA_JOB_UNIT_HOURS = 1;
inline constexpr uint32_t ZOA_JOB_UNIT_DAYS = 2;
inline constexpr uint32_t ZOA_JOB_UNIT_WEEKS = 3;

class ZOA_PeriodicJob : public ZOA_Object {
public:
    ZOA_PeriodicJob() { m_valid = 1; }

    int IsEnabled() const { return m_enabled; }
    void SetEnabled(int value) { m_enabled = value; }
    int IsRunning() const { return m_running; }
    void SetRunning(int value) { m_running = value; }
    int GetStartNow() const { return m_startNow; }
    void SetStartNow(int value) { m_startNow = value; }
    uint32_t GetJobId() const { return m_jobId; }
    void SetJobId(uint32_t id) { m_jobId = id; }
    const char* GetJobName() const { return m_jobName; }
    void SetJobName(const char* text);
    uint32_t GetTimeUnits() const { return m_timeUnits; }
    void SetTimeUnits(uint32_t units) { m_timeUnits = units; }
    uint32_t GetTimeValue() const { return m_timeValue; }
    void SetTimeValue(uint32_t value) { m_timeValue = value; }
    uint32_t GetDayOfWeek() const { return m_dayOfWeek; }
    void SetDayOfWeek(uint32_t day) { m_dayOfWeek = day; }
    const char* GetTimeOfDay() const { return m_timeOfDay; }
    void SetTimeOfDay(const char* text);
    uint32_t GetStartMode() const { return m_startMode; }
    void SetStartMode(uint32_t mode) { m_startMode = mode; }
    // Absolute time of the last start; 0 when the job never ran. The scheduler sets it.
    uint64_t GetLastStartTime() const { return m_lastStartTime; }
    void SetLastStartTime(uint64_t time) { m_lastStartTime = time; }

    ZOA_List<uint32_t>* GetScheduledCommands() { return &m_scheduledCommands; }

    // 1 when the first item with the command's id also holds it as its value.
    int IsCommandScheduled(uint32_t cmdId) const;
    // Appends the command at the tail (item id = value = cmdId, no name) unless it is scheduled;
    // 1 in both cases, 0 only when memory runs out.
    int AddCommand(uint32_t cmdId);
    // Removes the first item with that id; 1 whether or not there was one.
    int DeleteCommand(uint32_t cmdId);
    int DeleteAllCommands();

    // Time left (absolute-time ticks) before the next start, from now or from the given time.
    // 0 for a job that is disabled, running or has a schedule that cannot be computed.
    int CalcTimeLeft(uint64_t* timeLeft) const;
    int CalcTimeLeftAt(uint64_t now, uint64_t* timeLeft) const;
    // 1 when CalcTimeLeft succeeds and gives 0.
    int IsReady() const;

    // Fields named as the members, "LastStartTime", and the child "ScheduledCommands" with one
    // field per command id. Deserialize replaces the command list with the stored one.
    int Serialize(ZOA_ConfigObj* obj) const;
    int Deserialize(ZOA_ConfigObj* obj);
    int SetContent(const ZOA_PeriodicJob* other);
    // A new copy or null; the caller owns it.
    ZOA_PeriodicJob* Clone() const;

private:
    int m_enabled = 0;
    int m_running = 0;
    int m_startNow = 0;
    uint32_t m_jobId = 0;
    char m_jobName[ZOA_MAX_NAME] = {};
    uint32_t m_timeUnits = ZOA_JOB_UNIT_DAYS;
    uint32_t m_timeValue = 1;
    uint32_t m_dayOfWeek = 1;
    char m_timeOfDay[ZOA_MAX_NAME] = "00:00";
    uint32_t m_startMode = ZOA_JOB_START_INTERVAL;
    uint64_t m_lastStartTime = 0;
    ZOA_List<uint32_t> m_scheduledCommands;
};
