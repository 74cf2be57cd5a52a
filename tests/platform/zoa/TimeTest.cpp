/*
 * Checks conversions between calendar fields, Unix time and a 64-bit count of 100-ns ticks since
 * 1601-01-01 UTC, and the texts made from dates and times. Known moments go through the
 * conversions in both directions, so an error in either one shows. Local time depends on the TZ
 * variable, which is process-wide, so the zone test sets it through an object that restores it.
 * Texts made from the current time are checked only for their shape.
 */
#include "zoa/text/ZOA_Time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Sets TZ for the life of the object (conversions read it at tzset()).
class TimeTestZone {
public:
    explicit TimeTestZone(const char* zone) {
        const char* old = std::getenv("TZ");
        m_hadOld = old != nullptr;
        // Copied before setenv, which may invalidate the pointer from getenv.
        if (old) m_old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeTestZone() {
        if (m_hadOld)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        // Without this call the C library could go on using the test's zone after TZ is restored.
        tzset();
    }

private:
    std::string m_old;
    bool m_hadOld;
};

// True when text has the shape of the pattern: 'd' stands for a digit, other characters for themselves.
bool TimeTestShape(const char* text, const char* pattern) {
    size_t i = 0;
    for (; pattern[i]; ++i) {
        // The end of the text is checked first, so a text shorter than the pattern is never read
        // past its terminator. The return below refuses one that is longer.
        if (!text[i]) return false;
        if (pattern[i] == 'd' ? !(text[i] >= '0' && text[i] <= '9') : text[i] != pattern[i]) return false;
    }
    return text[i] == '\0';
}

struct TimeTestMoment {
    uint32_t year, month, day, hour, minute, second, ms;
    // Monday is 1: 1970-01-01 was a Thursday and has 4.
    uint32_t dayOfWeek;
    uint64_t absTime;
    uint32_t dayNumber;
};

} // namespace

TEST(Time, UnixEpochAndDayNumber) {
    // 134774 days of 86400 seconds are 11644473600 seconds, and 10000000 ticks in each give this
    // number.
    EXPECT_EQ(ZOA_UnixTimeToAbsTime(0), 116444736000000000ull);
    EXPECT_EQ(ZOA_UNIX_EPOCH_ABSTIME, 116444736000000000ull);
    EXPECT_EQ(ZOA_GetDayNumber(ZOA_UNIX_EPOCH_ABSTIME), 134774u);
    EXPECT_EQ(ZOA_AbsTimeToUnixTime(ZOA_UNIX_EPOCH_ABSTIME), 0);
    // Days are whole: the last tick of a day and the first of the next differ by one day number.
    EXPECT_EQ(ZOA_GetDayNumber(ZOA_UNIX_EPOCH_ABSTIME - 1), 134773u);
    EXPECT_EQ(ZOA_GetDayNumber(ZOA_UNIX_EPOCH_ABSTIME + ZOA_TICKS_PER_DAY), 134775u);
}

TEST(Time, KnownUtcMomentsConvertBothWays) {
    const TimeTestMoment moments[] = {
        {1601, 1, 1, 0, 0, 0, 0, 1, 0ull, 0},
        {1970, 1, 1, 0, 0, 0, 0, 4, 116444736000000000ull, 134774},
        {1999, 12, 31, 23, 59, 59, 999, 5, 125911583999990000ull, 145730},
        {2000, 2, 29, 12, 34, 56, 789, 2, 125963012967890000ull, 145790}, // leap day
        {2024, 3, 5, 9, 5, 0, 0, 2, 133541031000000000ull, 154561},
        {2038, 1, 19, 3, 14, 8, 0, 2, 137919572480000000ull, 159629}, // past 32-bit time_t
    };
    for (const TimeTestMoment& m : moments) {
        SCOPED_TRACE(m.year);
        // The weekday is the third field and the day the fourth, so swapping them would still
        // compile. The weekday is left at 0 because the calculation does not need it; the
        // conversion back fills it in.
        ZOA_DATE date{m.year, m.month, 0, m.day};
        ZOA_TIME time{m.hour, m.minute, m.second, m.ms};
        EXPECT_EQ(ZOA_CalcAbsTimeUtc(&date, &time), m.absTime);
        EXPECT_EQ(ZOA_GetDayNumber(m.absTime), m.dayNumber);

        ZOA_DATE d{};
        ZOA_TIME t{};
        ASSERT_EQ(ZOA_ConvertAbsTimeUtc(m.absTime, &d, &t), 1);
        EXPECT_EQ(d.year, m.year);
        EXPECT_EQ(d.month, m.month);
        EXPECT_EQ(d.day, m.day);
        EXPECT_EQ(d.dayOfWeek, m.dayOfWeek);
        EXPECT_EQ(t.hour, m.hour);
        EXPECT_EQ(t.minute, m.minute);
        EXPECT_EQ(t.second, m.second);
        EXPECT_EQ(t.milliseconds, m.ms);
    }
}

