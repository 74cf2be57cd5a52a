// The report outputs of a search: every file format, compression, the report database with its
// duplicate check, and the check of a native report file.
#include "DupTree.h"
#include "NorvaleRun.h"
#include "ZOA_SqlManager.h"
#include "ZOA_SqlReportList.h"
#include "ZOA_Time.h"
#include "ZUM_Config.h"
#include "ZUM_ConfigUser.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace norv::test {
namespace {

// Runs norvale as a separate process over a small tree with known duplicates and checks what each
// output option leaves on disk, prints and returns as exit code. The tests share a fixture whose
// home and tree are new for each test, so a report or a database row from one cannot reach
// another. Most tests go through Search, which puts output options behind a fixed search of the
// tree; those needing another directory, a wrapper program or no search call RunNorvale directly.
// The database tests also open the report database inside the test process, to count stored
// reports or to plant entries that the next run must collide with.
class NorvaleOutputs : public ::testing::Test {
protected:
    NorvaleResult Search(std::vector<std::string> options) {
        std::vector<std::string> args = {"-search", "-dir", tree.root};
        args.insert(args.end(), options.begin(), options.end());
        return RunNorvale(home.path(), args);
    }
    // A parse error raises an exception in Python, which ends it with a non-zero status. The path
    // travels as an argument of the script, not inside its text, so its characters cannot change
    // the Python code.
    bool XmlIsWellFormed(const std::string& path) {
        int status = -1;
        RunCommand("python3 -c 'import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])' " +
                       ShellQuote(path) + " 2>&1",
                   &status);
        return status == 0;
    }

    ScopedHome home;
    DupTree tree;
};

struct FormatCase {
    const char* option;
    const char* file;
    const char* start;           // how the file begins
    // The reader must contain an @, because the position found for it goes straight into replace,
    // which throws when given npos. Only the first @ is replaced.
    const char* reader;          // command that prints the file's text (@: the file); null: the file is text
    const char* shows = nullptr; // a text the file shows; null: the name of every duplicate
};

TEST_F(NorvaleOutputs, EveryFileFormatIsWrittenAndReplacesTheSetListing) {
    const FormatCase cases[] = {
        {"-save_html_report", "r.html", "<!DOCTYPE HTML", nullptr},
        {"-save_text_report", "r.txt", "GENERATOR: ", nullptr},
        {"-save_csv_report", "r.csv", "GENERATOR: ", nullptr},
        {"-save_xml_report", "r.xml", "<?xml ", nullptr},
        {"-save_pdf_report", "r.pdf", "%PDF-", "pdftotext -q @ -"},
        {"-save_excel_report", "r.xlsx", "PK\x03\x04", "unzip -p @"},
        // The summaries show the categories of the sets, not every file.
        {"-save_html_summary", "s.html", "<!DOCTYPE HTML", nullptr, "File Extension"},
        {"-save_text_summary", "s.txt", "GENERATOR: ", nullptr, "File Extension"},
        {"-save_csv_summary", "s.csv", "GENERATOR: ", nullptr, "File Extension"},
        {"-save_xml_summary", "s.xml", "<?xml ", nullptr, "File Extension"},
        {"-save_pdf_summary", "s.pdf", "%PDF-", "pdftotext -q @ -", "File Extension"},
        {"-save_excel_summary", "s.xlsx", "PK\x03\x04", "unzip -p @", "File Extension"},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.option);
        const std::string path = home.path() + "/" + c.file;
        NorvaleResult r = Search({c.option, path});
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_NE(r.out.find("\nDuplicate Files Search Report Saved To:\n\n" + path + "\n"),
                  std::string::npos)
            << r.out;
        EXPECT_EQ(r.out.find("Duplicate Set"), std::string::npos) << r.out;
        const std::string raw = ReadFile(path);
        // With a start position of 0, rfind can match at the very beginning only, so the result is
        // 0 or npos and a marker further inside the file does not count.
        EXPECT_EQ(raw.rfind(c.start, 0), 0u) << raw.substr(0, 80);
        std::string text = raw;
        if (c.reader) {
            std::string command = c.reader;
            // For the PDF cases "pdftotext -q @ -" becomes "pdftotext -q '<path>' -", whose last
            // dash sends the text to standard output, where RunCommand collects it.
            command.replace(command.find('@'), 1, ShellQuote(path));
            text = RunCommand(command);
        }
        if (c.shows) {
            EXPECT_NE(text.find(c.shows), std::string::npos) << text.substr(0, 400);
        } else {
            // Looks for the three names of the heaviest set, cut after the last slash:
            // "photo.jpg", "photo copy.jpg" and "photo-2.jpg".
            for (const std::string& p : tree.big) {
                EXPECT_NE(text.find(p.substr(p.rfind('/') + 1)), std::string::npos);
            }
        }
        // Matches r.xml and s.xml but not the .xlsx files, which are archives and would not parse
        // as XML.
        if (std::string(c.file).find(".xml") != std::string::npos) {
            EXPECT_TRUE(XmlIsWellFormed(path));
        }
    }
}

