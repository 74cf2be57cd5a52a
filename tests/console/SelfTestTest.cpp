// The self-test command on real trees: its lines, its options and a directory name that is markup.
#include "NorvaleRun.h"
#include "model/ZOA_DupConfigUser.h"
#include "zum/config/ZUM_Config.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace norv::test {
namespace {

// Runs the self-test command as a separate process and checks its exit code, its printed lines and
// the files it leaves behind. Googletest builds a new fixture for every test, so each one starts
// with four fresh temporary directories and the tree that SetUp writes. Run starts the program
// against them, and Names then lists what a directory holds. SaveDataSource has to come before
// Run, because the two share nothing but the configuration saved under home.
class NorvaleSelfTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A set across both directories, one inside the first, a unique file and empty files.
        WriteFile(dir / "d1/x", std::string(700, 's'));
        WriteFile(dir / "d1/sub/y", std::string(700, 's'));
        WriteFile(dir / "d1/p1", std::string(300, 'p'));
        WriteFile(dir / "d1/p2", std::string(300, 'p'));
        WriteFile(dir / "d1/empty", "");
        // The slash in the markup splits the name on disk: a directory "a<" holds a directory
        // "directory>". Only the path as text contains the whole closing tag.
        WriteFile(dir / "a</directory>/z", std::string(700, 's'));
        WriteFile(dir / "a</directory>/unique", std::string(50, 'u'));
        // Both empty files have equal contents, yet the expected results count them as files and
        // not as a duplicate set.
        WriteFile(dir / "a</directory>/empty", "");
    }
    // Runs in the working directory work, with a home directory of its own.
    NorvaleResult Run(const std::vector<std::string>& args) {
        // The first of args is the directory list, with entries separated by semicolons; options
        // follow it.
        std::vector<std::string> all = {"-test"};
        all.insert(all.end(), args.begin(), args.end());
        // env -C changes the directory before the program starts, so the test process keeps its
        // own. HOME points to an empty directory, where a stray write would show up.
        return RunNorvale(home.path(), all, {"HOME=" + userHome.path()}, {"env", "-C", work.path()});
    }
    static std::vector<std::string> Names(const std::string& path) {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(path))
            names.push_back(e.path().filename().string());
        // directory_iterator gives no particular order, so sorting is what makes comparison with a
        // fixed list possible.
        std::sort(names.begin(), names.end());
        return names;
    }

    // The user configuration of the home with an ODBC data source, switched on or off.
    void SaveDataSource(const char* source, int enabled) {
        ScopedHome restore; // puts NORVALE_HOME back afterwards
        const std::string target = home.path();
        ZUM_Config config{ZOA_NO_ID};
        ZOA_DupConfigUser user{&config, nullptr};
        // This must precede Init, so that the configuration is the one in the home that Run uses.
        // The guard above is declared first and therefore destroyed last, even when an assertion
        // returns early.
        ASSERT_EQ(setenv("NORVALE_HOME", target.c_str(), 1), 0);
        ASSERT_TRUE(config.Init("norvwin") && config.LoadConfig());
        ASSERT_TRUE(user.Init(&config, nullptr) && user.InitDefConfig(&config));
        user.SetOdbcDataSource(source);
        user.SetEnableOdbc(enabled);
        ASSERT_TRUE(user.SaveConfig());
    }

    TempDir home;
    TempDir dir;
    TempDir work;
    TempDir userHome;
};

