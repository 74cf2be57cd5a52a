// The command list: unique ids and names through adds, deletes, copies, renames and moves, the
// change counter, lookups, and the stored form.
#include "DupCommandFixture.h"
#include "model/ZOA_DupCommandList.h"
#include "zoa/core/ZOA_Report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dupcommandlist_test {

// Flattens the list to id and name pairs in list order, so one comparison covers membership,
// order, ids and names. On the way it checks that each list item still carries the same id and
// name as its command, which makes each call a test of that rule as well.
std::vector<std::pair<uint32_t, std::string>> Entries(ZOA_DupCommandList& list) {
    std::vector<std::pair<uint32_t, std::string>> entries;
    for (ZOA_ListItem<ZOA_DupCommand*>& item : list) {
        EXPECT_EQ(item.GetId(), item.GetData()->GetId());
        EXPECT_STREQ(item.GetName(), item.GetData()->GetName());
        entries.emplace_back(item.GetId(), item.GetName() ? item.GetName() : "");
    }
    return entries;
}

using EntryList = std::vector<std::pair<uint32_t, std::string>>;

// Ids count up from 0 and the id of a deleted command is not given out again: A, B and C get 0, 1
// and 2, B is deleted, and D gets 3 rather than 1.
TEST(DupCommandListTest, IdsNeverRepeatAndNamesStayUnique) {
    ZOA_DupCommandList list(nullptr);
    // A start value that no add here can return, so an AddCommand that does not write the id is
    // noticed.
    uint32_t id = 99;
    for (const char* name : {"A", "B", "C"})
        ASSERT_EQ(list.AddCommand(name, &id), 1);
    EXPECT_EQ(id, 2u);
    EXPECT_EQ(Entries(list), (EntryList{{0, "A"}, {1, "B"}, {2, "C"}}));
    ASSERT_EQ(list.DeleteCommand("B"), 1);
    ASSERT_EQ(list.AddCommand("D", &id), 1);
    EXPECT_EQ(id, 3u);
    // The cast picks the overload by id. A plain 0 converts equally well to a null name and to an
    // unsigned number, so the call would be ambiguous.
    ASSERT_EQ(list.DeleteCommand(uint32_t(0)), 1);
    EXPECT_EQ(Entries(list), (EntryList{{2, "C"}, {3, "D"}}));

    norv::ReportCapture capture;
    // A marker value: a refused add must leave the caller's id untouched, which the check for 77
    // below proves.
    id = 77;
    EXPECT_EQ(list.AddCommand("C", &id), 0);
    EXPECT_TRUE(
        capture.Contains("ZOA_DupCommandList::AddCommand: duplicate command name - C", ZOA_LEVEL_ERROR));
    EXPECT_EQ(id, 77u);
    // The cast gives both elements the type const char*; a bare nullptr next to a text literal has
    // no common type for the loop to deduce.
    for (const char* empty : {static_cast<const char*>(nullptr), ""}) {
        capture.Clear();
        EXPECT_EQ(list.AddCommand(empty, &id), 0);
        EXPECT_TRUE(
            capture.Contains("ZOA_DupCommandList::AddCommand: command name is empty.", ZOA_LEVEL_ERROR));
    }
    ASSERT_EQ(list.AddCommand("c", &id), 1); // names are case-sensitive
    // The refused adds in between used up no id: the last one given was 3, so this is 4.
    EXPECT_EQ(id, 4u);

    // A copy of a caller's command: the caller keeps its own, an unnamed one is refused.
    ZOA_DupCommand mine(nullptr);
    capture.Clear();
    EXPECT_EQ(list.AddCommand(&mine, &id), 0);
    EXPECT_TRUE(capture.Contains("ZOA_DupCommandList::AddCommand: command name is empty.", ZOA_LEVEL_ERROR));
    // The cast chooses the overload that takes a command; a null command is refused just like an
    // unnamed one.
    EXPECT_EQ(list.AddCommand(static_cast<ZOA_DupCommand*>(nullptr), &id), 0);
    ASSERT_NO_FATAL_FAILURE(dupcommand_fixture::FillRichCommand(mine));
    // An id of the caller's own, to show that the list gives its copy the next id, 5, and neither
    // takes over 55 nor changes it in the caller's command.
    mine.SetId(55);
    ASSERT_EQ(list.AddCommand(&mine, &id), 1);
    EXPECT_EQ(id, 5u);
    EXPECT_EQ(mine.GetId(), 55u);
    ZOA_DupCommand* stored = nullptr;
    ASSERT_EQ(list.GetCommand(uint32_t(5), &stored), 1);
    EXPECT_NE(stored, &mine);
    // ExpectSameCommand compares ids too, so the caller's command takes the stored id before the
    // comparison.
    mine.SetId(5);
    dupcommand_fixture::ExpectSameCommand(mine, *stored);
    // The name is now taken by the stored copy, so a second add is refused. C, D, c and the copy
    // make the count of 4.
    EXPECT_EQ(list.AddCommand(&mine, &id), 0);
    EXPECT_EQ(list.Count(), 4u);
}

