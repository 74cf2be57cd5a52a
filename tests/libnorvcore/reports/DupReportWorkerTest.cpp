// The report worker on a real report store: summaries in every format through the store, a
// stopped summary that leaves nothing, exports, imports, deletes, loads and adds, the owner lookup
// over the pool, classification of several reports, the category charts of one, and a file search
// over two reports the real engine made.
#include "DupStoreTestFixture.h"
#include "classifier/ZOA_DupClassifier.h"
#include "engine/ZOA_DupManager.h"
#include "exporters/ZOA_DupReporter.h"
#include "reports/ZOA_DupReportManager.h"
#include "reports/ZOA_DupReportWorker.h"
#include "support/SummaryTestReports.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/threads/ZOA_VirtualEvent.h"
#include "zum/classify/ZOA_ChartList.h"
#include "zum/classify/ZOA_ClsCategory.h"
#include "zum/rules/ZOA_SearchRuleFactory.h"
#include "zum/search/ZOA_SearchCommand.h"
#include "zum/search/ZOA_SearchReport.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using norv::test::DupStore;
using norv::test::ListNames;
using norv::test::ReadFile;
using norv::test::WriteFile;

// A worker whose thread, at its first progress after an item, waits until a stop is asked for:
// the test then stops it between two reports, whatever the machine's speed.
class HoldingWorker : public ZOA_DupReportWorker {
public:
    using ZOA_DupReportWorker::ZOA_DupReportWorker;
    // Stops the thread while the lock, the condition variable and the override below still exist.
    // The members of this class are destroyed before the base destructor runs, so a thread left to
    // the base could still enter SetProgress and touch them. It also frees a held thread when a
    // failed assertion leaves the test early.
    ~HoldingWorker() override { StopAll(); }

    // Holds only for values from 1 to 99 reported by a thread other than the one that built the
    // object. Calls from the starting thread and the values 0 and 100 go straight to the base
    // class, so starting and finishing never block. The wait has no time limit, so a test that
    // uses this class has to ask for a stop.
    void SetProgress(uint32_t progress) override {
        if (progress > 0 && progress < 100 && std::this_thread::get_id() != m_starter && GetStopEvent()) {
            {
                // The flag changes under the lock, so a test thread between its check and its wait
                // can't miss it. The block ends the lock before the notification, and the woken
                // thread can take the mutex at once.
                std::lock_guard<std::mutex> lock(m_lock);
                m_waiting = true;
            }
            m_changed.notify_all();
            // Waits without holding m_lock: otherwise WaitUntilWaiting could never get the mutex
            // back, the test would never reach StopAll and both threads would hang.
            GetStopEvent()->Wait(ZOA_INFINITE);
        }
        ZOA_DupReportWorker::SetProgress(progress);
    }
    // Returns once the worker's thread is held in SetProgress. The predicate covers a notification
    // sent before this call as well as spurious wake-ups. The run must report a progress between 1
    // and 99, or this blocks forever.
    void WaitUntilWaiting() {
        std::unique_lock<std::mutex> lock(m_lock);
        m_changed.wait(lock, [this] { return m_waiting; });
    }

private:
    // Taken at construction, so the object has to be built on the thread that starts the work.
    std::thread::id m_starter = std::this_thread::get_id();
    std::mutex m_lock;
    std::condition_variable m_changed;
    // Guarded by m_lock and never set back to false, so an object can announce one hold only; a
    // second run needs a new worker.
    bool m_waiting = false;
};

