// The command processor as a user meets it: banner, usage text, table order, exit codes and the
// user configuration that a run loads or resets.
#include "NorvaleRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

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
        {{}, "invalid.txt", 1},
        // An option that no command or handler reads makes the line invalid, alone or beside a
        // command: a misspelt output option must not leave the user without the report asked for.
        {{"-nosuchoption"}, "invalid.txt", 1},
        {{"-v", "-save_htm_report", "r.htm"}, "invalid.txt", 1},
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

TEST_F(NorvaleCommandLine, AParseFailureIsNamedBeforeTheUsageText) {
    struct Case {
        std::vector<std::string> args;
        const char* why;
        bool invalid;
    } cases[] = {
        {{"-no_such_option"}, "Norvale: unknown option - -no_such_option", true},
        {{"-v", "stray"}, "Norvale: unexpected command line argument - stray", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Both streams in one, in the order a terminal shows them.
        std::string cmd = "NORVALE_HOME=" + ShellQuote(home.path()) + " " + ShellQuote(NORVALE_BIN);
        for (const std::string& a : c.args)
            cmd += " " + ShellQuote(a);
        int status = -1;
        const std::string out = RunCommand(cmd + " </dev/null 2>&1", &status);
        EXPECT_EQ(status, 1);
        const size_t banner = out.find("Norvale Version");
        const size_t invalid = out.find("Invalid Command Line");
        const size_t why = out.find(c.why);
        const size_t usage = out.find("Command Line Syntax:");
        ASSERT_NE(why, std::string::npos) << out;
        ASSERT_NE(usage, std::string::npos) << out;
        EXPECT_LT(banner, why);
        EXPECT_LT(why, usage);
        EXPECT_EQ(invalid != std::string::npos, c.invalid) << out;
        if (c.invalid) {
            EXPECT_LT(invalid, why);
        }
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

std::vector<std::string> BackupsIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().find(".bak-") != std::string::npos) names.push_back(e.path());
    return names;
}

// A stored configuration that was not read, or whose copy could not be kept, is never replaced:
// the run goes on with the defaults in memory and says why; the file keeps its bytes.
void ExpectLeftAlone(const std::string& home, const std::string& config, const std::string& bytes,
                     const std::vector<std::string>& wrapper, const char* reason) {
    NorvaleResult r = RunNorvale(home, {"-show_commands"}, {}, wrapper);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("0    - Default Profile\n"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("The user configuration file is left as it is - " + config), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(reason), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("corrupted"), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(config), bytes);
    EXPECT_TRUE(BackupsIn(std::filesystem::path(config).parent_path()).empty()) << r.err;
}

TEST_F(NorvaleCommandLine, UnreadableUserConfigurationIsLeftAlone) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to make a file that another user cannot read";
    ASSERT_EQ(RunNorvale(home.path(), {"-v"}).status, 0);
    const std::string config = home / "config/user-config.kvx";
    const std::string bytes = ReadFile(config);
    // A root-owned 0600 file in a directory that the user may write: replacing it would work.
    ASSERT_EQ(chmod(home.path().c_str(), 0755), 0);
    for (const char* dir : {"config", "state"})
        ASSERT_EQ(chmod((home / dir).c_str(), 0777), 0);
    ExpectLeftAlone(home.path(), config, bytes,
                    {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"},
                    "it cannot be read (Permission denied)");
}

TEST_F(NorvaleCommandLine, DamagedUserConfigurationWithoutACopyIsLeftAlone) {
    ASSERT_EQ(RunNorvale(home.path(), {"-v"}).status, 0);
    const std::string config = home / "config/user-config.kvx";
    // Damaged, and larger than a file may grow in the run below: its copy fails, the defaults
    // would still fit.
    std::string bytes(200000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 131 + i / 7);
    WriteFile(config, bytes);
    ExpectLeftAlone(home.path(), config, bytes, {"prlimit", "--fsize=65536"},
                    "it is damaged and no copy of it could be kept (File too large)");
}

TEST_F(NorvaleCommandLine, CommandNameOptionsWithoutANameSaySoBeforeConnecting) {
    const char* const commands[] = {
        "server_add_command",   "server_command_status",  "server_command_debug_status",
        "server_start_command", "server_pause_command",   "server_resume_command",
        "server_stop_command",  "server_execute_command", "server_delete_command",
    };
    // Last on the line, or followed by the connection options that would otherwise be taken
    // for the name (port 1 on loopback: a connection attempt would fail loudly).
    const std::vector<std::string> tails[] = {{}, {"-host", "127.0.0.1", "-port", "1", "-user", "admin"}};
    for (const char* command : commands) {
        for (const std::vector<std::string>& tail : tails) {
            std::vector<std::string> args{std::string("-") + command};
            args.insert(args.end(), tail.begin(), tail.end());
            SCOPED_TRACE(args.back());
            SCOPED_TRACE(command);
            NorvaleResult r = RunNorvale(home.path(), args, {"NORVALE_PASSWORD=x"});
            EXPECT_EQ(r.status, 1);
            EXPECT_NE(r.out.find("\nCommand name is missing.\n"), std::string::npos) << r.out;
            EXPECT_EQ(r.out.find("Command Line Syntax"), std::string::npos) << r.out;
            EXPECT_EQ(r.out.find("Cannot"), std::string::npos) << r.out;
        }
    }
}

} // namespace
} // namespace norv::test
