// A search command with every kind of content (inputs of both types and a share, rules,
// excludes, e-mail options, three actions with select rules) and the comparison of two commands
// field by field, shared by the command, command list and user configuration tests.
#pragma once

#include "model/ZOA_DupAction.h"
#include "model/ZOA_DupCommand.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zum/rules/ZOA_SearchRuleFactory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dupcommand_fixture {

// Texts that an XML writer must escape, and UTF-8.
inline constexpr const char* kHostileText = "A&B <c> 'd' \"e\" Größe ✓";

// Creates the rule through a factory made for the list's own configuration user, then sets the
// operator and initialises the rule from its text value. A gtest ASSERT leaves only the current
// void function, so a failed rule does not stop FillRichCommand; the tests wrap that outer call in
// ASSERT_NO_FATAL_FAILURE, which also sees failures from nested functions.
inline void AddFixtureRule(ZOA_SearchRuleList* list, uint32_t kind, uint32_t op, const char* value) {
    ZOA_SearchRuleFactory factory(list->GetConfigUser(), 1);
    ZOA_SearchRule* rule = nullptr;
    ASSERT_EQ(list->AddRule(&factory, kind, &rule), 1);
    rule->SetOperator(op);
    ASSERT_EQ(rule->Init(value), 1) << value;
}

// Fills a command with a value of its own in every field that the stored form carries.
inline void FillRichCommand(ZOA_DupCommand& c) {
    c.SetName(std::string("Profile ").append(kHostileText).c_str());
    c.SetShortcut("Ctrl+7");
    c.SetDeleteCommandAfterFinish(1);
    // Differs from the default on purpose of the comparison: a new command has 10000 here, so a
    // copy that loses the field shows 10000 against 1234. A new field needs a non-default value
    // here too, or its loss goes unnoticed.
    c.SetMaxDupFileSet(1234);
    c.SetMaxDisplaySet(567);
    c.SetSignatureType(7);
    c.SetLastReportId(42);
    // Above 2147483647, the largest signed 32-bit number, so a form that passes the count through
    // a signed int changes it.
    c.SetTotalFiles(3000000001u);
    // Needs more than 32 bits: cut to 32 bits it would come back as 0x56789ABC. The disk space
    // below is chosen the same way.
    c.SetTotalSpace(0x123456789ABCull);
    c.SetDupFiles(77);
    c.SetDiskSpace(0xFEDCBA987654ull);
    c.SetLastSearchDate("2024/03/05");
    c.SetLastSearchTime("09:05:00");
    c.SetShowUsers(1);
    c.SetReportHistory(33);
    c.SetReportTitle("Title & <more>");
    c.SetHostName("host-'x'");
    c.SetSaveReport(1);
    c.SetSaveReportFormat(2);
    c.SetSaveReportMode(5);
    c.SetSaveReportFile("/srv/reports/dups & <x>.csv");
    c.SetSendReport(1);
    // Zero is a real setting here, not a missing one. The default is 6, so a reader that takes 0
    // for "not set" would be caught.
    c.SetSendReportFormat(0);
    c.SetSendReportMode(1);
    c.SetSendReportAddress("ops@example.org");
    c.GetSendReportOptions()->SetSubject("Weekly \"dups\"");
    c.GetSendReportOptions()->SetFormat(6);
    c.GetSendReportOptions()->SetFlags(0x40);
    // Sets two more fields besides the mode: mode 2 gives a file delay of 50 and a block delay of
    // 20. That is why ExpectSameCommand compares delays that are not set here by name.
    c.SetPerfMode(2);
    c.SetDirScanThreads(5);
    c.SetDirScanMode(3);
    c.SetStreamCount(4);
    c.SetActionsMode(ZOA_ACTIONS_EXECUTE);
    // Type 0 is a directory input and type 1 a file input. A share is also added as type 0 and is
    // known only by the form of its path.
    ASSERT_EQ(c.AddInput(0, "/home/u/Pictures & <more>"), 1);
    ASSERT_EQ(c.AddInput(0, "\\\\srv\\share\\photos"), 1);
    ASSERT_EQ(c.AddInput(0, "/data/Größe"), 1);
    ASSERT_EQ(c.AddInput(1, "/data/one file.bin"), 1);
    AddFixtureRule(c.GetSearchRules(), ZOA_RULE_KIND_SIZE, ZOA_RULE_OP_GT, "10 MB");
    AddFixtureRule(c.GetSearchRules(), ZOA_RULE_KIND_NAME, ZOA_RULE_OP_WILDCARD, "*&<'\">*.jpg");
    c.GetSearchRules()->SetRuleLogic(ZOA_RULE_LOGIC_AND);
    // A new command already excludes the system directories found on this machine. Without the
    // Clear the filled content, and the golden file made from it, would differ between machines.
    c.GetExcludeDirs()->Clear();
    c.GetExcludeDirs()->AddField("/proc", "");
    c.GetExcludeDirs()->AddField("/srv/keep & <x>", "");

    ZOA_DupAction* a = nullptr;
    // The pointer is set again by each AddAction, so the setters after a call work on the newest
    // action. The three actions get the ids 0, 1 and 2 in this order.
    ASSERT_EQ(c.AddAction(&a), 1);
    a->SetOriginalMode(ZOA_ORIGINAL_NEWEST);
    a->SetActionType(ZOA_ACTION_DELETE);
    ASSERT_EQ(c.AddAction(&a), 1);
    a->SetOriginalMode(ZOA_ORIGINAL_LOCATION);
    a->SetOriginalLocation("/srv/originals & <keep>");
    a->SetSelectMode(ZOA_SELECT_ANY_FILE);
    AddFixtureRule(a->GetSelectRules(), ZOA_RULE_KIND_EXTENSION, ZOA_RULE_OP_EQ, "JPG PNG");
    a->SetActionType(ZOA_ACTION_MOVE);
    a->SetActionValue("/srv/dups/'moved' & \"kept\"");
    ASSERT_EQ(c.AddAction(&a), 1);
    a->SetActionType(ZOA_ACTION_HARD_LINK);
    // CloneThatCannotBeFilledGivesNothing fetches this action by id 2 and changes the first rule
    // in its list, so the third action must keep at least one select rule.
    AddFixtureRule(a->GetSelectRules(), ZOA_RULE_KIND_SIZE, ZOA_RULE_OP_LT, "1 KB");
}