TEST_F(NorvaleOutputs, NoFileNameGivesADefaultNameInTheReportsDirectory) {
    NorvaleResult r = Search({"-save_csv_report"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const std::string prefix = "Saved To:\n\n" + home.path() + "/data/reports/Norvale Duplicate Files ";
    const size_t at = r.out.find(prefix);
    ASSERT_NE(at, std::string::npos) << r.out;
    // "Saved To:" and two newlines are 9 + 2 = 11 characters, so the path starts at at + 11 and
    // runs up to the next newline. The prefix was found in full, so the path is longer than the
    // four characters cut off below.
    const std::string path = r.out.substr(at + 11, r.out.find('\n', at + 11) - at - 11);
    EXPECT_EQ(path.substr(path.size() - 4), ".csv");
    EXPECT_TRUE(FileExists(path)) << path;
}

TEST_F(NorvaleOutputs, OutputsFollowTheTableOrderAndOverrides) {
    const std::string csv = home.path() + "/out.csv";
    const std::string html = home.path() + "/out.html";
    // CSV is given before HTML, so the order checked below cannot come from the command line. The
    // title starts with a dash on purpose: it has to be taken as the value of -title and not as
    // another option.
    NorvaleResult r =
        Search({"-save_csv_report", csv, "-save_html_report", html, "-title", "-My Title-", "-label", "L1"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const size_t h = r.out.find("Saved To:\n\n" + html);
    const size_t c = r.out.find("Saved To:\n\n" + csv);
    ASSERT_NE(h, std::string::npos) << r.out;
    ASSERT_NE(c, std::string::npos) << r.out;
    EXPECT_LT(h, c);
    // One -title serves both reports of the run.
    EXPECT_NE(ReadFile(html).find("-My Title-"), std::string::npos);
    EXPECT_NE(ReadFile(csv).find("-My Title-"), std::string::npos);
}

TEST_F(NorvaleOutputs, CompressWritesAZipWithOneEntry) {
    const std::string base = home.path() + "/packed.html";
    NorvaleResult r = Search({"-save_html_report", base, "-compress"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_FALSE(FileExists(base));
    ASSERT_TRUE(FileExists(base + ".zip")) << r.out;
    int status = -1;
    // The -Z1 listing has one bare entry name per line, so comparing the whole text proves that
    // there is a single entry and that it carries no directory part.
    const std::string listing = RunCommand("unzip -Z1 " + ShellQuote(base + ".zip"), &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(listing, "packed.html\n");
    const std::string entry = RunCommand("unzip -p " + ShellQuote(base + ".zip") + " packed.html", &status);
    EXPECT_EQ(entry.rfind("<!DOCTYPE HTML", 0), 0u);
}

TEST_F(NorvaleOutputs, NativeReportValidates) {
    const std::string kvr = home.path() + "/run.kvr";
    NorvaleResult r = Search({"-save_report", kvr});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    r = RunNorvale(home.path(), {"-validate_report", kvr});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Loading report file - " + kvr + " ... Ok.\n\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("System Memory: "), std::string::npos);
    EXPECT_NE(r.out.find("Duplicates"), std::string::npos) << r.out;

    // Not a report: the load fails, the check itself succeeds.
    r = RunNorvale(home.path(), {"-validate_report", tree.unique});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find(" ... Error.\n\n"), std::string::npos) << r.out;
    // A missing file and a missing name end with exit code 1, unlike the unreadable report above,
    // which ends with 0 because the check could be carried out.
    r = RunNorvale(home.path(), {"-validate_report", home.path() + "/missing.kvr"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("The specified report file does not exist.\n"), std::string::npos);
    r = RunNorvale(home.path(), {"-validate_report"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("Please, specify the name of the report file to validate.\n"), std::string::npos);
}

TEST_F(NorvaleOutputs, FailedOutputGivesExitCodeOne) {
    const std::string good = home.path() + "/good.csv";
    // HTML is handled before CSV, as the table order test shows, so the failure comes first and
    // the CSV file proves that later outputs still run. One failed output is enough for exit code
    // 1.
    NorvaleResult r =
        Search({"-save_csv_report", good, "-save_html_report", home.path() + "/no/such/dir/x.html"});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_TRUE(FileExists(good));
    EXPECT_FALSE(FileExists(home.path() + "/no/such/dir/x.html"));

    // Past the file size limit a write fails (EFBIG) and the run says so: it is not killed midway,
    // and neither the report nor its temporary file is left.
    const std::string limited = home.path() + "/limited";
    // The limited run gets an empty directory of its own, so the is_empty check at the end catches
    // a leftover under whatever name it has.
    MakeDirs(limited);
    r = RunNorvale(home.path(), {"-search", "-dir", tree.root, "-save_html_report", limited + "/r.html"}, {},
                   {"prlimit", "--fsize=2048"});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("\nSaving Duplicate Files Search Report ...\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Saved To"), std::string::npos) << r.out;
    EXPECT_TRUE(std::filesystem::is_empty(limited));
}

// A catalogue entry for every second of the next minute under the host name: any report of a run
// made now has its date and time.
void StoreReportsOfTheNextMinute(const char* host) {
    // The manager keeps a pointer to the configuration, so the configuration is declared first and
    // destroyed last. A failed ASSERT leaves this function only, and the calling test continues.
    ZUM_Config config(ZOA_NO_ID);
    ASSERT_TRUE(config.Init("norvwin"));
    ZOA_SqlManager sql(&config, nullptr, nullptr);
    char error[260] = {};
    ASSERT_TRUE(sql.Connect("", "", "", error, sizeof error)) << error;
    const uint64_t now = ZOA_GetAbsTime();
    for (uint64_t s = 0; s < 60; ++s) {
        ZOA_DATE date{};
        ZOA_TIME time{};
        // Absolute time counts 10000000 units to the second. With s from 0 to 59 the entries cover
        // now up to now + 59 seconds, so the run that follows must date its report within that
        // span.
        ZOA_ConvertAbsTime(now + s * 10000000ull, &date, &time);
        char dateText[64];
        char timeText[64];
        ZOA_FormatDateString(&date, 3, "/", dateText, sizeof dateText);
        ZOA_FormatTimeString(&time, timeText, sizeof timeText);
        uint32_t id = 0;
        // Date, time and host are what make a report a duplicate; the user, title and label here
        // are fillers. The type 201 is the one under which the test below finds the report of a
        // search.
        ASSERT_TRUE(sql.CreateReport(201, dateText, timeText, host, "u", "t", "l", 0, 0, "", "", &id));
        ASSERT_TRUE(sql.CloseReport(id));
    }
}

TEST_F(NorvaleOutputs, DatabaseStoresOnceUnderTheOverriddenHost) {
    NorvaleResult r = Search({"-save_to_database", "-host", "first-host"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("\nExporting Report To the Database ...\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nExport Successfully Completed.\n"), std::string::npos) << r.out;
    {
        // The inner block closes this process's database connection before the next run of norvale
        // uses the same database.
        ZUM_Config config(ZOA_NO_ID);
        ASSERT_TRUE(config.Init("norvwin"));
        ZOA_SqlManager sql(&config, nullptr, nullptr);
        char error[260] = {};
        ASSERT_TRUE(sql.Connect("", "", "", error, sizeof error)) << error;
        ZOA_SqlReportList list;
        ASSERT_TRUE(sql.GetReportInfoList(201, &list));
        ASSERT_EQ(list.Count(), 1u);
    }

    // A report with this date, time and host is stored already: nothing is written, exit code 1.
    StoreReportsOfTheNextMinute("dup-host");
    r = Search({"-save_to_database", "-host", "dup-host"});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("This report is already in the database.\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Export Successfully Completed"), std::string::npos) << r.out;
}

TEST_F(NorvaleOutputs, DatabaseIsNotTouchedWithoutSets) {
    // Directory a holds one copy from each set, the unique file and one empty file. photo.jpg and
    // unique.bin are both 3000 bytes long but differ in content, so no set is found, and the
    // skipped export still counts as success.
    NorvaleResult r = RunNorvale(home.path(), {"-search", "-dir", tree.root + "/a", "-save_to_database"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("Exporting Report To the Database"), std::string::npos) << r.out;
}

} // namespace
} // namespace norv::test