TEST(DupCommandListTest, RenameCopyAndDelete) {
    ZOA_DupCommandList list(nullptr);
    uint32_t id = 0;
    ASSERT_EQ(list.AddCommand("A", &id), 1);
    ASSERT_EQ(list.AddCommand("B", &id), 1);
    uint32_t status = list.GetCommandsStatus();

    norv::ReportCapture capture;
    // A rename to the command's own name is refused as a duplicate, not accepted as a change of
    // nothing.
    EXPECT_EQ(list.RenameCommand("A", "A"), 0);
    EXPECT_TRUE(capture.Contains("Duplicate command name - A", ZOA_LEVEL_ERROR));
    EXPECT_EQ(list.RenameCommand("A", "B"), 0);
    EXPECT_TRUE(capture.Contains("Duplicate command name - B", ZOA_LEVEL_ERROR));
    EXPECT_EQ(list.RenameCommand("Z", "Y"), 0);
    EXPECT_TRUE(capture.Contains("Invalid command name - Z", ZOA_LEVEL_ERROR));
    EXPECT_EQ(list.RenameCommand("A", ""), 0);
    EXPECT_EQ(list.RenameCommand("A", nullptr), 0);
    EXPECT_EQ(list.RenameCommand(nullptr, "Y"), 0);
    // None of the six refused renames above may move the change counter or touch an entry.
    EXPECT_EQ(list.GetCommandsStatus(), status);
    EXPECT_EQ(Entries(list), (EntryList{{0, "A"}, {1, "B"}}));

    ASSERT_EQ(list.RenameCommand("A", "Renamed"), 1);
    EXPECT_GT(list.GetCommandsStatus(), status);
    EXPECT_EQ(list.IsCommandExists("A"), 0);
    EXPECT_EQ(Entries(list), (EntryList{{0, "Renamed"}, {1, "B"}}));

    capture.Clear();
    EXPECT_EQ(list.CopyCommand("Nope", "X"), 0);
    EXPECT_TRUE(capture.Contains("Invalid command name - Nope", ZOA_LEVEL_ERROR));
    EXPECT_EQ(list.CopyCommand("B", "Renamed"), 0);
    EXPECT_TRUE(capture.Contains("Duplicate command name - Renamed", ZOA_LEVEL_ERROR));
    EXPECT_EQ(list.CopyCommand("B", nullptr), 0);
    EXPECT_EQ(list.CopyCommand("B", ""), 0);
    ZOA_DupCommand* b = nullptr;
    ASSERT_EQ(list.GetCommand("B", &b), 1);
    // Gives the source some content, so that the check on B2 below shows a copy of the content and
    // not just of the name.
    b->AddInputDir("/data");
    ASSERT_EQ(list.CopyCommand("B", "B2"), 1);
    // The copy takes the next free id, 2, and goes to the end of the list.
    EXPECT_EQ(Entries(list), (EntryList{{0, "Renamed"}, {1, "B"}, {2, "B2"}}));
    ZOA_DupCommand* b2 = nullptr;
    ASSERT_EQ(list.GetCommand("B2", &b2), 1);
    EXPECT_NE(b2, b);
    EXPECT_EQ(b2->GetInputs()->Count(), 1u);

    capture.Clear();
    EXPECT_EQ(list.DeleteCommand("Nope"), 0);
    EXPECT_TRUE(capture.Contains("Invalid command name - Nope", ZOA_LEVEL_ERROR));
    EXPECT_EQ(list.DeleteCommand(static_cast<const char*>(nullptr)), 0);
    EXPECT_EQ(list.DeleteCommand(uint32_t(99)), 0);
    EXPECT_TRUE(capture.Contains("Invalid command ID - 99", ZOA_LEVEL_ERROR));
    ASSERT_EQ(list.DeleteCommand(uint32_t(1)), 1);
    // Deleting from the middle closes the gap in the order but does not renumber: B2 keeps id 2.
    EXPECT_EQ(Entries(list), (EntryList{{0, "Renamed"}, {2, "B2"}}));
}

