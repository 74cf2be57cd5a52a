// Original selection and marking by the action rules of a search command: the first rule that
// matches wins, oldest/newest/location originals, the all/any select modes, and the sets that no
// rule takes.
#include "ZOA_DupAction.h"
#include "ZOA_DupActionManager.h"
#include "ZOA_DupCommand.h"
#include "ZOA_DupReport.h"
#include "ZOA_DupSet.h"
#include "ZOA_Report.h"
#include "ZOA_SearchRuleFactory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dupmanager_test {

// Runs the action manager over reports built in memory and checks which file each set keeps, which
// files are marked and which action the set ends up with. The helpers fill a report with sets and
// a command with rules, both of which must be complete before AnalyzeDuplicates applies the
// command to the report. Most results are then compared as one short string made by Marking. The
// paths and dates are made-up values, so each case controls exactly what the rules can tell apart.
struct MemoryFile {
    const char* directory;
    const char* name;
    uint64_t modified;
};

// Files stay in the order given, which the location test relies on. All sizes are 100, so only
// directory, name and date can differ. The checks are EXPECT because the ASSERT macros cannot be
// used in a function that returns a value.
ZOA_DupSet* AddMemorySet(ZOA_DupReport& report, const std::vector<MemoryFile>& files) {
    ZOA_DupSet* set = nullptr;
    EXPECT_TRUE(report.AddSet(&set));
    for (const MemoryFile& entry : files) {
        ZOA_DupFile* file = nullptr;
        EXPECT_TRUE(set->AddFile(ZOA_NO_ID, &file));
        // The file holds only an id for its directory; the report's path hash turns it back into
        // text, as the location test does with BuildFullName.
        file->SetDirId(report.GetPathHash()->GetPathId(entry.directory));
        file->SetName(entry.name);
        file->SetFileSize(100);
        file->SetModificationDate(entry.modified);
    }
    set->SetFileSize(100);
    return set;
}

// The returned rule is already part of the command, so AddNameRule can still add a filter to it
// before the run.
ZOA_DupAction* AddRule(ZOA_DupCommand& command, uint32_t originalMode, uint32_t actionType,
                       const char* location = "") {
    ZOA_DupAction* rule = nullptr;
    EXPECT_EQ(command.AddAction(&rule), 1);
    rule->SetOriginalMode(originalMode);
    rule->SetOriginalLocation(location);
    rule->SetActionType(actionType);
    rule->SetActionValue(actionType == ZOA_ACTION_MOVE ? "/archive" : "");
    return rule;
}

void AddNameRule(ZOA_DupAction* rule, uint32_t selectMode, const char* pattern) {
    // The factory is gone when this helper returns, while the rule made through it stays in the
    // list and is used later by the manager.
    ZOA_SearchRuleFactory factory(nullptr, 1);
    ZOA_SearchRule* select = nullptr;
    ASSERT_EQ(rule->GetSelectRules()->AddRule(&factory, ZOA_RULE_KIND_NAME, &select), 1);
    select->SetOperator(ZOA_RULE_OP_WILDCARD);
    ASSERT_EQ(select->Init(pattern), 1);
    rule->SetSelectMode(selectMode);
}

// The set's original name and the names of its marked files, in list order.
std::string Marking(ZOA_DupSet* set) {
    // A dash stands for a set without an original, and each marked name brings its own leading
    // space: an untouched set reads "- |", one with a kept and b marked reads "a | b".
    std::string text = set->GetOriginalFile() ? set->GetOriginalFile()->GetName() : "-";
    text += " |";
    for (ZOA_ListItem<ZOA_DupFile*>& item : *set->GetFileList())
        if (item.GetData()->IsSelected()) text += std::string(" ") + item.GetData()->GetName();
    return text;
}

TEST(DupActionManager, OldestOrNewestKeepsOneAndMarksTheRest) {
    for (uint32_t mode : {ZOA_ORIGINAL_OLDEST, ZOA_ORIGINAL_NEWEST}) {
        ZOA_DupReport report(nullptr, nullptr, nullptr);
        // The list starts with the middle date, so simply taking the first file would fail in both
        // modes. Oldest keeps date 100 and leaves "mid new" marked, newest keeps 300 and leaves
        // "mid old".
        ZOA_DupSet* set = AddMemorySet(report, {{"/d", "mid", 200}, {"/d", "old", 100}, {"/d", "new", 300}});
        ZOA_DupCommand command(nullptr);
        AddRule(command, mode, ZOA_ACTION_DELETE);
        ZOA_DupActionManager manager(nullptr, nullptr, nullptr);
        ASSERT_EQ(manager.AnalyzeDuplicates(&command, &report), 1);
        EXPECT_EQ(Marking(set), mode == ZOA_ORIGINAL_OLDEST ? "old | mid new" : "new | mid old");
        EXPECT_EQ(set->GetActionType(), ZOA_ACTION_DELETE);
    }
}