// Fills a fresh store with the sample summary reports before each test and keeps a copy of every
// stored header. The tests pass m_headers, or single entries of m_copies, to the worker as the
// reports to work on.
class ReportWorkerTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_manager.Init());
        for (const norv::test::SummaryReportRow& row : norv::test::SummaryReportRows()) {
            ZOA_DupReport report(&m_store.config, &m_store.user, nullptr);
            norv::test::BuildSummaryReport(&report, row);
            uint32_t id = ZOA_NO_ID;
            ASSERT_TRUE(m_manager.AddReportEx(0, &report, &id));
            // The list keeps a pointer to this element. A deque leaves its elements in place when
            // it grows at the end; a vector could move them and leave earlier pointers dangling.
            ZOA_DupReportInfo& header = m_copies.emplace_back();
            ASSERT_TRUE(m_manager.GetReportInfoCopy(0, id, &header));
            m_headers.AddItemToTail(&header);
        }
        // Created up front because ExportReports refuses a directory that does not exist.
        m_out = m_store.dir / "out";
        norv::test::MakeDirs(m_out);
    }

    // Waits for the worker's thread; its final status.
    static uint32_t Finish(ZOA_DupReportWorker* worker) {
        // The worker is still in its finished state afterwards, so a test that wants to start it
        // again calls StopAll first.
        worker->Wait(ZOA_INFINITE);
        return worker->GetProcessStatus();
    }

    // Declared before the manager, which is given the addresses of its config and user. The store
    // is thus built first and destroyed last. In the same way m_copies outlives the list that
    // points into it.
    DupStore m_store;
    ZOA_DupReportManager m_manager{&m_store.config, &m_store.user, nullptr};
    std::deque<ZOA_DupReportInfo> m_copies;
    ZOA_List<ZOA_DupReportInfo*> m_headers;
    std::string m_out;
};

TEST_F(ReportWorkerTest, SummaryInEveryFormatThroughTheStore) {
    ZOA_DupReportWorker worker(&m_store.config, &m_store.user, nullptr, &m_manager);
    for (uint32_t format : {0u, 1u, 2u, 5u, 6u, 9u}) {
        SCOPED_TRACE(format);
        // The format number becomes the file extension, so each format has its own file and the
        // check after the loop can read summary.2.
        const std::string path = m_out + "/summary." + std::to_string(format);
        ASSERT_TRUE(
            worker.SaveSummaryReport(&m_headers, path.c_str(), format, norv::test::kSummaryFlags, 30));
        ASSERT_EQ(Finish(&worker), ZOA_STATUS_COMPLETED);
        EXPECT_EQ(worker.GetProgress(), 100u);
        EXPECT_STREQ(worker.GetStatusString(), "Operation Successfully Completed");
        EXPECT_GT(ReadFile(path).size(), 100u);
        // A finished worker takes no request before StopAll.
        norv::ReportCapture capture;
        EXPECT_FALSE(worker.SaveSummaryReport(&m_headers, path.c_str(), format, 0, 30));
        EXPECT_TRUE(capture.Contains("ZOA_DupReportWorker::StartProcess: already running.", ZOA_LEVEL_ERROR));
        // Puts the worker back to idle, which lets the next pass of the loop start it again.
        worker.StopAll();
        EXPECT_EQ(worker.GetProcessStatus(), ZOA_STATUS_IDLE);
    }
    // The comma inside the title would split the field, so the title has to appear in quotes in
    // this comma-separated format.
    EXPECT_NE(ReadFile(m_out + "/summary.2").find("\"a,b<&\",2024/03/06 09:05:00,2,4,10400,1.03"),
              std::string::npos);

    norv::ReportCapture capture;
    // The start itself succeeds with an unknown format. The failure shows only in the final status
    // and the reported message, so a true result here does not mean that a summary was written.
    ASSERT_TRUE(worker.SaveSummaryReport(&m_headers, (m_out + "/x").c_str(), 7, 0, 30));
    EXPECT_EQ(Finish(&worker), ZOA_STATUS_ERROR);
    EXPECT_STREQ(worker.GetStatusString(), "Operation Failed");
    EXPECT_TRUE(capture.Contains(
        "ZOA_DupReportWorker::DoSaveSummaryReport: invalid summary report format - 7", ZOA_LEVEL_ERROR));
}

// Stopped between two reports: no summary, no temporary file, and a file that was at the target
// stays as it was.
TEST_F(ReportWorkerTest, StoppedSummaryLeavesNothingBehind) {
    for (uint32_t format : {0u, 1u, 2u, 5u, 6u, 9u}) {
        SCOPED_TRACE(format);
        const std::string path = m_out + "/stopped";
        // The pass without a file comes first because it expects an empty directory; the second
        // pass then puts a file at the target.
        for (bool existing : {false, true}) {
            if (existing) WriteFile(path, "kept");
            HoldingWorker worker(&m_store.config, &m_store.user, nullptr, &m_manager);
            ASSERT_TRUE(worker.SaveSummaryReport(&m_headers, path.c_str(), format, 0x1, 30));
            worker.WaitUntilWaiting();
            // Releases the held thread by asking it to stop. Afterwards the status is plain idle,
            // and the status text is what still tells a cancelled run from one that never started.
            worker.StopAll();
            EXPECT_EQ(worker.GetProcessStatus(), ZOA_STATUS_IDLE);
            EXPECT_STREQ(worker.GetStatusString(), "Operation Canceled");
            // Lists the whole directory instead of looking for one path, so a leftover temporary
            // file shows up under any name.
            EXPECT_EQ(ListNames(m_out),
                      existing ? std::vector<std::string>{"stopped"} : std::vector<std::string>{});
            if (existing) {
                EXPECT_EQ(ReadFile(path), "kept");
            }
        }
        // Removes the kept file, so that the next format starts with an empty directory again.
        std::remove(path.c_str());
    }
}

