// The batch export: one file per named rule list, in the set's order, holding the sets that list
// lets through, under names that cannot leave the output directory.
#include "DupStoreTestFixture.h"
#include "ZOA_DupBatchReporter.h"
#include "ZOA_DupReporter.h"
#include "ZOA_Report.h"
#include "ZOA_SearchRuleFactory.h"
#include "ZOA_SearchRuleSet.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using norv::test::ListNames;
using norv::test::ReadFile;
using norv::test::TempDir;

// Sets of two files each, one set per extension given.
void batchFillReport(ZOA_DupReport* report, const std::vector<std::string>& extensions) {
    ZOA_UserInfo* user = nullptr;
    report->GetUserList()->AddUser("Unknown", &user);
    const uint32_t dir = report->GetPathHash()->GetPathId("/data");
    uint32_t n = 0;
    for (const std::string& ext : extensions) {
        ZOA_DupSet* set = nullptr;
        ASSERT_TRUE(report->AddSet(&set));
        // Sizes run 1000, 1001 and so on, so no two sets share one.
        set->SetFileSize(1000 + n);
        for (const char* side : {"a", "b"}) {
            ZOA_DupFile* file = nullptr;
            ASSERT_TRUE(set->AddFile(ZOA_NO_ID, &file));
            // The number is the set's position over all extensions, not per extension: {"jpg",
            // "doc", "jpg"} gives file0a.jpg, file1a.doc and file2a.jpg, each with its b twin.
            file->SetName(("file" + std::to_string(n) + side + "." + ext).c_str());
            file->SetDirId(dir);
            file->SetUserId(0);
            file->SetFileSize(set->GetFileSize());
            file->SetModificationDate(133100000000000000ull + n);
        }
        // The set counts both copies, 2000 bytes for the first set, while the report's total below
        // grows by one copy, 1000 bytes.
        set->SetDiskSpace(2 * set->GetFileSize());
        set->Init(nullptr, nullptr);
        report->AddDupSets();
        report->AddDupFiles();
        report->AddDiskSpace(set->GetFileSize());
        ++n;
    }
}

// The product configuration, the user and a rule set of named extension lists.
struct BatchConfig {
    // Each member takes the address of one above it, so the declaration order is also the required
    // order of construction, and destruction runs the other way.
    ZUM_Config config{ZUM_PRODUCT_DESKTOP};
    ZOA_DupConfigUser user{&config, nullptr};
    ZOA_SearchRuleFactory factory{&user, 1};
    ZOA_SearchRuleSet lists{&user};
    // Adds one list holding a single "extension equals" rule. An ASSERT that fails here leaves
    // only Add; the calling test goes on.
    void Add(const std::string& name, const char* extension) {
        // The rule belongs to this function and is freed on return, early returns included.
        std::unique_ptr<ZOA_SearchRule> rule(factory.CreateRule(ZOA_RULE_KIND_EXTENSION));
        ASSERT_NE(rule, nullptr);
        rule->SetOperator(ZOA_RULE_OP_EQ);
        std::string why;
        ASSERT_EQ(rule->SetValueText(extension, &why), 1) << why;
        ASSERT_EQ(lists.AddRuleList(name.c_str(), &factory, rule.get()), 1);
    }
};

// Counts the lines of a text export that head a set.
size_t batchSetLines(const std::string& text) {
    size_t count = 0;
    for (size_t at = text.find("Duplicate Set "); at != std::string::npos;
         at = text.find("Duplicate Set ", at + 1))
        ++count;
    return count;
}

// Keeps the progress values of a run; can hold its thread at the first one until released.
class BatchProgressRecorder : public ZOA_DupBatchReporter {
public:
    using ZOA_DupBatchReporter::ZOA_DupBatchReporter;
    // Release comes first because a run held in SetProgress could not end and StopAll would wait
    // for it. StopAll belongs here and not in the base destructor, since the run calls the
    // override below, which uses members that are gone by then.
    ~BatchProgressRecorder() override {
        Release();
        StopAll();
    }
    // Called on the run's thread. Zero goes straight to the base class, neither recorded nor held.
    // Other values are recorded first and reach the base class only after the hold ends.
    void SetProgress(uint32_t progress) override {
        std::unique_lock<std::mutex> lock(m_lock);
        if (progress > 0) {
            m_seen.push_back(progress);
            m_changed.notify_all();
            // Waiting gives up m_lock, so the test can call Seen, WaitForFirst and Release
            // meanwhile. The predicate makes this pass at once when nothing is held.
            m_changed.wait(lock, [this] { return !m_hold; });
        }
        ZOA_DupBatchReporter::SetProgress(progress);
    }
    // Call it before SaveReports, while no run's thread can be reading m_hold; it takes no lock.
    void Hold() { m_hold = true; }
    void Release() {
        std::lock_guard<std::mutex> lock(m_lock);
        m_hold = false;
        m_changed.notify_all();
    }
    // Returns at once if a value is already recorded, so it does not matter whether the run or the
    // test gets here first. There is no time limit: a run that reports no progress above zero
    // blocks the test.
    void WaitForFirst() {
        std::unique_lock<std::mutex> lock(m_lock);
        m_changed.wait(lock, [this] { return !m_seen.empty(); });
    }
    std::vector<uint32_t> Seen() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_seen;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<uint32_t> m_seen;
    bool m_hold = false;
};

} // namespace

