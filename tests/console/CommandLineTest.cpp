// The command processor as a user meets it: banner, usage text, table order, exit codes and the
// user configuration that a run loads or resets.
#include "NorvaleRun.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace norv::test {
namespace {

struct GoldenCase {
    std::vector<std::string> args;
    const char* golden;
    int status;
};

class NorvaleCommandLine : public ::testing::Test {
protected:
    TempDir home;
};

TEST_F(NorvaleCommandLine, OutputMatchesGoldenText) {
    const GoldenCase cases[] = {
        {{"-v"}, "version.txt", 0},
        {{"-help"}, "help.txt", 0},
        {{"-nosuchoption"}, "invalid.txt", 1},
        {{}, "invalid.txt", 1},
        // Listed in the usage text, yet no command of the table.
        {{"-server_command_errors", "x"}, "invalid.txt", 1},
        // "help" stands before "v" in the table, whatever the order given.
        {{"-v", "-help"}, "help.txt", 0},
        // A command line that cannot be parsed: the usage text without the invalid-line notice.
        {{"-v", "stray"}, "help.txt", 1},
        {{"-search", "-dir"}, "help.txt", 1},
        {{"-"}, "help.txt", 1},
    };
    for (const GoldenCase& c : cases) {
        std::string joined;
        for (const std::string& a : c.args)
            joined += a + " ";
        SCOPED_TRACE(joined);
        NorvaleResult r = RunNorvale(home.path(), c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, ConsoleGolden(c.golden));
    }
}

TEST_F(NorvaleCommandLine, FirstCommandOfTheTableRuns) {
    // "search" stands before "server_status": the local search runs and finds no input.
    NorvaleResult r = RunNorvale(home.path(), {"-server_status", "-search"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("No input directories specified.\n"), std::string::npos) << r.out;
    // "show_commands" stands before "help".
    r = RunNorvale(home.path(), {"-help", "-show_commands"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.find("Command Line Syntax"), std::string::npos) << r.out;
}

TEST_F(NorvaleCommandLine, UserConfigurationIsMadeOnFirstRunAndResetWhenDamaged) {
    const std::string config = home / "config/user-config.kvx";
    NorvaleResult r = RunNorvale(home.path(), {"-v"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(FileExists(config));
    // A first run is no damage: nothing to warn about.
    EXPECT_EQ(r.err.find("corrupted"), std::string::npos) << r.err;

    WriteFile(config, "not a configuration");
    r = RunNorvale(home.path(), {"-v"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, ConsoleGolden("version.txt"));
    EXPECT_NE(r.err.find("User configuration file is corrupted."), std::string::npos) << r.err;
    // The damaged file was copied aside before the defaults were saved over it.
    bool backup = false;
    for (const auto& e : std::filesystem::directory_iterator(home / "config"))
        if (e.path().filename().string().find(".bak-") != std::string::npos) backup = true;
    EXPECT_TRUE(backup);
    r = RunNorvale(home.path(), {"-v"});
    EXPECT_EQ(r.err.find("corrupted"), std::string::npos) << r.err;
}

} // namespace
} // namespace norv::test
