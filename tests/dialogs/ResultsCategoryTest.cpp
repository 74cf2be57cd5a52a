// The results window's category panel: classification by extension, a double-click that narrows
// the set tree to the sets with such files, Escape that brings every set back, and the filter
// rules each mode builds from its category names.
#include "classifier/ZOA_DupClassifier.h"
#include "dialogs/results/ZOA_DupResultsDlg.h"
#include "dialogs/results/ZOA_DupView.h"
#include "dialogs/shared/CategoryFilter.h"
#include "dialogs/shared/DupSetRows.h"
#include "model/ZOA_DupReport.h"
#include "support/GuiTestApp.h"
#include "support/ResultsWindowRows.h"
#include "zum/rules/ZOA_SearchRuleDate.h"
#include "zum/rules/ZOA_SearchRuleExt.h"
#include "zum/rules/ZOA_SearchRuleFactory.h"
#include "zum/rules/ZOA_SearchRuleList.h"
#include "zum/rules/ZOA_SearchRuleNumber.h"
#include "zum/rules/ZOA_SearchRuleSet.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QMessageBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <set>

namespace {

using norv::test::ShownExtensions;

// Builds a report in memory, opens the results window over it and follows the category panel and
// the set tree. Build has to come before Open, because the window reads the report in UpdateDialog
// and Open waits for categories to appear. Filtering and classifying finish later through the
// event loop, so the tests wait for Settled before they count rows.
class ResultsCategoryTest : public ::testing::Test {
protected:
    // One set per extension given, two files each; the set of extension "jpg" holds a.jpg, b.jpg.
    void Build(const std::vector<std::string>& exts) {
        // All files share one directory, stored once in the path hash; the files keep only its id.
        const uint32_t dir = m_report.GetPathHash()->GetPathId("/srv/photos");
        // The size falls by 1000 from set to set, so no two sets look alike: three extensions give
        // 100000, 99000 and 98000 bytes.
        uint64_t size = 100000;
        for (const std::string& ext : exts) {
            ZOA_DupSet* set = nullptr;
            ASSERT_TRUE(m_report.AddSet(&set));
            set->SetFileSize(size);
            set->SetDiskSpace(size * 2);
            for (int k = 0; k < 2; ++k) {
                ZOA_DupFile* file = nullptr;
                ASSERT_TRUE(set->AddFile(ZOA_NO_ID, &file));
                // The size is part of the name, so two sets of one extension do not share names:
                // a100000.jpg and b100000.jpg in the first set, a98000.jpg and b98000.jpg in the
                // third.
                file->SetName((std::string(k ? "b" : "a") + std::to_string(size) + "." + ext).c_str());
                file->SetDirId(dir);
                file->SetFileSize(size);
            }
            m_report.AddDupSets();
            size -= 1000;
        }
        // The totals are kept up by hand: AddDupSets once per set, and two files per set here, so
        // five sets give ten files.
        m_report.SetDupFiles(uint32_t(exts.size() * 2));
    }

    std::unique_ptr<ZOA_DupResultsDlg> Open() {
        // Only the report is passed; the window has to work without the other objects.
        auto window = std::make_unique<ZOA_DupResultsDlg>(nullptr, nullptr, nullptr, nullptr, nullptr,
                                                          nullptr, &m_report);
        EXPECT_EQ(window->UpdateDialog(), 1);
        // Waiting runs the event loop, which the display needs to make progress. Both conditions
        // count: the set tree must be finished and the panel must have rows. An empty report never
        // gets any, so Open needs at least one set.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return !window->IsDisplayActive() && window->GetClsView()->topLevelItemCount() > 0; },
            10000));
        return window;
    }

    static QTreeWidgetItem* Row(QTreeWidget* tree, const char* name) {
        // Column 1 holds the category name and column 2 the number of files. The name must match
        // exactly, and an unknown one gives null.
        const auto found = tree->findItems(name, Qt::MatchExactly, 1);
        return found.isEmpty() ? nullptr : found[0];
    }

    static bool Settled(ZOA_DupResultsDlg* window) { return !window->IsDisplayActive(); }

    ZOA_DupReport m_report{nullptr, nullptr, nullptr};
};

