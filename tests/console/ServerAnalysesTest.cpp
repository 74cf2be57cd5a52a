// Analyses across the reports of a server, end to end: norvsrv on loopback with a report store
// written before it starts, and norvale asking for the per-host and per-user figures and PDFs.
#include "NorvsrvFixture.h"

#include "classifier/ZOA_DupClassifier.h"
#include "model/ZOA_DupConfigUser.h"
#include "protocol/ZOA_NorvaleInterface.h"
#include "reports/ZOA_DupReportManager.h"
#include "views/ZOA_DupReportLoader.h"
#include "zoa/core/ZOA_Report.h"
#include "zum/config/ZUM_Config.h"

#include "support/AnalysisTestReports.h"
#include "support/PdfTestTools.h"

#include <cstdio>

namespace norv::test {
namespace {

// alpha: ana 3 files of 1000 bytes, bob 2 of 500 (3 duplicates, 2,500 bytes wasted).
// beta: bob 2 files of 4000 (1 duplicate, 4,000 bytes).
const std::vector<AnalysisReport> kTwoHosts = {
    {"alpha", "IN1", "daily", 1, {{1000, 3, "ana"}, {500, 2, "bob"}}},
    {"beta", "IN2", "daily", 2, {{4000, 2, "bob"}}},
};
// Both reports come from alpha, so the store holds two reports but only one host. That is enough
// for an analysis over users and too little for a comparison of hosts.
const std::vector<AnalysisReport> kOneHost = {
    {"alpha", "IN1", "daily", 1, {{1000, 3, "ana"}}},
    {"alpha", "IN1", "daily", 2, {{1000, 2, "ana"}}},
};

// A server whose report store holds the given reports before it starts.
class AnalysesServer : public NorvsrvServer {
protected:
    // Writes the rows with the product's own report manager. The ids are kept in the order of the
    // rows, so ids[i] belongs to reports[i]; the tests rely on that to pair an id with its host.
    void Fill(const std::vector<AnalysisReport>& reports) {
        const std::string dir = home / "data/reports";
        MakeDirs(dir);
        // These two locals hide the fixture members of the same names. The reports directory is
        // therefore set for this manager alone, and the members that the tests pass to their
        // loaders stay as they were constructed.
        ZUM_Config config{ZUM_PRODUCT_DESKTOP};
        ZOA_DupConfigUser user{&config, nullptr};
        user.SetReportsDirectory(dir.c_str());
        ZOA_DupReportManager manager(&config, &user, nullptr);
        ASSERT_TRUE(manager.Init());
        for (const AnalysisReport& row : reports) {
            ZOA_DupReport report(&config, &user, nullptr);
            BuildAnalysisReport(&report, row);
            uint32_t id = ZOA_NO_ID;
            ASSERT_TRUE(manager.AddReportEx(0, &report, &id));
            ids.push_back(id);
        }
    }
    // A client of this server in the test's own process, logged in as the administrator.
    void Connect(ZOA_NorvaleInterface* client) {
        client->GetTransport()->SetTrustedCertificate(CertFile().c_str());
        uint32_t error = 0, status = 0, userId = 0, permissions = 0;
        ASSERT_TRUE(client->Connect("127.0.0.1", static_cast<uint16_t>(port), 1000, &error));
        ASSERT_TRUE(client->Login("admin", kAdminPassword, &status, &userId, &permissions));
        // Login reports in two ways, its return value and the status it fills in, so both are
        // checked before a test goes on with the client.
        ASSERT_EQ(status, 1u);
    }
    // Waits for the loader's run to end (its own time-outs bound it).
    static uint32_t Finish(ZOA_DupReportLoader* loader) {
        // The loader works in the background: a true result from one of its requests only says
        // that the run began. This loop returns once the status is no longer running, and the
        // caller compares that last status.
        while (loader->GetProcessStatus() == ZOA_STATUS_RUNNING)
            loader->Wait(100);
        return loader->GetProcessStatus();
    }
    // Headers that name the given report ids.
    struct Headers {
        // The list holds plain pointers into the objects that owned keeps alive, so a Headers
        // object must outlive every run that was given its list. Holding each header through a
        // unique_ptr keeps its address fixed while the vector grows.
        ZOA_List<ZOA_DupReportInfo*> list;
        std::vector<std::unique_ptr<ZOA_DupReportInfo>> owned;
        explicit Headers(const std::vector<uint32_t>& reportIds) {
            for (uint32_t id : reportIds) {
                owned.push_back(std::make_unique<ZOA_DupReportInfo>());
                // Only the id is filled in. The tests that use these headers thus show that the
                // loader can work from the id alone.
                owned.back()->SetReportId(id);
                list.AddItemToTail(owned.back().get(), id);
            }
        }
    };