// The binary form of a configuration object tree, for comparing rule lists and objects.
inline std::vector<uint8_t> FormBytes(ZOA_SearchRuleList* list) {
    ZOA_ConfigObj form("Rules");
    // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and does not
    // compile in a function that returns one. After a failure the bytes of whatever was written
    // are still returned.
    EXPECT_EQ(list->Serialize(&form), 1);
    std::vector<uint8_t> bytes;
    form.Serialize(bytes);
    return bytes;
}

inline std::vector<uint8_t> FormBytes(const ZOA_ConfigObj* obj) {
    ZOA_ConfigObj copy("Copy");
    EXPECT_EQ(copy.Load(obj), 1);
    std::vector<uint8_t> bytes;
    copy.Serialize(bytes);
    return bytes;
}

inline std::vector<std::pair<uint32_t, std::string>> InputsOf(ZOA_DupCommand& c) {
    std::vector<std::pair<uint32_t, std::string>> inputs;
    // Keeps list order, so two commands with the same inputs in another order compare as
    // different. A missing path becomes "(none)", since a std::string must not be built from a
    // null pointer.
    for (ZOA_ListItem<uint32_t>& item : *c.GetInputs())
        inputs.emplace_back(item.GetData(), item.GetName() ? item.GetName() : "(none)");
    return inputs;
}

// Reports each difference instead of stopping at the first. EXPECT_STREQ takes two null texts as
// equal but null and an empty text as different. Select rules are compared through their
// serialized bytes, so rule order counts too.
inline void ExpectSameAction(ZOA_DupAction* a, ZOA_DupAction* b) {
    EXPECT_EQ(a->GetActionId(), b->GetActionId());
    EXPECT_EQ(a->GetOriginalMode(), b->GetOriginalMode());
    EXPECT_STREQ(a->GetOriginalLocation(), b->GetOriginalLocation());
    EXPECT_EQ(a->GetSelectMode(), b->GetSelectMode());
    EXPECT_EQ(a->GetActionType(), b->GetActionType());
    EXPECT_STREQ(a->GetActionValue(), b->GetActionValue());
    EXPECT_EQ(FormBytes(a->GetSelectRules()), FormBytes(b->GetSelectRules()));
}

