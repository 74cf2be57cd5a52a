// The reporter's thread: start, refusal while running, the failures it reports on the thread,
// database save and load through it, the category choice and the trimming of old report files.
#include "DupReportTestData.h"
#include "exporters/ZOA_DupReporter.h"
#include "model/ZOA_DupConfigUser.h"
#include "model/ZOA_DupReport.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/core/ZOA_StringList.h"
#include "zoa/threads/ZOA_VirtualEvent.h"
#include "zum/classify/ZOA_ClsCategory.h"
#include "zum/config/ZUM_Config.h"
#include "zum/sql/ZOA_SqlManager.h"
#include "zum/sql/ZOA_SqlReportList.h"

#include "support/StopWaitingReporter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using norv::test::ReadFile;
using norv::test::WriteFile;

// Uses lstat, not stat, so a dangling symbolic link still counts as present. A failure of the call
// for whatever reason reads as absent.
bool reporterTestExists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Holds the export thread at its first progress report until released, so that a test can act
// while the reporter is certainly running.
class HeldReporter : public ZOA_DupReporter {
public:
    using ZOA_DupReporter::ZOA_DupReporter;
    // The release has to come before the wait: a thread still parked in SetProgress would never
    // end, and WaitForExport would block with it. Both happen here and not in the base destructor,
    // because by then m_lock and m_changed, which the export thread uses, are already destroyed.
    ~HeldReporter() override {
        Release();
        WaitForExport();
    }

    // Calls from the thread that built the object pass straight through, so the test can never
    // park itself. A call from another thread records that it has arrived, wakes WaitUntilHeld and
    // sleeps until Release.
    void SetProgress(uint32_t progress) override {
        if (std::this_thread::get_id() != m_starter) {
            std::unique_lock<std::mutex> lock(m_lock);
            m_held = true;
            m_changed.notify_all();
            // The wait gives up m_lock while it sleeps, which is what lets WaitUntilHeld and
            // Release take it. With the predicate, a Release that came first is not lost: the wait
            // then returns at once.
            m_changed.wait(lock, [this] { return m_released; });
        }
        // Runs after the block has dropped m_lock, so the base class is never entered with the
        // lock held.
        ZOA_DupReporter::SetProgress(progress);
    }
    // m_held is never set back, so this waits for the first held call only; in a later run of the
    // same reporter it returns at once.
    void WaitUntilHeld() {
        std::unique_lock<std::mutex> lock(m_lock);
        m_changed.wait(lock, [this] { return m_held; });
    }
    // Release is final. m_released stays true, so later progress reports no longer stop, and the
    // same object can run another export freely. Calling it twice, as a test and then the
    // destructor do, changes nothing.
    void Release() {
        std::lock_guard<std::mutex> lock(m_lock);
        m_released = true;
        m_changed.notify_all();
    }

private:
    // Taken at construction, so the object must be built on the thread that later starts the
    // exports.
    std::thread::id m_starter = std::this_thread::get_id();
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_held = false;
    bool m_released = false;
};

// Members are destroyed in reverse order: the report goes before the user settings and the
// configuration whose raw pointers it was given, and the temporary directory goes last. A new
// member that uses one of these belongs below it.
class DupReporterTest : public testing::Test {
protected:
    void SetUp() override {
        m_config = std::make_unique<ZUM_Config>(ZUM_PRODUCT_DESKTOP);
        m_user = std::make_unique<ZOA_DupConfigUser>(m_config.get(), nullptr);
        m_user->InitDefaultAdvancedOptions(ZUM_PRODUCT_DESKTOP);
        // The sets come from a native report file, as a loaded report holds them.
        ZOA_DupReport built(m_config.get(), m_user.get(), nullptr);
        // Twelve sets; the text export further down looks for this number in its heading, so the
        // two must change together.
        norv::test::FillDupReport(&built, 12);
        uint32_t error = 0;
        ASSERT_TRUE(built.Save((m_dir / "source.kvr").c_str(), nullptr, &error)) << error;
        m_report = std::make_unique<ZOA_DupReport>(m_config.get(), m_user.get(), nullptr);
        ASSERT_TRUE(m_report->Load((m_dir / "source.kvr").c_str(), nullptr, 1, &error)) << error;
    }