TEST_F(ReportWorkerTest, ExportsImportsAndDeletesThroughTheStore) {
    ZOA_DupReportWorker worker(&m_store.config, &m_store.user, nullptr, &m_manager);
    norv::ReportCapture capture;
    ZOA_List<ZOA_DupReportInfo*> none;
    // An empty list is refused by the call itself, before any run begins.
    EXPECT_FALSE(worker.ExportReports(&none, 3, m_out.c_str()));
    EXPECT_TRUE(
        capture.Contains("ZOA_DupReportWorker::ExportReports: report list is invalid", ZOA_LEVEL_ERROR));
    EXPECT_FALSE(worker.ExportReports(&m_headers, 3, (m_out + "/missing").c_str()));
    EXPECT_TRUE(capture.Contains("ZOA_DupReportWorker::ExportReports: reports directory is invalid",
                                 ZOA_LEVEL_ERROR));
    // Both refusals leave the worker idle, so the next request needs neither a wait nor StopAll.
    EXPECT_EQ(worker.GetProcessStatus(), ZOA_STATUS_IDLE);

    // Native files and HTML exports under the id padded to six digits.
    for (uint32_t format : {3u, 0u}) {
        // Format 3 writes the .kvr files and format 0 the .html files. Both runs share the
        // directory, since the extensions keep the names apart.
        ASSERT_TRUE(worker.ExportReports(&m_headers, format, m_out.c_str()));
        ASSERT_EQ(Finish(&worker), ZOA_STATUS_COMPLETED);
        worker.StopAll();
    }
    EXPECT_EQ(ListNames(m_out),
              (std::vector<std::string>{"norvale_report_000000.html", "norvale_report_000000.kvr",
                                        "norvale_report_000001.html", "norvale_report_000001.kvr",
                                        "norvale_report_000002.html", "norvale_report_000002.kvr"}));

    // Delete two, then import the three exported files: only the two missing come back.
    ZOA_List<ZOA_DupReportInfo*> two;
    // The first and third headers stand for ids 0 and 2, so only report 1 is left in the store.
    two.AddItemToTail(&m_copies[0]);
    two.AddItemToTail(&m_copies[2]);
    ASSERT_TRUE(worker.DeleteReports(&two));
    ASSERT_EQ(Finish(&worker), ZOA_STATUS_COMPLETED);
    worker.StopAll();
    EXPECT_EQ(m_manager.GetReportCount(), 1u);
    ZOA_List<uint32_t> files;
    for (int i = 0; i < 3; ++i)
        files.AddItemToTail(0u, (m_out + "/norvale_report_00000" + std::to_string(i) + ".kvr").c_str());
    files.AddItemToTail(0u, (m_out + "/norvale_report_000000.html").c_str()); // not a report: skipped
    ASSERT_TRUE(worker.ImportReports(&files));
    // Neither the report that is already stored nor the file that is not a report spoils the final
    // status. The count goes from 1 to 3, not to 4, because report 1 is not added twice.
    ASSERT_EQ(Finish(&worker), ZOA_STATUS_COMPLETED);
    worker.StopAll();
    EXPECT_EQ(m_manager.GetReportCount(), 3u);

    // A report the store does not have ends the export at once.
    ASSERT_TRUE(worker.ExportReports(&two, 3, m_out.c_str()));
    // The list still holds the headers of the deleted reports. The imported copies did not get
    // their old ids back, so id 0 is not found even though the same report is in the store again.
    EXPECT_EQ(Finish(&worker), ZOA_STATUS_ERROR);
    EXPECT_TRUE(
        capture.Contains("ZOA_DupReportWorker::DoExportReports: cannot load report - 0", ZOA_LEVEL_ERROR));
}

