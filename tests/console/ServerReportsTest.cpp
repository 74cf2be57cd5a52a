// The server's report store from the console and from a raw client: import, export, archive and
// delete against a real norvsrv, the refusals before connecting, uploads only under names the
// server issued, and a network share recorded for the server.
#include "DupTree.h"
#include "NorvsrvFixture.h"

#include "model/ZOA_DupConfigUser.h"
#include "model/ZOA_DupReport.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/files/ZOA_Directory.h"
#include "zoa/net/NetFrame.h"
#include "zoa/net/ZOA_NetLink.h"
#include "zoa/net/ZOA_NetMessage.h"
#include "zum/config/ZUM_Config.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <sstream>

namespace norv::test {
namespace {

namespace fs = std::filesystem;

class NorvsrvReports : public NorvsrvServer {
protected:
    // Native reports of local searches of one tree, one per label, oldest first.
    std::vector<std::string> MakeReports(const std::string& dir, const std::vector<std::string>& labels) {
        fs::create_directories(dir);
        std::vector<std::string> files;
        for (const std::string& label : labels) {
            const std::string file = dir + "/" + label + ".kvr";
            // The label serves as the file name and is the one option that differs. All reports
            // cover the same tree, which is what later makes the earlier ones "old" for the
            // archive and delete commands.
            NorvaleResult r = RunNorvale(
                client.path(), {"-search", "-dir", tree.root, "-label", label, "-save_report", file});
            EXPECT_EQ(r.status, 0) << r.out << r.err;
            files.push_back(file);
        }
        return files;
    }
    // The ".kvr" files of a directory, by name.
    static std::vector<std::string> ReportFiles(const std::string& dir) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().extension() == ".kvr") names.push_back(e.path().filename().string());
        // A directory is iterated in no set order, so the names are sorted before tests compare
        // them.
        std::sort(names.begin(), names.end());
        return names;
    }
    // The report lines of -server_show_reports: each begins with the report id.
    std::vector<std::string> ShownIds() {
        NorvaleResult r = Run({"-server_show_reports"});
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        std::vector<std::string> ids;
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);)
            if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0])))
                ids.push_back(line.substr(0, line.find(' ')));
        return ids;
    }
    void ExpectValidates(const std::string& file) {
        // The file is loaded by the console client without any server options, so an exported
        // report has to be complete by itself.
        NorvaleResult r = RunNorvale(client.path(), {"-validate_report", file});
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.out.find("Loading report file - " + file + " ... Ok.\n"), std::string::npos) << r.out;
    }

    DupTree tree;
};

TEST_F(NorvsrvReports, ImportExportAndArchiveOldReports) {
    const std::string local = client / "local";
    MakeReports(local, {"first", "second", "third"});

    NorvaleResult r = Run({"-server_import_reports", "-reports_dir", local});
    // Importing sends the reports one by one, and the ids checked further down show that an empty
    // store numbers them from 0.
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Importing Report 1 of 3 ... OK\nImporting Report 2 of 3 ... OK\n"
                         "Importing Report 3 of 3 ... OK\n"),
              std::string::npos)
        << r.out;
    // The server has them all: nothing is sent again.
    r = Run({"-server_import_reports", "-reports_dir", local});
    // Finding every report already there is no failure: the status stays 0.
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(CountOf(r.out, " ... Already Exists\n"), 3u) << r.out;
    EXPECT_EQ(ShownIds(), (std::vector<std::string>{"0", "1", "2"}));

    const std::string exported = client / "exported";
    fs::create_directories(exported);
    r = Run({"-server_export_reports", "-reports_dir", exported, "-mode", "dup"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("3 - Duplicate Files Reports (DUP)\n\nExporting Report 1 of 3 ... OK\n"),
              std::string::npos)
        << r.out;
    // Exported files are named after the report's id, padded to six digits: id 2 becomes
    // norvale_report_000002.kvr.
    const std::vector<std::string> names = {"norvale_report_000000.kvr", "norvale_report_000001.kvr",
                                            "norvale_report_000002.kvr"};
    EXPECT_EQ(ReportFiles(exported), names);
    for (const std::string& name : names)
        ExpectValidates(exported + "/" + name);
    // Exported files are the same reports: importing them changes nothing.
    r = Run({"-server_import_reports", "-reports_dir", exported});
    EXPECT_EQ(CountOf(r.out, " ... Already Exists\n"), 3u) << r.out;

    // The two older reports of the same data go to the archive; the newest stays on the server.
    const std::string archive = client / "archive";
    fs::create_directories(archive);
    r = Run({"-server_archive_old_reports", "-reports_dir", archive});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Operation Successfully Completed        \n"), std::string::npos) << r.out;
    EXPECT_EQ(ReportFiles(archive), (std::vector<std::string>{names[0], names[1]}));
    for (const std::string& name : ReportFiles(archive))
        ExpectValidates(archive + "/" + name);
    // The report that stays keeps its id 2; ids are not handed out again from 0 when older reports
    // leave.
    EXPECT_EQ(ShownIds(), (std::vector<std::string>{"2"}));
    // With one report left there is nothing older to archive, and that is a success with a message
    // of its own.
    r = Run({"-server_archive_old_reports", "-reports_dir", archive});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("No old duplicate files search reports to archive.\n"), std::string::npos) << r.out;
}

