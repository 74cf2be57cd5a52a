/*
 * Works out when a periodic job must start next and keeps its command list and stored form.
 * CalcTimeLeftAt holds the whole schedule decision; CalcTimeLeft feeds it the current time and
 * IsReady only asks whether the result is 0. Daily and weekly schedules are computed in local
 * calendar days, intervals in plain ticks from the last start. SetContent and Clone copy through
 * Serialize and Deserialize, so a member missing there is also missing in every copy.
 */
#include "zum/records/ZOA_PeriodicJob.h"

#include "zoa/text/ZOA_Time.h"
#include "zum/records/RecordForm.h"

#include <new>
#include <string>

namespace norv {

// "hh:mm" or "hh:mm:ss", 24-hour.
static bool ParseJobTimeOfDay(const char* text, ZOA_TIME* time) {
    // Seconds stay 0 when the text has only hours and minutes.
    unsigned part[3] = {0, 0, 0};
    int parts = 0;
    const char* p = text;
    while (parts < 3) {
        // Two digits are required, so "9:30" fails at its colon. The tests run left to right and
        // stop at a terminator, so nothing behind the end of the text is read.
        if (p[0] < '0' || p[0] > '9' || p[1] < '0' || p[1] > '9') return false;
        part[parts++] = unsigned(p[0] - '0') * 10 + unsigned(p[1] - '0');
        p += 2;
        if (*p == '\0') break;
        if (*p != ':') return false;
        ++p;
    }
    // Hours alone are not enough: "12" leaves parts at 1 and fails, as do "24:00" and "12:60".
    if (*p != '\0' || parts < 2 || part[0] > 23 || part[1] > 59 || part[2] > 59) return false;
    *time = {part[0], part[1], part[2], 0};
    return true;
}

// The given local time of day on the day that lies `days` days from the day of `reference`.
// Walking from local noon keeps the day right across daylight-saving changes.
static uint64_t JobOccurrence(uint64_t reference, int days, const ZOA_TIME& at) {
    ZOA_DATE date;
    ZOA_TIME now;
    ZOA_ConvertAbsTime(reference, &date, &now);
    ZOA_TIME noon = {12, 0, 0, 0};
    // A day with a clock change lasts 23 or 25 hours, so noon plus 24 hours may land on 11:00 or
    // 13:00, still on the wanted date. From midnight the same step could end on the wrong date.
    // The signed type allows negative days.
    int64_t shifted = int64_t(ZOA_CalcAbsTime(&date, &noon)) + int64_t(days) * int64_t(ZOA_TICKS_PER_DAY);
    ZOA_ConvertAbsTime(uint64_t(shifted), &date, &now);
    return ZOA_CalcAbsTime(&date, &at);
}

// The table is indexed by the ZOA_JOB_UNIT values and must keep their order. Units 1 with value 6
// gives six hours of ticks; 0 means that no interval can be computed.
static uint64_t JobIntervalTicks(uint32_t units, uint32_t value) {
    static const uint64_t unitTicks[] = {60 * ZOA_TICKS_PER_SECOND, 3600 * ZOA_TICKS_PER_SECOND,
                                         ZOA_TICKS_PER_DAY, 7 * ZOA_TICKS_PER_DAY};
    if (units >= sizeof unitTicks / sizeof unitTicks[0] || value == 0) return 0;
    return unitTicks[units] * value;
}

} // namespace norv

void ZOA_PeriodicJob::SetJobName(const char* text) {
    norv::CopyText(m_jobName, sizeof m_jobName, text);
}

void ZOA_PeriodicJob::SetTimeOfDay(const char* text) {
    norv::CopyText(m_timeOfDay, sizeof m_timeOfDay, text);
}

int ZOA_PeriodicJob::IsCommandScheduled(uint32_t cmdId) const {
    const ZOA_ListItem<uint32_t>* item = m_scheduledCommands.GetListItem(cmdId);
    return item && item->GetData() == cmdId ? 1 : 0;
}

// Asking first keeps each id in the list once, so adding a command twice is harmless.
int ZOA_PeriodicJob::AddCommand(uint32_t cmdId) {
    if (IsCommandScheduled(cmdId)) return 1;
    return m_scheduledCommands.AddItemToTail(cmdId, cmdId);
}

int ZOA_PeriodicJob::DeleteCommand(uint32_t cmdId) {
    m_scheduledCommands.DeleteItem(cmdId);
    return 1;
}

int ZOA_PeriodicJob::DeleteAllCommands() {
    return m_scheduledCommands.Clear();
}

int ZOA_PeriodicJob::CalcTimeLeft(uint64_t* timeLeft) const {
    return CalcTimeLeftAt(ZOA_GetAbsTime(), timeLeft);
}

