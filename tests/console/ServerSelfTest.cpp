// The self-test with its searches run by a real norvsrv: every line passes, also for a directory
// whose name is markup, and the options and failures that end a pass early.
#include "NetworkFixtures.h"

namespace norv::test {
namespace {

// The tree built here fixes the numbers in the expected lines, so adding, removing or resizing a
// file changes the counts, the space and the sets the tests look for.
class ServerSelfTest : public NorvsrvServer {
protected:
    void SetUp() override {
        // A set across both directories, one inside the first, a unique file and empty files.
        WriteFile(dir / "d1/x", std::string(700, 's'));
        // The three 700-byte files form one set and the two 300-byte files another, which gives 2
        // sets with 5 files. With the 50-byte file the sum is 3 * 700 + 2 * 300 + 50 = 2750 bytes,
        // and 2750 / 1024 is the 2.69 KB expected below. The two empty files count among the 8
        // files but belong to no set.
        WriteFile(dir / "d1/sub/y", std::string(700, 's'));
        WriteFile(dir / "d1/p1", std::string(300, 'p'));
        WriteFile(dir / "d1/p2", std::string(300, 'p'));
        WriteFile(dir / "d1/empty", "");
        // The slash splits the name, so on disk this is a directory "a<" holding a directory
        // "directory>". The joined path reads as a closing tag, which would upset an XML report
        // that wrote it unescaped.
        WriteFile(dir / "a</directory>/z", std::string(700, 's'));
        WriteFile(dir / "a</directory>/unique", std::string(50, 'u'));
        WriteFile(dir / "a</directory>/empty", "");
        NorvsrvServer::SetUp();
    }
    uint32_t TestCommandLeft() {
        ServerClientPtr admin = ConnectAdmin(port, CertFile());
        // The 9 is neither yes nor no, so a call that fills in nothing cannot pass for 0, no
        // command left.
        uint32_t exists = 9, id = 0;
        EXPECT_EQ(admin->IsCommandExists("Norvale Test Command", &exists, &id), 1);
        return exists;
    }
    TempDir dir;
    TempDir reports; // where the tests' report files go
};

TEST_F(ServerSelfTest, EveryTestPassesAlsoForAMarkupDirectoryName) {
    // Both directories travel in one argument, joined by a semicolon.
    const NorvaleResult r = Run({"-server_test", dir / "d1" + ";" + (dir / "a</directory>"), "-test_database",
                                 "-reports_dir", reports.path()});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(CountOf(r.out, " ... Ok"), 25u) << r.out;
    EXPECT_EQ(CountOf(r.out, "Error"), 0u) << r.out;
    const std::string lines[] = {
        "001 Test Dir Scout                               ... Ok --> Files: 8, Space: 2.69 KB\n",
        "002 Test File Scanner                            ... Ok --> Files: 8, Space: 2.69 KB\n",
        "005 Test Duplicates 4                            ... Ok --> Validated Sets: 2, Validated Files: 5\n",
        "016 Test XML Summary                             ... Ok --> XML Summary Saved To: " +
            (reports / "dup_test_summary.xml") + "\n",
        "017 Test XML Compact                             ... Ok --> XML Compact Saved To: " +
            (reports / "dup_test_compact.xml") + "\n",
        "025 Test SQL Database                            ... Ok --> Report Saved to the SQL Database\n",
    };
    for (const std::string& line : lines)
        EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
    EXPECT_EQ(r.out.find("SHA512"), std::string::npos);
    EXPECT_TRUE(FileExists(reports / "dup_test_compact.xlsx"));
    // A pass must take its test command off the server again, since one left behind makes the next
    // pass fail at test 003.
    EXPECT_EQ(TestCommandLeft(), 0u);
}

TEST_F(ServerSelfTest, OptionsAndFailuresEndThePass) {
    const std::string d1 = dir / "d1";
    // The field oks counts the tests that passed before the end, and absent is text of a test that
    // must not have run. Stopping at test 016 still runs that test, hence 16 passes and no line
    // for 017, XML Compact.
    struct Case {
        std::vector<std::string> args;
        std::string password;
        int status;
        size_t oks;
        std::string out, err, absent;
    } cases[] = {
        {{"-stop_test", "Test XML Summary"},
         kAdminPassword,
         0,
         16,
         "016 Test XML Summary ",
         "",
         "XML Compact"},
        {{"-single_test", "Test Duplicates SHA512"},
         kAdminPassword,
         1,
         1,
         "Test Dir Scout",
         "Cannot access test - Test Duplicates SHA512",
         "Test Duplicates 1"},
        // A failed login ends the command before any test runs.
        {{}, "Wr0ng-pass-3321", 1, 0, "", "Norvale Server authentication failed.", "Test Dir Scout"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"-server_test", d1, "-reports_dir", reports.path()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(args.size() > 2 ? args[2] : c.password);
        const NorvaleResult r = Run(args, "admin", c.password);
        EXPECT_EQ(r.status, c.status) << r.out << r.err;
        EXPECT_EQ(CountOf(r.out, " ... Ok"), c.oks) << r.out;
        EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find(c.absent), std::string::npos) << r.out;
    }

    // A test command left on the server stops the first search test.
    ASSERT_EQ(Run({"-server_add_command", "Norvale Test Command", "-dir", d1}).status, 0);
    // Tests 001 and 002 come before the first search, so the failure shows at 003. The failed line
    // goes to the standard output and its reason to the error output.
    const NorvaleResult left = Run({"-server_test", d1});
    EXPECT_EQ(left.status, 1);
    EXPECT_NE(left.out.find("003 Test Duplicates 1                            ... Error\n"),
              std::string::npos)
        << left.out;
    EXPECT_NE(left.err.find("Norvale Test Command - test command already exists"), std::string::npos)
        << left.err;
}

} // namespace
} // namespace norv::test