    // False stands for two outcomes, a refused start and an export that ran but did not complete.
    // A test that expects false therefore also checks the failure text or the log to know which it
    // got. The report is the shared m_report, so every run exports the same twelve sets.
    bool Run(ZOA_DupReporter* reporter, uint32_t format, uint32_t mode, const std::string& path) {
        if (!reporter->StartExport(m_report.get(), format, mode, path.c_str())) return false;
        EXPECT_EQ(reporter->WaitForExport(), ZOA_WAIT_SIGNALED);
        return reporter->GetProcessStatus() == ZOA_STATUS_COMPLETED;
    }

    norv::test::TempDir m_dir;
    std::unique_ptr<ZUM_Config> m_config;
    std::unique_ptr<ZOA_DupConfigUser> m_user;
    std::unique_ptr<ZOA_DupReport> m_report;
};

// The export is parked in its first progress report, all ways to start are tried against it, and
// then it is let go to show that the refusals did not disturb it.
TEST_F(DupReporterTest, SecondStartWhileRunningIsRefusedAndALaterOneRuns) {
    HeldReporter reporter(m_config.get(), m_user.get(), nullptr);
    const std::string first = m_dir / "first.txt";
    norv::ReportCapture capture;
    ASSERT_TRUE(reporter.StartExport(m_report.get(), 1, 5, first.c_str()));
    // Without this wait the first export might already be over, and the starts below would be
    // accepted.
    reporter.WaitUntilHeld();
    EXPECT_EQ(reporter.GetProcessStatus(), ZOA_STATUS_RUNNING);
    EXPECT_STREQ(reporter.GetStatusString(), "Exporting Report, Please Wait ...");
    EXPECT_STREQ(reporter.GetOperationName(), "Export");

    ZOA_StringList list;
    // The three forms of start, to a file, to a list and to a database, are each refused. The null
    // SQL manager is not the reason for the last one: an idle reporter accepts a null manager and
    // fails later, on its thread.
    EXPECT_FALSE(reporter.StartExport(m_report.get(), 0, 5, (m_dir / "second.html").c_str()));
    EXPECT_FALSE(reporter.StartExport(m_report.get(), 0, 5, &list));
    EXPECT_FALSE(reporter.StartProcess(nullptr, m_report.get(), ZOA_NO_ID, ZOA_REPORT_DB_SAVE));
    EXPECT_TRUE(capture.Contains("ZOA_DupReporter::StartExport: export manager is already running.", 5));
    // A refusal must not overwrite the state of the run in progress.
    EXPECT_EQ(reporter.GetProcessStatus(), ZOA_STATUS_RUNNING);

    reporter.Release();
    EXPECT_EQ(reporter.WaitForExport(), ZOA_WAIT_SIGNALED);
    EXPECT_EQ(reporter.GetProcessStatus(), ZOA_STATUS_COMPLETED);
    EXPECT_EQ(reporter.GetProgress(), 100u);
    EXPECT_STREQ(reporter.GetStatusString(), "Operation Successfully Completed");
    // The refused starts must not have touched their own targets, neither the file nor the list.
    EXPECT_FALSE(reporterTestExists(m_dir / "second.html"));
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_NE(ReadFile(first).find("Duplicate File Sets:"), std::string::npos);

    // A completed reporter exports again, but serves no database operation.
    EXPECT_TRUE(Run(&reporter, 0, 1, m_dir / "again.html"));
    // Refused although nothing is running any more: having finished exports is enough to rule out
    // a database operation on this object.
    EXPECT_FALSE(reporter.StartProcess(nullptr, m_report.get(), ZOA_NO_ID, ZOA_REPORT_DB_LOAD));
}