TEST(DupCommandListTest, MovesChangeOrderAndCountEvenAtTheEnds) {
    ZOA_DupCommandList list(nullptr);
    uint32_t id = 0;
    for (const char* name : {"A", "B", "C"})
        ASSERT_EQ(list.AddCommand(name, &id), 1);
    uint32_t status = list.GetCommandsStatus();
    // A is already first, so the order stays as it is, yet the move succeeds and the counter goes
    // up by one. The same holds for moving the last command down.
    ASSERT_EQ(list.MoveCommandUp("A"), 1);
    EXPECT_EQ(list.GetCommandsStatus(), status + 1);
    EXPECT_EQ(Entries(list), (EntryList{{0, "A"}, {1, "B"}, {2, "C"}}));
    ASSERT_EQ(list.MoveCommandDown("C"), 1);
    EXPECT_EQ(list.GetCommandsStatus(), status + 2);
    // From A, B, C: moving C up gives A, C, B, and moving A down then gives C, A, B.
    ASSERT_EQ(list.MoveCommandUp("C"), 1);
    ASSERT_EQ(list.MoveCommandDown("A"), 1);
    EXPECT_EQ(Entries(list), (EntryList{{2, "C"}, {0, "A"}, {1, "B"}}));
    norv::ReportCapture capture;
    EXPECT_EQ(list.MoveCommandUp("Nope"), 0);
    EXPECT_EQ(list.MoveCommandDown(nullptr), 0);
    // A move with an unknown or null name fails without a message, unlike a rename, copy or delete
    // with an unknown name.
    EXPECT_EQ(capture.Count(), 0u);
    // Four successful moves count four; the two failed ones add nothing.
    EXPECT_EQ(list.GetCommandsStatus(), status + 4);
}

TEST(DupCommandListTest, LookupsByKeyNameAndId) {
    ZOA_DupCommandList list(nullptr);
    uint32_t id = 0;
    for (const char* name : {"A", "B", "C"})
        ASSERT_EQ(list.AddCommand(name, &id), 1);
    ZOA_DupCommand* c = nullptr;
    ASSERT_EQ(list.GetCommand("B", &c), 1);
    c->SetShortcut("Ctrl+7");
    ASSERT_EQ(list.GetCommand("C", &c), 1);
    c->SetShortcut("Ctrl+7");
    ASSERT_EQ(list.GetCommand("A", &c), 1);
    c->SetShortcut("F3");

    ZOA_DupCommand* found = nullptr;
    // B and C share the shortcut, and the first in list order wins, which is B.
    ASSERT_EQ(list.GetCommandByKey("Ctrl+7", &found), 1);
    EXPECT_STREQ(found->GetName(), "B");
    EXPECT_EQ(list.GetCommandByKey("ctrl+7", &found), 0);
    // An empty key is compared like other keys. It finds nothing while the three commands have
    // shortcuts, and finds C once its shortcut is cleared below. A null key is refused in either
    // case.
    EXPECT_EQ(list.GetCommandByKey("", &found), 0);
    ASSERT_EQ(list.GetCommand("C", &c), 1);
    c->SetShortcut("");
    ASSERT_EQ(list.GetCommandByKey("", &found), 1);
    EXPECT_STREQ(found->GetName(), "C");
    EXPECT_EQ(list.GetCommandByKey(nullptr, &found), 0);

    // Reset so that the failed lookups below can be seen to leave the caller's pointer alone.
    found = nullptr;
    EXPECT_EQ(list.GetCommand("a", &found), 0);
    EXPECT_EQ(list.GetCommand(static_cast<const char*>(nullptr), &found), 0);
    EXPECT_EQ(list.GetCommand(uint32_t(7), &found), 0);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(list.IsCommandExists(nullptr), 0);
}

