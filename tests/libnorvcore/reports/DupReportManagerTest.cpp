// The report manager: retention, reports that stay valid while held, imports, errors, the
// database mode, and many threads at once.
#include "DupStoreTestFixture.h"
#include "ZOA_DupReportDisplay.h"
#include "ZOA_DupReportManager.h"
#include "ZOA_Report.h"
#include "ZOA_SqlManager.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using norv::test::DupStore;
using norv::test::FillNumberedReport;
using norv::test::ReadFile;
using norv::test::StoredName;
using norv::test::WriteFile;

// The report is local and gone on return, so whatever the manager hands out later does not depend
// on it. A failed add is recorded, but the function still returns and the test goes on.
uint32_t managerAdd(ZOA_DupReportManager& manager, uint32_t n) {
    ZOA_DupReport report(nullptr, nullptr, nullptr);
    FillNumberedReport(&report, n);
    uint32_t id = ZOA_NO_ID;
    EXPECT_TRUE(manager.AddReport(nullptr, &report, &id, nullptr));
    return id;
}

std::vector<uint32_t> managerIds(ZOA_DupReportManager& manager) {
    std::vector<uint32_t> ids;
    // The lock is held until the function returns, so the index cannot change under the loop. The
    // ids are copied out, and a report may be deleted as soon as the lock is gone: callers with
    // other threads running must expect an id to be stale.
    auto lock = manager.LockIndex();
    for (const auto& item : *manager.GetReportIndex())
        ids.push_back(item.GetId());
    return ids;
}

} // namespace

TEST(DupReportManager, RetentionKeepsTheThreeNewest) {
    // The 3 is the limit on kept reports that this test works against.
    DupStore store(3);
    ZOA_DupReportManager manager(&store.config, &store.user, nullptr);
    ASSERT_TRUE(manager.Init());
    // The oldest entry is a report imported from the user's own folder.
    ZOA_DupReport outside(nullptr, nullptr, nullptr);
    FillNumberedReport(&outside, 100);
    // This path lies outside the directory that store.Files() lists, which is why "mine.kvr" does
    // not appear in the listing below although the file still exists.
    const std::string userFile = store.dir / "mine.kvr";
    uint32_t error = 0;
    ASSERT_TRUE(outside.Save(userFile.c_str(), nullptr, &error));
    uint32_t imported = ZOA_NO_ID;
    ASSERT_TRUE(manager.ImportReport(0, userFile.c_str(), &error, &imported));
    EXPECT_EQ(imported, 0u);
    // The imported file is the user's: the store never writes it.
    const std::string userBytes = ReadFile(userFile);
    // Id 0 is in the index, yet the save is refused: being listed is not enough when the file
    // belongs to the user. A stored report with a listed id can be written again, as the next but
    // one test shows.
    EXPECT_FALSE(manager.SaveReport(&outside, imported));
    EXPECT_EQ(ReadFile(userFile), userBytes);
    // A user's file inside the store's own directory, which retention must not take for a report.
    WriteFile(store.Path("notes.kvr"), "a user's file\n");

    EXPECT_EQ(managerAdd(manager, 1), 1u);
    // Held by a window while retention deletes it.
    std::shared_ptr<ZOA_DupReport> held;
    // The shared pointer keeps the report alive after the manager has dropped it.
    ASSERT_TRUE(manager.GetReport(0, 1, &held));
    std::shared_ptr<ZOA_DupReportDisplay> shown;
    ASSERT_TRUE(manager.GetReportDisplay(1, &shown));
    // This add fills the limit with ids 0, 1 and 2. The next one pushes out the import with id 0,
    // and adding 4 pushes out the held report 1.
    EXPECT_EQ(managerAdd(manager, 2), 2u);
    EXPECT_EQ(managerAdd(manager, 3), 3u);
    EXPECT_EQ(managerAdd(manager, 4), 4u);

    EXPECT_EQ(managerIds(manager), (std::vector<uint32_t>{2, 3, 4}));
    // The file of report 1 is gone, while the user's file in the same directory is left.
    EXPECT_EQ(store.Files(), (std::set<std::string>{"notes.kvr", "report_index.kvx", StoredName(2),
                                                    StoredName(3), StoredName(4)}));
    // When an imported report is pushed out, its entry goes but the file it came from stays.
    EXPECT_TRUE(norv::test::FileExists(userFile));
    EXPECT_STREQ(held->GetReportTitle(), "Report 1");
    EXPECT_EQ(held->GetDupSetCount(), 4u);
    std::shared_ptr<ZOA_DupReportDisplay> fresh;
    // Asking for the display of a deleted report still succeeds, but gives a new object: the
    // deletion dropped the old one from the manager. The caller's copy remains usable.
    ASSERT_TRUE(manager.GetReportDisplay(1, &fresh));
    EXPECT_NE(fresh, shown);
    EXPECT_EQ(shown->GetReportId(), 1u);

    ZOA_DupReportManager restarted(&store.config, &store.user, nullptr);
    ASSERT_TRUE(restarted.Init());
    EXPECT_EQ(managerIds(restarted), (std::vector<uint32_t>{2, 3, 4}));

    // A limit of 0 still keeps the report just added.
    store.user.SetMaxReportsInDatabase(0);
    // The limit was changed after this manager had been built, so it has to be read at the time of
    // the add. Taken literally, 0 would delete the new report as well.
    EXPECT_EQ(managerAdd(restarted, 5), 5u);
    EXPECT_EQ(managerIds(restarted), (std::vector<uint32_t>{5}));
}