// A stop in the middle of an export fails it: no new file, and a report that stood at the target
// stays as it was.
TEST_F(DupReporterTest, StoppedExportLeavesNoFile) {
    // Stands at the target of the second case below, so that case checks an existing file while
    // the other two check that no new one appears.
    WriteFile(m_dir / "kept.csv", "an older report");
    struct Case {
        uint32_t format;
        std::string path;
        int compress;
    } cases[] = {
        {0, m_dir / "stopped.html", 0}, {2, m_dir / "kept.csv", 0}, {5, m_dir / "stopped.xml.zip", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        norv::test::StopWaitingReporter reporter(m_config.get(), m_user.get(), nullptr);
        reporter.SetCompress(c.compress);
        ASSERT_TRUE(reporter.StartExport(m_report.get(), c.format, 5, c.path.c_str()));
        // The stop has to land while the export is under way. One that had already finished would
        // report completion and leave its file.
        reporter.WaitUntilWaiting();
        reporter.StopAll();
        // The status is read with no WaitForExport in between, so this relies on StopAll returning
        // only after the run has settled its status and failure text.
        EXPECT_EQ(reporter.GetProcessStatus(), ZOA_STATUS_ERROR);
        EXPECT_STREQ(reporter.GetStatusString(), "Operation Failed");
        EXPECT_EQ(reporter.GetFailureText(), c.path + ": stopped before the end");
    }
    std::set<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.path()))
        left.insert(entry.path().filename().string());
    // The whole directory is compared, not just the targets, so a temporary or partial file under
    // another name would fail the test too. source.kvr is the file SetUp wrote.
    EXPECT_EQ(left, (std::set<std::string>{"source.kvr", "kept.csv"}));
    EXPECT_EQ(ReadFile(m_dir / "kept.csv"), "an older report");
}

// Every export the reporter cannot make fails on its thread with its message, ZOA_STATUS_ERROR and no
// file left behind.
TEST_F(DupReporterTest, RefusedExportsFailWithTheirMessage) {
    // The message shows which step refuses. Modes 2 and 7 fail in ThreadFunc, before the format
    // matters. With modes 1 and 5 a bad format fails in DoProcessFull, and with mode 0 in the
    // summary exporter. Format 3 with mode 5 is refused only for a list; to a file it is the
    // native format, which another test exports successfully.
    struct Case {
        uint32_t format;
        uint32_t mode;
        bool toList;
        const char* message;
    } cases[] = {
        {0, 2, false, "ZOA_DupReporter::ThreadFunc: invalid report mode - 2"},
        {1, 7, true, "ZOA_DupReporter::ThreadFunc: invalid report mode - 7"},
        {3, 5, true, "ZOA_DupReporter::DoProcessFull: invalid report format - 3"},
        {6, 5, true, "ZOA_DupReporter::DoProcessFull: invalid report format - 6"},
        {4, 5, false, "ZOA_DupReporter::DoProcessFull: invalid report format - 4"},
        {8, 1, false, "ZOA_DupReporter::DoProcessFull: invalid report format - 8"},
        {9, 1, true, "ZOA_DupReporter::DoProcessFull: invalid report format - 9"},
        {3, 0, false, "ZOA_DupExporterSmr::DoExport: invalid report format - 3"},
        {6, 0, true, "ZOA_DupExporterSmr::DoExport: invalid report format - 6"},
    };
    // One reporter serves all cases, so each failed run must also leave it ready for the next
    // start.
    ZOA_DupReporter reporter(m_config.get(), m_user.get(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        norv::ReportCapture capture;
        const std::string path = m_dir / "refused.out";
        ZOA_StringList list;
        // The start succeeds even for a bad mode or format, because these are checked on the
        // thread. Its result alone does not tell whether the export can work.
        ASSERT_TRUE(c.toList ? reporter.StartExport(m_report.get(), c.format, c.mode, &list)
                             : reporter.StartExport(m_report.get(), c.format, c.mode, path.c_str()));
        reporter.WaitForExport();
        EXPECT_EQ(reporter.GetProcessStatus(), ZOA_STATUS_ERROR);
        EXPECT_EQ(reporter.GetProgress(), 0u);
        EXPECT_STREQ(reporter.GetStatusString(), "Operation Failed");
        EXPECT_TRUE(capture.Contains(c.message, 5));
        // The expected text is target plus cause. For {1, 7, true} it is "the report text: invalid
        // report mode"; for {8, 1, false} it is the path followed by ": invalid report format".
        const std::string why =
            c.mode == 2 || c.mode == 7 ? ": invalid report mode" : ": invalid report format";
        EXPECT_EQ(reporter.GetFailureText(), (c.toList ? "the report text" : path) + why);
        EXPECT_EQ(list.Count(), 0u);
        EXPECT_FALSE(reporterTestExists(path));
    }
}

// A failed export deletes only what the run made: a report that stood at the target stays
// byte for byte, and an unwritable directory ends with no file at all.
TEST_F(DupReporterTest, FailedExportLeavesTheTargetAsItWas) {
    ZOA_DupReporter reporter(m_config.get(), m_user.get(), nullptr);
    const std::string existing = m_dir / "kept.html";
    WriteFile(existing, "an older report");
    // Format 8 is refused on the thread, so this failure comes with a valid, writable target
    // already in place.
    EXPECT_FALSE(Run(&reporter, 8, 1, existing));
    EXPECT_EQ(ReadFile(existing), "an older report");

    // A target whose directory is a plain file cannot be made, whoever runs the test.
    auto listing = [&] {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.path()))
            names.insert(entry.path().filename().string());
        return names;
    };
    const std::string blocker = m_dir / "blocker";
    WriteFile(blocker, "x");
    // Taken once source.kvr, kept.html and blocker are there; the comparison after the failed runs
    // shows that none of them added or removed a name.
    const std::set<std::string> before = listing();
    for (uint32_t format : {0u, 1u, 2u, 3u, 5u}) {
        SCOPED_TRACE(format);
        norv::ReportCapture capture;
        const std::string path = blocker + "/report.out";
        EXPECT_FALSE(Run(&reporter, format, 5, path));
        // Format 3 is left out of the log check only. Its failure text is still compared below,
        // with the same wording as for the others.
        if (format != 3) {
            EXPECT_TRUE(capture.Contains("::DoExportPlain: Cannot create report file - " + path, 5));
        }
        // The cause is the system's own text for a path that runs through a plain file.
        EXPECT_EQ(reporter.GetFailureText(), path + ": Not a directory");
    }
    // Compression takes another route, DoExportZip, with its own message. The setting stays on the
    // reporter until it is set back to 0 below.
    reporter.SetCompress(1);
    norv::ReportCapture capture;
    EXPECT_FALSE(Run(&reporter, 2, 5, blocker + "/report.csv.zip"));
    EXPECT_TRUE(capture.Contains("ZOA_DupExporterCsv::DoExportZip: Cannot create ZIP file (ERR:", 5));
    EXPECT_EQ(listing(), before);
    EXPECT_EQ(ReadFile(blocker), "x");

    // A directory the user may not write into.
    reporter.SetCompress(0);
    const std::string locked = m_dir / "locked";
    ASSERT_EQ(::mkdir(locked.c_str(), 0555), 0);
    {
        // Permission bits do not bind the superuser, so the refusal expected here depends on this
        // guard. It lasts for the block only and is gone before the mode is restored.
        norv::test::ObeyPermissions obey;
        norv::ReportCapture refused;
        EXPECT_FALSE(Run(&reporter, 0, 5, locked + "/report.html"));
        EXPECT_TRUE(
            refused.Contains("::DoExportPlain: Cannot create report file - " + locked + "/report.html", 5));
        EXPECT_EQ(reporter.GetFailureText(), locked + "/report.html: Permission denied");
    }
    ::chmod(locked.c_str(), 0755);
    EXPECT_TRUE(std::filesystem::is_empty(locked));
}

