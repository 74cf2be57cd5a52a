// Saved profiles, XML command files and the removal actions that a profile's rules plan.
#include "DupTree.h"
#include "NorvaleRun.h"
#include "ZOA_DupAction.h"
#include "ZOA_DupCommand.h"
#include "ZOA_DupConfigUser.h"
#include "ZUM_Config.h"

#include <gtest/gtest.h>

#include <map>

namespace norv::test {
namespace {

// Path -> bytes of each of the files that exist (stronger than a checksum at this size).
std::map<std::string, std::string> Contents(const std::vector<std::string>& paths) {
    std::map<std::string, std::string> contents;
    for (const std::string& p : paths)
        if (FileExists(p)) contents[p] = ReadFile(p);
    return contents;
}

class NorvaleProfiles : public ::testing::Test {
protected:
    // The user configuration of the home, with the profiles the test adds, as a user would have it.
    struct Profiles {
        ZUM_Config config{ZOA_NO_ID};
        ZOA_DupConfigUser user{&config, nullptr};
        Profiles() {
            EXPECT_TRUE(config.Init("norvwin") && config.LoadConfig());
            EXPECT_TRUE(user.Init(&config, nullptr) && user.InitDefConfig(&config));
        }
        // A profile over the tree; with a rule, one that deletes the duplicates of every set (or acts
        // on them as actionType says, with its value) and keeps the oldest file as the original.
        void Add(const char* name, const std::string& input, bool deleteRule, uint32_t actionsMode,
                 uint32_t actionType = 2, const std::string& actionValue = "") {
            ZOA_DupCommand command(&user);
            command.SetName(name);
            command.AddInputDir(input.c_str());
            command.SetActionsMode(actionsMode);
            if (deleteRule) {
                ZOA_DupAction* action = nullptr;
                ASSERT_TRUE(command.AddAction(&action));
                action->SetActionType(actionType);
                action->SetActionValue(actionValue.c_str());
                action->SetOriginalMode(0);
            }
            uint32_t id = 0;
            ASSERT_TRUE(user.GetCommandList()->AddCommand(&command, &id));
        }
        void Save() { ASSERT_TRUE(user.SaveConfig()); }
    };