TEST(Time, FieldsOutOfRangeGiveZero) {
    // 2023 is no leap year, nor is 2100, which divides by 100 but not by 400. April has 30 days,
    // months run from 1 to 12 and days from 1. The year 1600 lies before the first tick.
    const ZOA_DATE bad[] = {
        {2023, 2, 0, 29}, {2100, 2, 0, 29}, {2024, 4, 0, 31},  {2024, 13, 0, 1},
        {2024, 0, 0, 1},  {2024, 1, 0, 0},  {1600, 12, 0, 31},
    };
    // The 0 for bad input is also the correct value of 1601-01-01 00:00, so a caller cannot tell
    // the two apart by the result.
    for (const ZOA_DATE& d : bad)
        EXPECT_EQ(ZOA_CalcAbsTimeUtc(&d, nullptr), 0u) << d.year << "-" << d.month << "-" << d.day;
    // 2000 divides by 400 and is a leap year. The null time is accepted here, while a null date
    // below gives 0.
    ZOA_DATE leap{2000, 2, 0, 29};
    EXPECT_NE(ZOA_CalcAbsTimeUtc(&leap, nullptr), 0u);
    ZOA_DATE fine{2024, 1, 0, 1};
    ZOA_TIME hour24{24, 0, 0, 0};
    EXPECT_EQ(ZOA_CalcAbsTimeUtc(&fine, &hour24), 0u);
    EXPECT_EQ(ZOA_CalcAbsTimeUtc(nullptr, nullptr), 0u);
}

TEST(Time, UnixAndTimespecEdges) {
    // This is exactly the first tick. One second earlier stays at 0 and does not wrap to a huge
    // value, and a time too large for the range stops at the maximum.
    EXPECT_EQ(ZOA_UnixTimeToAbsTime(-11644473600), 0u);
    EXPECT_EQ(ZOA_UnixTimeToAbsTime(-11644473601), 0u); // before 1601
    EXPECT_EQ(ZOA_UnixTimeToAbsTime(INT64_MAX), UINT64_MAX);
    struct timespec ts {};
    ts.tv_sec = 1700000000;
    ts.tv_nsec = 123456789;
    uint64_t abs = ZOA_TimespecToAbsTime(ts);
    // 123456789 ns make 1234567 whole ticks. The last 89 ns are lost, so the way back gives
    // 123456700.
    EXPECT_EQ(abs, ZOA_UnixTimeToAbsTime(1700000000) + 1234567);
    struct timespec back = ZOA_AbsTimeToTimespec(abs);
    EXPECT_EQ(back.tv_sec, 1700000000);
    EXPECT_EQ(back.tv_nsec, 123456700); // 100-ns resolution
    int64_t now = static_cast<int64_t>(time(nullptr));
    // The clock is read twice, so a few seconds of difference are allowed.
    EXPECT_LE(std::llabs(ZOA_AbsTimeToUnixTime(ZOA_GetAbsTime()) - now), 5);
}

