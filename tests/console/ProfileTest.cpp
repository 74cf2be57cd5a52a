// Saved profiles, XML command files and the removal actions that a profile's rules plan.
#include "DupTree.h"
#include "NorvaleRun.h"
#include "model/ZOA_DupAction.h"
#include "model/ZOA_DupCommand.h"
#include "model/ZOA_DupConfigUser.h"
#include "zum/config/ZUM_Config.h"
#include "zum/rules/ZOA_SearchRuleFactory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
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
        // A profile over the input made as edit says.
        template <class Edit> void AddEdited(const char* name, const std::string& input, Edit edit) {
            ZOA_DupCommand command(&user);
            command.SetName(name);
            command.AddInputDir(input.c_str());
            edit(command);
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

// A set with no copy under the original rule's folder gets no action, and the preview names it.
TEST_F(NorvaleProfiles, PreviewNamesSetsWithoutACopyUnderTheOriginalFolder) {
    WriteFile(tree.root + "/b/only-1", std::string(500, 'o'));
    WriteFile(tree.root + "/b/only-2", std::string(500, 'o'));
    const std::string keep = tree.root + "/a";
    {
        Profiles p;
        p.AddEdited("Keep a", tree.root, [&](ZOA_DupCommand& c) {
            ZOA_DupAction* action = nullptr;
            ASSERT_TRUE(c.AddAction(&action));
            action->SetActionType(ZOA_ACTION_DELETE);
            action->SetOriginalMode(ZOA_ORIGINAL_LOCATION);
            action->SetOriginalLocation(keep.c_str());
        });
        p.Save();
    }
    const NorvaleResult r = RunNorvale(home.path(), {"-execute", "Keep a"});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(CountOf(r.out, " - Delete Duplicate\n"), 3u) << r.out;
    EXPECT_NE(r.out.find("\nDuplicate File Sets Without Removal Actions (1):\n\n" + tree.root + "/b/only-"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(" - Skipped, No Copy Under The Original Folder - " + keep + "\n"), std::string::npos)
        << r.out;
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
    // The run was aborted by the failed move: the final status says why, and so does the entry of
    // the process log, rather than the run ending on its progress line.
    EXPECT_NE(r.out.find("Not a directory, Operation Aborted"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("In Progress"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nProcess Errors (1):\n\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("| Cannot Create File (Not a directory)\n"), std::string::npos) << r.out;
}

// A rule that cannot act as written stops the run before the search, with its reason; nothing is
// searched and nothing on disk changes.
TEST_F(NorvaleProfiles, RulesThatCannotWorkStopTheRunBeforeTheSearch) {
    auto invalidRegex = [](ZOA_SearchRuleList* list) {
        ZOA_SearchRuleFactory factory(list->GetConfigUser(), 1);
        ZOA_SearchRule* rule = nullptr;
        ASSERT_EQ(list->AddRule(&factory, ZOA_RULE_KIND_NAME, &rule), 1);
        rule->SetOperator(ZOA_RULE_OP_REGEX);
        ASSERT_EQ(rule->Init("(unclosed"), 1);
    };
    auto deleteRule = [](ZOA_DupCommand& c) {
        ZOA_DupAction* action = nullptr;
        EXPECT_TRUE(c.AddAction(&action));
        action->SetActionType(ZOA_ACTION_DELETE);
        return action;
    };
    struct Case {
        const char* name;
        std::function<void(ZOA_DupCommand&)> edit;
        const char* message;
    };
    const Case cases[] = {
        {"search regex", [&](ZOA_DupCommand& c) { invalidRegex(c.GetSearchRules()); },
         "Invalid search rule, the search is not started - rule "},
        {"select regex", [&](ZOA_DupCommand& c) { invalidRegex(deleteRule(c)->GetSelectRules()); },
         "the search is not started - rule "},
        {"original mode", [&](ZOA_DupCommand& c) { deleteRule(c)->SetOriginalMode(7); },
         "the search is not started - invalid original selection mode - 7\n"},
        {"move target", [&](ZOA_DupCommand& c) { deleteRule(c)->SetActionType(ZOA_ACTION_MOVE); },
         "the search is not started - the target directory is empty\n"},
    };
    {
        Profiles p;
        for (const Case& c : cases)
            p.AddEdited(c.name, tree.root, c.edit);
        p.Save();
    }
    const auto before = Contents(tree.All());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NorvaleResult r = RunNorvale(home.path(), {"-execute", c.name, "-execute_actions"});
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("Total Files"), std::string::npos) << r.out;
        EXPECT_EQ(Contents(tree.All()), before);
    }
}

// The original rule of a command file is read like the rest of the file, in any letter case; a
// mode or value it does not know refuses the file instead of falling back to another original.
// Location originals compare the bytes of names: "B" is not the directory "b".
TEST_F(NorvaleProfiles, OriginalRuleOfACommandFileIsReadInAnyCaseOrRefused) {
    // Oldest to newest: the copies in a/, then those in b/.
    int age = 0;
    for (const std::string& p : {tree.big[0], tree.small[0], tree.big[1], tree.small[1], tree.big[2]})
        std::filesystem::last_write_time(p, std::filesystem::file_time_type::clock::now() -
                                                std::chrono::hours(100 - ++age));
    std::string xml;
    {
        Profiles p;
        ZOA_DupCommand command(&p.user);
        command.SetName("From XML");
        command.AddInputDir(tree.root.c_str());
        ZOA_DupAction* action = nullptr;
        ASSERT_TRUE(command.AddAction(&action));
        action->SetActionType(ZOA_ACTION_DELETE);
        const std::string file = home.path() + "/exported.xml";
        ASSERT_TRUE(command.ExportXml(&p.config, file.c_str()));
        xml = ReadFile(file);
    }
    const std::string written = "<original mode='MTIME'>OLDEST</original>";
    ASSERT_NE(xml.find(written), std::string::npos) << xml;
    struct Case {
        std::string original;
        size_t planned;                   // deletions in the preview
        std::vector<std::string> deleted; // among them
        std::vector<std::string> kept;    // not among them
        const char* refusal;              // the reason a refused file gives
    };
    const Case cases[] = {
        {"<original mode='mtime'>Newest</original>",
         3,
         {tree.big[0], tree.big[1], tree.small[0]},
         {tree.big[2], tree.small[1]},
         nullptr},
        {"<original mode='dir'>" + tree.root + "/b</original>",
         3,
         {tree.big[0], tree.small[0]},
         {tree.small[1]},
         nullptr},
        {"<original mode='DIR'>" + tree.root + "/B</original>", 0, {}, {}, nullptr},
        {"<original mode='MTIME'>latest</original>",
         0,
         {},
         {},
         "Duplicates action ORIGINAL value is invalid - latest"},
        {"<original mode='CTIME'>OLDEST</original>",
         0,
         {},
         {},
         "Duplicates action ORIGINAL mode is invalid - CTIME"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.original);
        const std::string dir = home.path() + "/cmds-" + std::to_string(&c - cases);
        std::string text = xml;
        text.replace(text.find(written), written.size(), c.original);
        WriteFile(dir + "/command.xml", text);
        NorvaleResult r = RunNorvale(home.path(), {"-batch_execute", dir});
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        if (c.refusal) {
            EXPECT_NE(r.out.find("Invalid XML command file - " + dir + "/command.xml\n"), std::string::npos)
                << r.out;
            EXPECT_NE(r.err.find(c.refusal), std::string::npos) << r.err;
            EXPECT_EQ(r.out.find("Total Files"), std::string::npos) << r.out;
            continue;
        }
        EXPECT_EQ(CountOf(r.out, " - Delete Duplicate\n"), c.planned) << r.out;
        for (const std::string& p : c.deleted)
            EXPECT_NE(r.out.find(p + " "), std::string::npos) << p << "\n" << r.out;
        for (const std::string& p : c.kept)
            EXPECT_EQ(r.out.find(p + " "), std::string::npos) << p << "\n" << r.out;
        if (c.planned == 0) {
            EXPECT_NE(r.out.find("\nNo duplicate files removal actions selected.\n"), std::string::npos)
                << r.out;
        }
    }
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
