#include "support/TestSupport.h"
#include "zoa/core/ZOA_Report.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(Report, CapturesLevelSourceAndOneLinePerCall) {
    norv::ReportCapture capture;
    ZOA_GetReportFunction(__FILE__, 42)(5, "ZOA_X::Y: cannot open %s", "a file");
    ZOA_REPORT(2, "Duplicate field name - %s", "Name");
    ZOA_REPORT(4, "first\nsecond\n");
    auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].level, 5);
    EXPECT_EQ(lines[0].line, 42);
    EXPECT_EQ(lines[0].source, "ReportTest.cpp");
    EXPECT_EQ(lines[0].text, "ZOA_X::Y: cannot open a file");
    EXPECT_TRUE(capture.Contains("Duplicate field name - Name", 2));
    EXPECT_EQ(lines[2].text, "first second");
}

TEST(Report, OutsideTextIsNeverAFormat) {
    norv::ReportCapture capture;
    const char* evil = "%s%s%n";
    ZOA_REPORT(5, "name: %s", evil);
    EXPECT_TRUE(capture.Contains("name: %s%s%n"));
}

TEST(Report, LogFileGetsWholeLinesFromManyThreads) {
    norv::test::TempDir dir;
    std::string log = dir / "norvale.log";
    norv::ReportCapture capture; // keeps stderr quiet
    ASSERT_EQ(ZOA_SetReportLogFile(log.c_str()), 1);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i)
                ZOA_REPORT(3, "thread %d line %d %s", t, i, std::string(100, 'x').c_str());
        });
    for (auto& th : threads)
        th.join();
    ZOA_SetReportLogFile(nullptr);
    std::string text = norv::test::ReadFile(log);
    size_t lines = 0, start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        ASSERT_NE(end, std::string::npos);
        std::string line = text.substr(start, end - start);
        EXPECT_NE(line.find(" L3 "), std::string::npos) << line;
        EXPECT_EQ(line.substr(line.size() - 100), std::string(100, 'x'));
        ++lines;
        start = end + 1;
    }
    EXPECT_EQ(lines, 1600u);
    EXPECT_EQ(capture.Count(), 1600u);
}