int ZOA_PeriodicJob::CalcTimeLeftAt(uint64_t now, uint64_t* timeLeft) const {
    // 0 means that there is no answer, not that no time is left; callers must check the result
    // before they use *timeLeft.
    if (!timeLeft || !m_enabled || m_running) return 0;
    // Decided before the schedule is looked at, so such a job is due even when its time of day or
    // units are invalid.
    if (m_startNow || m_lastStartTime == 0) {
        *timeLeft = 0;
        return 1;
    }
    uint64_t next;
    if (m_startMode == ZOA_JOB_START_INTERVAL) {
        uint64_t interval = norv::JobIntervalTicks(m_timeUnits, m_timeValue);
        if (interval == 0) return 0;
        // An overdue interval puts next at or before now, which the last step turns into 0.
        next = m_lastStartTime + interval;
    } else if (m_startMode == ZOA_JOB_START_DAILY || m_startMode == ZOA_JOB_START_WEEKLY) {
        ZOA_TIME at;
        if (!norv::ParseJobTimeOfDay(m_timeOfDay, &at)) return 0;
        int back = 0;
        int period = 1;
        if (m_startMode == ZOA_JOB_START_WEEKLY) {
            if (m_dayOfWeek < 1 || m_dayOfWeek > 7) return 0;
            ZOA_DATE today;
            ZOA_TIME clock;
            ZOA_ConvertAbsTime(now, &today, &clock);
            // Days since the wanted weekday: on Wednesday (3) with Friday (5) wanted, (3 + 7 - 5)
            // % 7 = 5 days back. Adding 7 first keeps the unsigned difference from wrapping.
            back = int((today.dayOfWeek + 7 - m_dayOfWeek) % 7);
            period = 7;
        }
        // The latest scheduled start not after now; due when the job has not run since then.
        uint64_t previous = norv::JobOccurrence(now, -back, at);
        // Today's start is still ahead, so the one before it counts. Daily at 22:00 and now 09:00:
        // previous is yesterday 22:00. A last start yesterday at 21:00 makes the job due now; one
        // at 22:05 leaves 13 hours, without a clock change.
        if (previous > now) previous = norv::JobOccurrence(now, -back - period, at);
        if (m_lastStartTime < previous) {
            *timeLeft = 0;
            return 1;
        }
        // Computed as a calendar day rather than by adding ticks, so the local time of day holds
        // across a clock change.
        next = norv::JobOccurrence(previous, period, at);
    } else {
        return 0;
    }
    *timeLeft = next > now ? next - now : 0;
    return 1;
}

int ZOA_PeriodicJob::IsReady() const {
    uint64_t left = 0;
    return CalcTimeLeft(&left) && left == 0 ? 1 : 0;
}

int ZOA_PeriodicJob::Serialize(ZOA_ConfigObj* obj) const {
    if (!obj) return 0;
    if (!obj->AddField("Enabled", int32_t(m_enabled)) || !obj->AddField("Running", int32_t(m_running)) ||
        !obj->AddField("StartNow", int32_t(m_startNow)) || !obj->AddField("JobId", m_jobId) ||
        !obj->AddField("JobName", m_jobName) || !obj->AddField("TimeUnits", m_timeUnits) ||
        !obj->AddField("TimeValue", m_timeValue) || !obj->AddField("DayOfWeek", m_dayOfWeek) ||
        !obj->AddField("TimeOfDay", m_timeOfDay) || !obj->AddField("StartMode", m_startMode) ||
        !obj->AddField("LastStartTime", m_lastStartTime))
        return 0;
    ZOA_ConfigObj* commands = obj->AddConfigObj("ScheduledCommands");
    if (!commands) return 0;
    // The decimal id is the field name and the id is also the value; Deserialize reads only the
    // value.
    for (const ZOA_ListItem<uint32_t>& item : m_scheduledCommands)
        if (!commands->AddField(std::to_string(item.GetId()).c_str(), item.GetData())) return 0;
    return 1;
}

int ZOA_PeriodicJob::Deserialize(ZOA_ConfigObj* obj) {
    if (!obj) return 0;
    // AddCommand appends, so without this the old commands would mix with the stored ones.
    m_scheduledCommands.Clear();
    obj->GetField("Enabled", &m_enabled);
    obj->GetField("Running", &m_running);
    obj->GetField("StartNow", &m_startNow);
    obj->GetField("JobId", &m_jobId);
    norv::ReadRecordText(obj, "JobName", m_jobName, sizeof m_jobName);
    obj->GetField("TimeUnits", &m_timeUnits);
    obj->GetField("TimeValue", &m_timeValue);
    obj->GetField("DayOfWeek", &m_dayOfWeek);
    norv::ReadRecordText(obj, "TimeOfDay", m_timeOfDay, sizeof m_timeOfDay);
    obj->GetField("StartMode", &m_startMode);
    obj->GetField("LastStartTime", &m_lastStartTime);
    ZOA_ConfigObj* commands = nullptr;
    // A form without the child is accepted and leaves the job with no commands.
    if (!obj->GetField("ScheduledCommands", &commands)) return 1;
    for (ZOA_Field* field = commands->GetHead(); field; field = field->GetNext()) {
        uint32_t cmdId;
        // A failure here leaves the job partly read: the plain members are already replaced and
        // the earlier commands added.
        if (field->IsObject() || !field->GetValue(&cmdId)) return 0;
        if (!AddCommand(cmdId)) return 0;
    }
    return 1;
}

int ZOA_PeriodicJob::SetContent(const ZOA_PeriodicJob* other) {
    if (!other) return 0;
    if (other == this) return 1;
    ZOA_ConfigObj form("PeriodicJob");
    // The form is complete before this job is touched, so a failed Serialize leaves it unchanged.
    if (!other->Serialize(&form)) return 0;
    return Deserialize(&form);
}

ZOA_PeriodicJob* ZOA_PeriodicJob::Clone() const {
    ZOA_PeriodicJob* copy = new (std::nothrow) ZOA_PeriodicJob();
    if (!copy) return nullptr;
    // The caller gets a complete copy or null, never a half-filled job.
    if (!copy->SetContent(this)) {
        copy->Destroy();
        return nullptr;
    }
    return copy;
}