    std::vector<uint32_t> ids;
    // The user object is built with a pointer to config, so config has to be declared first.
    ZUM_Config config{ZUM_PRODUCT_DESKTOP};
    ZOA_DupConfigUser user{&config, nullptr};
};

class TwoHostsServer : public AnalysesServer {
protected:
    void SetUp() override {
        // The store has to be filled first, because the base SetUp starts the server on it.
        Fill(kTwoHosts);
        NorvsrvServer::SetUp();
    }
};

class OneHostServer : public AnalysesServer {
protected:
    void SetUp() override {
        // The same order as in TwoHostsServer: first the store, then the server.
        Fill(kOneHost);
        NorvsrvServer::SetUp();
    }
};

TEST_F(TwoHostsServer, HostsAnalysisPrintsTheTableAndWritesThePdf) {
    // Here client is the fixture's directory for the client's files. Several tests below declare a
    // ZOA_NorvaleInterface of the same name, which hides it.
    const std::string pdf = client / "h.pdf";
    NorvaleResult r = Run({"-server_analyze_hosts", "-save_pdf_report", pdf});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    // The whole output is compared with the stored text, so a change of wording or column width in
    // this command also needs a change of the golden file.
    EXPECT_EQ(r.out, ConsoleGolden("server_analyze_hosts.txt")) << r.out;

    const std::vector<std::string> pages = norv_pdftest::PdfPageTexts(pdf);
    ASSERT_FALSE(pages.empty()) << "no PDF at " << pdf;
    // The pages are joined before the search, so the check does not depend on which page a heading
    // or host name falls.
    std::string text;
    for (const std::string& page : pages)
        text += page;
    for (const char* heading : {"Hosts Analysis Report", "Host Name", "Duplicates", "Disk Space",
                                "Duplicate Disk Space Per Host", "Duplicate Files Per Host", "alpha", "beta"})
        EXPECT_NE(text.find(heading), std::string::npos) << heading << "\n" << text;
    // The document title in the PDF's properties is a chart heading, not the "Hosts Analysis
    // Report" heading of the page.
    EXPECT_EQ(norv_pdftest::PdfInfo(pdf, "Title"), "Duplicate Files Per Host");
}

TEST_F(TwoHostsServer, UsersAnalysisAddsEachOwnersFilesOverTheHosts) {
    const std::string pdf = client / "u.pdf";
    NorvaleResult r = Run({"-server_analyze_users", "-save_pdf_report", pdf});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    // bob has files on both hosts but counts once, which gives 2 users and not 3.
    EXPECT_NE(
        r.out.find("Users Analysis Operation Completed.\n\n2 - Unique Users In the Reports Database.\n\n"),
        std::string::npos)
        << r.out;
    // bob owns 2 files of 500 bytes on alpha and 2 of 4000 on beta: 4 files, 9,000 bytes.
    const size_t at = r.out.find("\nbob ");
    ASSERT_NE(at, std::string::npos) << r.out;
    // Cuts out the row without its line breaks. With at = 10 and the next line break at 50, the
    // length is 50 - 10 - 1 = 39, which covers positions 11 to 49.
    const std::string line = r.out.substr(at + 1, r.out.find('\n', at + 1) - at - 1);
    EXPECT_NE(line.find(" 4 Files "), std::string::npos) << line;
    // 2 * 500 + 2 * 4000 = 9,000 bytes, and 9,000 / 1024 = 8.789, printed as 8.79 KB.
    EXPECT_NE(line.find(" 8.79 KB"), std::string::npos) << line;
    EXPECT_NE(r.out.find("\nana"), std::string::npos) << r.out;
    std::string text;
    for (const std::string& page : norv_pdftest::PdfPageTexts(pdf))
        text += page;
    for (const char* heading : {"Users Analysis Report", "User Name", "Duplicate Disk Space Per User",
                                "Duplicate Files Per User", "ana", "bob"})
        EXPECT_NE(text.find(heading), std::string::npos) << heading << "\n" << text;
}

// One loader serves all the steps in turn. Deleting comes last, since the exports and the summary
// need the reports on the server.
TEST_F(TwoHostsServer, LoaderExportsSummarisesAndDeletesTheServersReports) {
    ZOA_NorvaleInterface client;
    Connect(&client);
    Headers headers(ids);
    ZOA_DupReportLoader loader(&config, &user, nullptr, &client);
    // The file name without its extension, with the id padded to six digits: id 1 gives
    // norvale_report_000001.
    char first[64];
    std::snprintf(first, sizeof first, "norvale_report_%06u", ids[0]);

    struct Case {
        uint32_t format;
        uint32_t status;
        std::vector<std::string> files; // of the first report
    };
    const std::vector<Case> cases = {
        {3, ZOA_STATUS_COMPLETED, {std::string(first) + ".kvr"}},
        {0, ZOA_STATUS_COMPLETED, {std::string(first) + ".html"}},
        // An unknown format fails after the first download, whose native copy is gone again.
        {7, ZOA_STATUS_ERROR, {}},
    };
    for (const Case& c : cases) {
        // Each case gets a new directory, so files from an earlier format cannot be counted for a
        // later one.
        TempDir out;
        // The capture has to exist before the run starts, or the run's messages would be missed.
        ReportCapture capture;
        ASSERT_TRUE(loader.ExportReports(&headers.list, c.format, out.path().c_str()));
        EXPECT_EQ(Finish(&loader), c.status) << "format " << c.format;
        // Frees the loader for the next request; without it the next pass of the loop could not
        // start its export.
        loader.StopAll();
        std::vector<std::string> names = norv_pdftest::PdfDirEntries(out.path());
        std::vector<std::string> firsts;
        // rfind with position 0 matches only at the start of the name, so this keeps the first
        // report's files and drops those of the second.
        for (const std::string& n : names)
            if (n.rfind(first, 0) == 0) firsts.push_back(n);
        // The lists must be equal, so a native copy left beside the .html file would fail the case
        // too.
        EXPECT_EQ(firsts, c.files) << "format " << c.format;
        if (c.format == 7) {
            EXPECT_TRUE(
                capture.Contains("ZOA_DupReportLoader::DoExportReports: invalid report format - 7", 5));
        }
    }

    TempDir out;
    const std::string summary = out / "summary.pdf";
    // Both reports go into one PDF, which is why the names of both hosts are looked for in the
    // same text.
    ASSERT_TRUE(loader.SaveSummaryReport(&headers.list, summary.c_str(), 6, 0, 30));
    EXPECT_EQ(Finish(&loader), ZOA_STATUS_COMPLETED) << loader.GetStatusString();
    loader.StopAll();
    std::string text;
    for (const std::string& page : norv_pdftest::PdfPageTexts(summary))
        text += page;
    EXPECT_NE(text.find("alpha"), std::string::npos) << text;
    EXPECT_NE(text.find("beta"), std::string::npos) << text;

    ASSERT_TRUE(loader.DeleteReports(&headers.list));
    EXPECT_EQ(Finish(&loader), ZOA_STATUS_COMPLETED);
    char remote[260] = {};
    // Asking for a report's file name serves as the test for its presence: the call fails once the
    // server no longer holds the id.
    for (uint32_t id : ids)
        EXPECT_FALSE(client.GetReportFileName(id, remote)) << id;
}

TEST_F(TwoHostsServer, LoaderClassifiesTheDuplicatesOfSeveralReportsTogether) {
    ZOA_NorvaleInterface client;
    Connect(&client);
    Headers headers(ids);
    ZOA_DupClassifier classifier(&config, &user, nullptr, nullptr);
    ASSERT_TRUE(classifier.Init());
    ZOA_DupReportLoader loader(&config, &user, nullptr, &client);
    // By file owner: ana (alpha) and bob (alpha and beta) add up over both reports.
    ASSERT_TRUE(loader.ClassifyReports(&headers.list, &classifier, ZOA_CLS_MODE_USER, nullptr));
    EXPECT_EQ(Finish(&loader), ZOA_STATUS_COMPLETED) << loader.GetStatusString();
    // The owners are ana and bob. Had each report been classified by itself, bob would appear
    // twice and the count would be 3.
    EXPECT_EQ(classifier.GetCatCount(), 2u);
}

// Too few hosts is not an error: the command ends with status 0, explains itself and writes no
// PDF.
TEST_F(OneHostServer, OneHostHasNothingToCompare) {
    const std::string pdf = client / "h.pdf";
    NorvaleResult r = Run({"-server_analyze_hosts", "-save_pdf_report", pdf});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    const std::string tail = "Hosts Analysis Operation Completed.\n\n"
                             "No hosts analysis results to display.\n"
                             "Please, search duplicate files in two or more hosts and try again.\n";
    // The sizes are unsigned, so without this check a shorter output would make the subtraction in
    // the next line wrap round.
    ASSERT_GE(r.out.size(), tail.size()) << r.out;
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
    EXPECT_FALSE(FileExists(pdf));
}

TEST_F(OneHostServer, AReportFileGoneFromTheStoreFailsTheUsersAnalysis) {
    char name[64];
    // The name starts with a slash because it is appended to the home path as plain text. The file
    // belongs to the second report, and it is removed while the server is already running.
    std::snprintf(name, sizeof name, "/data/reports/report_%06u.kvr", ids[1]);
    ASSERT_EQ(std::remove((home.path() + name).c_str()), 0);
    NorvaleResult r = Run({"-server_analyze_users"});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("Cannot perform users analysis operation.\n"), std::string::npos) << r.out;