TEST(DupBatchReporter, OneFilePerRuleListInOrder) {
    BatchConfig cfg;
    cfg.Add("Pictures", "JPG");
    cfg.Add("Documents", "DOC");
    cfg.Add("Music", "MP3");
    ZOA_DupReport report(nullptr, nullptr, nullptr);
    // Sets are numbered from 0: file0 and file2 are jpg, file1 doc, file3 txt and file4 mp3. No
    // list admits txt, so file3 belongs in no export.
    batchFillReport(&report, {"jpg", "doc", "jpg", "txt", "mp3"});
    TempDir out;

    BatchProgressRecorder batch(&cfg.config, &cfg.user, nullptr);
    batch.Hold();
    ASSERT_TRUE(batch.SaveReports(&report, ZOA_REPORT_FORMAT_TEXT, ZOA_BATCH_MODE_ALL_SETS, &cfg.lists,
                                  out.path().c_str()));
    // Held after its first file: a second request is refused while it runs.
    batch.WaitForFirst();
    EXPECT_EQ(batch.GetProcessStatus(), ZOA_STATUS_RUNNING);
    EXPECT_EQ(batch.GetRepStatus(), 4u);
    {
        norv::ReportCapture capture;
        EXPECT_FALSE(batch.SaveReports(&report, ZOA_REPORT_FORMAT_TEXT, 1, &cfg.lists, out.path().c_str()));
        EXPECT_TRUE(capture.Contains("ZOA_DupBatchReporter::StartProcess: already running.", 5));
    }
    // The run is held inside its first progress call, so the text still names report 1 although
    // its file is done.
    EXPECT_STREQ(batch.GetStatusString(), "Please Wait, Exporting Report 1 of 3 ...");
    batch.Release();
    ASSERT_EQ(batch.WaitForProcess(), ZOA_WAIT_SIGNALED);
    EXPECT_EQ(batch.GetProcessStatus(), ZOA_STATUS_COMPLETED);
    EXPECT_STREQ(batch.GetStatusString(), "Operation Successfully Completed");
    // One value after each of three files, rounded down (100/3 is 33, 200/3 is 66), then a second
    // 100 at the end of the run.
    EXPECT_EQ(batch.Seen(), (std::vector<uint32_t>{33, 66, 100, 100}));
    // The run sets the title on the caller's report for each list, and the last list's title
    // stays.
    EXPECT_STREQ(report.GetReportTitle(), "Duplicate Files Report - Music");

    // These names are in alphabetical order, not the order of export.
    EXPECT_EQ(ListNames(out.path()),
              (std::vector<std::string>{"Norvale Report Documents.txt", "Norvale Report Music.txt",
                                        "Norvale Report Pictures.txt"}));
    const std::string pictures = ReadFile(out / "Norvale Report Pictures.txt");
    EXPECT_EQ(batchSetLines(pictures), 2u);
    EXPECT_NE(pictures.find("file0a.jpg"), std::string::npos);
    EXPECT_NE(pictures.find("file2b.jpg"), std::string::npos);
    EXPECT_EQ(pictures.find("file1a.doc"), std::string::npos);
    const std::string music = ReadFile(out / "Norvale Report Music.txt");
    EXPECT_EQ(batchSetLines(music), 1u);
    EXPECT_NE(music.find("file4a.mp3"), std::string::npos);

    // Idle again only once stopped.
    EXPECT_TRUE(batch.StopAll());
    EXPECT_EQ(batch.GetProcessStatus(), ZOA_STATUS_IDLE);
}

