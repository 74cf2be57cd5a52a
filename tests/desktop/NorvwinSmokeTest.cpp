// The real norvwin under xvfb-run, from the build tree and installed: it starts, shows its window
// and ends; a bad start ends with exit code 1 and the message the user would see.
// NORVALE_TEST_AUTOCLOSE makes the program print its message boxes (answered with their safe
// button) and close its window after the first show, or, with -execute, print what the search
// showed (status, sets, categories by file type, the count of errors reported).
#include "model/ZOA_DupConfigUser.h"
#include "support/TestSupport.h"
#include "zum/config/ZUM_Config.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

using norv::test::FileExists;
using norv::test::ReadFile;
using norv::test::RunCommand;
using norv::test::ShellQuote;
using norv::test::TempDir;
using norv::test::WriteFile;

class NorvwinSmokeTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (RunCommand("command -v xvfb-run >/dev/null 2>&1 && echo yes").find("yes") == std::string::npos)
            GTEST_SKIP() << "xvfb-run is not installed (package xvfb)";
    }

    // Runs norvwin with the arguments on a private X server; standard output and error together.
    // The program's own exit code goes through a file: xvfb-run may end with a code of its own
    // (a temporary directory it could not clean up) after the program ended.
    // Nothing of the tests' own environment (NORVALE_TEST_PLUGINS) reaches it.
    std::string Run(const std::string& args, int* status, const std::string& program = NORVWIN_BIN) {
        const std::string statusFile = m_home.path() + "/norvwin.status";
        std::remove(statusFile.c_str());
        const std::string inner =
            ShellQuote(program) + " " + args + " 2>&1; echo $? > " + ShellQuote(statusFile);
        const std::string command =
            "env -u QT_QPA_PLATFORM -u NORVALE_TEST_PLUGINS NORVALE_HOME=" + ShellQuote(m_home.path()) +
            " NORVALE_TEST_AUTOCLOSE=1 timeout 120 xvfb-run -a sh -c " + ShellQuote(inner) + " 2>&1";
        const std::string out = RunCommand(command, status);
        if (FileExists(statusFile)) *status = std::stoi(ReadFile(statusFile));
        return out;
    }

    // Saves profile P over the tree into the program's home, as a user would have; with a summary
    // file, the run ends by writing it.
    void SaveProfile(const std::string& tree, const std::string& summary = "") {
        const char* old = std::getenv("NORVALE_HOME");
        const std::string saved = old ? old : "";
        ASSERT_EQ(setenv("NORVALE_HOME", m_home.path().c_str(), 1), 0);
        ZUM_Config config{ZOA_NO_ID};
        ZOA_DupConfigUser user{&config, nullptr};
        ASSERT_TRUE(config.Init("norvwin") && config.LoadConfig());
        ASSERT_TRUE(user.Init(&config, nullptr) && user.InitDefConfig(&config));
        user.SetFirstStart(0);
        ZOA_DupCommand command(&user);
        command.SetName("P");
        command.AddInputDir(tree.c_str());
        if (!summary.empty()) {
            command.SetSaveReport(1);
            command.SetSaveReportFormat(0); // HTML
            command.SetSaveReportMode(0);   // summary: disk space per file type
            command.SetSaveReportFile(summary.c_str());
        }
        uint32_t id = 0;
        ASSERT_TRUE(user.GetCommandList()->AddCommand(&command, &id));
        ASSERT_TRUE(user.SaveConfig());
        if (old)
            setenv("NORVALE_HOME", saved.c_str(), 1);
        else
            unsetenv("NORVALE_HOME");
    }

    TempDir m_home;
};

TEST_F(NorvwinSmokeTest, StartsShowsItsWindowAndEndsWithZero) {
    int status = -1;
    const std::string out = Run("", &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("[norvwin] window shown: Norvale"), std::string::npos) << out;
    EXPECT_TRUE(FileExists(m_home.path() + "/config/user-config.kvx")) << out;
}

TEST_F(NorvwinSmokeTest, ExecuteWithAnUnknownProfileEndsWithOne) {
    int status = -1;
    const std::string out = Run("-execute 'No Such Profile'", &status);
    EXPECT_EQ(status, 1) << out;
    EXPECT_NE(out.find("[Error] Invalid Command Line"), std::string::npos) << out;
    EXPECT_EQ(out.find("window shown"), std::string::npos) << out;
}