TEST(DupReportManager, ReportsHandedOutStayValid) {
    DupStore store;
    ZOA_DupReportManager manager(&store.config, &store.user, nullptr);
    ASSERT_TRUE(manager.Init());
    for (uint32_t n = 1; n <= 3; ++n)
        managerAdd(manager, n);

    ZOA_DupReport* first = nullptr;
    // Used just to receive the next two reports, whose loading pushes the first one out of the
    // cache.
    ZOA_DupReport* other = nullptr;
    ASSERT_TRUE(manager.GetReport(0, 0, &first));
    ASSERT_TRUE(manager.GetReport(0, 1, &other));
    ASSERT_TRUE(manager.GetReport(0, 2, &other));
    // Out of the cache of two, but still the caller's until it lets go.
    EXPECT_STREQ(first->GetReportTitle(), "Report 1");
    ZOA_DupReport* again = nullptr;
    ASSERT_TRUE(manager.GetReport(0, 0, &again));
    // A different address proves that report 0 had left the cache and was loaded again. The
    // comparison is sound because the first object is still alive, so its address cannot have been
    // reused.
    EXPECT_NE(again, first);
    EXPECT_STREQ(again->GetReportTitle(), "Report 1");
    EXPECT_STREQ(first->GetReportTitle(), "Report 1");
    // Comes after the last use of the raw pointers; neither is read again once the report has been
    // unloaded.
    EXPECT_TRUE(manager.UnloadReport(0, 0));

    std::shared_ptr<ZOA_DupReport> held;
    ASSERT_TRUE(manager.GetReport(0, 2, &held));
    ASSERT_TRUE(manager.DeleteReport(0, 2, 1));
    EXPECT_FALSE(norv::test::FileExists(store.Path(StoredName(2))));
    EXPECT_FALSE(manager.IsReportExists(0, 2));
    EXPECT_STREQ(held->GetReportTitle(), "Report 3");
    norv::ReportCapture capture;
    std::shared_ptr<ZOA_DupReport> gone;
    // The report is still in memory through held, but the request is judged by the index, and
    // there id 2 no longer exists.
    EXPECT_FALSE(manager.GetReport(0, 2, &gone));
    EXPECT_TRUE(capture.Contains("ZOA_DupReportManager::GetReport: Invalid report ID - 2", 5));
}