TEST(DupBatchReporter, NamesCannotLeaveTheOutputDirectory) {
    BatchConfig cfg;
    // Covers parent paths, separators, control characters and a leading dot, plus two pairs that
    // can end up alike: "a/b" with "a_b", and two long names that differ only in their last
    // character.
    const std::vector<std::string> names = {"../evil",
                                            "..",
                                            "a/b",
                                            "a_b",
                                            "tab\tand\x01control",
                                            ".hidden",
                                            std::string(400, 'x'),
                                            std::string(400, 'x') + "y"};
    // Each list admits the same single jpg set, so only the names can make a difference.
    for (const std::string& name : names)
        cfg.Add(name, "JPG");
    ZOA_DupReport report(nullptr, nullptr, nullptr);
    batchFillReport(&report, {"jpg"});
    TempDir root;
    // Two levels below root, so a file written through "../" would appear in root/a, where the
    // listing below would find it.
    const std::string out = root / "a/out";
    norv::test::MakeDirs(out);

    ZOA_DupBatchReporter batch(&cfg.config, &cfg.user, nullptr);
    ASSERT_TRUE(
        batch.SaveReports(&report, ZOA_REPORT_FORMAT_CSV, ZOA_REPORT_MODE_COMPACT, &cfg.lists, out.c_str()));
    ASSERT_EQ(batch.WaitForProcess(), ZOA_WAIT_SIGNALED);
    ASSERT_EQ(batch.GetProcessStatus(), ZOA_STATUS_COMPLETED);

    // Nothing beside the output directory, nothing below it: one plain file per list.
    EXPECT_EQ(ListNames(root.path()), (std::vector<std::string>{"a"}));
    EXPECT_EQ(ListNames(root / "a"), (std::vector<std::string>{"out"}));
    const std::vector<std::string> files = ListNames(out);
    // Equal counts also show that no list overwrote another's file.
    ASSERT_EQ(files.size(), names.size());
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        EXPECT_EQ(file.rfind("Norvale Report ", 0), 0u);
        // The extension survives even where a 400-character name was cut.
        EXPECT_EQ(file.substr(file.size() - 4), ".csv");
        // 255 bytes is the usual limit for one file name on Linux.
        EXPECT_LE(file.size(), 255u);
        EXPECT_EQ(file.find('/'), std::string::npos);
        // Unsigned, so that bytes from 0x80 up do not compare as negative.
        for (unsigned char c : file)
            EXPECT_GE(c, 0x20);
        EXPECT_TRUE(norv::test::FileExists(out + "/" + file));
    }
    // From "../evil": the leading dot and the slash each become "_", while the second dot stays.
    EXPECT_TRUE(norv::test::FileExists(out + "/Norvale Report _._evil.csv"));
    // "a/b" and "a_b" read alike: the second gets a number instead of overwriting the first.
    EXPECT_TRUE(norv::test::FileExists(out + "/Norvale Report a_b.csv"));
    EXPECT_TRUE(norv::test::FileExists(out + "/Norvale Report a_b (2).csv"));
    // So do two long names cut to the same start.
    EXPECT_EQ(
        std::count_if(files.begin(), files.end(),
                      [](const std::string& file) { return file.rfind("Norvale Report xxxxxxxx", 0) == 0; }),
        2);
}

TEST(DupBatchReporter, ReportModesLimitTheSets) {
    BatchConfig cfg;
    cfg.Add("All", "JPG");
    ZOA_DupReport report(nullptr, nullptr, nullptr);
    // 150 sets exceed the 100 that compact mode lets through, so a limit applied in the wrong mode
    // shows in the count.
    batchFillReport(&report, std::vector<std::string>(150, "jpg"));
    const struct {
        uint32_t mode;
        size_t sets;
    } cases[] = {{ZOA_REPORT_MODE_COMPACT, 100}, {ZOA_BATCH_MODE_ALL_SETS, 150}, {ZOA_REPORT_MODE_FULL, 150}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // A new directory for each mode, because the file has the same name every time.
        TempDir out;
        ZOA_DupBatchReporter batch(&cfg.config, &cfg.user, nullptr);
        ASSERT_TRUE(
            batch.SaveReports(&report, ZOA_REPORT_FORMAT_TEXT, c.mode, &cfg.lists, out.path().c_str()));
        ASSERT_EQ(batch.WaitForProcess(), ZOA_WAIT_SIGNALED);
        ASSERT_EQ(batch.GetProcessStatus(), ZOA_STATUS_COMPLETED);
        EXPECT_EQ(batchSetLines(ReadFile(out / "Norvale Report All.txt")), c.sets);
    }

    // An unknown format fails the run and leaves no file.
    TempDir out;
    ZOA_DupBatchReporter batch(&cfg.config, &cfg.user, nullptr);
    norv::ReportCapture capture;
    // The request itself is accepted; the unknown format only comes out in the run's final status.
    ASSERT_TRUE(batch.SaveReports(&report, 77, ZOA_REPORT_MODE_FULL, &cfg.lists, out.path().c_str()));
    // Signaled means the run has ended, whether well or badly, so the status has to be checked as
    // well.
    ASSERT_EQ(batch.WaitForProcess(), ZOA_WAIT_SIGNALED);
    EXPECT_EQ(batch.GetProcessStatus(), ZOA_STATUS_ERROR);
    EXPECT_STREQ(batch.GetStatusString(), "Operation Failed");
    EXPECT_TRUE(ListNames(out.path()).empty());
}