TEST_F(ResultsCategoryTest, DoubleClickKeepsTheSetsOfThatCategoryAndEscapeBringsAllBack) {
    Build({"jpg", "txt", "jpg", "pdf", "txt"});
    auto window = Open();
    QTreeWidget* tree = window->GetClsView();
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    QTreeWidgetItem* jpg = Row(tree, "JPG Files");
    ASSERT_NE(jpg, nullptr);
    // Two sets of jpg with two files each.
    EXPECT_EQ(jpg->text(2), "4");

    // The row is selected before the signal because the filter is built from the selected rows,
    // not just from the one that was clicked.
    jpg->setSelected(true);
    emit tree->itemDoubleClicked(jpg, 1);
    // The filter is active at once, but the tree is filled again afterwards, so its rows are
    // counted only after the wait.
    ASSERT_TRUE(window->IsFilterActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Settled(window.get()); }, 10000));
    EXPECT_EQ(window->GetDupView()->topLevelItemCount(), 2);
    EXPECT_EQ(ShownExtensions(window.get()), std::set<std::string>{"jpg"});

    // Two categories: any of them.
    Row(tree, "PDF Files")->setSelected(true);
    // The JPG row is still selected from the first step, so the filter now holds both categories.
    window->ClsSetFilters();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Settled(window.get()); }, 10000));
    EXPECT_EQ(ShownExtensions(window.get()), (std::set<std::string>{"jpg", "pdf"}));

    QTest::keyClick(tree, Qt::Key_Escape);
    EXPECT_FALSE(window->IsFilterActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Settled(window.get()); }, 10000));
    // All five sets are back, and the selection that made the filter is gone as well.
    EXPECT_EQ(window->GetDupView()->topLevelItemCount(), 5);
    EXPECT_TRUE(tree->selectedItems().isEmpty());

    // Without a filter Escape only clears the selection; arrow keys do nothing.
    tree->topLevelItem(0)->setSelected(true);
    tree->setCurrentItem(tree->topLevelItem(0));
    // The current row has to stay where it is: the panel does not pass the arrow key on to the
    // tree's normal navigation.
    QTest::keyClick(tree, Qt::Key_Down);
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));
    QTest::keyClick(tree, Qt::Key_Escape);
    EXPECT_TRUE(tree->selectedItems().isEmpty());
    EXPECT_EQ(window->GetDupView()->topLevelItemCount(), 5);
}

TEST_F(ResultsCategoryTest, ChangingTheModeDropsTheFilterAndClassifiesAgain) {
    Build({"jpg", "txt"});
    auto window = Open();
    Row(window->GetClsView(), "TXT Files")->setSelected(true);
    window->ClsSetFilters();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Settled(window.get()); }, 10000));
    // The txt category has a single set, so one row shows that the filter works before the mode is
    // changed.
    ASSERT_EQ(window->GetDupView()->topLevelItemCount(), 1);

    QComboBox* modes = window->GetClsModeCombo();
    EXPECT_EQ(modes->count(), 19);
    // The mode is looked up by the value stored with the entry, so the test depends on neither its
    // position nor its label.
    modes->setCurrentIndex(modes->findData(QVariant::fromValue(qulonglong(ZOA_CLS_MODE_SIZE))));
    // The filter is dropped within the change of mode itself; the new classification arrives later
    // and is waited for below.
    EXPECT_FALSE(window->IsFilterActive());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Settled(window.get()) && window->GetClsView()->topLevelItemCount() > 0; }, 10000));
    EXPECT_EQ(window->GetDupView()->topLevelItemCount(), 2);
    // The files have 100000 and 99000 bytes. With 1024 bytes to the KB, 100 KB is 102400, so they
    // lie just below the upper end of this category.
    EXPECT_NE(Row(window->GetClsView(), "Small Files (1 KB ... 100 KB)"), nullptr);
}

TEST_F(ResultsCategoryTest, CopiedCategoriesAreTabSeparatedRows) {
    Build({"jpg", "txt", "jpg"});
    auto window = Open();
    QTreeWidget* tree = window->GetClsView();
    norv::test::MessageRecorder messages{QMessageBox::Ok};
    // Nothing is selected yet, so this first call brings only the message.
    window->ClsCopyToClipboard();
    ASSERT_EQ(messages.Messages().size(), 1);
    EXPECT_EQ(messages.Messages()[0], "Message: Select one or more categories to copy to the clipboard.");

    // A known text is put there first, so what is read later can only come from the copy.
    QApplication::clipboard()->setText("before");
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        tree->topLevelItem(i)->setSelected(true);
    // The Select flag adds the current row to the selection; without it, making a row current
    // could drop the other selected rows.
    tree->setCurrentItem(tree->topLevelItem(0), 0, QItemSelectionModel::Select);
    // The last column is the share of all bytes: 2 x 100000 + 2 x 98000 = 396000 of 594000 is
    // 66.6667 percent, and 198000 is the other 33.3333.
    window->ClsCopyToClipboard();
    // jpg: sets of 100000 and 98000 bytes, two files each; txt: 99000 bytes twice.
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "JPG Files\t4\t396000\t66.6667\n"
                                                               "TXT Files\t2\t198000\t33.3333\n");
    EXPECT_EQ(messages.Messages().back(), "Message: Selected categories copied to the clipboard.");
}