TEST(DupReportManager, ImportsSavesDeletesAndRefusals) {
    DupStore store;
    ZOA_DupReportManager manager(&store.config, &store.user, nullptr);
    ASSERT_TRUE(manager.Init());
    managerAdd(manager, 1);
    WriteFile(store.Path("notes.kvr"), "a user's file\n");
    // Kept to show that the failed import below does not write the index file at all.
    const std::string indexBytes = ReadFile(store.IndexPath());

    norv::ReportCapture capture;
    const std::string junk = store.dir / "junk.kvr";
    WriteFile(junk, "FileType=7\n");
    uint32_t error = 0, id = ZOA_NO_ID;
    EXPECT_FALSE(manager.ImportReport(0, junk.c_str(), &error, &id));
    EXPECT_EQ(error, ZOA_ERR_FILE_IO);
    EXPECT_EQ(ReadFile(store.IndexPath()), indexBytes);
    EXPECT_EQ(manager.GetReportCount(), 1u);

    const struct {
        // These tests use mode 0 for stored files and 1 for the database, so 2 is the first value
        // outside the range.
        uint32_t mode;
        const char* message;
    } badModes[] = {{2, "ZOA_DupReportManager::GetReport: invalid reports mode - 2"}};
    for (const auto& c : badModes) {
        ZOA_DupReport* report = nullptr;
        EXPECT_FALSE(manager.GetReport(c.mode, 0, &report));
        EXPECT_TRUE(capture.Contains(c.message, 5));
    }
    EXPECT_FALSE(manager.UnloadReport(2, 0));
    // Mode 1 itself is valid, but this store has no database set up, so the refusal speaks of the
    // configuration and not of the mode.
    EXPECT_FALSE(manager.DeleteReport(1, 0, 1));
    EXPECT_TRUE(capture.Contains("ZOA_DupReportManager::GetReportSql: SQL Database is not configured", 5));
    ZOA_DupReport into(nullptr, nullptr, nullptr);
    EXPECT_FALSE(manager.LoadReport(0, 9, &into, nullptr));
    EXPECT_TRUE(capture.Contains("ZOA_DupReportManager::LoadReportLocal: Invalid report ID - 9", 5));

    // A stored report is written again in place; an id the index does not hold never is.
    FillNumberedReport(&into, 50);
    EXPECT_TRUE(manager.SaveReport(&into, 0));
    ZOA_DupReport back(nullptr, nullptr, nullptr);
    // LoadReport fills the caller's own object, whereas GetReport hands out one the manager keeps.
    // The new title therefore shows what the save really stored.
    ASSERT_TRUE(manager.LoadReport(0, 0, &back, nullptr));
    EXPECT_STREQ(back.GetReportTitle(), "Report 50");
    EXPECT_FALSE(manager.SaveReport(&into, 5));
    // The refused save must not leave a file behind that no index entry refers to.
    EXPECT_FALSE(norv::test::FileExists(store.Path(StoredName(5))));

    EXPECT_TRUE(manager.DeleteAllReports());
    // The index file stays, now without entries, and so does the file that was never a report of
    // the store.
    EXPECT_EQ(store.Files(), (std::set<std::string>{"notes.kvr", "report_index.kvx"}));
    ZOA_DupReportIndex reread(&store.config, &store.user, nullptr);
    ASSERT_TRUE(reread.Load());
    EXPECT_EQ(reread.Count(), 0u);
}