// The native format through the reporter loads back into the same sets; the synchronous Export
// writes every set whatever the set limit of a reporter would be.
TEST_F(DupReporterTest, NativeExportAndTheReportsOwnExport) {
    ZOA_DupReporter reporter(m_config.get(), m_user.get(), nullptr);
    const std::string native = m_dir / "copy.kvr";
    // Format 3 with mode 5, the pair that is refused for a list, works for a file.
    ASSERT_TRUE(Run(&reporter, 3, 5, native));
    ZOA_DupReport loaded(m_config.get(), m_user.get(), nullptr);
    uint32_t error = 0;
    ASSERT_TRUE(loaded.Load(native.c_str(), nullptr, 1, &error)) << error;
    norv::test::ExpectSameDupSets(*m_report, loaded, true, true);

    const std::string text = m_dir / "all.txt";
    // This call goes through the report itself, with no reporter and no thread, so its result is
    // final on return. All twelve sets must be in the heading.
    EXPECT_TRUE(m_report->Export(text.c_str(), 1, 5, &error));
    EXPECT_NE(ReadFile(text).find("12 Duplicate File Sets:"), std::string::npos);
    // A format it cannot write gives false directly and must not leave an empty file behind.
    EXPECT_FALSE(m_report->Export((m_dir / "no.pdf").c_str(), 6, 5, &error));
    EXPECT_FALSE(reporterTestExists(m_dir / "no.pdf"));
}