TEST(CategoryFilterTest, NamesReadBackIntoRules) {
    ZOA_SearchRuleList filter(nullptr);
    // One input serves all the cases, with its mode and names overwritten each time.
    norv::CategoryFilterInput input;

    input.mode = ZOA_CLS_MODE_MODIFICATION_HOUR;
    input.names = {"Last Modified From 23:00 To 23:59"};
    ASSERT_EQ(norv::BuildCategoryFilter(input, &filter, nullptr), 1);
    ZOA_SearchRule* rule = filter.GetRuleList()->GetHead()->GetData();
    EXPECT_EQ(rule->GetRuleType(), ZOA_RULE_KIND_MODIFICATION_TIME);
    EXPECT_EQ(rule->GetOperator(), ZOA_RULE_OP_IN);
    // The name gives only hours and minutes; the rule gets seconds that include the whole last
    // minute, so a file changed at 23:59:30 still matches.
    EXPECT_EQ(rule->GetValueText(), "23:00:00 23:59:59");

    // What a category name should turn into. A null value means that the rule's text is not
    // compared, only its kind and operator.
    struct Case {
        uint32_t mode;
        const char* name;
        uint32_t kind, op;
        const char* value;
    };
    // The form of the name decides the operator: a range such as "2 - 7 Days Ago" gives IN, an
    // open end gives GE for sizes and GT for ages, and a single day, month or year gives EQ. "JPG
    // Files" loses its suffix, while "NOEXT Files" becomes an empty extension. A plugin category
    // is stored with the plugin's name in front, separated by a bar.
    const Case cases[] = {
        {ZOA_CLS_MODE_EXTENSION, "JPG Files", ZOA_RULE_KIND_EXTENSION, ZOA_RULE_OP_EQ, "JPG"},
        {ZOA_CLS_MODE_EXTENSION, "NOEXT Files", ZOA_RULE_KIND_EXTENSION, ZOA_RULE_OP_EQ, ""},
        {ZOA_CLS_MODE_SIZE, "Tiny Files (1 Byte ... 1 KB)", ZOA_RULE_KIND_SIZE, ZOA_RULE_OP_IN, nullptr},
        {ZOA_CLS_MODE_SIZE, "Huge Files (More Than 1 GB)", ZOA_RULE_KIND_SIZE, ZOA_RULE_OP_GE, nullptr},
        {ZOA_CLS_MODE_CREATION_TIME, "Created Today", ZOA_RULE_KIND_CREATION_AGE, ZOA_RULE_OP_EQ, nullptr},
        {ZOA_CLS_MODE_ACCESS_TIME, "Last Accessed 2 - 7 Days Ago", ZOA_RULE_KIND_ACCESS_AGE, ZOA_RULE_OP_IN,
         nullptr},
        {ZOA_CLS_MODE_MODIFICATION_TIME, "Last Modified More Than 5 Years Ago",
         ZOA_RULE_KIND_MODIFICATION_AGE, ZOA_RULE_OP_GT, nullptr},
        {ZOA_CLS_MODE_MODIFICATION_TIME, "Last Modified in the Future", ZOA_RULE_KIND_MODIFICATION_AGE,
         ZOA_RULE_OP_FUTURE, nullptr},
        {ZOA_CLS_MODE_CREATION_DATE, "Created Mar-2024", ZOA_RULE_KIND_CREATION_DATE, ZOA_RULE_OP_EQ,
         nullptr},
        {ZOA_CLS_MODE_ACCESS_YEAR, "Last Accessed 2021", ZOA_RULE_KIND_ACCESS_DATE, ZOA_RULE_OP_EQ, nullptr},
        {ZOA_CLS_MODE_DIRECTORY, "/srv/photos", ZOA_RULE_KIND_DIRECTORY, ZOA_RULE_OP_EQ, nullptr},
        {ZOA_CLS_MODE_PLUGIN, "Pictures", ZOA_RULE_KIND_CATEGORY, ZOA_RULE_OP_EQ,
         "Default File Classification Plugin|Pictures"},
    };
    for (const Case& c : cases) {
        // Fresh lists for each case, so that one name has to give exactly one rule and earlier
        // cases cannot add to the count.
        ZOA_SearchRuleList list(nullptr);
        ZOA_SearchRuleSet batch(nullptr);
        input.mode = c.mode;
        input.names = {c.name};
        ASSERT_EQ(norv::BuildCategoryFilter(input, &list, &batch), 1) << c.name;
        ASSERT_EQ(list.GetRuleCount(), 1u) << c.name;
        ZOA_SearchRule* r = list.GetRuleList()->GetHead()->GetData();
        EXPECT_EQ(r->GetRuleType(), c.kind) << c.name;
        EXPECT_EQ(r->GetOperator(), c.op) << c.name;
        if (c.value) {
            EXPECT_EQ(r->GetValueText(), c.value) << c.name;
        }
        // The batch set names one list per category.
        EXPECT_EQ(batch.IsRuleListExists(c.name), 1) << c.name;
    }

    // Names a mode cannot read back fail; a mode outside the selector builds nothing.
    for (const Case& c : {Case{ZOA_CLS_MODE_CREATION_DATE, "Created Foo-2024", 0, 0, nullptr},
                          Case{ZOA_CLS_MODE_MODIFICATION_HOUR, "Last Modified Sometime", 0, 0, nullptr},
                          Case{ZOA_CLS_MODE_HOST, "server1", 0, 0, nullptr}}) {
        // Only the mode and the name of these cases are used. The result must be 0, and no batch
        // set is passed because it is optional.
        ZOA_SearchRuleList list(nullptr);
        input.mode = c.mode;
        input.names = {c.name};
        EXPECT_EQ(norv::BuildCategoryFilter(input, &list, nullptr), 0) << c.name;
    }
}