TEST(DupCommandListTest, StoredFormKeepsOrderIdsAndContinuesTheIds) {
    ZOA_DupCommandList list(nullptr);
    ZOA_DupCommand rich(nullptr);
    ASSERT_NO_FATAL_FAILURE(dupcommand_fixture::FillRichCommand(rich));
    uint32_t id = 0;
    for (const char* name : {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"})
        ASSERT_EQ(list.AddCommand(name, &id), 1);
    ASSERT_EQ(list.AddCommand(&rich, &id), 1);
    // The ten plain commands have the ids 0 to 9 and the filled one 10. After the deletes E (4), J
    // (9) and the filled one (10) remain, and moving J up gives 9, 4, 10. That order is neither by
    // number nor by text, so a form that sorts its entries fails.
    for (const char* name : {"A", "B", "C", "D", "F", "G", "H", "I"})
        ASSERT_EQ(list.DeleteCommand(name), 1);
    ASSERT_EQ(list.MoveCommandUp("J"), 1);
    EXPECT_EQ(Entries(list), (EntryList{{9, "J"}, {4, "E"}, {10, rich.GetName()}}));

    ZOA_ConfigObj form("CommandList");
    // Serialize must replace what the form held before, so this field has to be gone afterwards.
    form.AddField("leftover", "gone");
    ASSERT_EQ(list.Serialize(&form), 1);
    EXPECT_FALSE(form.IsFieldExists("leftover"));
    ZOA_DupCommandList copy(nullptr);
    // An entry that reading must remove: the comparison with the source list below leaves no room
    // for Z.
    ASSERT_EQ(copy.AddCommand("Z", &id), 1);
    const uint32_t status = copy.GetCommandsStatus();
    ASSERT_EQ(copy.Deserialize(&form), 1);
    EXPECT_GT(copy.GetCommandsStatus(), status);
    EXPECT_EQ(Entries(copy), Entries(list));
    ZOA_DupCommand *a = nullptr, *b = nullptr;
    ASSERT_EQ(list.GetCommand(uint32_t(10), &a), 1);
    ASSERT_EQ(copy.GetCommand(uint32_t(10), &b), 1);
    dupcommand_fixture::ExpectSameCommand(*a, *b);
    ASSERT_EQ(copy.AddCommand("New", &id), 1);
    // One more than the highest stored id, 10, whatever ids the reading list had given out before.
    EXPECT_EQ(id, 11u);

    // Ids 4 and 9 stored: the next is 10. A command that cannot be read fails the read, and those
    // read before it stay.
    ZOA_DupCommandList two(nullptr);
    ASSERT_EQ(two.AddCommand("x", &id), 1);
    ZOA_ConfigObj small("CommandList");
    // The names of the stored objects are arbitrary here; a command's id and name are taken from
    // its fields.
    ZOA_ConfigObj* c4 = small.AddConfigObj("whatever");
    c4->AddField("Id", uint32_t(4));
    c4->AddField("Name", "four");
    ZOA_ConfigObj* c9 = small.AddConfigObj("x");
    c9->AddField("Id", uint32_t(9));
    c9->AddField("Name", "nine");
    ASSERT_EQ(two.Deserialize(&small), 1);
    ASSERT_EQ(two.AddCommand("ten", &id), 1);
    EXPECT_EQ(id, 10u);
    ZOA_ConfigObj* bad = small.AddConfigObj("bad");
    // A rule type that no reader knows, nested in the search rules, makes the whole command
    // unreadable.
    bad->AddConfigObj("SearchRules")
        ->AddConfigObj("Rules")
        ->AddConfigObj("0")
        ->AddField("RuleType", uint32_t(999));
    small.AddConfigObj("after")->AddField("Name", "after");
    norv::ReportCapture capture;
    EXPECT_EQ(two.Deserialize(&small), 0);
    // Reading first empties the list, so "ten" is gone. It then stops at the bad entry, so the
    // command stored after it is not added.
    EXPECT_EQ(Entries(two), (EntryList{{4, "four"}, {9, "nine"}}));
}

TEST(DupCommandListTest, ClearAllStartsTheIdsAgain) {
    ZOA_DupCommandList list(nullptr);
    uint32_t id = 0;
    ASSERT_EQ(list.AddCommand("A", &id), 1);
    ASSERT_EQ(list.AddCommand("B", &id), 1);
    const uint32_t status = list.GetCommandsStatus();
    ASSERT_EQ(list.ClearAll(), 1);
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_GT(list.GetCommandsStatus(), status);
    ASSERT_EQ(list.AddCommand("C", &id), 1);
    // Deleting both commands one by one would have led to id 2; ClearAll also resets the id
    // counter, so the next id is 0.
    EXPECT_EQ(id, 0u);
}

} // namespace dupcommandlist_test