// Save and load through the reporter on the embedded database; with report management on only
// the newest reports of that host and input stay.
TEST_F(DupReporterTest, DatabaseSaveAndLoadOnItsThread) {
    ZOA_SqlManager sql(nullptr, m_user.get(), nullptr);
    sql.SetDefaultDatabaseFile((m_dir / "reports.db").c_str());
    char text[512] = {};
    ASSERT_TRUE(sql.Connect("", nullptr, nullptr, text, sizeof text)) << text;
    // With a limit of two, the third save below has to push out the first report.
    m_user->SetMaxReportsInDatabase(2);

    std::vector<uint32_t> ids;
    for (int i = 0; i < 3; ++i) {
        ZOA_DupReporter saver(m_config.get(), m_user.get(), nullptr);
        saver.SetManageReports(1);
        // ZOA_NO_ID goes in because the report has no stored id yet; after the run GetReportId
        // gives the one it was stored under.
        ASSERT_TRUE(saver.StartProcess(&sql, m_report.get(), ZOA_NO_ID, ZOA_REPORT_DB_SAVE));
        EXPECT_STREQ(saver.GetOperationName(), "Export");
        saver.WaitForExport();
        ASSERT_EQ(saver.GetProcessStatus(), ZOA_STATUS_COMPLETED);
        ASSERT_NE(saver.GetReportId(), ZOA_NO_ID);
        ids.push_back(saver.GetReportId());
    }
    ZOA_SqlReportList list;
    ASSERT_TRUE(sql.GetReportInfoList(ZOA_DUP_REPORT_TYPE, &list));
    std::set<uint32_t> stored;
    for (const auto& item : list)
        stored.insert(item.GetData()->GetReportId());
    // ids[0] is gone. Comparing sets makes the order in which the list returns its reports
    // irrelevant.
    EXPECT_EQ(stored, (std::set<uint32_t>{ids[1], ids[2]}));

    ZOA_DupReport loaded(m_config.get(), m_user.get(), nullptr);
    ZOA_DupReporter loader(m_config.get(), m_user.get(), nullptr);
    ASSERT_TRUE(loader.StartProcess(&sql, &loaded, ids[2], ZOA_REPORT_DB_LOAD));
    EXPECT_STREQ(loader.GetOperationName(), "Load");
    loader.WaitForExport();
    ASSERT_EQ(loader.GetProcessStatus(), ZOA_STATUS_COMPLETED);
    norv::test::ExpectSameDupSets(*m_report, loaded, false, false);

    norv::ReportCapture capture;
    ZOA_DupReporter none(m_config.get(), m_user.get(), nullptr);
    // As with a bad format, a missing manager does not stop the start; the error appears only
    // after the thread has run.
    ASSERT_TRUE(none.StartProcess(nullptr, &loaded, ids[2], ZOA_REPORT_DB_LOAD));
    none.WaitForExport();
    EXPECT_EQ(none.GetProcessStatus(), ZOA_STATUS_ERROR);
    EXPECT_TRUE(capture.Contains("ZOA_DupReporter::DoProcessSql: SQL manager is not set", 5));

    // A failure names the database file and its first cause.
    ZOA_DupReporter missing(m_config.get(), m_user.get(), nullptr);
    // No report was stored under 999. The expected failure text is the database path followed by
    // the cause.
    ASSERT_TRUE(missing.StartProcess(&sql, &loaded, 999, ZOA_REPORT_DB_LOAD));
    missing.WaitForExport();
    EXPECT_EQ(missing.GetProcessStatus(), ZOA_STATUS_ERROR);
    EXPECT_EQ(missing.GetFailureText(), m_dir / "reports.db: invalid report id - 999");
}