TEST(Time, LocalTimeFollowsTheZone) {
    // The rule is written out in full, so the test needs no zone database. The sign is reversed in
    // this notation: -1 means one hour ahead of UTC.
    TimeTestZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    ZOA_DATE summerDay{2024, 7, 0, 1};
    ZOA_TIME noon{12, 0, 0, 0};
    uint64_t utcNoon = ZOA_CalcAbsTimeUtc(&summerDay, &noon);
    ZOA_DATE d{};
    ZOA_TIME t{};
    ASSERT_EQ(ZOA_ConvertAbsTime(utcNoon, &d, &t), 1);
    EXPECT_EQ(t.hour, 14u); // CEST is UTC+2
    EXPECT_EQ(ZOA_CalcAbsTime(&d, &t), utcNoon);
    EXPECT_EQ(ZOA_CalcAbsTimeEx(2024, 7, 1, 14, 0, 0), utcNoon);
    // A winter moment near midnight moves to the next day and weekday.
    ZOA_DATE winter{2024, 1, 0, 1};
    ZOA_TIME lateEvening{23, 30, 0, 0};
    // 23:30 UTC is 00:30 in winter time, so the day and the weekday have to move together with the
    // hour.
    ASSERT_EQ(ZOA_ConvertAbsTime(ZOA_CalcAbsTimeUtc(&winter, &lateEvening), &d, &t), 1);
    EXPECT_EQ(d.day, 2u);
    EXPECT_EQ(d.dayOfWeek, 2u); // 2024-01-02 is a Tuesday
    EXPECT_EQ(t.hour, 0u);
    EXPECT_EQ(t.minute, 30u);
}

TEST(Time, DateAndTimeTexts) {
    ZOA_DATE date{2024, 3, 2, 5};
    char text[64];
    // An unknown format such as 77 falls back to format 0. A null delimiter means "-", while an
    // empty one joins the parts directly.
    struct Case {
        uint32_t format;
        const char* delimiter;
        const char* expected;
    } cases[] = {
        {0, "-", "2024-03-05"},  {1, "-", "03-05-2024"}, {2, ".", "05.03.2024"},     {3, "/", "2024/03/05"},
        {77, "-", "2024-03-05"}, {0, "", "20240305"},    {0, nullptr, "2024-03-05"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(ZOA_FormatDateString(&date, c.format, c.delimiter, text, sizeof text), c.expected);
    ZOA_TIME time{9, 5, 0, 0};
    EXPECT_STREQ(ZOA_FormatTimeString(&time, text, sizeof text), "09:05:00");
    EXPECT_STREQ(ZOA_FormatTimeString(&time, text, sizeof text, ""), "090500");
    // Five bytes leave room for four characters, which here is just the year.
    EXPECT_STREQ(ZOA_FormatDateString(&date, 0, "-", text, 5), "2024"); // bounded and terminated

    EXPECT_TRUE(TimeTestShape(ZOA_GetDateString(text, sizeof text), "dddd/dd/dd"));
    EXPECT_TRUE(TimeTestShape(ZOA_GetDateStringEx(text, sizeof text, "-"), "dddd-dd-dd"));
    EXPECT_TRUE(TimeTestShape(ZOA_GetTimeString(text, sizeof text), "dd:dd:dd"));
    EXPECT_TRUE(TimeTestShape(ZOA_GetDateTimeStringEx(text, sizeof text, "-", ":"), "dddd-dd-dd dd:dd:dd"));
    EXPECT_TRUE(TimeTestShape(ZOA_GetDateTimeStringEx(text, sizeof text, "-", ""), "dddd-dd-dd dddddd"));

    // These indexes start at 0 for Monday, while dayOfWeek has 1 for it, so a date's weekday
    // cannot be passed on unchanged. An index past the end gives empty text.
    EXPECT_STREQ(ZOA_GetWeekDayName(0), "Monday");
    EXPECT_STREQ(ZOA_GetWeekDayNameS(6), "Sun");
    EXPECT_STREQ(ZOA_GetWeekDayName(7), "");
}
