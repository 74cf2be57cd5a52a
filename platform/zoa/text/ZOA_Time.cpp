/*
 * Converts between tick counts from 1601, Unix seconds, calendar records and text. Both directions
 * pass through Unix seconds: splitting divides the ticks down to seconds and lets the C library
 * break them up, while joining checks the fields, lets the C library combine them and scales back
 * to ticks. The local and UTC entry points differ just in the flag they hand to these two shared
 * helpers. Functions for the current date or time take a clock reading and send it down the same
 * splitting path, and the text functions format the records that come out. Local results depend on
 * the time zone of the process.
 */
#include "zoa/text/ZOA_Time.h"

#include "zoa/text/ZOA_Text.h"

#include <cinttypes>
#include <cstdio>
#include <limits>
#include <string>

namespace norv::time_detail {

// Seconds from 1601-01-01 to 1970-01-01.
constexpr int64_t kEpochDeltaSeconds = 11644473600;
// The largest year a calendar record may name (the last whole year that fits the tick count).
constexpr uint32_t kMaxYear = 30827;

// The order of the tests matters: the month is known to be 1-12 before DaysInMonth is asked.
// Second 60 is refused, so a leap second cannot be expressed, and dayOfWeek is not looked at.
bool fieldsValid(const ZOA_DATE& date, const ZOA_TIME& time) {
    return date.year >= 1601 && date.year <= kMaxYear && date.month >= 1 && date.month <= 12 &&
           date.day >= 1 && date.day <= DaysInMonth(date.year, date.month) && time.hour <= 23 &&
           time.minute <= 59 && time.second <= 59 && time.milliseconds <= 999;
}

int fillRecords(const struct tm& tm, uint64_t absTime, ZOA_DATE* date, ZOA_TIME* time) {
    if (date) {
        date->year = static_cast<uint32_t>(tm.tm_year + 1900);
        date->month = static_cast<uint32_t>(tm.tm_mon + 1);
        date->day = static_cast<uint32_t>(tm.tm_mday);
        // struct tm counts Sunday as 0 and Monday as 1; the record keeps 1-6 but moves Sunday to
        // 7, so that the week starts on Monday.
        date->dayOfWeek = tm.tm_wday == 0 ? 7u : static_cast<uint32_t>(tm.tm_wday);
    }
    if (time) {
        time->hour = static_cast<uint32_t>(tm.tm_hour);
        time->minute = static_cast<uint32_t>(tm.tm_min);
        time->second = static_cast<uint32_t>(tm.tm_sec);
        // struct tm has no part below a second, so the milliseconds come from the ticks: 10000
        // ticks are one millisecond. A remainder of 1234567 ticks gives 123.
        time->milliseconds = static_cast<uint32_t>(absTime / 10000 % 1000);
    }
    return 1;
}

int convert(uint64_t absTime, ZOA_DATE* date, ZOA_TIME* time, bool local) {
    time_t seconds = static_cast<time_t>(ZOA_AbsTimeToUnixTime(absTime));
    struct tm tm {};
    // On failure the caller's records are left untouched, because they are filled only after the
    // split has worked.
    if (!(local ? localtime_r(&seconds, &tm) : gmtime_r(&seconds, &tm))) return 0;
    return fillRecords(tm, absTime, date, time);
}

// Returns 0 for failure, which is also the true value of 1601-01-01 00:00:00 UTC, so a caller
// cannot tell that one moment from an error.
uint64_t calc(const ZOA_DATE* date, const ZOA_TIME* time, bool local) {
    if (!date) return 0;
    ZOA_TIME midnight{};
    const ZOA_TIME& t = time ? *time : midnight;
    // Must come before the C library call, which would normalise a bad date instead of refusing
    // it: 31 April would quietly become 1 May.
    if (!fieldsValid(*date, t)) return 0;
    struct tm tm {};
    tm.tm_year = static_cast<int>(date->year) - 1900;
    tm.tm_mon = static_cast<int>(date->month) - 1;
    tm.tm_mday = static_cast<int>(date->day);
    tm.tm_hour = static_cast<int>(t.hour);
    tm.tm_min = static_cast<int>(t.minute);
    tm.tm_sec = static_cast<int>(t.second);
    // A negative value makes mktime work out for itself whether daylight saving time applies on
    // that date; 0 would read a summer time as standard time.
    tm.tm_isdst = -1;
    tm.tm_wday = -1; // mktime fills it on success; -1 is also a valid time_t
    time_t seconds = local ? mktime(&tm) : timegm(&tm);
    // The year check alone does not keep the moment at or after 1601 UTC: local midnight of
    // 1601-01-01 in a zone east of Greenwich falls before it.
    if (tm.tm_wday < 0 || seconds < -kEpochDeltaSeconds) return 0;
    uint64_t abs = ZOA_UnixTimeToAbsTime(seconds);
    return abs + static_cast<uint64_t>(t.milliseconds) * 10000;
}

ZOA_TIME currentTime() {
    ZOA_TIME time{};
    // The result code is dropped; if the conversion fails, the caller gets the zeroed record,
    // 00:00:00.
    ZOA_GetCurrentTime(&time);
    return time;
}

ZOA_DATE currentDate() {
    ZOA_DATE date{};
    ZOA_GetCurrentDate(&date);
    return date;
}

} // namespace norv::time_detail