TEST_F(DupReporterTest, FillExpCatsChoosesAndTitles) {
    // The records below keep raw pointers into these strings, and sorted keeps pointers into the
    // records. Both vectors get their full size here and must not grow afterwards, or the pointers
    // would dangle.
    std::vector<std::string> names(25);
    std::vector<tagZOA_CLS_CATEGORY> records(25);
    std::vector<tagZOA_CLS_CATEGORY*> sorted;
    for (size_t i = 0; i < records.size(); ++i) {
        names[i] = "cat" + std::to_string(i);
        records[i].name = names[i].data();
        // Marks indices 0, 4, 8 and so on to 24, which makes 7 of the 25 and only one of the first
        // 4. The filtered cases below count on these numbers.
        records[i].selected = i % 4 == 0 ? 1 : 0;
        sorted.push_back(&records[i]);
    }
    // Unfiltered, more than ten categories are cut to ten and the title says "Top"; exactly ten
    // are all taken without it. The filter keeps the selected ones, with no cut shown at 7. With
    // all set, both the filter and the cut are ignored, so 25 stay 25. The singular is used for 1
    // only, not for 0.
    struct Case {
        uint32_t count;
        int filter;
        int all;
        const char* title;
        uint32_t taken;
    } cases[] = {
        {25, 0, 0, "Top 10 File Categories", 10},
        {10, 0, 0, "10 File Categories", 10},
        {1, 0, 0, "1 File Category", 1},
        {0, 0, 0, "0 File Categories", 0},
        {25, 1, 0, "7 Selected File Categories", 7},
        {4, 1, 0, "1 Selected File Category", 1},
        {25, 1, 1, "25 File Categories", 25},
        {1, 0, 1, "1 File Category", 1},
    };
    ZOA_DupReporter reporter(m_config.get(), m_user.get(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        reporter.SetFilterActive(c.filter);
        ZOA_List<tagZOA_CLS_CATEGORY*> out;
        char title[260] = {};
        // The result is 1 even when no category is given; the count of the list, not the result,
        // tells whether there is something to show.
        EXPECT_EQ(reporter.FillExpCats(sorted.data(), c.count, &out, title, sizeof title, c.all), 1);
        EXPECT_STREQ(title, c.title);
        ASSERT_EQ(out.Count(), c.taken);
        // The list points at the caller's records, in their order.
        auto it = out.begin();
        // The empty case is tested first because its iterator must not be dereferenced. Otherwise
        // the first entry must be the very record passed in, not a copy; records[0] is selected,
        // so it leads with or without the filter.
        EXPECT_TRUE(out.Count() == 0 || it->GetData() == (c.filter && !c.all ? &records[0] : sorted[0]));
    }
    reporter.SetCatMode(108);
    EXPECT_STREQ(reporter.GetCatModeDescription(), "Modification Date");
    // An unknown mode falls back to the description "Category" rather than failing.
    reporter.SetCatMode(999);
    EXPECT_STREQ(reporter.GetCatModeDescription(), "Category");
}

// Seven stamped HTML reports and a limit of five: the two oldest go; other files of the
// directory, even of the same extension, stay.
TEST_F(DupReporterTest, ManageReportFilesKeepsTheNewestOwnFiles) {
    const std::string dir = m_dir / "reports";
    std::filesystem::create_directory(dir);
    auto stamped = [&](int day) {
        char name[128];
        std::snprintf(name, sizeof name, "%s/Norvale Duplicate Files 2024-03-%02d 090500.html", dir.c_str(),
                      day);
        return std::string(name);
    };
    // Each name misses the stamped HTML form in one way: a different name, no stamp, another
    // extension, another prefix.
    const std::vector<std::string> others = {dir + "/notes.html", dir + "/Norvale Duplicate Files.html",
                                             dir + "/Norvale Duplicate Files 2024-03-01 090500.txt",
                                             dir + "/Other 2024-03-01 090500.html"};
    for (int day = 1; day <= 7; ++day) {
        const std::string path = stamped(day);
        WriteFile(path, "old");
        // File times rise with the day, from 1700001000 for day 1 to 1700007000 for day 7, so age
        // by name and age by file time agree.
        const struct timeval times[2] = {{1700000000 + day * 1000, 0}, {1700000000 + day * 1000, 0}};
        ASSERT_EQ(::utimes(path.c_str(), times), 0);
    }
    for (const std::string& path : others)
        WriteFile(path, "other");
    m_user->SetMaxReportFiles(5);

    ZOA_DupReporter reporter(m_config.get(), m_user.get(), nullptr);
    reporter.SetManageReports(1);
    // The trimming happens within the export run, and the file just written counts towards the
    // limit: seven old files and day 8 make eight, so days 1 to 3 go and days 4 to 8 stay.
    ASSERT_TRUE(Run(&reporter, 0, 5, stamped(8)));
    std::set<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        left.insert(entry.path().string());
    std::set<std::string> expected(others.begin(), others.end());
    for (int day = 4; day <= 8; ++day)
        expected.insert(stamped(day));
    EXPECT_EQ(left, expected);

    // A name without the stamp is not the product's own form: nothing is trimmed.
    ASSERT_TRUE(Run(&reporter, 0, 5, dir + "/mine.html"));
    // Five stamped reports, the four other files and mine.html make ten.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 10);
}

} // namespace
