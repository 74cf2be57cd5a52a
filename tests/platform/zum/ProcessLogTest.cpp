/*
 * Checks how progress objects map process states to report states and hold their status text, and
 * how the error log collects, bounds and transfers its entries. AddError formats its text into a
 * ZOA_ProcessOp, and the tests read these back through the log's operation list. The error count
 * is kept apart from that list and goes on rising when the list is full, so the two may differ.
 * Two tests use one object from several threads at once. Serialize and Deserialize carry the
 * entries, the bound and the count through a ZOA_ConfigObj.
 */
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_ProgressObjEx.h"
#include "zum/logs/ZOA_ProcessLog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// The strict mapping, as the report loader and its kin override it.
class StrictProgress : public ZOA_ProgressObjEx {
public:
    // Replaces just the mapping; the status it maps is still the one stored by the base class.
    uint32_t GetRepStatus() override { return norv::RepStatusStrict(GetProcessStatus()); }
};

TEST(ProgressObj, RepStatusTablesForEveryStatusCode) {
    // The two mappings differ for 17 and 22 alone: 4 by default, 5 when strict. Of these codes,
    // just status 1 counts as completed and succeeded.
    struct Row {
        uint32_t status, byDefault, strict;
        int completed;
    } rows[] = {
        {0, 5, 5, 0},  {1, 1, 1, 1},  {10, 3, 3, 0}, {11, 4, 4, 0},
        {12, 5, 5, 0}, {17, 4, 5, 0}, {22, 4, 5, 0}, {24, 5, 5, 0},
    };
    ZOA_ProgressObjEx plain;
    StrictProgress strict;
    for (const Row& row : rows) {
        plain.SetProcessStatus(row.status);
        strict.SetProcessStatus(row.status);
        EXPECT_EQ(plain.GetRepStatus(), row.byDefault) << row.status;
        EXPECT_EQ(strict.GetRepStatus(), row.strict) << row.status;
        EXPECT_EQ(plain.IsProcessCompleted(), row.completed) << row.status;
        EXPECT_EQ(plain.IsProcessSucceeded(), row.completed) << row.status;
    }
}

TEST(ProgressObj, ExKeepsItsFieldsAndDefaults) {
    ZOA_ProgressObjEx progress;
    EXPECT_EQ(progress.GetProcessStatus(), ZOA_STATUS_IDLE);
    EXPECT_STREQ(progress.GetStatusString(), "");
    EXPECT_STREQ(progress.GetStatusStringEx(), "");
    EXPECT_EQ(progress.GetStartTime(), 0u);
    EXPECT_EQ(progress.GetTotalFiles(), 0u);
    EXPECT_EQ(progress.GetTotalSpace(), 0u);
    progress.SetProgress(42);
    EXPECT_EQ(progress.GetProgress(), 42u);

    progress.SetStatusString(std::string(300, 'a').c_str());
    // Longer text is cut, not refused: 259 characters stay, which with the terminator make 260
    // bytes.
    EXPECT_EQ(std::string(progress.GetStatusString()), std::string(259, 'a'));
    // A null text empties the status instead of leaving the old one in place.
    progress.SetStatusString(nullptr);
    EXPECT_STREQ(progress.GetStatusString(), "");
}

TEST(ProgressObj, StatusTextReadWhileAnotherThreadWritesIt) {
    ZOA_ProgressObjEx progress;
    // The texts differ in both letter and length, so a read that mixes two writes matches neither.
    const std::string a(200, 'a'), b(150, 'b');
    std::thread writer([&] {
        for (int i = 0; i < 2000; ++i)
            progress.SetStatusString((i % 2 ? a : b).c_str());
    });
    for (int i = 0; i < 2000; ++i) {
        const std::string seen = progress.GetStatusString();
        // Empty is allowed because the first reads may come before the writer has set anything.
        ASSERT_TRUE(seen.empty() || seen == a || seen == b) << seen.size();
    }
    writer.join();
}

TEST(ProcessOp, NamesMaskedKeepEverythingButLetters) {
    ZOA_ProcessOp op;
    EXPECT_STREQ(op.GetName(), "");
    EXPECT_STREQ(op.GetDescription(), "");
    op.SetName("Report-2024.pdf", 1);
    EXPECT_STREQ(op.GetName(), "XXXXXX-2024.XXX");
    // Masking replaces ASCII letters alone. The two bytes of "ë" stay as they are, as do digits,
    // slashes, blanks and the underscore, so the name keeps its length and shape.
    op.SetName("/home/zoë/Ab_9 c", 1);
    EXPECT_STREQ(op.GetName(), "/XXXX/XXë/XX_9 X");
    op.SetName("Report-2024.pdf", 0);
    EXPECT_STREQ(op.GetName(), "Report-2024.pdf");
    op.SetName("", 1);
    EXPECT_STREQ(op.GetName(), "");
    op.SetDescription("Cannot Read File (x)");
    EXPECT_STREQ(op.GetDescription(), "Cannot Read File (x)");
    op.SetDescription(nullptr);
    EXPECT_STREQ(op.GetDescription(), "");
}