    // The view of a failed analysis is still the client's to delete, once.
    ZOA_NorvaleInterface client;
    Connect(&client);
    uint32_t viewId = ZOA_NO_ID;
    ASSERT_TRUE(client.AddReportView(0, 0, 0, 0, "", &viewId));
    // The same view is used for both calls. The analysis that fails on the lost file does not
    // spoil the view, as the other kind still succeeds on it.
    EXPECT_FALSE(client.AnalyzeReports(viewId, 1));
    EXPECT_TRUE(client.AnalyzeReports(viewId, 0));
    EXPECT_TRUE(client.DeleteReportView(viewId));
    EXPECT_FALSE(client.DeleteReportView(viewId));
    EXPECT_FALSE(client.AddReportView(1, 0, 0, 0, "", &viewId)) << "the report database is not served";
}

TEST_F(OneHostServer, AnAccountWithoutReportRightsGetsNoView) {
    AddUser("viewer", "V1ewer-pass-2290", "1");
    // The extra arguments make the console log in with this account instead of the
    // administrator's.
    NorvaleResult r = Run({"-server_analyze_hosts"}, "viewer", "V1ewer-pass-2290");
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("Cannot create reports view.\n"), std::string::npos) << r.out;
}

TEST_F(TwoHostsServer, ArchiveBringsEveryReportHomeBeforeTheServerLetsItGo) {
    ZOA_NorvaleInterface client;
    Connect(&client);
    TempDir archive;
    Headers headers(ids);
    ZOA_DupReportLoader loader(&config, &user, nullptr, &client);
    ASSERT_TRUE(loader.ArchiveReports(&headers.list, archive.path().c_str()));
    EXPECT_EQ(Finish(&loader), ZOA_STATUS_COMPLETED) << loader.GetStatusString();
    for (size_t i = 0; i < ids.size(); ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "/norvale_report_%06u.kvr", ids[i]);
        ZOA_DupReport report(&config, &user, nullptr);
        uint32_t error = 0;
        // Loading the file shows that a complete report arrived, which its mere presence would
        // not.
        ASSERT_TRUE(report.Load((archive.path() + name).c_str(), nullptr, 1, &error)) << name;
        // Fill stored the rows in the order of kTwoHosts, so the same index gives the expected
        // host: alpha for ids[0], beta for ids[1].
        EXPECT_STREQ(report.GetHostName(), kTwoHosts[i].host.c_str());
        char remote[260] = {};
        EXPECT_FALSE(client.GetReportFileName(ids[i], remote)) << "still on the server: " << ids[i];
    }
}