namespace norv {

int64_t DaysFromCivil(int64_t y, uint32_t m, uint32_t d) {
    // Counts January and February as months of the year before, so the year runs from March and a
    // leap day comes last, where it shifts no other month. 1970-01-01 is thus handled as year
    // 1969.
    y -= m <= 2;
    // Division truncates towards zero, so negative years are moved down by 399 first to get the
    // floor; yoe then stays within 0-399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Day of the March-based year, from 0. The 153 days of each five-month run (31, 30, 31, 30,
    // 31) give the month starts: 1 March gives 0 and 1 January gives 306.
    const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // A 400-year era has 146097 days, and 719468 moves day 0 to 1970-01-01. For that date: 4 *
    // 146097 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

uint32_t DaysInMonth(int64_t year, uint32_t month) {
    if (month < 1 || month > 12) return 0;
    // The length is the distance between the first days of this month and the next, so leap years
    // need no case of their own: February 2024 gives 29. December looks to January of the
    // following year.
    return static_cast<uint32_t>(
        DaysFromCivil(month == 12 ? year + 1 : year, month == 12 ? 1 : month + 1, 1) -
        DaysFromCivil(year, month, 1));
}

} // namespace norv

uint64_t ZOA_GetAbsTime() {
    struct timespec now {};
    // The real-time clock follows adjustments of the system time, so a later reading can be
    // smaller than an earlier one.
    clock_gettime(CLOCK_REALTIME, &now);
    return ZOA_TimespecToAbsTime(now);
}

uint64_t ZOA_UnixTimeToAbsTime(int64_t seconds, uint32_t nanoseconds) {
    using norv::time_detail::kEpochDeltaSeconds;
    if (seconds < -kEpochDeltaSeconds) return 0;
    // Modular unsigned sum: exact for every seconds value at or after 1601, no signed overflow.
    uint64_t since1601 = static_cast<uint64_t>(seconds) + static_cast<uint64_t>(kEpochDeltaSeconds);
    uint64_t fraction = nanoseconds / 100;
    // Tests by division before multiplying, since the product itself could wrap around; a moment
    // too late for 64 bits becomes the largest value.
    if (since1601 > (std::numeric_limits<uint64_t>::max() - fraction) / ZOA_TICKS_PER_SECOND)
        return std::numeric_limits<uint64_t>::max();
    return since1601 * ZOA_TICKS_PER_SECOND + fraction;
}

int64_t ZOA_AbsTimeToUnixTime(uint64_t absTime) {
    // Dividing while the count is still unsigned rounds down even before 1970: one tick before the
    // epoch gives -1, not 0.
    return static_cast<int64_t>(absTime / ZOA_TICKS_PER_SECOND) - norv::time_detail::kEpochDeltaSeconds;
}

uint64_t ZOA_TimespecToAbsTime(const struct timespec& time) {
    long ns = time.tv_nsec;
    // A nanosecond part outside one second is dropped, and the whole seconds are still used.
    if (ns < 0 || ns >= 1000000000) ns = 0;
    return ZOA_UnixTimeToAbsTime(time.tv_sec, static_cast<uint32_t>(ns));
}

struct timespec ZOA_AbsTimeToTimespec(uint64_t absTime) {
    struct timespec out {};
    out.tv_sec = static_cast<time_t>(ZOA_AbsTimeToUnixTime(absTime));
    // The remainder is never negative, as timespec requires: one tick before 1970 is -1 s plus
    // 999999900 ns.
    out.tv_nsec = static_cast<long>(absTime % ZOA_TICKS_PER_SECOND * 100);
    return out;
}

int ZOA_ConvertAbsTime(uint64_t absTime, ZOA_DATE* date, ZOA_TIME* time) {
    return norv::time_detail::convert(absTime, date, time, true);
}

int ZOA_ConvertAbsTimeUtc(uint64_t absTime, ZOA_DATE* date, ZOA_TIME* time) {
    return norv::time_detail::convert(absTime, date, time, false);
}

uint64_t ZOA_CalcAbsTime(const ZOA_DATE* date, const ZOA_TIME* time) {
    return norv::time_detail::calc(date, time, true);
}

uint64_t ZOA_CalcAbsTimeUtc(const ZOA_DATE* date, const ZOA_TIME* time) {
    return norv::time_detail::calc(date, time, false);
}

uint64_t ZOA_CalcAbsTimeEx(uint32_t year, uint32_t month, uint32_t day, uint32_t hour, uint32_t minute,
                           uint32_t second) {
    // The third member is dayOfWeek, ahead of day; the 0 fills it and is not read by the
    // calculation.
    ZOA_DATE date{year, month, 0, day};
    ZOA_TIME time{hour, minute, second, 0};
    return ZOA_CalcAbsTime(&date, &time);
}

int ZOA_GetCurrentDate(ZOA_DATE* date) {
    return ZOA_ConvertAbsTime(ZOA_GetAbsTime(), date, nullptr);
}

int ZOA_GetCurrentTime(ZOA_TIME* time) {
    return ZOA_ConvertAbsTime(ZOA_GetAbsTime(), nullptr, time);
}

char* ZOA_FormatDateString(const ZOA_DATE* date, uint32_t format, const char* delimiter, char* text,
                           size_t capacity) {
    if (!text || capacity == 0) return text;
    text[0] = '\0';
    if (!date) return text;
    const char* d = delimiter ? delimiter : "-";
    char year[16], month[8], day[8];
    std::snprintf(year, sizeof year, "%04" PRIu32, date->year);
    // The remainder keeps an out-of-range field to two digits: month 105 prints as 05. The records
    // are not validated here.
    std::snprintf(month, sizeof month, "%02" PRIu32, date->month % 100);
    std::snprintf(day, sizeof day, "%02" PRIu32, date->day % 100);
    const char* parts[3] = {year, month, day};
    if (format == ZOA_DATE_FORMAT_MDY) {
        parts[0] = month, parts[1] = day, parts[2] = year;
    } else if (format == ZOA_DATE_FORMAT_DMY) {
        parts[0] = day, parts[1] = month, parts[2] = year;
    }
    std::string out = std::string(parts[0]) + d + parts[1] + d + parts[2];
    norv::CopyText(text, capacity, out);
    return text;
}

char* ZOA_FormatTimeString(const ZOA_TIME* time, char* text, size_t capacity, const char* delimiter) {
    if (!text || capacity == 0) return text;
    text[0] = '\0';
    if (!time) return text;
    const char* d = delimiter ? delimiter : ":";
    char hour[8], minute[8], second[8];
    std::snprintf(hour, sizeof hour, "%02" PRIu32, time->hour % 100);
    std::snprintf(minute, sizeof minute, "%02" PRIu32, time->minute % 100);
    std::snprintf(second, sizeof second, "%02" PRIu32, time->second % 100);
    norv::CopyText(text, capacity, std::string(hour) + d + minute + d + second);
    return text;
}

char* ZOA_GetDateString(char* text, size_t capacity) {
    ZOA_DATE date = norv::time_detail::currentDate();
    return ZOA_FormatDateString(&date, ZOA_DATE_FORMAT_STORED, "/", text, capacity);
}

char* ZOA_GetDateStringEx(char* text, size_t capacity, const char* delimiter) {
    ZOA_DATE date = norv::time_detail::currentDate();
    return ZOA_FormatDateString(&date, ZOA_DATE_FORMAT_YMD, delimiter, text, capacity);
}

char* ZOA_GetTimeString(char* text, size_t capacity) {
    ZOA_TIME time = norv::time_detail::currentTime();
    return ZOA_FormatTimeString(&time, text, capacity);
}

char* ZOA_GetDateTimeStringEx(char* text, size_t capacity, const char* dateDelimiter,
                              const char* timeDelimiter) {
    if (!text || capacity == 0) return text;
    ZOA_DATE date{};
    ZOA_TIME time{};
    ZOA_ConvertAbsTime(ZOA_GetAbsTime(), &date, &time); // one reading: date and time of one moment
    char datePart[256], timePart[256];
    ZOA_FormatDateString(&date, ZOA_DATE_FORMAT_YMD, dateDelimiter, datePart, sizeof datePart);
    ZOA_FormatTimeString(&time, timePart, sizeof timePart, timeDelimiter);
    norv::CopyText(text, capacity, std::string(datePart) + " " + timePart);
    return text;
}

const char* ZOA_GetWeekDayName(uint32_t index) {
    static const char* const names[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                        "Friday", "Saturday", "Sunday"};
    // A record with dayOfWeek 0 also ends here: 0 minus 1 wraps to a huge unsigned index and gives
    // the empty text. The texts are static and must not be freed.
    return index < 7 ? names[index] : "";
}

const char* ZOA_GetWeekDayNameS(uint32_t index) {
    static const char* const names[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    return index < 7 ? names[index] : "";
}