TEST_F(NorvsrvReports, ArchiveKeepsAReportWhoseFileCannotBePlaced) {
    MakeReports(client / "local", {"only"});
    ASSERT_EQ(Run({"-server_import_reports", "-reports_dir", client / "local"}).status, 0);
    // The user already has a file under the archive name: it is neither replaced nor is the
    // report deleted on the server.
    const std::string archive = client / "archive";
    fs::create_directories(archive);
    WriteFile(archive + "/norvale_report_000000.kvr", "the user's own file");
    NorvaleResult r = Run({"-server_archive_all_reports", "-reports_dir", archive});
    EXPECT_NE(r.out.find("Operation Failed"), std::string::npos) << r.out;
    EXPECT_EQ(r.status, 1) << "a failed archive is a failed run";
    EXPECT_EQ(ReadFile(archive + "/norvale_report_000000.kvr"), "the user's own file");
    EXPECT_EQ(ShownIds(), (std::vector<std::string>{"0"}));
    // The one file counted is the user's own.
    EXPECT_EQ(ReportFiles(archive).size(), 1u) << "no partial file left behind";

    // With the obstacle gone the same command succeeds, which shows that the failed run had left
    // the report on the server whole.
    fs::remove(archive + "/norvale_report_000000.kvr");
    r = Run({"-server_archive_all_reports", "-reports_dir", archive});
    EXPECT_NE(r.out.find("Operation Successfully Completed"), std::string::npos) << r.out;
    EXPECT_EQ(r.status, 0);
    ExpectValidates(archive + "/norvale_report_000000.kvr");
    EXPECT_TRUE(ShownIds().empty());
}