TEST_F(TwoHostsServer, ExportAndArchiveNeverReplaceAFileAlreadyThere) {
    ZOA_NorvaleInterface client;
    Connect(&client);
    Headers headers(ids);
    ZOA_DupReportLoader loader(&config, &user, nullptr, &client);
    auto name = [&](size_t i, const char* extension) {
        char text[64];
        std::snprintf(text, sizeof text, "norvale_report_%06u.%s", ids[i], extension);
        return std::string(text);
    };
    // The user's own file under the first report's name stays as it is; that report fails, the
    // second is still exported.
    for (const char* extension : {"kvr", "html"}) {
        SCOPED_TRACE(extension);
        TempDir out;
        WriteFile(out / name(0, extension), "the user's own file");
        ReportCapture capture;
        // The first letter of the extension picks the format: "kvr" gives 3 and "html" gives 0.
        ASSERT_TRUE(loader.ExportReports(&headers.list, extension[0] == 'k' ? 3 : 0, out.path().c_str()));
        // One refused report makes the whole run end in error, even though the other report is
        // written.
        EXPECT_EQ(Finish(&loader), ZOA_STATUS_ERROR);
        loader.StopAll();
        EXPECT_EQ(ReadFile(out / name(0, extension)), "the user's own file");
        EXPECT_TRUE(FileExists(out / name(1, extension)));
        // The two entries are the user's file and the second report. A native copy left over from
        // the HTML export would make it three.
        EXPECT_EQ(norv_pdftest::PdfDirEntries(out.path()).size(), 2u) << "nothing else left behind";
        // The / binds tighter than the +, so the expected message ends with the full path of the
        // taken name.
        EXPECT_TRUE(capture.Contains("ZOA_DupReportLoader::DoExportReports: The file already exists - " +
                                         out / name(0, extension),
                                     5));
    }
    // An archive keeps the report on the server when its name is taken.
    TempDir archive;
    WriteFile(archive / name(0, "kvr"), "the user's own file");
    ASSERT_TRUE(loader.ArchiveReports(&headers.list, archive.path().c_str()));
    EXPECT_EQ(Finish(&loader), ZOA_STATUS_ERROR);
    loader.StopAll();
    EXPECT_EQ(ReadFile(archive / name(0, "kvr")), "the user's own file");
    char remote[260] = {};
    EXPECT_TRUE(client.GetReportFileName(ids[0], remote)) << "the report stays on the server";
}