inline void ExpectSameActions(ZOA_DupCommand& a, ZOA_DupCommand& b) {
    // Must stop here on a mismatch: the loop below ends with the shorter list and would not notice
    // surplus actions at the end of the longer one.
    ASSERT_EQ(a.GetActionList()->Count(), b.GetActionList()->Count());
    for (ZOA_ListItem<ZOA_DupAction*>*i = a.GetActionList()->GetHead(), *j = b.GetActionList()->GetHead();
         i && j; i = i->GetNext(), j = j->GetNext()) {
        EXPECT_EQ(i->GetId(), j->GetId());
        // The list item repeats the id of the action it holds; the two must stay equal.
        EXPECT_EQ(i->GetId(), i->GetData()->GetActionId());
        ExpectSameAction(i->GetData(), j->GetData());
    }
}

// Every field that the configuration-object form carries (everything but LastTaskId).
inline void ExpectSameCommand(ZOA_DupCommand& a, ZOA_DupCommand& b) {
    // The id is compared as well, so a test that compares a caller's command with a stored copy
    // must first give both the same id.
    EXPECT_EQ(a.GetId(), b.GetId());
    EXPECT_STREQ(a.GetName(), b.GetName());
    EXPECT_STREQ(a.GetShortcut(), b.GetShortcut());
    EXPECT_EQ(a.GetDeleteCommandAfterFinish(), b.GetDeleteCommandAfterFinish());
    EXPECT_EQ(a.GetMaxDupFileSet(), b.GetMaxDupFileSet());
    EXPECT_EQ(a.GetMaxDisplaySet(), b.GetMaxDisplaySet());
    EXPECT_EQ(a.GetSignatureType(), b.GetSignatureType());
    EXPECT_EQ(a.GetLastReportId(), b.GetLastReportId());
    EXPECT_EQ(a.GetTotalFiles(), b.GetTotalFiles());
    EXPECT_EQ(a.GetTotalSpace(), b.GetTotalSpace());
    EXPECT_EQ(a.GetDupFiles(), b.GetDupFiles());
    EXPECT_EQ(a.GetDiskSpace(), b.GetDiskSpace());
    EXPECT_STREQ(a.GetLastSearchDate(), b.GetLastSearchDate());
    EXPECT_STREQ(a.GetLastSearchTime(), b.GetLastSearchTime());
    EXPECT_EQ(a.GetShowUsers(), b.GetShowUsers());
    EXPECT_EQ(a.GetReportHistory(), b.GetReportHistory());
    EXPECT_STREQ(a.GetReportTitle(), b.GetReportTitle());
    EXPECT_STREQ(a.GetHostName(), b.GetHostName());
    EXPECT_EQ(a.GetSaveReport(), b.GetSaveReport());
    EXPECT_EQ(a.GetSaveReportFormat(), b.GetSaveReportFormat());
    EXPECT_EQ(a.GetSaveReportMode(), b.GetSaveReportMode());
    EXPECT_STREQ(a.GetSaveReportFile(), b.GetSaveReportFile());
    EXPECT_EQ(a.GetSendReport(), b.GetSendReport());
    EXPECT_EQ(a.GetSendReportFormat(), b.GetSendReportFormat());
    EXPECT_EQ(a.GetSendReportMode(), b.GetSendReportMode());
    EXPECT_STREQ(a.GetSendReportAddress(), b.GetSendReportAddress());
    EXPECT_STREQ(a.GetSendReportOptions()->GetSubject(), b.GetSendReportOptions()->GetSubject());
    EXPECT_EQ(a.GetSendReportOptions()->GetFormat(), b.GetSendReportOptions()->GetFormat());
    EXPECT_EQ(a.GetSendReportOptions()->GetFlags(), b.GetSendReportOptions()->GetFlags());
    EXPECT_EQ(a.GetPerfMode(), b.GetPerfMode());
    EXPECT_EQ(a.GetFileDelay(), b.GetFileDelay());
    EXPECT_EQ(a.GetBlockDelay(), b.GetBlockDelay());
    EXPECT_EQ(a.GetDirScanThreads(), b.GetDirScanThreads());
    EXPECT_EQ(a.GetDirScanMode(), b.GetDirScanMode());
    EXPECT_EQ(a.GetStreamCount(), b.GetStreamCount());
    EXPECT_EQ(a.GetActionsMode(), b.GetActionsMode());
    EXPECT_EQ(InputsOf(a), InputsOf(b));
    EXPECT_EQ(FormBytes(a.GetSearchRules()), FormBytes(b.GetSearchRules()));
    EXPECT_EQ(FormBytes(a.GetExcludeDirs()), FormBytes(b.GetExcludeDirs()));
    ExpectSameActions(a, b);
}

} // namespace dupcommand_fixture