TEST(DupReportManager, DatabaseReports) {
    // Declared first and so destroyed last, after the manager and the database connection that
    // work within it.
    norv::test::ScopedHome home;
    DupStore store;
    store.user.SetEnableOdbc(1);
    store.user.SetOdbcDataSource(""); // the embedded database of the data directory
    ZOA_SqlManager sql(nullptr, nullptr, nullptr);
    char error[512] = {};
    // The report is put in through this separate connection; the manager later reaches the same
    // database through its own settings.
    ASSERT_TRUE(sql.Connect("", nullptr, nullptr, error, sizeof error)) << error;
    ZOA_DupReport original(nullptr, nullptr, nullptr);
    FillNumberedReport(&original, 7, 30);
    uint32_t id = ZOA_NO_ID;
    ASSERT_TRUE(original.Save(&sql, nullptr, &id));

    ZOA_DupReportManager manager(&store.config, &store.user, nullptr);
    ASSERT_TRUE(manager.Init());
    std::shared_ptr<ZOA_DupReport> loaded;
    ASSERT_TRUE(manager.GetReport(1, id, &loaded));
    norv::test::ExpectSameDupHeader(original, *loaded);
    norv::test::ExpectSameDupSets(original, *loaded, false, false);
    std::shared_ptr<ZOA_DupReport> cached;
    ASSERT_TRUE(manager.GetReport(1, id, &cached));
    // The same address means that the second request was served from the cache and not from the
    // database.
    EXPECT_EQ(cached, loaded);
    ZOA_DupReport into(nullptr, nullptr, nullptr);
    ASSERT_TRUE(manager.LoadReport(1, id, &into, nullptr));
    norv::test::ExpectSameDupOwnersAndPaths(original, into);

    ZOA_DupReportIndex* index = manager.GetReportIndex();
    uint32_t found = ZOA_NO_ID;
    // The lookup is made on the index object, but mode 1 turns it to the database, so it has to
    // find the id that the save returned.
    EXPECT_TRUE(index->IsReportExists(1, original.GetDate(), original.GetTime(), original.GetHostName(),
                                      original.GetLabel(), original.GetInputSignature(), &found));
    EXPECT_EQ(found, id);
    ZOA_DupReportInfo* info = nullptr;
    ASSERT_TRUE(manager.GetReportInfo(1, id, &info));
    EXPECT_EQ(info->GetDupFiles(), original.GetDupFiles());
    EXPECT_EQ(info->GetDiskSpace(), original.GetDiskSpace());

    ASSERT_TRUE(manager.DeleteReport(1, id, 1));
    norv::ReportCapture capture;
    // The report was cached before the deletion. If its cache entry had survived, this request
    // would succeed.
    EXPECT_FALSE(manager.GetReport(1, id, &cached));
    EXPECT_TRUE(capture.Contains("ZOA_DupReportManager::GetReportSql: Cannot load SQL database report.", 5));
    // As with stored reports, a holder can go on reading a report that has been deleted.
    EXPECT_STREQ(loaded->GetReportTitle(), "Report 7");
}