TEST_F(NorvwinSmokeTest, DamagedConfigurationIsKeptAsideThenReset) {
    const std::string file = m_home.path() + "/config/user-config.kvx";
    WriteFile(file, "this is not a configuration");
    int status = -1;
    const std::string out = Run("", &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(
        out.find("[Error] User configuration file is corrupted.\nReseting the current user profile to the "
                 "default configuration."),
        std::string::npos)
        << out;
    // The damaged file's copy sits beside the new one, which now reads.
    const std::string listing = RunCommand("ls " + ShellQuote(m_home.path() + "/config"));
    EXPECT_NE(listing.find("user-config.kvx.bak-"), std::string::npos) << listing;
    const std::string again = Run("", &status);
    EXPECT_EQ(status, 0) << again;
    EXPECT_EQ(again.find("corrupted"), std::string::npos) << again;
}

TEST_F(NorvwinSmokeTest, UpdateDeletesNothing) {
    const std::string package = m_home.path() + "/norvale-update.deb";
    WriteFile(package, "package");
    int status = -1;
    const std::string out = Run("-update " + ShellQuote(package), &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("[Message] Update Package Successfully Installed"), std::string::npos) << out;
    EXPECT_TRUE(FileExists(package));
}

// "-execute P": the profile's search runs at once, without the search editor; the window ends
// "Ready" with the sets largest first.
TEST_F(NorvwinSmokeTest, ExecuteSearchesTheProfileWithoutTheEditor) {
    TempDir tree;
    WriteFile(tree / "a/big1", std::string(30000, 'b'));
    WriteFile(tree / "b/big2", std::string(30000, 'b'));
    WriteFile(tree / "a/mid1", std::string(2000, 'm'));
    WriteFile(tree / "b/mid2", std::string(2000, 'm'));
    WriteFile(tree / "c/mid3", std::string(2000, 'm'));
    WriteFile(tree / "c/tiny1", "tt");
    WriteFile(tree / "a/tiny2", "tt");
    ASSERT_NO_FATAL_FAILURE(SaveProfile(tree.path()));
    int status = -1;
    const std::string out = Run("-execute P", &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("[norvwin] status: Ready"), std::string::npos) << out;
    std::vector<uint64_t> spaces;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("[norvwin] set: ", 0) == 0) spaces.push_back(std::stoull(line.substr(15)));
    EXPECT_EQ(spaces, (std::vector<uint64_t>{60000, 6000, 4})) << out;
}

// Started as a user starts it, with nothing but its own neighbours in the build tree: it searches,
// writes the profile's summary report and shows the duplicates by file type (the shipped
// plug-in's groups), with no error in its message log.
TEST_F(NorvwinSmokeTest, SearchesSavesAReportAndCategorisesByFileTypeWithoutAnError) {
    TempDir tree;
    WriteFile(tree / "a/notes.txt", std::string(3000, 'n'));
    WriteFile(tree / "b/notes.txt", std::string(3000, 'n'));
    WriteFile(tree / "a/song.mp3", std::string(5000, 's'));
    WriteFile(tree / "b/song copy.mp3", std::string(5000, 's'));
    const std::string summary = m_home / "summary.html";
    ASSERT_NO_FATAL_FAILURE(SaveProfile(tree.path(), summary));
    int status = -1;
    const std::string out = Run("-execute P", &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("[norvwin] status: Ready"), std::string::npos) << out;
    EXPECT_NE(out.find("[norvwin] category: Music and Audio Files 2"), std::string::npos) << out;
    EXPECT_NE(out.find("[norvwin] category: Documents, Books and Help Files 2"), std::string::npos) << out;
    EXPECT_NE(out.find("[norvwin] errors: 0"), std::string::npos) << out;
    ASSERT_TRUE(FileExists(summary)) << out;
    EXPECT_NE(ReadFile(summary).find("Music and Audio Files"), std::string::npos);
}

// Installed to a prefix (programs, their shared library and the shipped data), the installed copy
// starts from there and finds its data under <prefix>/share/norvale.
TEST_F(NorvwinSmokeTest, AnInstalledCopyStartsAndFindsItsData) {
    TempDir prefix, tree;
    int status = -1;
    const std::string install =
        RunCommand(ShellQuote(NORV_CMAKE) + " --install " + ShellQuote(NORV_BUILD_DIR) + " --prefix " +
                       ShellQuote(prefix.path()) + " 2>&1",
                   &status);
    ASSERT_EQ(status, 0) << install;
    const std::string program = prefix / "bin/norvwin";
    ASSERT_TRUE(FileExists(program)) << install;
    ASSERT_TRUE(FileExists(prefix / "share/norvale/plugins/default.xml")) << install;
    WriteFile(tree / "a/song.mp3", std::string(5000, 's'));
    WriteFile(tree / "b/song.mp3", std::string(5000, 's'));
    ASSERT_NO_FATAL_FAILURE(SaveProfile(tree.path()));
    const std::string out = Run("-execute P", &status, program);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("[norvwin] category: Music and Audio Files 2"), std::string::npos) << out;
    EXPECT_NE(out.find("[norvwin] errors: 0"), std::string::npos) << out;
}

TEST_F(NorvwinSmokeTest, UnknownArgumentEndsWithOne) {
    int status = -1;
    const std::string out = Run("-no-such-option", &status);
    EXPECT_EQ(status, 1) << out;
}

} // namespace