TEST_F(ReportWorkerTest, AddsAndLoadsSingleReports) {
    ZOA_DupReportWorker worker(&m_store.config, &m_store.user, nullptr, &m_manager);
    ZOA_DupReport added(&m_store.config, &m_store.user, nullptr);
    norv::test::BuildSummaryReport(&added, norv::test::SummaryReportRows()[1]);
    added.SetReportTitle("added by the worker");
    // The worker gets a pointer to the report, so the object has to stay alive until the run has
    // finished.
    ASSERT_TRUE(worker.AddReport(nullptr, &added));
    ASSERT_EQ(Finish(&worker), ZOA_STATUS_COMPLETED);
    const uint32_t id = worker.GetReportId();
    // The setup took ids 0 to 2, so the next report gets 3.
    EXPECT_EQ(id, 3u);
    worker.StopAll();

    ZOA_DupReport loaded(&m_store.config, &m_store.user, nullptr);
    // The worker's thread fills this object, so its contents are read only after Finish has
    // returned.
    ASSERT_TRUE(worker.LoadReport(id, &loaded));
    ASSERT_EQ(Finish(&worker), ZOA_STATUS_COMPLETED);
    EXPECT_STREQ(loaded.GetReportTitle(), "added by the worker");
    EXPECT_EQ(loaded.GetDupSetCount(), 1u);
    worker.StopAll();

    norv::ReportCapture capture;
    ASSERT_TRUE(worker.LoadReportFile("", &loaded));
    EXPECT_EQ(Finish(&worker), ZOA_STATUS_ERROR);
    EXPECT_TRUE(
        capture.Contains("ZOA_DupReportWorker::DoLoadReportFile: Cannot load report (ERR:", ZOA_LEVEL_ERROR));
    EXPECT_NE(worker.GetStartTime(), 0u);
}

// 600 real files: the pooled lookup through the worker counts each once.
TEST_F(ReportWorkerTest, OwnerLookupOverThePoolCountsEveryFile) {
    norv::test::TempDir tree;
    ZOA_DupReport report(&m_store.config, &m_store.user, nullptr);
    // Files refer to their directory by an id from this report's own path hash, so the id is taken
    // from the same report that the files are added to.
    const uint32_t dir = report.GetPathHash()->GetPathId(tree.path().c_str());
    for (int s = 0; s < 300; ++s) {
        ZOA_DupSet* set = nullptr;
        ASSERT_TRUE(report.AddSet(&set));
        // Matches the seven bytes written to each file below. The expected total space is
        // therefore 600 * 7 = 4200 bytes.
        set->SetFileSize(7);
        for (int f = 0; f < 2; ++f) {
            const std::string name = std::to_string(s) + "-" + std::to_string(f);
            WriteFile(tree / name, "1234567");
            ZOA_DupFile* file = nullptr;
            ASSERT_TRUE(set->AddFile(ZOA_NO_ID, &file));
            file->SetName(name.c_str());
            file->SetDirId(dir);
        }
    }
    ZOA_DupReportWorker worker(&m_store.config, &m_store.user, nullptr, &m_manager);
    ASSERT_TRUE(worker.LoadUsers(&report));
    ASSERT_EQ(Finish(&worker), ZOA_STATUS_COMPLETED);
    EXPECT_EQ(worker.GetTotalFiles(), 600u);
    EXPECT_EQ(worker.GetDoneFiles(), 600u);
    EXPECT_EQ(report.GetShowUsers(), 1);
    // Summed over all owners, so the test does not depend on who owns the files on this machine. A
    // file that was missed or counted twice would change the sums.
    uint64_t files = 0, space = 0;
    for (auto& item : *report.GetUserList()) {
        files += item.GetData()->GetTotalFiles();
        space += item.GetData()->GetTotalSpace();
    }
    EXPECT_EQ(files, 600u);
    EXPECT_EQ(space, 600u * 7);
}

