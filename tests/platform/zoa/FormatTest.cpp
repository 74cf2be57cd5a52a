/*
 * Compares the text made by the size, count, percentage and time formatters with fixed strings.
 * The functions write into the caller's buffer and return text, so a call can stand inside an
 * assertion. The fixture then switches the process to a locale with a decimal comma and repeats
 * some of the calls, because the output must stay the same whatever the locale is.
 */
#include "support/TestSupport.h"
#include "zoa/text/ZOA_Format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

TEST(Format, SizesAtUnitBoundaries) {
    struct Case {
        uint64_t bytes;
        // 0 gives two decimals, 1 gives one, and 2 gives grouped bytes without a unit change. The
        // unknown 99 behaves like 0.
        uint32_t mode;
        const char* expected;
    } cases[] = {
        {0, 0, "0 Bytes"},
        {1, 0, "1 Byte"},
        {1023, 0, "1023 Bytes"},
        {1024, 0, "1.00 KB"},
        {1536, 0, "1.50 KB"},
        {1047552, 0, "1023.00 KB"},
        {1048575, 0, "1.00 MB"}, // rounds up into the next unit, never "1024.00 KB"
        {1048576, 0, "1.00 MB"},
        {1610612736, 0, "1.50 GB"},
        {5ull << 40, 0, "5.00 TB"},
        {UINT64_MAX, 0, "16.00 EB"},
        {1536, 1, "1.5 KB"},
        {1024ull * 1024 * 1023 + 1024ull * 40, 1, "1023.0 MB"},
        {1024ull * 1024 * 1023 + 1024ull * 1000, 1, "1.0 GB"},
        {1234567, 2, "1,234,567 Bytes"},
        {1, 2, "1 Byte"},
        {1536, 99, "1.50 KB"},
    };
    char text[260];
    for (const Case& c : cases)
        EXPECT_STREQ(ZOA_FormatSizeEx(c.bytes, c.mode, text, sizeof text), c.expected) << c.bytes;
    EXPECT_STREQ(ZOA_FormatSize(1536, text, sizeof text), "1.50 KB");
    EXPECT_STREQ(ZOA_FormatSize(1536, text, 4), "1.5"); // bounded, terminated
}

TEST(Format, CountsPercentagesAndTimes) {
    char text[260];
    EXPECT_STREQ(ZOA_FormatCount(0, nullptr, text, sizeof text), "0");
    EXPECT_STREQ(ZOA_FormatCount(999, "", text, sizeof text), "999");
    EXPECT_STREQ(ZOA_FormatCount(1000, " Files", text, sizeof text), "1,000 Files");
    EXPECT_STREQ(ZOA_FormatCount(UINT64_MAX, nullptr, text, sizeof text), "18,446,744,073,709,551,615");

    // Rounding can reach "100.00 %" from 99.999, a tiny negative value must not show as "-0.00 %",
    // and values that are not finite print as zero.
    struct PercentCase {
        double value;
        const char* expected;
    } percents[] = {{0, "0.00 %"},        {12.5, "12.50 %"},  {100, "100.00 %"}, {33.333333, "33.33 %"},
                    {99.999, "100.00 %"}, {-0.001, "0.00 %"}, {NAN, "0.00 %"},   {INFINITY, "0.00 %"}};
    for (const PercentCase& c : percents)
        EXPECT_STREQ(ZOA_FormatPercent(c.value, text, sizeof text), c.expected) << c.value;

    // Hours don't wrap into days: 86400000 ms prints as 24 hours and 360000000 ms as 100. 3723004
    // ms is 1 h, 2 min, 3 s and 4 ms.
    struct TimeCase {
        uint64_t ms;
        const char* expected;
    } times[] = {{0, "00:00:00.000"},        {999, "00:00:00.999"},       {1000, "00:00:01.000"},
                 {59999, "00:00:59.999"},    {60000, "00:01:00.000"},     {3723004, "01:02:03.004"},
                 {86400000, "24:00:00.000"}, {360000000, "100:00:00.000"}};
    for (const TimeCase& c : times)
        EXPECT_STREQ(ZOA_FormatTime(c.ms, text, sizeof text), c.expected) << c.ms;
}

// Builds a locale whose decimal point is a comma in a private directory (LOCPATH), unless the
// system has one installed; the C library's printf then writes "1,50".
class FormatCommaLocale : public ::testing::Test {
protected:
    void SetUp() override {
        // A later setlocale call may overwrite the returned text, so the name is copied into a
        // string.
        m_oldLocale = std::setlocale(LC_ALL, nullptr);
        if (std::setlocale(LC_ALL, "de_DE.UTF-8")) return;
        std::string source = m_dir / "comma.def";
        norv::test::WriteFile(source, "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\ngrouping 3;3\n"
                                      "END LC_NUMERIC\n"
                                      "LC_CTYPE\ncopy \"POSIX\"\nEND LC_CTYPE\n");
        int status = 0;
        // The definition lacks most categories, and -c makes localedef write its output despite
        // warnings. The status is not looked at; the setlocale call below decides whether it
        // worked.
        norv::test::RunCommand("localedef -c -i '" + source + "' -f ANSI_X3.4-1968 '" + (m_dir / "xx_XX") +
                                   "' >/dev/null 2>&1",
                               &status);
        // Must be set before the next setlocale, which looks there for the new locale.
        setenv("LOCPATH", m_dir.path().c_str(), 1);
        m_setLocPath = true;
        if (!std::setlocale(LC_ALL, "xx_XX"))
            GTEST_SKIP() << "no locale with a decimal comma can be made here";
    }
    void TearDown() override {
        // Also runs after a skip in SetUp. LOCPATH is removed only if this fixture set it.
        std::setlocale(LC_ALL, m_oldLocale.c_str());
        if (m_setLocPath) unsetenv("LOCPATH");
    }

    norv::test::TempDir m_dir;
    std::string m_oldLocale;
    bool m_setLocPath = false;
};

TEST_F(FormatCommaLocale, NumbersKeepTheDecimalPoint) {
    char probe[32];
    std::snprintf(probe, sizeof probe, "%.2f", 1.5);
    ASSERT_STREQ(probe, "1,50"); // the locale is really active
    char text[260];
    EXPECT_STREQ(ZOA_FormatSize(1536, text, sizeof text), "1.50 KB");
    EXPECT_STREQ(ZOA_FormatSizeEx(1536, 1, text, sizeof text), "1.5 KB");
    EXPECT_STREQ(ZOA_FormatPercent(12.5, text, sizeof text), "12.50 %");
    EXPECT_STREQ(ZOA_FormatCount(1234567, nullptr, text, sizeof text), "1,234,567");
    EXPECT_EQ(norv::FormatFixed(2.26, 1), "2.3");
    // No thousands separator appears either, although the locale defines one.
    EXPECT_EQ(norv::FormatFixed(1234.5678, 3), "1234.568");
}