    ScopedHome home;
    DupTree tree;
};

TEST_F(NorvaleProfiles, ShowCommandsAndExecuteByExactName) {
    {
        Profiles p;
        p.Add("Photos", tree.root + "/a", false, 0);
        p.Save();
    }
    NorvaleResult r = RunNorvale(home.path(), {"-show_commands"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("0    - Default Profile\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("1    - Photos\n"), std::string::npos) << r.out;

    r = RunNorvale(home.path(), {"-execute", "photos"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("Profile command name - photos\n"), std::string::npos) << r.out;

    // The profile's own input holds no duplicate; inputs of the command line replace it.
    r = RunNorvale(home.path(), {"-execute", "Photos"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("Duplicate Set"), std::string::npos) << r.out;
    r = RunNorvale(home.path(), {"-execute", "Photos", "-dir", tree.root});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("\n2 Duplicate File Sets:\n"), std::string::npos) << r.out;
}

TEST_F(NorvaleProfiles, DeleteRulePreviewsInSelectModeAndExecutesOnRequest) {
    {
        Profiles p;
        p.Add("Cleanup", tree.root, true, 0);
        p.Save();
    }
    const std::vector<std::string> files = tree.All();
    const auto before = Contents(files);

    NorvaleResult r = RunNorvale(home.path(), {"-execute", "Cleanup"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("\nDuplicate Files Removal Actions Preview:\n\n"), std::string::npos) << r.out;
    EXPECT_EQ(CountOf(r.out, " - Delete Duplicate\n"), 3u) << r.out;
    EXPECT_EQ(r.out.find("Duplicate Set"), std::string::npos) << r.out;
    EXPECT_EQ(Contents(files), before);

    r = RunNorvale(home.path(), {"-execute", "Cleanup", "-execute_actions"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("\nRemoving Duplicate Files ...\n\n"), std::string::npos) << r.out;
    // One file of each set is left, unchanged; so is the file that had no copy.
    const auto after = Contents(files);
    EXPECT_EQ(after.size(), 3u);
    for (const auto& [path, sum] : after)
        EXPECT_EQ(before.at(path), sum) << path;
    size_t bigLeft = 0, smallLeft = 0;
    for (const std::string& p : tree.big)
        bigLeft += after.count(p);
    for (const std::string& p : tree.small)
        smallLeft += after.count(p);
    EXPECT_EQ(bigLeft, 1u);
    EXPECT_EQ(smallLeft, 1u);
    EXPECT_EQ(after.count(tree.unique), 1u);
}

TEST_F(NorvaleProfiles, ExecuteModeProfileActsWithoutBeingAsked) {
    {
        Profiles p;
        p.Add("Purge", tree.root, true, 1);
        p.Save();
    }
    NorvaleResult r = RunNorvale(home.path(), {"-execute", "Purge", "-save_report", home.path() + "/r.kvr"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("Removal Actions Preview"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Removing Duplicate Files"), std::string::npos) << r.out;
    // A run that acts writes no report outputs.
    EXPECT_FALSE(FileExists(home.path() + "/r.kvr"));
    EXPECT_EQ(Contents(tree.All()).size(), 3u);
}

// A removal action that fails (a move into a path that is a file) fails the run: exit code 1, and
// every file is still there as it was.
TEST_F(NorvaleProfiles, FailedRemovalActionGivesExitCodeOne) {
    const std::string notADirectory = home.path() + "/not-a-directory";
    WriteFile(notADirectory, "x");
    {
        Profiles p;
        p.Add("Move", tree.root, true, 0, 3, notADirectory);
        p.Save();
    }
    const std::vector<std::string> files = tree.All();
    const auto before = Contents(files);
    NorvaleResult r = RunNorvale(home.path(), {"-execute", "Move", "-execute_actions"});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.out.find("Removing Duplicate Files"), std::string::npos) << r.out;
    EXPECT_EQ(Contents(files), before);
    EXPECT_EQ(ReadFile(notADirectory), "x");
}

TEST_F(NorvaleProfiles, BatchExecuteRunsEveryValidCommandFileInNameOrder) {
    const std::string cmds = home.path() + "/cmds";
    WriteFile(cmds + "/1-broken.xml", "<DUPLICATES NAME=\"x\"><DIRECTORIES>");
    WriteFile(cmds + "/ignored.txt", "not a command file");
    {
        Profiles p;
        ZOA_DupCommand command(&p.user);
        command.SetName("From XML");
        command.AddInputDir(tree.root.c_str());
        ASSERT_TRUE(command.ExportXml(&p.config, (cmds + "/2-search.xml").c_str()));
    }
    NorvaleResult r = RunNorvale(home.path(), {"-batch_execute", cmds});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    const size_t broken = r.out.find("Invalid XML command file - " + cmds + "/1-broken.xml\n");
    const size_t ran = r.out.find("Executing Command: " + cmds + "/2-search.xml\n\n");
    ASSERT_NE(broken, std::string::npos) << r.out;
    ASSERT_NE(ran, std::string::npos) << r.out;
    EXPECT_LT(broken, ran);
    EXPECT_NE(r.out.find("\n2 Duplicate File Sets:\n"), std::string::npos) << r.out;

    const std::pair<std::vector<std::string>, const char*> refusals[] = {
        {{"-batch_execute"},
         "Please, specify a directory with one or more XML duplicate files search commands.\n"},
        {{"-batch_execute", cmds + "/none"}, "The specified directory does not exist.\n"},
        {{"-batch_execute", tree.root}, "No XML command files detected in the specified directory.\n"},
    };
    for (const auto& [args, text] : refusals) {
        r = RunNorvale(home.path(), args);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.out.find(text), std::string::npos) << r.out;
    }
}

} // namespace
} // namespace norv::test