TEST_F(ReportWorkerTest, ClassifiesSeveralReportsIntoOneClassifier) {
    // Declared before the worker, so it is destroyed after it and stays valid for as long as the
    // worker exists.
    ZOA_DupClassifier classifier(&m_store.config, &m_store.user, nullptr, nullptr);
    ASSERT_TRUE(classifier.Init());
    ZOA_DupReportWorker worker(&m_store.config, &m_store.user, nullptr, &m_manager);
    ASSERT_TRUE(worker.ClassifyReports(&m_headers, &classifier, ZOA_CLS_MODE_EXTENSION));
    ASSERT_EQ(Finish(&worker), ZOA_STATUS_COMPLETED);
    // The categories of all three reports add up: PDF and TXT, JPG, IMG and the 25 small ones.
    EXPECT_EQ(classifier.GetCatCount(), 2u + 1u + 1u + 25u);
    tagZOA_CLS_CATEGORY* pdf = nullptr;
    ASSERT_TRUE(classifier.GetCatHash()->GetItem("PDF Files", &pdf));
    EXPECT_EQ(pdf->fileCount, 3u);
}

TEST_F(ReportWorkerTest, BuildsTheCategoryChartsOfOneReport) {
    ZOA_DupReport report(&m_store.config, &m_store.user, nullptr);
    ASSERT_TRUE(m_manager.LoadReport(0, 0, &report, nullptr));
    ZOA_DupReportWorker worker(&m_store.config, &m_store.user, nullptr, &m_manager);
    ZOA_List<uint32_t> modes;
    ZOA_ChartList charts;
    ASSERT_TRUE(worker.BuildChartList(&report, &modes, &charts));
    // An empty list of modes is no error: the run completes at 100 percent and adds no chart.
    ASSERT_EQ(Finish(&worker), ZOA_STATUS_COMPLETED);
    EXPECT_EQ(worker.GetProgress(), 100u);
    EXPECT_EQ(charts.Count(), 0u);
    worker.StopAll();

    modes.AddItemToTail(uint32_t{ZOA_CLS_MODE_MODIFICATION_YEAR});
    modes.AddItemToTail(uint32_t{ZOA_CLS_MODE_EXTENSION});
    ASSERT_TRUE(worker.BuildChartList(&report, &modes, &charts));
    ASSERT_EQ(Finish(&worker), ZOA_STATUS_COMPLETED);
    // The total is that of the report itself and is not multiplied by the two modes.
    EXPECT_EQ(worker.GetTotalFiles(), report.GetTotalFiles());
    std::vector<std::string> titles;
    for (auto& item : charts)
        titles.push_back(item.GetData()->GetTitle());
    // Each mode gives two charts, disk space before number of duplicates, and the modes keep the
    // order in which they were listed.
    EXPECT_EQ(titles, (std::vector<std::string>{"Duplicate Disk Space Per Modification Year",
                                                "Number of Duplicates Per Modification Year",
                                                "Duplicate Disk Space Per File Extension",
                                                "Number of Duplicates Per File Extension"}));
}

} // namespace

