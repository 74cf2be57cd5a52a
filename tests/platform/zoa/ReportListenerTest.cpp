// The report hook's listener sees every line, from any thread, until its owner removes it; a
// stale owner cannot remove a newer listener.
#include "zoa/core/ZOA_Report.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

namespace {

struct Heard {
    std::mutex lock;
    std::vector<norv::ReportLine> lines;
    static void Listen(void* context, const norv::ReportLine& line) {
        auto* self = static_cast<Heard*>(context);
        std::lock_guard guard(self->lock);
        self->lines.push_back(line);
    }
};

TEST(ReportListenerTest, SeesEveryLevelFromEveryThreadAlsoWhileCaptured) {
    norv::ReportCapture capture; // keeps the test's lines off stderr
    Heard heard;
    norv::SetReportListener(&Heard::Listen, &heard);
    ZOA_REPORT(ZOA_LEVEL_DIAGNOSTIC, "quiet %d", 1);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i)
                ZOA_REPORT(ZOA_LEVEL_ERROR, "thread %d line %d", t, i);
        });
    for (std::thread& thread : threads)
        thread.join();
    norv::ClearReportListener(&heard);
    ZOA_REPORT(ZOA_LEVEL_ERROR, "after");
    ASSERT_EQ(heard.lines.size(), 201u);
    EXPECT_EQ(heard.lines[0].text, "quiet 1");
    EXPECT_EQ(heard.lines[0].level, ZOA_LEVEL_DIAGNOSTIC);
    EXPECT_EQ(heard.lines[0].source, "ReportListenerTest.cpp");
    EXPECT_EQ(capture.Count(), 202u);
}

TEST(ReportListenerTest, OnlyTheInstalledOwnerRemovesIt) {
    norv::ReportCapture capture;
    Heard first, second;
    norv::SetReportListener(&Heard::Listen, &first);
    norv::SetReportListener(&Heard::Listen, &second);
    norv::ClearReportListener(&first); // stale: the second stays
    ZOA_REPORT(ZOA_LEVEL_WARNING, "to the second");
    norv::ClearReportListener(&second);
    ZOA_REPORT(ZOA_LEVEL_WARNING, "to nobody");
    EXPECT_TRUE(first.lines.empty());
    ASSERT_EQ(second.lines.size(), 1u);
    EXPECT_EQ(second.lines[0].text, "to the second");
}

} // namespace
