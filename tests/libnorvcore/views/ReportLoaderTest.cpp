// The report loader without a server: the owner lookup it runs for the dialogs, its request
// checks, and its idle, running and ended states. Its server operations are tested end to end
// against norvsrv (tests/console/ServerAnalysesTest.cpp).
#include "views/ZOA_DupReportLoader.h"

#include "model/ZOA_DupConfigUser.h"
#include "model/ZOA_DupReport.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/files/ZOA_FileOwner.h"
#include "zum/config/ZUM_Config.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace norv::test {
namespace {

// Runs a report loader whose last two constructor arguments are null, so the owner lookup can
// succeed while work that needs a client cannot. The members stand in order of need: the user
// points at the config and the loader at both, so the loader is built last and destroyed first. A
// test makes a request, waits in Finish until the run has ended, and then reads the status,
// progress and results. An ended run keeps its state until StopAll, and the next request depends
// on that state.
struct LoaderRig {
    ZUM_Config config{ZUM_PRODUCT_DESKTOP};
    ZOA_DupConfigUser user{&config, nullptr};
    ZOA_DupReportLoader loader{&config, &user, nullptr, nullptr};

    // Waits in slices and asks for the status again after each, since a single Wait may return
    // before the run is over. If nothing was started it returns the idle status at once.
    uint32_t Finish() {
        while (loader.GetProcessStatus() == ZOA_STATUS_RUNNING)
            loader.Wait(100);
        return loader.GetProcessStatus();
    }
};

TEST(ReportLoader, LooksUpOwnersWithoutAServer) {
    TempDir dir;
    LoaderRig rig;
    ZOA_DupReport report(&rig.config, &rig.user, nullptr);
    // The directory is entered in the path hash once; the files of both sets refer to it by this
    // id.
    const uint32_t dirId = report.GetPathHash()->GetPathId(dir.path().c_str());
    for (uint32_t s = 0; s < 2; ++s) {
        ZOA_DupSet* set = nullptr;
        ASSERT_TRUE(report.AddSet(&set));
        // The set's size must agree with the files written below: 10 bytes each in set 0, 20 bytes
        // each in set 1.
        set->SetFileSize(10 * (s + 1));
        for (uint32_t f = 0; f < 2; ++f) {
            const std::string name = "f" + std::to_string(s) + std::to_string(f);
            WriteFile(dir / name, std::string(10 * (s + 1), 'x'));
            ZOA_DupFile* file = nullptr;
            ASSERT_TRUE(set->AddFile(ZOA_NO_ID, &file));
            file->SetName(name.c_str());
            file->SetDirId(dirId);
        }
    }
    // A nonzero result only says that the run was started; how it went is known after Finish.
    ASSERT_TRUE(rig.loader.LoadUsers(&report));
    EXPECT_EQ(rig.Finish(), ZOA_STATUS_COMPLETED);
    EXPECT_STREQ(rig.loader.GetStatusString(), "Operation Successfully Completed");
    EXPECT_EQ(rig.loader.GetProgress(), 100u);
    EXPECT_EQ(rig.loader.GetDoneFiles(), 4u);
    EXPECT_EQ(report.GetShowUsers(), 1);
    // This process wrote all four files, so they share one owner.
    ASSERT_EQ(report.GetUserList()->Count(), 1u);
    const ZOA_UserInfo* owner = report.GetUserList()->GetHead()->GetData();
    EXPECT_EQ(owner->GetTotalFiles(), 4u);
    // Both files of each set count, not just the extra copies: 20 + 40 = 60 bytes.
    EXPECT_EQ(owner->GetTotalSpace(), 2u * 10 + 2u * 20);
}

TEST(ReportLoader, RequestsCheckTheirArgumentsAndAnEndedRunNeedsStopAll) {
    TempDir dir;
    LoaderRig rig;
    ZOA_List<ZOA_DupReportInfo*> empty, one;
    ZOA_DupReportInfo header;
    // A header with default values is enough to pass the list checks, so the directory or file
    // name is what gets refused.
    one.AddItemToTail(&header, 1u);
    ZOA_List<uint32_t> noFiles;
    const std::string missing = dir / "missing";
    // The ArchiveReports rows expect messages that begin with ExportReports, so the text cannot be
    // derived from the request called.
    struct Case {
        const char* text;
        std::function<int()> request;
    };
    ZOA_DupReportLoader& l = rig.loader;
    const std::vector<Case> cases = {
        {"ZOA_DupReportLoader::ExportReports: report list is invalid",
         [&] { return l.ExportReports(&empty, 3, dir.path().c_str()); }},
        {"ZOA_DupReportLoader::ExportReports: reports directory is invalid",
         [&] { return l.ExportReports(&one, 3, missing.c_str()); }},
        {"ZOA_DupReportLoader::ExportReports: reports directory is invalid",
         [&] { return l.ArchiveReports(&one, missing.c_str()); }},
        {"ZOA_DupReportLoader::ExportReports: report list is invalid",
         [&] { return l.ArchiveReports(nullptr, dir.path().c_str()); }},
        {"ZOA_DupReportLoader::ImportReports: report file list is invalid",
         [&] { return l.ImportReports(&noFiles); }},
        {"ZOA_DupReportLoader::DeleteReports: report list is invalid",
         [&] { return l.DeleteReports(&empty); }},
        {"ZOA_DupReportLoader::SaveSummaryReport: report file name is invalid",
         [&] { return l.SaveSummaryReport(&one, "", 0, 0, 30); }},
        {"ZOA_DupReportLoader::ClassifyReports: report list is invalid",
         [&] { return l.ClassifyReports(&empty, nullptr, 103, nullptr); }},
        {"ZOA_DupReportLoader::SearchFiles: report list is invalid",
         [&] { return l.SearchFiles(&empty, nullptr, nullptr); }},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps an earlier row's identical message from passing the
        // check.
        ReportCapture capture;
        EXPECT_EQ(c.request(), 0) << c.text;
        EXPECT_TRUE(capture.Contains(c.text, 5)) << c.text;
        EXPECT_EQ(l.GetProcessStatus(), ZOA_STATUS_IDLE) << "nothing started: " << c.text;
    }

    // Without a client only the owner lookup runs; the run ends failed, and stays so until StopAll.
    ASSERT_TRUE(l.DeleteReports(&one));
    // The request itself was accepted; the failure shows only in the status of the ended run.
    EXPECT_EQ(rig.Finish(), ZOA_STATUS_ERROR);
    EXPECT_STREQ(l.GetStatusString(), "Operation Failed");
    EXPECT_EQ(l.GetRepStatus(), 5u);
    ReportCapture capture;
    // The arguments are the ones accepted above, so it is the ended run that causes this refusal.
    EXPECT_EQ(l.DeleteReports(&one), 0);
    EXPECT_TRUE(capture.Contains("ZOA_DupReportLoader::StartProcess: already running.", 5));
    // No work is running any more; the call is needed to take the loader from its ended state back
    // to idle.
    l.StopAll();
    EXPECT_EQ(l.GetProcessStatus(), ZOA_STATUS_IDLE);
    EXPECT_EQ(l.GetRepStatus(), 3u);
}

} // namespace
} // namespace norv::test