TEST(DupActionManager, FirstMatchingRuleWins) {
    ZOA_DupReport report(nullptr, nullptr, nullptr);
    ZOA_DupSet* both = AddMemorySet(report, {{"/d", "a.tmp", 1}, {"/e", "b.tmp", 2}});
    ZOA_DupSet* second = AddMemorySet(report, {{"/d", "a.doc", 1}, {"/e", "b.doc", 2}});
    ZOA_DupSet* none = AddMemorySet(report, {{"/d", "abin", 1}, {"/e", "bbin", 2}});
    // This set starts with an action, an original and marks, so that the test can tell what a run
    // clears from what it leaves alone.
    none->SetActionType(ZOA_ACTION_COMPRESS);
    ZOA_DupFile* kept = none->GetFileList()->GetHead()->GetData();
    none->SetOriginalFile(kept);
    // Marks the files other than the original, so the original has to be set first.
    none->SelectAll();

    ZOA_DupCommand command(nullptr);
    AddNameRule(AddRule(command, ZOA_ORIGINAL_OLDEST, ZOA_ACTION_DELETE), ZOA_SELECT_ALL_FILES, "*.tmp");
    // "*.*" matches the .tmp set too, so both rules could take it. Were this one to win there, the
    // result would be "b.tmp | a.tmp" with a move instead of "a.tmp | b.tmp" with a delete.
    AddNameRule(AddRule(command, ZOA_ORIGINAL_NEWEST, ZOA_ACTION_MOVE), ZOA_SELECT_ANY_FILE, "*.*");
    ZOA_DupActionManager manager(nullptr, nullptr, nullptr);
    ASSERT_EQ(manager.AnalyzeDuplicates(&command, &report), 1);

    EXPECT_EQ(Marking(both), "a.tmp | b.tmp");
    EXPECT_EQ(both->GetActionType(), ZOA_ACTION_DELETE);
    EXPECT_EQ(Marking(second), "b.doc | a.doc");
    EXPECT_EQ(second->GetActionType(), ZOA_ACTION_MOVE);
    // The action's value reaches the set along with its type; AddRule gives "/archive" to move
    // rules only.
    EXPECT_STREQ(second->GetActionValue(), "/archive");
    // No rule takes it: its marks go, its original and action stay.
    EXPECT_EQ(Marking(none), "abin |");
    EXPECT_EQ(none->GetActionType(), ZOA_ACTION_COMPRESS);
}

TEST(DupActionManager, SelectModes) {
    struct Case {
        uint32_t mode;
        const char* pattern;
        bool applies;
    };
    // The set: original "keep.doc" (oldest) and duplicates "x.tmp", "y.tmp".
    const Case cases[] = {
        {ZOA_SELECT_ALL_FILES, "*.tmp", false}, // the original does not match
        {ZOA_SELECT_ALL_FILES, "*.*", true},
        {ZOA_SELECT_ANY_FILE, "*.tmp", true},
        {ZOA_SELECT_ANY_FILE, "*.jpg", false},
        {7, "*.jpg", false}, // an unknown mode refuses the rule: it would otherwise filter nothing
    };
    for (const Case& c : cases) {
        ZOA_DupReport report(nullptr, nullptr, nullptr);
        ZOA_DupSet* set =
            AddMemorySet(report, {{"/d", "keep.doc", 1}, {"/d", "x.tmp", 2}, {"/d", "y.tmp", 3}});
        ZOA_DupCommand command(nullptr);
        // When the rule applies, the oldest file is kept and the other two are marked, even if
        // only some names matched the pattern.
        AddNameRule(AddRule(command, ZOA_ORIGINAL_OLDEST, ZOA_ACTION_DELETE), c.mode, c.pattern);
        ZOA_DupActionManager manager(nullptr, nullptr, nullptr);
        norv::ReportCapture capture;
        // A rule that merely does not match still gives 1; only the unknown mode 7, which is above
        // ZOA_SELECT_ANY_FILE, makes the call return 0.
        ASSERT_EQ(manager.AnalyzeDuplicates(&command, &report), c.mode <= ZOA_SELECT_ANY_FILE ? 1 : 0);
        EXPECT_EQ(set->GetSelectedFileCount(), c.applies ? 2u : 0u) << c.mode << " " << c.pattern;
        EXPECT_EQ(set->GetActionType() == ZOA_ACTION_DELETE, c.applies) << c.mode << " " << c.pattern;
    }
}