TEST(ProcessLog, CountsAndKeepsEntriesWithDateAndTime) {
    ZOA_ProcessLog log(10);
    log.AddError("/a", "Cannot Read File (%s)", "Permission denied");
    log.AddError("/b", "Directory Does Not Exist");
    // An error without a path still counts as an entry, and the text follows printf rules: "%d%%"
    // with 100 reads "100%".
    log.AddError(nullptr, "%d%%", 100);
    EXPECT_EQ(log.GetErrorCount(), 3u);
    ZOA_ProcessOp* first = nullptr;
    // first points at an entry held in the log's list, so it is read before Clear empties that
    // list.
    ASSERT_TRUE(log.GetOperationList()->GetHeadItem(&first));
    EXPECT_STREQ(first->GetName(), "/a");
    EXPECT_STREQ(first->GetDescription(), "Cannot Read File (Permission denied)");
    EXPECT_EQ(std::string(first->GetDate()).size(), 10u); // 2024/03/05
    EXPECT_EQ(std::string(first->GetTime()).size(), 8u);  // 09:05:00
    log.Clear();
    EXPECT_EQ(log.GetErrorCount(), 0u);
    EXPECT_EQ(log.GetOperationList()->Count(), 0u);
}

// Eight threads add at once: below the bound every entry is kept; past it the first entries stay,
// the count still holds every error, and each thread's entries keep their order.
TEST(ProcessLog, EightThreadsKeepEveryEntryUpToTheBound) {
    constexpr int kThreads = 8;
    constexpr int kEach = 500;
    // The first bound, 4000, has room for all 8 * 500 entries; the second, 1000, fills up while
    // the threads are still adding.
    for (uint32_t bound : {uint32_t(kThreads * kEach), uint32_t(1000)}) {
        ZOA_ProcessLog log(bound);
        std::vector<std::thread> threads;
        // The thread number is captured by value because the loop changes it; the log can be
        // captured by reference because the threads are joined before it goes away.
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&log, t] {
                char name[16];
                std::snprintf(name, sizeof name, "t%d", t);
                for (int i = 0; i < kEach; ++i)
                    log.AddError(name, "%d", i);
            });
        for (std::thread& t : threads)
            t.join();
        EXPECT_EQ(log.GetErrorCount(), uint32_t(kThreads * kEach));
        // The list holds 4000 entries in the first round and 1000 in the second, while the error
        // count is 4000 in both.
        ASSERT_EQ(log.GetOperationList()->Count(), std::min<uint32_t>(bound, kThreads * kEach));
        std::vector<int> last(kThreads, -1);
        std::set<std::string> seen;
        for (ZOA_ListItem<ZOA_ProcessOp*>& item : *log.GetOperationList()) {
            const int thread = std::stoi(std::string(item.GetData()->GetName()).substr(1));
            const int i = std::stoi(item.GetData()->GetDescription());
            // Entries of different threads may interleave, so order is checked per thread;
            // starting at -1 lets entry 0 pass.
            EXPECT_GT(i, last[thread]);
            last[thread] = i;
            // insert reports false for a pair already seen. In the first round, 4000 entries
            // without a repeat mean that none was lost.
            EXPECT_TRUE(seen.insert(std::to_string(thread) + ":" + std::to_string(i)).second);
        }
    }
}

TEST(ProcessLog, TransferFormRoundTripsAndKeepsTheCount) {
    ZOA_ProcessLog log(2);
    log.AddError("/x", "one");
    log.AddError("/y", "two");
    // With a bound of 2 this third error is counted but not kept.
    log.AddError("/z", "three");
    ZOA_ConfigObj object("ErrorsObj");
    ASSERT_TRUE(log.Serialize(&object));

    ZOA_ProcessLog copy(100);
    ASSERT_TRUE(copy.Deserialize(&object));
    // The bound travels with the entries and replaces the 100 the copy was made with.
    EXPECT_EQ(copy.GetMaxOperation(), 2u);
    // The count is transferred as its own figure; counting the entries received would give 2.
    EXPECT_EQ(copy.GetErrorCount(), 3u);
    ASSERT_EQ(copy.GetOperationList()->Count(), 2u);
    ZOA_ProcessOp* op = nullptr;
    ASSERT_TRUE(copy.GetOperationList()->GetTailItem(&op));
    EXPECT_STREQ(op->GetName(), "/y");
    EXPECT_STREQ(op->GetDescription(), "two");
}

} // namespace