TEST_F(NorvsrvReports, DeletesOneOldOrAllReports) {
    MakeReports(client / "local", {"a", "b", "c"});
    ASSERT_EQ(Run({"-server_import_reports", "-reports_dir", client / "local"}).status, 0);
    // Taking out the middle report leaves ids 0 and 2. Both cover the same data, so deleting old
    // reports then removes 0 and keeps the newer 2.
    NorvaleResult r = Run({"-server_delete_report", "-id", "1"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Duplicate files search report 1 deleted.\n"), std::string::npos) << r.out;
    EXPECT_EQ(Run({"-server_delete_report", "-id", "1"}).status, 1) << "already gone";
    r = Run({"-server_delete_old_reports"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(ShownIds(), (std::vector<std::string>{"2"}));
    r = Run({"-server_delete_old_reports"});
    EXPECT_NE(r.out.find("No old duplicate files search reports to delete.\n"), std::string::npos) << r.out;
    r = Run({"-server_delete_all_reports"});
    EXPECT_NE(r.out.find("Operation Successfully Completed"), std::string::npos) << r.out;
    EXPECT_TRUE(ShownIds().empty());
}

TEST_F(NorvsrvReports, FixedTextsMatchTheGoldenFile) {
    // Refusals before connecting, then what an empty store answers.
    const std::string missing = client / "missing";
    // The outputs are joined into one text in this order, so adding, removing or moving a case
    // changes the golden file too.
    const std::vector<std::vector<std::string>> cases = {
        {"-server_export_reports"},
        {"-server_export_reports", "-reports_dir", missing},
        {"-server_import_reports"},
        {"-server_import_reports", "-reports_dir", missing},
        {"-server_import_reports", "-reports_dir", client.path() + "/config"},
        {"-server_archive_all_reports"},
        {"-server_archive_old_reports", "-reports_dir", missing},
        {"-server_delete_report"},
        {"-server_map_network_share"},
        {"-server_map_network_share", "-share_name", "nas/share"},
        {"-server_show_reports"},
        {"-server_export_reports", "-reports_dir", client.path()},
        {"-server_archive_all_reports", "-reports_dir", client.path()},
        {"-server_archive_old_reports", "-reports_dir", client.path()},
        {"-server_delete_all_reports"},
        {"-server_delete_old_reports"},
    };
    // This directory has to exist before the loop, so that importing from it is a different case
    // from importing from the missing one.
    fs::create_directories(client.path() + "/config");
    std::string all;
    for (const auto& args : cases) {
        std::string line = "$";
        // rfind with position 0 tests for a prefix. An argument that starts with the client's
        // directory, which differs from run to run, is shown as "CLIENT", so the missing directory
        // reads "CLIENT/missing".
        for (const std::string& a : args)
            line += " " + (a.rfind(client.path(), 0) == 0 ? "CLIENT" + a.substr(client.path().size()) : a);
        NorvaleResult r = Run(args);
        std::string out = r.out;
        // The directory can turn up several times in one output. The loop ends because the text
        // put in its place does not contain it.
        for (size_t at; (at = out.find(client.path())) != std::string::npos;)
            out.replace(at, client.path().size(), "CLIENT");
        all += line + " -> " + std::to_string(r.status) + "\n" + out;
    }
    EXPECT_EQ(all, ConsoleGolden("server-reports.txt"));
}

TEST_F(NorvsrvReports, UploadsOnlyUnderANameTheServerIssued) {
    MakeReports(client / "local", {"up"});
    const std::string file = client / "local/up.kvr";
    std::unique_ptr<ZOA_NorvaleInterface> c = Login();
    ASSERT_TRUE(c);
    uint32_t error = 0, status = 0, reportId = 0;

    // Names the client makes up, a traversal first, are refused for upload and import alike.
    const std::string escape = "norv-escape-" + std::to_string(getpid());
    // The first two names try to leave the directory by a relative and an absolute path. The other
    // two hold no path at all, so they are refused for not having been issued.
    for (const std::string& name : {"../../" + escape, "/tmp/" + escape, std::string("report_000000.kvr"),
                                    std::string("upload_00000000000000000000000000000000.kvr")}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(c->GetTransport()->UploadFile(file.c_str(), name.c_str(), 1, &error, nullptr), 0);
        EXPECT_NE(error, 0u);
        EXPECT_EQ(c->ImportReport(0, name.c_str(), &status, &reportId), 0);
    }
    // These are the places where the relative and the absolute name could have landed. The walk
    // below then searches the whole home, in case a part of the name was used somewhere else.
    for (const std::string& dir :
         {home.path(), home.path() + "/..", home.path() + "/../..", std::string("/tmp")})
        EXPECT_FALSE(fs::exists(dir + "/" + escape)) << dir;
    for (const auto& e : fs::recursive_directory_iterator(home.path()))
        EXPECT_EQ(e.path().filename().string().find(escape), std::string::npos) << e.path();

    // An issued name takes one upload and one import.
    char name[260] = {};
    ASSERT_EQ(c->GetNextReportFileName(name), 1);
    // An issued name must be a bare file name, without separators or "..", since the client sends
    // it back as the target of the upload.
    EXPECT_EQ(std::string(name).find_first_of("/\\"), std::string::npos) << name;
    EXPECT_EQ(std::string(name).find(".."), std::string::npos) << name;
    ASSERT_EQ(c->GetTransport()->UploadFile(file.c_str(), name, 1, &error, nullptr), 1) << error;
    EXPECT_EQ(c->GetTransport()->UploadFile(file.c_str(), name, 1, &error, nullptr), 0) << "used once";
    ASSERT_EQ(c->ImportReport(0, name, &status, &reportId), 1);
    // Status 1 means that the report was stored as a new one.
    EXPECT_EQ(status, 1u);
    EXPECT_EQ(c->ImportReport(0, name, &status, &reportId), 0) << "imported once";

    // Another connection's name is not this one's; the same report again is already stored.
    std::unique_ptr<ZOA_NorvaleInterface> other = Login();
    ASSERT_TRUE(other);
    ASSERT_EQ(c->GetNextReportFileName(name), 1);
    // The other client is logged in with the same account, so names belong to the connection and
    // not to the user. The refused attempt does not spend the name: its owner uploads under it
    // next.
    EXPECT_EQ(other->GetTransport()->UploadFile(file.c_str(), name, 1, &error, nullptr), 0);
    ASSERT_EQ(c->GetTransport()->UploadFile(file.c_str(), name, 1, &error, nullptr), 1) << error;
    ASSERT_EQ(c->ImportReport(0, name, &status, &reportId), 1);
    // This status stands for a report that is already stored. The call itself still succeeds, and
    // the id it gives is that of the stored report, 0.
    EXPECT_EQ(status, 100145u);
    EXPECT_EQ(reportId, 0u);

    // An upload that is not a report is refused at import and leaves nothing behind.
    ASSERT_EQ(c->GetNextReportFileName(name), 1);
    const std::string junk = client / "junk.kvr";
    WriteFile(junk, "not a report");
    // The upload takes any content; whether it is a report is judged at the import.
    ASSERT_EQ(c->GetTransport()->UploadFile(junk.c_str(), name, 1, &error, nullptr), 1);
    EXPECT_EQ(c->ImportReport(0, name, &status, &reportId), 0);
    c.reset();
    other.reset();
    // A hand-made request with a traversal name gets "ERR" as well.
    std::unique_ptr<ZOA_NorvaleInterface> raw = Login();
    ASSERT_TRUE(raw);
    // Building the message here goes around the typed client's own ImportReport, so the refusal
    // must be the server's.
    ZOA_NetMessage request("ImportReport"), reply;
    request.GetData()->AddField("ReportsMode", uint32_t(0));
    request.GetData()->AddField("FileName", ("../../" + escape).c_str());
    ASSERT_EQ(raw->GetTransport()->SendMessage(0, &request, &status), 1);
    ASSERT_EQ(raw->GetTransport()->WaitForMessage(10000, &reply, &status), 1);
    EXPECT_STREQ(reply.GetCommandName(), "ERR");
    // After all the refused names, the repeated report and the junk file, the store holds the one
    // report that was imported.
    EXPECT_EQ(ShownIds(), (std::vector<std::string>{"0"}));
}

TEST_F(NorvsrvReports, AddReportObjStoresOnceAndIsReportExistsFindsIt) {
    MakeReports(client / "local", {"obj"});
    std::unique_ptr<ZOA_NorvaleInterface> c = Login();
    ASSERT_TRUE(c);
    // Each object takes pointers to those declared before it. Since destruction runs in reverse
    // order, the report goes first and its configuration last.
    ZUM_Config config(136);
    ZOA_ConfigObj options("Options");
    ZOA_DupConfigUser user(&config, &options);
    ZOA_DupReport report(&config, &user, &options);
    uint32_t error = 0, status = 0, reportId = 0;
    ASSERT_EQ(report.Load((client / "local/obj.kvr").c_str(), nullptr, 1, &error), 1);
    // A report is looked up by its date, time, host name, label and input signature together. The
    // call succeeds even when there is no match, and the id of all ones then says so.
    ASSERT_EQ(c->IsReportExists(0, report.GetDate(), report.GetTime(), report.GetHostName(),
                                report.GetLabel(), report.GetInputSignature(), &reportId),
              1);
    EXPECT_EQ(reportId, 0xFFFFFFFFu);
    ASSERT_EQ(c->AddReport(0, &report, &status, &reportId), 1);
    EXPECT_EQ(status, 1u);
    // Adding the same object again stores nothing new: the status says it is already there, as for
    // an import.
    ASSERT_EQ(c->AddReport(0, &report, &status, &reportId), 1);
    EXPECT_EQ(status, 100145u);
    ASSERT_EQ(c->IsReportExists(0, report.GetDate(), report.GetTime(), report.GetHostName(),
                                report.GetLabel(), report.GetInputSignature(), &reportId),
              1);
    EXPECT_EQ(reportId, 0u);
    // The database store is kept only once the server's configuration enables it.
    EXPECT_EQ(c->AddReport(1, &report, &status, &reportId), 0);
}

// Sets a 32-bit field wherever it is in a configuration tree; the number of fields set.
int SetEverywhere(ZOA_ConfigObj* obj, const char* name, uint32_t value) {
    // The count grows by what SetUInt32Value returns for each match, and 0 means the name occurs
    // nowhere in the tree. The walk does not stop at the first match.
    int set = 0;
    for (ZOA_Field* f = obj->GetHead(); f; f = f->GetNext()) {
        // The cast to an object is valid only after this test. An object is searched for its
        // fields and not compared by its own name.
        if (f->IsObject())
            set += SetEverywhere(static_cast<ZOA_ConfigObj*>(f), name, value);
        else if (std::strcmp(f->GetName(), name) == 0)
            set += f->SetUInt32Value(value);
    }
    return set;
}

TEST_F(NorvsrvReports, TheReportDatabaseServesReportsModeOne) {
    std::unique_ptr<ZOA_NorvaleInterface> c = Login();
    ASSERT_TRUE(c);
    ZOA_ConfigObj* config = nullptr;
    ASSERT_EQ(c->GetUserConfig(&config), 1);
    // Without at least one field set the database would stay off, and everything after this would
    // fail for a misleading reason.
    ASSERT_GE(SetEverywhere(config, "EnableOdbc", 1), 1);
    ASSERT_EQ(c->SetUserConfig(config, 0xFFFFFFFF), 1);
    // The configuration was handed to the test by GetUserConfig, so the test frees it once it has
    // been sent back.
    ZOA_Destroy(config);

    // Imported into the database (the embedded one under the server's home), once.
    MakeReports(client / "local", {"db"});
    // The mode is written "Sql", "sql" and "SQL" in this test to show that its case does not
    // matter.
    NorvaleResult r = Run({"-server_import_reports", "-reports_dir", client / "local", "-mode", "Sql"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Importing Report 1 of 1 ... OK\n"), std::string::npos) << r.out;
    r = Run({"-server_import_reports", "-reports_dir", client / "local", "-mode", "sql"});
    EXPECT_NE(r.out.find("Importing Report 1 of 1 ... Already Exists\n"), std::string::npos) << r.out;
    EXPECT_TRUE(ShownIds().empty()) << "the report files store is another store";

    const std::string exported = client / "exported";
    fs::create_directories(exported);
    r = Run({"-server_export_reports", "-reports_dir", exported, "-mode", "SQL"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("1 - Duplicate Files Report (SQL)\n\nExporting Report 1 of 1 ... OK\n"),
              std::string::npos)
        << r.out;
    // The test fixes the number of exported files but not the name, so it validates whichever file
    // is there.
    ASSERT_EQ(ReportFiles(exported).size(), 1u);
    ExpectValidates(exported + "/" + ReportFiles(exported)[0]);
}

TEST_F(NorvsrvReports, SharesAndDirectoriesAreForAdministrators) {
    // A distinctive text, so that finding it in a log can only come from this command.
    const std::string secret = "Sh4re-secret-4417";
    NorvaleResult r = RunNorvale(client.path(),
                                 {"-server_map_network_share", "-share_name", "//nas/public", "-drive_letter",
                                  "Z", "-share_user", "bob", "-host", "127.0.0.1", "-port",
                                  std::to_string(port), "-user", "admin"},
                                 {"NORVALE_PASSWORD=" + std::string(kAdminPassword),
                                  "NORVALE_SERVER_CERT=" + CertFile(), "NORVALE_SHARE_PASSWORD=" + secret});
    // The server checks the share with the account before it keeps it: this host has no "nas".
    EXPECT_NE(r.out.find("\nCannot map the specified network share ("), std::string::npos) << r.out;

    // The share's password is never written to a log, not even when the share fails.
    ASSERT_EQ(Run({"-server_debug_log"}).out.find(secret), std::string::npos);
    for (const auto& e : fs::recursive_directory_iterator(home.path())) {
        // Matching ".log" anywhere in the name takes in rotated files such as norvsrv.log.1.
        if (e.is_regular_file() && e.path().filename().string().find(".log") != std::string::npos) {
            EXPECT_EQ(ReadFile(e.path().string()).find(secret), std::string::npos) << e.path();
        }
    }
    std::unique_ptr<ZOA_NorvaleInterface> admin = Login();
    ASSERT_TRUE(admin);

    // Browsing: the administrator lists a directory of the server; the drive letters are none.
    WriteFile(home / "browse/seen.txt", "x");
    uint32_t statusCode = 0;
    ZOA_Directory listing;
    EXPECT_EQ(
        admin->GetDirectory((home / "browse").c_str(), "*", ZOA_DIR_PARSE_FILES, 0, 0, &statusCode, &listing),
        1);
    EXPECT_EQ(listing.IsFileExists("seen.txt"), 1);
    ZOA_ConfigObj* letters = nullptr;
    ASSERT_EQ(admin->GetAvailableDiskLetters(&letters), 1);
    // The call succeeds with an empty object: a server without drive letters is no error.
    EXPECT_EQ(letters->GetHead(), nullptr);
    ZOA_Destroy(letters);

    // A user with report rights only may do neither.
    AddUser("viewer", "v1ewer-pw-88", "9");
    std::unique_ptr<ZOA_NorvaleInterface> viewer = Login("viewer", "v1ewer-pw-88");
    ASSERT_TRUE(viewer);
    // This is the directory the administrator has just listed, so the account is the only
    // difference and the refusal must come from its rights.
    EXPECT_EQ(viewer->GetDirectory((home / "browse").c_str(), "*", ZOA_DIR_PARSE_FILES, 0, 0, &statusCode,
                                   &listing),
              0);
    uint32_t status = 0, code = 0;
    EXPECT_EQ(viewer->ConnectNetworkDrive("", "//nas/other", "", "", &status, &code), 0);
}

class NorvsrvSmallUploads : public NorvsrvServer {
protected:
    // The cap is 64 bytes, and the test's files lie on both sides of it: 65 bytes is one too many,
    // 64 just fits.
    NorvsrvSmallUploads() { extraArgs = {"--max-upload", "64"}; }
    // The files the transfer directory holds, hidden ones too.
    size_t TransferFiles() {
        size_t n = 0;
        // An entry counts when the directory that directly holds it is named "transfer". The
        // iterator also visits names that begin with a dot, so partial files are not missed.
        for (const auto& e : fs::recursive_directory_iterator(home.path()))
            n += e.path().parent_path().filename() == "transfer" ? 1 : 0;
        return n;
    }
};

TEST_F(NorvsrvSmallUploads, UploadsOverTheCapOrTheAnnouncedSizeAreRefused) {
    const std::string big = client / "big.kvr", small = client / "small.kvr";
    WriteFile(big, std::string(65, 'b'));
    WriteFile(small, std::string(64, 's'));
    std::unique_ptr<ZOA_NorvaleInterface> c = Login();
    ASSERT_TRUE(c);
    char name[260] = {};
    uint32_t error = 0;
    ASSERT_EQ(c->GetNextReportFileName(name), 1);
    // The refusal uses up the issued name, which is why the small file fails under the same name
    // and needs a new one.
    EXPECT_EQ(c->GetTransport()->UploadFile(big.c_str(), name, 1, &error, nullptr), 0);
    EXPECT_EQ(c->GetTransport()->UploadFile(small.c_str(), name, 1, &error, nullptr), 0)
        << "the name is spent";
    ASSERT_EQ(c->GetNextReportFileName(name), 1);
    EXPECT_EQ(c->GetTransport()->UploadFile(small.c_str(), name, 1, &error, nullptr), 1) << error;
    // The one file is the accepted upload, which has not been imported. Nothing is left of the two
    // refused ones.
    EXPECT_EQ(TransferFiles(), 1u);

    // A client that sends more than it announced loses its connection and its partial file.
    ASSERT_EQ(c->GetNextReportFileName(name), 1);
    // UploadFile announces the real size of its file, so the frames are built by hand here. The
    // reference belongs to the client's transport and must not be used after c is reset.
    ZOA_NetLink& link = *c->GetTransport()->GetLink();
    // Called anew for each frame, so every step gets its own 10 seconds.
    auto deadline = [] { return ZOA_NetLink::Clock::now() + std::chrono::seconds(10); };
    std::vector<uint8_t> body;
    // The request announces 10 bytes and the chunk below carries 20. Both are under the cap of 64,
    // so it is the announced size that is broken, not the cap.
    EncodeUploadRequest(10, name, body);
    ASSERT_EQ(SendFrame(link, kFrameFileUpload, body, deadline()), 1);
    uint8_t kind = 0;
    std::string why;
    ASSERT_EQ(ReceiveFrame(link, 64, deadline(), {}, &kind, body, &why), 1u) << why;
    // Starts at 1, so the 0 that means accepted has to come from the reply.
    uint32_t status = 1;
    uint64_t size = 0;
    ASSERT_EQ(DecodeFileEnd(body, &status, &size), 1);
    EXPECT_EQ(status, 0u) << "accepted";
    // The server has accepted the upload by now, so this chunk reaches an open transfer and not a
    // refused one.
    ASSERT_EQ(SendFrame(link, kFrameFileChunk, std::vector<uint8_t>(20, 'x'), deadline()), 1);
    EXPECT_EQ(ReceiveFrame(link, 64, deadline(), {}, &kind, body, &why), 0u) << "closed";
    c.reset();
    // The connection's names and files go with it.
    for (int i = 0; i < 100 && TransferFiles() != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(TransferFiles(), 0u);
}

} // namespace
} // namespace norv::test