// Adders, readers and deleters at once. Every report handed out must stay readable while held and
// carry the title of the header it was asked for; at the end the index and the directory agree.
TEST(DupReportManager, ConcurrentAddGetDelete) {
    // The limit is far below the 24 reports the two adders bring in, so retention also deletes
    // while the other threads run.
    DupStore store(6);
    ZOA_DupReportManager manager(&store.config, &store.user, nullptr);
    ASSERT_TRUE(manager.Init());
    for (uint32_t n = 0; n < 3; ++n)
        managerAdd(manager, n);
    // Threads just note their failures here, under the lock; the check is made once they have been
    // joined.
    std::mutex failureLock;
    std::vector<std::string> failures;
    // Starting at 1000 keeps these numbers apart from 0 to 2 used above, and the atomic counter
    // gives each add its own number. Titles therefore differ, and a mix-up between reports can be
    // seen.
    std::atomic<uint32_t> nextNumber{1000};
    auto fail = [&](std::string what) {
        std::lock_guard<std::mutex> lock(failureLock);
        failures.push_back(std::move(what));
    };

    auto adder = [&] {
        for (int i = 0; i < 12; ++i) {
            ZOA_DupReport report(nullptr, nullptr, nullptr);
            FillNumberedReport(&report, nextNumber++, 3);
            uint32_t id = ZOA_NO_ID;
            if (!manager.AddReport(nullptr, &report, &id, nullptr)) fail("add");
        }
    };
    auto reader = [&] {
        for (int i = 0; i < 60; ++i) {
            // The list can be out of date as soon as it is returned, so each later step has to
            // allow for the report being gone.
            const std::vector<uint32_t> ids = managerIds(manager);
            if (ids.empty()) continue;
            const uint32_t id = ids[static_cast<size_t>(i) % ids.size()];
            ZOA_DupReportInfo info;
            // Takes a copy of the header, since a pointer into the index could be left dangling by
            // a deletion in another thread.
            if (!manager.GetReportInfoCopy(0, id, &info)) continue; // deleted meanwhile
            std::shared_ptr<ZOA_DupReport> report;
            ZOA_DupReport* raw = nullptr;
            // Odd rounds use the shared pointer and even rounds the raw one; the unused one stays
            // null, which is how the next line picks. A false result is no failure, because the
            // report may have been deleted since its header was copied.
            if (i % 2 ? manager.GetReport(0, id, &report) : manager.GetReport(0, id, &raw)) {
                const ZOA_DupReport* seen = report ? report.get() : raw;
                // A mismatch would mean that this id was answered with another report, or with one
                // that had been only partly read.
                if (std::string(seen->GetReportTitle()) != info.GetReportTitle() ||
                    seen->GetDupSetCount() != info.GetDupSets())
                    fail("report " + std::to_string(id) + " reads as " + seen->GetReportTitle());
            }
            std::shared_ptr<ZOA_DupReportDisplay> display;
            // A display is given even for a deleted id, as the retention test shows, so a false
            // result counts as a failure here, unlike for a report.
            if (!manager.GetReportDisplay(id, &display) || display->GetReportId() != id) fail("display");
            // Now and then drops the report from the cache, so that later reads have to load it
            // again while other threads may still hold it.
            if (i % 5 == 0) manager.UnloadReport(0, id);
        }
    };
    auto deleter = [&] {
        for (int i = 0; i < 15; ++i) {
            const std::vector<uint32_t> ids = managerIds(manager);
            // Takes the middle id and spares a last remaining report. The result is ignored, as
            // retention may have removed the same report first.
            if (ids.size() > 1) manager.DeleteReport(0, ids[ids.size() / 2], 1);
        }
    };
    {
        norv::ReportCapture quiet; // reads of reports deleted meanwhile are reported
        std::vector<std::thread> threads;
        threads.emplace_back(adder);
        threads.emplace_back(adder);
        threads.emplace_back(reader);
        threads.emplace_back(reader);
        threads.emplace_back(deleter);
        for (std::thread& thread : threads)
            thread.join();
    }
    // The streamed part is evaluated just when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(failures.empty()) << failures.front();

    const std::vector<uint32_t> ids = managerIds(manager);
    // The deleter may leave fewer than the limit, so the exact number cannot be known.
    EXPECT_LE(ids.size(), 6u);
    std::set<std::string> expected = {"report_index.kvx"};
    for (uint32_t id : ids)
        expected.insert(StoredName(id));
    // Equality works both ways: no report file without an entry, and no entry without its file.
    EXPECT_EQ(store.Files(), expected);
    ZOA_DupReportManager restarted(&store.config, &store.user, nullptr);
    ASSERT_TRUE(restarted.Init());
    // The index on disk must agree with the one in memory after the last of the interleaved
    // writes.
    EXPECT_EQ(managerIds(restarted), ids);
    for (uint32_t id : ids) {
        ZOA_DupReport report(nullptr, nullptr, nullptr);
        // Opening each remaining report through the new manager shows that no file was left half
        // written.
        EXPECT_TRUE(restarted.LoadReport(0, id, &report, nullptr)) << id;
    }
}