TEST(DupActionManager, LocationPicksTheFirstFileUnderIt) {
    ZOA_DupReport report(nullptr, nullptr, nullptr);
    // The first two files are not under "/data", the second differing only in case. The third is
    // the first match, and the fourth shows that a later match does not replace it.
    ZOA_DupSet* inData = AddMemorySet(
        report, {{"/srv/other", "f", 1}, {"/Data/x", "f", 2}, {"/data/y", "f", 3}, {"/data/z", "f", 4}});
    ZOA_DupSet* neighbour = AddMemorySet(report, {{"/data2", "f", 1}, {"/srv", "f", 2}});
    ZOA_DupSet* outside = AddMemorySet(report, {{"/srv/a", "f", 1}, {"/srv/b", "f", 2}});
    // Only in another letter case: another directory on this system.
    ZOA_DupSet* otherCase = AddMemorySet(report, {{"/DATA/q", "f", 1}, {"/srv/c", "f", 2}});
    ZOA_DupCommand command(nullptr);
    AddRule(command, ZOA_ORIGINAL_LOCATION, ZOA_ACTION_HARD_LINK, "/data");
    ZOA_DupActionManager manager(nullptr, nullptr, nullptr);
    ASSERT_EQ(manager.AnalyzeDuplicates(&command, &report), 1);

    // Names compared as bytes, list order kept (no sort).
    ASSERT_NE(inData->GetOriginalFile(), nullptr);
    char path[ZOA_MAX_PATH];
    // Every file here is named "f", so only the full path shows which one was chosen.
    ASSERT_TRUE(
        report.GetPathHash()->BuildFullName(inData->GetOriginalFile()->GetDirId(), "f", path, sizeof path));
    EXPECT_STREQ(path, "/data/y/f");
    // Four files less the original: those outside the location are marked as well.
    EXPECT_EQ(inData->GetSelectedFileCount(), 3u);
    EXPECT_EQ(otherCase->GetSelectedFileCount(), 0u);
    // A location is a directory: /data does not take /data2.
    EXPECT_EQ(neighbour->GetSelectedFileCount(), 0u);
    EXPECT_EQ(outside->GetSelectedFileCount(), 0u);
    // With no file under the location the rule does not take the set, so no action is planned for
    // it.
    EXPECT_EQ(outside->GetActionType(), norv::DupActionNone);
}

TEST(DupActionManager, UnknownModesNoRulesAndNoSets) {
    {
        // A rule with an unknown original mode is no rule to skip: no set is touched, and the
        // rules after it do not act in its place.
        norv::ReportCapture capture;
        ZOA_DupReport report(nullptr, nullptr, nullptr);
        ZOA_DupSet* set = AddMemorySet(report, {{"/d", "a", 1}, {"/d", "b", 2}});
        ZOA_DupCommand command(nullptr);
        // This valid rule comes first and alone would give "b | a". The expected "- |" shows that
        // the bad rule after it stops the whole command before any set is changed.
        AddRule(command, ZOA_ORIGINAL_NEWEST, ZOA_ACTION_SHORTCUT);
        AddRule(command, 9, ZOA_ACTION_DELETE);
        ZOA_DupActionManager manager(nullptr, nullptr, nullptr);
        EXPECT_EQ(manager.AnalyzeDuplicates(&command, &report), 0);
        EXPECT_TRUE(capture.Contains("invalid original selection mode - 9"));
        EXPECT_EQ(Marking(set), "- |");
    }
    {
        // No rules: the marks stay as they are.
        ZOA_DupReport report(nullptr, nullptr, nullptr);
        ZOA_DupSet* set = AddMemorySet(report, {{"/d", "a", 1}, {"/d", "b", 2}});
        set->SetOriginalFile(set->GetFileList()->GetHead()->GetData());
        set->SelectAll();
        ZOA_DupCommand command(nullptr);
        ZOA_DupActionManager manager(nullptr, nullptr, nullptr);
        // An empty command succeeds and keeps the marks, unlike a command whose rules all fail to
        // match, which clears them.
        EXPECT_EQ(manager.AnalyzeDuplicates(&command, &report), 1);
        EXPECT_EQ(Marking(set), "a | b");
        ZOA_DupReport empty(nullptr, nullptr, nullptr);
        AddRule(command, ZOA_ORIGINAL_OLDEST, ZOA_ACTION_DELETE);
        // The command now has a rule but the report has no sets, which also counts as success.
        EXPECT_EQ(manager.AnalyzeDuplicates(&command, &empty), 1);
    }
}

} // namespace dupmanager_test