// Two stores' worth of duplicates found by the real engine in two trees, searched by name.
TEST(ReportWorkerSearch, FindsFilesInEveryListedReportAndKeepsThemWhenStopped) {
    DupStore store;
    ZOA_ConfigObj params{"Params"};
    ZOA_DupReportManager manager{&store.config, &store.user, nullptr};
    ASSERT_TRUE(manager.Init());
    // A deque again, because the header list keeps pointers to its elements while more are added.
    std::deque<ZOA_DupReportInfo> copies;
    ZOA_List<ZOA_DupReportInfo*> headers;
    for (const char* tree : {"one", "two"}) {
        const std::string root = store.dir / tree;
        // Each tree holds two pairs with equal contents, so the engine has to find two sets. The
        // notes pair is there to be left out by the later search for photo.jpg.
        WriteFile(root + "/a/photo.jpg", std::string(3000, 'p'));
        WriteFile(root + "/b/photo.jpg", std::string(3000, 'p'));
        WriteFile(root + "/a/notes.txt", "same notes");
        WriteFile(root + "/b/notes.txt", "same notes");
        ZOA_DupCommand command(&store.user);
        command.SetName(tree);
        command.AddInput(ZUM_INPUT_DIRECTORY, root.c_str());
        ZOA_DupManager* engine = new ZOA_DupManager(&store.config, &store.user, &params);
        ASSERT_TRUE(engine->IsValid() && engine->Init(&command) && engine->StartProcess());
        engine->Wait(ZOA_INFINITE);
        engine->StopProcess(0);
        ASSERT_EQ(engine->GetDupReport()->GetDupSetCount(), 2u);
        uint32_t id = ZOA_NO_ID;
        // The report is reached through the engine, so it is stored before Destroy is called.
        ASSERT_TRUE(manager.AddReportEx(0, engine->GetDupReport(), &id));
        engine->Destroy();
        ASSERT_TRUE(manager.GetReportInfoCopy(0, id, &copies.emplace_back()));
        headers.AddItemToTail(&copies.back());
    }
    // The hits' directories below the store, sorted.
    const auto hits = [&](ZOA_SearchReport& found) {
        std::vector<std::string> paths;
        const ZOA_SearchFilePool* pool = found.GetFilePool();
        for (uint32_t i = 0; i < pool->GetResultCount(); ++i) {
            const ZOA_SEARCH_FILE* file = pool->GetFile(i);
            // Cuts off the store's directory, which differs between runs: what is left of a hit
            // reads like "/one/a" + "/" + "photo.jpg".
            paths.push_back(
                std::string(found.GetPathHash()->GetPath(file->dirId)).substr(store.dir.path().size()) + "/" +
                file->name);
        }
        // Sorted so that the comparison does not depend on the order of the hits in the pool.
        std::sort(paths.begin(), paths.end());
        return paths;
    };
    // Gives the command a single rule, a name equal to photo.jpg. AddRule hands back the new rule
    // through the pointer, and its operator and value are set afterwards.
    const auto search = [&](ZOA_SearchCommand& command) {
        command.SetName("Search Duplicate Files");
        ZOA_SearchRuleFactory factory(nullptr, 1);
        ZOA_SearchRule* rule = nullptr;
        EXPECT_TRUE(command.GetSearchRules()->AddRule(&factory, ZOA_RULE_KIND_NAME, &rule));
        rule->SetOperator(ZOA_RULE_OP_EQ);
        EXPECT_TRUE(rule->Init("photo.jpg"));
    };

    {
        ZOA_SearchCommand command(&store.user);
        search(command);
        ZOA_SearchReport found(&store.config, &store.user, &params);
        ZOA_DupReportWorker worker(&store.config, &store.user, nullptr, &manager);
        ASSERT_TRUE(worker.SearchFiles(&headers, &command, &found));
        worker.Wait(ZOA_INFINITE);
        ASSERT_EQ(worker.GetProcessStatus(), ZOA_STATUS_COMPLETED);
        // Two of the four files in each tree match, which gives four hits over both reports.
        EXPECT_EQ(hits(found), (std::vector<std::string>{"/one/a/photo.jpg", "/one/b/photo.jpg",
                                                         "/two/a/photo.jpg", "/two/b/photo.jpg"}));
        // The figures cover both reports, and the command learnt both reports' inputs.
        EXPECT_EQ(found.GetResultFiles(), 4u);
        // The total counts the files looked through in both reports, not just the hits.
        EXPECT_EQ(found.GetTotalFiles(), copies[0].GetTotalFiles() + copies[1].GetTotalFiles());
        EXPECT_EQ(command.GetResultCount(), 4u);
        // The command was given no inputs here, so both come from the two reports, one directory
        // each.
        EXPECT_EQ(command.GetInputs()->Count(), 2u);
    }
    {
        // Stopped after the first report: its hits stay and the figures are stored.
        ZOA_SearchCommand command(&store.user);
        search(command);
        ZOA_SearchReport found(&store.config, &store.user, &params);
        // The holding worker makes the stop fall after tree "one" and before tree "two" on any
        // machine.
        HoldingWorker worker(&store.config, &store.user, nullptr, &manager);
        ASSERT_TRUE(worker.SearchFiles(&headers, &command, &found));
        worker.WaitUntilWaiting();
        worker.StopAll();
        EXPECT_EQ(worker.GetProcessStatus(), ZOA_STATUS_IDLE);
        // The headers were listed in the order one, two, so just the two hits of the first tree
        // are there.
        EXPECT_EQ(hits(found), (std::vector<std::string>{"/one/a/photo.jpg", "/one/b/photo.jpg"}));
        // The command's count matches the hits that were kept, so the figures are written on a
        // stopped run as well.
        EXPECT_EQ(command.GetResultCount(), 2u);
    }
}
