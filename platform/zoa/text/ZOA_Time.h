// Absolute time and calendar texts.
//
// An absolute time is a uint64_t count of 100-nanosecond ticks since 1601-01-01 00:00:00 UTC, so
// stored times and day numbers (absolute time / ZOA_TICKS_PER_DAY) keep one meaning everywhere.
// Calendar records are split into a date and a time of day; together they hold what a Windows
// SYSTEMTIME holds. ZOA_ConvertAbsTime and ZOA_CalcAbsTime work in local time (what users read
// in reports and what the classifier sorts by hour and weekday); the ...Utc forms work in UTC.
// Conversions read the time zone set when the process started or at the last tzset().
//
// Date texts (ZOA_FormatDateString), with the delimiter given by the caller ("-" below):
//   format 0  year-month-day  2024-03-05  the default for texts shown to users
//   format 1  month-day-year  03-05-2024
//   format 2  day-month-year  05-03-2024
//   format 3  year-month-day  2024-03-05  the form of stored and compared texts; it never changes
// Any other format reads as format 0. Time texts are 24-hour "hh:mm:ss" ("09:05:00").
// ZOA_GetDateString gives today as format 3 with "/" (2024/03/05), the form of report dates.
// ZOA_GetDateTimeStringEx joins date (format 0) and time with one blank: "2024-03-05 09:05:00";
// with an empty time delimiter ("2024-03-05 090500") it is fit for a file name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>

inline constexpr uint64_t ZOA_TICKS_PER_SECOND = 10000000ull;
inline constexpr uint64_t ZOA_TICKS_PER_DAY = 864000000000ull;
// Absolute time of 1970-01-01 00:00:00 UTC.
inline constexpr uint64_t ZOA_UNIX_EPOCH_ABSTIME = 116444736000000000ull;

inline constexpr uint32_t ZOA_DATE_FORMAT_YMD = 0;
inline constexpr uint32_t ZOA_DATE_FORMAT_MDY = 1;
inline constexpr uint32_t ZOA_DATE_FORMAT_DMY = 2;
inline constexpr uint32_t ZOA_DATE_FORMAT_STORED = 3;

typedef struct tagZOA_DATE {
    uint32_t year;      // 1601 and later
    uint32_t month;     // 1-12
    uint32_t dayOfWeek; // 1 Monday ... 7 Sunday
    uint32_t day;       // 1-31
} ZOA_DATE;

typedef struct tagZOA_TIME {
    uint32_t hour;         // 0-23
    uint32_t minute;       // 0-59
    uint32_t second;       // 0-59
    uint32_t milliseconds; // 0-999
} ZOA_TIME;

// The current time (the system's real-time clock).
uint64_t ZOA_GetAbsTime();
inline uint32_t ZOA_GetDayNumber(uint64_t absTime) {
    return static_cast<uint32_t>(absTime / ZOA_TICKS_PER_DAY);
}

// Unix seconds (and nanoseconds) to absolute time; a time before 1601 gives 0, one past the
// range gives the largest value.
uint64_t ZOA_UnixTimeToAbsTime(int64_t seconds, uint32_t nanoseconds = 0);
// Whole Unix seconds of an absolute time (rounded down).
int64_t ZOA_AbsTimeToUnixTime(uint64_t absTime);
uint64_t ZOA_TimespecToAbsTime(const struct timespec& time);
struct timespec ZOA_AbsTimeToTimespec(uint64_t absTime);

// Splits an absolute time into date and time of day; either record may be null. 1 on success.
int ZOA_ConvertAbsTime(uint64_t absTime, ZOA_DATE* date, ZOA_TIME* time);
int ZOA_ConvertAbsTimeUtc(uint64_t absTime, ZOA_DATE* date, ZOA_TIME* time);
// Joins a date and a time of day (null: midnight) into an absolute time; the day of week is not
// read. 0 when a field is out of range (month 13, 31 April, hour 24) or the moment is before 1601.
uint64_t ZOA_CalcAbsTime(const ZOA_DATE* date, const ZOA_TIME* time);
uint64_t ZOA_CalcAbsTimeUtc(const ZOA_DATE* date, const ZOA_TIME* time);
uint64_t ZOA_CalcAbsTimeEx(uint32_t year, uint32_t month, uint32_t day, uint32_t hour, uint32_t minute,
                           uint32_t second);

// Today's local date and the local time of day. 1 on success.
int ZOA_GetCurrentDate(ZOA_DATE* date);
int ZOA_GetCurrentTime(ZOA_TIME* time);

// Texts; each fills text[capacity] (always terminated when capacity > 0) and returns text.
// A null delimiter reads as "-" for dates and ":" for times.
char* ZOA_FormatDateString(const ZOA_DATE* date, uint32_t format, const char* delimiter, char* text,
                           size_t capacity);
char* ZOA_FormatTimeString(const ZOA_TIME* time, char* text, size_t capacity, const char* delimiter = ":");
char* ZOA_GetDateString(char* text, size_t capacity);
char* ZOA_GetDateStringEx(char* text, size_t capacity, const char* delimiter);
char* ZOA_GetTimeString(char* text, size_t capacity);
char* ZOA_GetDateTimeStringEx(char* text, size_t capacity, const char* dateDelimiter,
                              const char* timeDelimiter);

namespace norv {

// Days since 1970-01-01 of a civil date (proleptic Gregorian; month 1-12, day 1-31).
int64_t DaysFromCivil(int64_t year, uint32_t month, uint32_t day);
// Days of a month of a year (28 to 31); 0 for a month outside 1-12.
uint32_t DaysInMonth(int64_t year, uint32_t month);

} // namespace norv

// English weekday names for 0 Monday ... 6 Sunday (a record's dayOfWeek minus 1): "Monday" and
// "Mon"; any other index gives "".
const char* ZOA_GetWeekDayName(uint32_t index);
const char* ZOA_GetWeekDayNameS(uint32_t index);
