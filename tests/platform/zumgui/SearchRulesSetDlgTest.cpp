// The custom-filter editor: it edits a copy of the set, writes back exactly the lists it shows
// (names, order, rules) and refuses names that are empty or taken.
#include "support/GuiTestApp.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zum/config/ZUM_Config.h"
#include "zum/config/ZUM_MgmConfigUser.h"
#include "zum/rules/ZOA_SearchRuleFactory.h"
#include "zum/rules/ZOA_SearchRuleSet.h"
#include "zumgui/search/ZOA_SearchRules.h"
#include "zumgui/search/ZOA_SearchRulesSetDlg.h"

#include <QListWidget>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using norv::test::MessageRecorder;

class SearchRulesSetDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        AddList("Pictures", "jpg");
        AddList("Music", "mp3");
    }
    // Builds a list holding one extension rule and adds it to the set under name. A failed ASSERT
    // leaves only this helper, but googletest then skips the test body, because the failure
    // happened during SetUp.
    void AddList(const char* name, const char* extension) {
        ZOA_SearchRuleFactory factory(&m_user, 1);
        ZOA_SearchRuleList list(&m_user);
        ZOA_SearchRule* rule = nullptr;
        ASSERT_EQ(list.AddRule(&factory, ZOA_RULE_KIND_EXTENSION, &rule), 1);
        std::string why;
        ASSERT_EQ(rule->SetValueText(extension, &why), 1) << why;
        ASSERT_EQ(m_set.AddRuleList(name, &list), 1);
    }
    // The set as (name, rule count) pairs in order.
    std::vector<std::pair<std::string, uint32_t>> Contents() {
        // Reading the set itself, not the dialog, is what lets the tests tell when an edit really
        // arrives.
        std::vector<std::pair<std::string, uint32_t>> lists;
        for (ZOA_ListItem<ZOA_SearchRuleList*>& item : m_set)
            lists.emplace_back(item.GetName(), item.GetData()->GetRuleCount());
        return lists;
    }

    // m_user points to the two members above it and m_set to m_user, so this order builds each
    // object before the ones that use it and destroys it after them.
    ZUM_Config m_config{ZUM_PRODUCT_DESKTOP};
    ZOA_ConfigObj m_params{"Parameters"};
    ZUM_MgmConfigUser m_user{&m_config, &m_params};
    ZOA_SearchRuleSet m_set{&m_user};
};

TEST_F(SearchRulesSetDlgTest, EditsReachTheSetOnlyThroughUpdateSet) {
    ZOA_SearchRulesSetDlg dialog(nullptr, &m_config, &m_user, &m_params, "Custom File Filters",
                                 "Custom Filter");
    ASSERT_EQ(dialog.FillDialog(&m_set), 1);
    QListWidget* names = dialog.GetNameList();
    ASSERT_EQ(names->count(), 2);
    EXPECT_EQ(names->item(1)->text(), "Music");
    // Filling selects a list by itself: an editor exists without any click and shows the one rule
    // of that list.
    ASSERT_NE(dialog.GetRuleEditor(), nullptr);
    EXPECT_EQ(dialog.GetRuleEditor()->GetRuleCount(), 1u);

    // A second rule for Pictures, a new list with one rule, Music removed.
    ASSERT_EQ(dialog.GetRuleEditor()->AddRule(ZOA_RULE_KIND_EXTENSION, ZOA_RULE_OP_EQ, "png"), 1);
    // The return value is the new row, 2 after Pictures and Music. The new list also becomes the
    // current one, so the next AddRule goes to it and not to Pictures.
    EXPECT_EQ(dialog.AddList(), 2);
    EXPECT_EQ(names->currentItem()->text(), "Custom Filter 1");
    ASSERT_EQ(dialog.GetRuleEditor()->AddRule(ZOA_RULE_KIND_EXTENSION, ZOA_RULE_OP_EQ, "iso"), 1);
    // Spaces around the name are cut, so the list is stored as "Images".
    EXPECT_EQ(dialog.RenameList(2, "  Images  "), 1);
    // DeleteList removes the current row, so Music has to be selected first.
    names->setCurrentRow(1);
    ASSERT_EQ(dialog.DeleteList(), 1);
    // Nothing reaches the set before UpdateSet (a cancelled dialog never calls it).
    EXPECT_EQ(Contents(), (std::vector<std::pair<std::string, uint32_t>>{{"Pictures", 1}, {"Music", 1}}));

    // Pictures had one rule and gained png, which makes 2. The new list has only iso, which makes
    // 1. Music is gone, and the order is that of the name list.
    ASSERT_EQ(dialog.UpdateSet(&m_set), 1);
    EXPECT_EQ(Contents(), (std::vector<std::pair<std::string, uint32_t>>{{"Pictures", 2}, {"Images", 1}}));
}

TEST_F(SearchRulesSetDlgTest, NamesMustBeGivenAndUnique) {
    ZOA_SearchRulesSetDlg dialog(nullptr, &m_config, &m_user, &m_params, "Custom File Filters",
                                 "Custom Filter");
    dialog.FillDialog(&m_set);
    // Collects the messages the dialog shows, so each refusal can be checked by its exact words.
    MessageRecorder messages;
    // Row 1 is already called Music, so row 0 cannot take the name. Three spaces are cut down to
    // nothing and count as no name. Either way the old name stays.
    EXPECT_EQ(dialog.RenameList(0, "Music"), 0);
    EXPECT_EQ(dialog.RenameList(0, "   "), 0);
    ASSERT_EQ(messages.Messages().size(), 2);
    EXPECT_EQ(messages.Messages()[0], "Message: The name \"Music\" is already in use.");
    EXPECT_EQ(messages.Messages()[1], "Message: Please, enter a name.");
    EXPECT_EQ(dialog.GetNameList()->item(0)->text(), "Pictures");
    // Typing in the list goes the same way.
    dialog.GetNameList()->item(0)->setText("Music");
    // Text typed straight into the item passes the same check, and a refused name is put back to
    // the old one.
    EXPECT_EQ(dialog.GetNameList()->item(0)->text(), "Pictures");
    // New names skip the ones taken.
    EXPECT_EQ(dialog.RenameList(1, "Custom Filter 1"), 1);
    // Row 1 has just taken "Custom Filter 1", so the counter has to move on to 2 instead of making
    // a duplicate.
    const int added = dialog.AddList();
    EXPECT_EQ(dialog.GetNameList()->item(added)->text(), "Custom Filter 2");
}

TEST_F(SearchRulesSetDlgTest, EmptySetAndDeletingTheLastList) {
    ZOA_SearchRuleSet empty(&m_user);
    ZOA_SearchRulesSetDlg dialog(nullptr, &m_config, &m_user, &m_params, "Custom File Filters",
                                 "Custom Filter");
    // An empty set fills successfully but leaves no current list, so there is no rule editor and
    // nothing to delete. Callers must expect null from GetRuleEditor here.
    ASSERT_EQ(dialog.FillDialog(&empty), 1);
    EXPECT_EQ(dialog.GetRuleEditor(), nullptr);
    EXPECT_EQ(dialog.DeleteList(), 0);
    dialog.AddList();
    // Deleting the only list brings back the state of an empty set, with the editor gone again.
    EXPECT_EQ(dialog.DeleteList(), 1);
    EXPECT_EQ(dialog.GetRuleEditor(), nullptr);
    // The dialog was filled from another set, yet m_set loses both Pictures and Music: UpdateSet
    // replaces the whole contents and does not merge.
    ASSERT_EQ(dialog.UpdateSet(&m_set), 1);
    EXPECT_TRUE(Contents().empty());
}

} // namespace