TEST(CategoryFilterTest, CustomRuleCategoriesCopyTheirListsAndUnknownMatchesNoneOfThem) {
    ZOA_SearchRuleSet custom(nullptr);
    ZOA_SearchRuleList pictures(nullptr);
    ZOA_SearchRuleFactory factory(nullptr, 1);
    ZOA_SearchRule* ext = nullptr;
    ASSERT_TRUE(pictures.AddRule(&factory, ZOA_RULE_KIND_EXTENSION, &ext));
    // The cast is valid because the rule was just created with the extension kind.
    static_cast<ZOA_SearchRuleExt*>(ext)->SetExtData("JPG PNG");
    ASSERT_TRUE(custom.AddRuleList("Pictures", &pictures));

    norv::CategoryFilterInput input;
    input.mode = ZOA_CLS_MODE_RULES;
    input.customRules = &custom;
    // One name of a custom list, the special name for everything else, and one that matches no
    // list. The last is passed over without an error, so three names give two rules.
    input.names = {"Pictures", "Unknown Files", "Not A List"};
    ZOA_SearchRuleList filter(nullptr);
    ZOA_SearchRuleSet batch(nullptr);
    ASSERT_EQ(norv::BuildCategoryFilter(input, &filter, &batch), 1);
    ASSERT_EQ(filter.GetRuleCount(), 2u);
    // A rule list is itself a rule, so a category is added as a nested list. This one holds the
    // single extension rule of "Pictures".
    auto* copy = static_cast<ZOA_SearchRuleList*>(filter.GetRuleList()->GetHead()->GetData());
    EXPECT_EQ(copy->GetRuleCount(), 1u);
    auto* unknown = static_cast<ZOA_SearchRuleList*>(filter.GetRuleList()->GetTail()->GetData());
    // NOR over the custom lists matches the files that none of them takes: a .txt file passes, a
    // .jpg file does not. It has one entry because there is one custom list.
    EXPECT_EQ(unknown->GetRuleLogic(), ZOA_RULE_LOGIC_NOR);
    EXPECT_EQ(unknown->GetRuleCount(), 1u);
    EXPECT_EQ(batch.Count(), 1u); // "Unknown Files" goes to no batch list

    // With no custom lists at all, "Unknown Files" adds nothing.
    ZOA_SearchRuleSet empty(nullptr);
    // The mode is still the one for custom rules; only the set of lists and the names change.
    input.customRules = &empty;
    input.names = {"Unknown Files"};
    ZOA_SearchRuleList none(nullptr);
    // The call still reports success; an empty filter is not treated as an error here.
    ASSERT_EQ(norv::BuildCategoryFilter(input, &none, nullptr), 1);
    EXPECT_EQ(none.GetRuleCount(), 0u);
}

} // namespace