TEST_F(TwoHostsServer, ArchiveStopsAtTheFirstReportItCannotFetch) {
    ZOA_NorvaleInterface client;
    Connect(&client);
    TempDir archive;
    // An id the server does not hold, then a real one: the real one is neither fetched nor deleted.
    Headers headers({9999, ids[0]});
    ZOA_DupReportLoader loader(&config, &user, nullptr, &client);
    ASSERT_TRUE(loader.ArchiveReports(&headers.list, archive.path().c_str()));
    EXPECT_EQ(Finish(&loader), ZOA_STATUS_ERROR);
    EXPECT_EQ(loader.GetRepStatus(), 5u);
    char remote[260] = {};
    EXPECT_TRUE(client.GetReportFileName(ids[0], remote));
    EXPECT_TRUE(norv_pdftest::PdfDirEntries(archive.path()).empty());

    // Ended runs need StopAll before the next request; then one report comes down into memory.
    ZOA_DupReport report(&config, &user, nullptr);
    EXPECT_FALSE(loader.DownloadReport(ids[1], &report));
    loader.StopAll();
    ASSERT_TRUE(loader.DownloadReport(ids[1], &report));
    // The loader fills the report during its run, so its contents may be read only after Finish
    // has returned.
    EXPECT_EQ(Finish(&loader), ZOA_STATUS_COMPLETED);
    EXPECT_STREQ(report.GetHostName(), "beta");
    // beta was stored with a single group, two files of 4,000 bytes, and that makes one duplicate
    // set.
    EXPECT_EQ(report.GetDupSetCount(), 1u);
}

} // namespace
} // namespace norv::test