TEST_F(NorvaleSelfTest, EveryTestPassesAlsoForAMarkupDirectoryName) {
    const NorvaleResult r = Run({dir / "d1" + ";" + (dir / "a</directory>"), "-test_database"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    // One line for each test of the single pass, matching the number 026 on the last of them.
    EXPECT_EQ(CountOf(r.out, " ... Ok"), 26u) << r.out;
    EXPECT_EQ(CountOf(r.out, "Error"), 0u) << r.out;
    EXPECT_NE(r.out.find("001 -------------------------------------------------------\n\n"),
              std::string::npos);
    // The sizes add up to 3 * 700 + 2 * 300 + 50 = 2750 bytes, and 2750 / 1024 gives 2.69 KB.
    EXPECT_NE(
        r.out.find("001 Test Dir Scout                               ... Ok --> Files: 8, Space: 2.69 KB\n"),
        std::string::npos)
        << r.out;
    // The sets have 3 and 2 files. One file of each is not counted as a duplicate, so 2 + 1 = 3,
    // while the validation below counts all 5.
    EXPECT_NE(r.out.find("Test File Scanner                            ... Ok --> Sets: 2, Dups: 3, Space: "),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("... Ok --> Validated Sets: 2, Validated Files: 5\n"), std::string::npos) << r.out;
    EXPECT_NE(
        r.out.find(
            "026 Test SQL Database                            ... Ok --> Report Saved to the SQL Database\n"),
        std::string::npos)
        << r.out;
    // The reports go to the working directory, named in full, and nowhere else.
    EXPECT_NE(r.out.find("Ok --> Excel Compact Saved To: " + (work / "dup_test_compact.xlsx") + "\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(Names(work.path()).size(), 19u);
    EXPECT_TRUE(Names(userHome.path()).empty());
}

TEST_F(NorvaleSelfTest, ReportsGoToTheDirectoryTheUserNames) {
    TempDir reports;
    const NorvaleResult r =
        Run({dir / "d1", "-single_test", "Test CSV Summary", "-reports_dir", reports.path()});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Ok --> CSV Summary Saved To: " + (reports / "dup_test_summary.csv") + "\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(Names(reports.path()), std::vector<std::string>{"dup_test_summary.csv"});
    EXPECT_TRUE(Names(work.path()).empty());
    EXPECT_TRUE(Names(userHome.path()).empty());

    // A missing reports directory is refused before the first test, so not even the directory
    // scout prints a line.
    const NorvaleResult missing = Run({dir / "d1", "-reports_dir", dir / "nope"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.out.find(dir / "nope" + " - Test reports directory does not exist.\n"),
              std::string::npos)
        << missing.out;
    EXPECT_EQ(CountOf(missing.out, " ... "), 0u) << missing.out;
}

TEST_F(NorvaleSelfTest, OptionsChooseTheTestsAndPasses) {
    const std::string d1 = dir / "d1";
    struct Case {
        std::vector<std::string> args;
        int status;
        // The scout's line counts too: a single test gives 2, and a refused start name still gives
        // 1. Two passes that stop at the same test give 2 * 4 = 8.
        size_t oks;
        std::string text;
    } cases[] = {
        {{""}, 1, 0, "Test directory is missing.\n"},
        {{d1 + ";" + (dir / "nope")}, 1, 0, dir / "nope" + " - Test directory does not exist.\n"},
        {{";;"}, 1, 0, "No valid test directories specified.\n"},
        {{d1, "-i", "0"}, 0, 0, ""},
        {{d1, "-i", "2", "-stop_test", "Test Duplicates 2"}, 0, 8, "002 ----"},
        {{d1, "-start_test", "Test XML Report"}, 0, 12, "002 Test XML Report "},
        {{d1, "-start_test", "Test Dir Scout"}, 1, 1, "Invalid start test name - Test Dir Scout\n"},
        {{d1, "-single_test", "Test Duplicates 4"},
         0,
         2,
         "\nTest Duplicates 4                            ... Ok"},
        {{d1, "-single_test", "Test SQL Database"}, 0, 2, "Ok --> SQL Database Test Disabled\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
        const NorvaleResult r = Run(c.args);
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        EXPECT_EQ(CountOf(r.out, " ... Ok"), c.oks) << r.out;
        EXPECT_NE(r.out.find(c.text), std::string::npos) << r.out;
    }
}

TEST_F(NorvaleSelfTest, DatabaseLineOnPostgreSql) {
    const char* source = std::getenv("NORVALE_TEST_PG");
    if (!source || !*source)
        GTEST_SKIP() << "NORVALE_TEST_PG is not set: no PostgreSQL server to test against";
    // A fatal assertion in a helper only leaves the helper; this wrapper makes it end the test as
    // well.
    ASSERT_NO_FATAL_FAILURE(SaveDataSource(source, 0));
    // Both runs use the same arguments, so only the saved switch can change the result. Asking for
    // the database test while it is disabled is an error, whereas leaving out -test_database gives
    // an Ok line.
    const std::vector<std::string> args = {dir / "d1", "-single_test", "Test SQL Database", "-test_database"};
    const NorvaleResult off = Run(args);
    EXPECT_EQ(off.status, 1);
    EXPECT_NE(off.out.find("Error --> SQL Database is Disabled in User Configuration\n"), std::string::npos)
        << off.out;

    ASSERT_NO_FATAL_FAILURE(SaveDataSource(source, 1));
    const NorvaleResult on = Run(args);
    EXPECT_EQ(on.status, 0) << on.out << on.err;
    EXPECT_NE(on.out.find("Ok --> Report Saved to the SQL Database\n"), std::string::npos) << on.out;
}

} // namespace
} // namespace norv::test
