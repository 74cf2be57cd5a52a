// The results window's category panel: the mode selector, the rows' icons and drawn share bars,
// the busy caption, the file-type filter of the default plug-in and the tree's context menu.
#include "classifier/ZOA_DupClassifier.h"
#include "dialogs/results/ZOA_DupResultsDlg.h"
#include "dialogs/results/ZOA_DupView.h"
#include "dialogs/shared/DupSetRows.h"
#include "model/ZOA_DupConfigUser.h"
#include "model/ZOA_DupReport.h"
#include "support/GuiTestApp.h"
#include "support/PopupMenuText.h"
#include "support/ResultsWindowRows.h"
#include "zum/config/ZUM_Config.h"
#include "zum/records/ZOA_ClsModuleInfo.h"
#include "zum/rules/ZOA_SearchRuleSet.h"
#include "zumgui/search/ZOA_SearchRulesSetDlg.h"
#include "zumgui/widgets/ZOA_StatusLabelEx.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace {

using norv::test::ShownExtensions;

// Length of the drawn bar of a share picture: the pixels of its lowest framed line that the bar
// covers (the frame's own colour elsewhere).
int ShareBarLength(const QImage& picture) {
    // Counting starts at x = 1 to step over the left frame column. The alpha test leaves out
    // see-through pixels, so an empty bar gives 0 and not the width of the picture.
    int length = 0;
    for (int x = 1; x < picture.width(); ++x)
        if (picture.pixelColor(x, 12) != QColor("#4080A0") && picture.pixelColor(x, 12).alpha() == 255)
            ++length;
    return length;
}

// Holds the whole model a results window needs. A test calls Build first, then Window, then
// UpdateDialog, and waits for Classified before it reads the category tree. The classification
// ends through the event loop, so rows read straight after UpdateDialog would come too early.
class CategoryPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The variable is optional: without it the plug-in folder keeps its default, and the one
        // test that needs real plug-in data skips itself.
        const char* plugins = std::getenv("NORVALE_TEST_PLUGINS");
        if (plugins) m_config.SetPluginsDir(plugins);
        ZOA_ClsModuleInfo* info = nullptr;
        // The default module is registered only when the lookup fails, so a list that already has
        // it gets no second entry. The info pointer just receives the lookup result and isn't used
        // afterwards.
        if (!m_user.GetPluginList()->GetModule(ZOA_DEFAULT_CLS_PLUGIN, &info)) {
            auto* module = new ZOA_ClsModuleInfo();
            module->SetModuleName(ZOA_DEFAULT_CLS_PLUGIN);
            module->SetFileName("default.xml");
            m_user.GetPluginList()->AddModule(module);
        }
    }

    // One set of two files per (extension, size) pair.
    void Build(const std::vector<std::pair<std::string, uint64_t>>& sets) {
        // One directory id serves every file, so the sets differ only in extension, size and the
        // number in their names.
        const uint32_t dir = m_report.GetPathHash()->GetPathId("/srv/share");
        // Numbers the sets so that names stay distinct even when two sets share an extension: the
        // first jpg set holds f0a.jpg and f0b.jpg, a txt set after it f1a.txt and f1b.txt.
        int n = 0;
        for (const auto& [ext, size] : sets) {
            ZOA_DupSet* set = nullptr;
            // The ASSERT macros need a function that returns void, which is why Build hands
            // nothing back to the test.
            ASSERT_TRUE(m_report.AddSet(&set));
            set->SetFileSize(size);
            // Disk space covers both copies: a size of 3000 gives a set of 6000 bytes, while each
            // of its files keeps 3000.
            set->SetDiskSpace(size * 2);
            for (int k = 0; k < 2; ++k) {
                ZOA_DupFile* file = nullptr;
                ASSERT_TRUE(set->AddFile(ZOA_NO_ID, &file));
                file->SetName(("f" + std::to_string(n) + (k ? "b." : "a.") + ext).c_str());
                file->SetDirId(dir);
                file->SetFileSize(size);
            }
            // The report's totals are kept by hand beside the sets: one AddDupSets call per set
            // here, and two files per set after the loop, so four sets give SetDupFiles(8).
            m_report.AddDupSets();
            ++n;
        }
        m_report.SetDupFiles(uint32_t(sets.size() * 2));
    }

    // The window gets plain pointers to the fixture's members. The tests keep it in a local
    // variable, so it is gone before the members it points to are destroyed.
    std::unique_ptr<ZOA_DupResultsDlg> Window() {
        return std::make_unique<ZOA_DupResultsDlg>(nullptr, nullptr, &m_config, &m_user, &m_params,
                                                   m_user.GetCustomRules(), &m_report);
    }

    // Three conditions must hold together: the set list is no longer being filled, the classifier
    // is idle and the tree has rows. A report without categories would never satisfy the last one,
    // so a test that waits on this must build at least one set.
    static bool Classified(ZOA_DupResultsDlg* window) {
        return !window->IsDisplayActive() && window->GetClassifier()->GetProcessStatus() == ZOA_STATUS_IDLE &&
               window->GetClsView()->topLevelItemCount() > 0;
    }

    // Looks in column 1, where the category names stand, for the exact text. It gives null when no
    // row matches, so callers check the result before using it, and the first row when several
    // match.
    static QTreeWidgetItem* Row(QTreeWidget* tree, const char* name) {
        const auto found = tree->findItems(name, Qt::MatchExactly, 1);
        return found.isEmpty() ? nullptr : found[0];
    }

    // The order of these four members matters: m_user takes the addresses of m_config and
    // m_params, and m_report those of m_config and m_user. Members are built from top to bottom
    // and destroyed in reverse, so each outlives those that point to it.
    ZUM_Config m_config{ZUM_PRODUCT_DESKTOP};
    ZOA_ConfigObj m_params{"Parameters"};
    ZOA_DupConfigUser m_user{&m_config, &m_params};
    ZOA_DupReport m_report{&m_config, &m_user, nullptr};
};

// Pins the text, the stored id and the presence of an icon for each entry, then checks that a
// choice made by position reaches the classifier as the right mode.
TEST_F(CategoryPanelTest, TheSelectorOffersTheNineteenModesInOrderWithIcons) {
    Build({{"jpg", 1000}});
    auto window = Window();
    // The table stands in display order, which the ids don't follow: position 14 holds 116,
    // position 16 holds 113 and the last position holds 101. A new mode needs a row at its place
    // here and a higher count below.
    const struct {
        uint32_t mode;
        const char* text;
    } expected[] = {
        {100, "Categorize By Extension"},         {102, "Categorize By File Size"},
        {104, "Categorize By Creation Time"},     {105, "Categorize By Modification Time"},
        {106, "Categorize By Last Access Time"},  {107, "Categorize By Creation Date"},
        {108, "Categorize By Modification Date"}, {109, "Categorize By Last Access Date"},
        {117, "Categorize By Creation Year"},     {118, "Categorize By Modification Year"},
        {119, "Categorize By Last Access Year"},  {121, "Categorize By Creation Hour"},
        {122, "Categorize By Modification Hour"}, {123, "Categorize By Last Access Hour"},
        {116, "Categorize By Top Directory"},     {115, "Categorize By File Attributes"},
        {113, "Categorize By Custom Rules"},      {103, "Categorize By User Name"},
        {101, "Categorize By File Type"},
    };
    QComboBox* modes = window->GetClsModeCombo();
    // This stops the test on a wrong count, because the loop would otherwise compare entries that
    // don't line up with the table.
    ASSERT_EQ(modes->count(), 19);
    for (int i = 0; i < 19; ++i) {
        EXPECT_EQ(modes->itemText(i).toStdString(), expected[i].text) << i;
        EXPECT_EQ(modes->itemData(i).toULongLong(), expected[i].mode) << i;
        EXPECT_FALSE(modes->itemIcon(i).isNull()) << i;
    }

    // Choosing an entry classifies by its mode id, not its position.
    ASSERT_EQ(window->UpdateDialog(), 1);
    // Position 14 carries id 116, the top directory entry. Were the position taken for the id, the
    // mode checked at the end would be 14.
    modes->setCurrentIndex(14);
    // qWaitFor runs the event loop while it polls, which lets timers and queued work finish the
    // classification. It gives up after ten seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Classified(window.get()); }, 10000));
    EXPECT_EQ(window->GetClassifier()->GetClsMode(), ZOA_CLS_MODE_DIRECTORY);
}

TEST_F(CategoryPanelTest, RowsCarryIconsAndShareBarsDrawnToScale) {
    // JPG 2 x 3000 bytes, TXT 2 x 1000, ZIP empty files: 75 %, 25 %, 0 %.
    Build({{"jpg", 3000}, {"txt", 1000}, {"zip", 0}});
    auto window = Window();
    ASSERT_EQ(window->UpdateDialog(), 1);
    // The caption is checked twice, before and after the wait. Nothing in the test runs the event
    // loop in between UpdateDialog and the first checks, so the busy state is still there to be
    // seen.
    ZOA_StatusLabelEx* caption = window->GetClsStatus();
    ASSERT_NE(caption, nullptr);
    // Busy until the timer sees the classification end.
    EXPECT_EQ(caption->GetStatusText(), "Updating File Categories ...");
    // Kind 4 goes with the busy text and an active flag of 1. Once the classification has ended,
    // kind and flag must both be back at 0.
    EXPECT_EQ(caption->GetStatusKind(), 4u);
    EXPECT_EQ(caption->m_active, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Classified(window.get()); }, 10000));
    EXPECT_EQ(caption->GetStatusText(), "File Categories");
    EXPECT_EQ(caption->GetStatusKind(), 0u);
    EXPECT_EQ(caption->m_active, 0);

    QTreeWidget* tree = window->GetClsView();
    // The set of empty files must still get its own row, although it adds nothing to the total
    // space.
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    // The files take 6000 + 2000 + 0 = 8000 bytes. JPG has 0.75 x 118 = 88.5, drawn as 88 pixels,
    // and TXT 0.25 x 118 = 29.5, drawn as 29. Rounding to nearest instead of truncating would make
    // both one pixel longer.
    const struct {
        const char* name;
        int bar; // share x 118, truncated
    } rows[] = {{"JPG Files", 88}, {"TXT Files", 29}, {"ZIP Files", 0}};
    for (int i = 0; i < 3; ++i) {
        QTreeWidgetItem* row = tree->topLevelItem(i);
        EXPECT_EQ(row->text(1).toStdString(), rows[i].name) << "largest space first";
        EXPECT_EQ(row->type(), QTreeWidgetItem::UserType);
        EXPECT_FALSE(row->icon(0).isNull()) << rows[i].name;
        // The bar is an image in the decoration role of column 4, so the test can read its pixels
        // without painting the tree.
        const QImage picture = row->data(4, Qt::DecorationRole).value<QImage>();
        // The size is asserted first because the pixel checks use fixed coordinates, up to x = 118
        // and y = 12, which must lie inside the picture.
        ASSERT_EQ(picture.size(), QSize(120, 14)) << rows[i].name;
        // Samples the left and right frame edges at half height. The right edge is at x = 118, so
        // the last column of the 120 pixel picture, x = 119, lies outside the frame.
        EXPECT_EQ(picture.pixelColor(0, 6), QColor("#4080A0")) << rows[i].name;
        EXPECT_EQ(picture.pixelColor(118, 6), QColor("#4080A0")) << rows[i].name;
        EXPECT_EQ(ShareBarLength(picture), rows[i].bar) << rows[i].name;
    }
}

TEST_F(CategoryPanelTest, OnlyTheFirstHundredRowsLookUpFileTypeIcons) {
    std::vector<std::pair<std::string, uint64_t>> sets;
    // Extensions x0 to x149 give 150 categories, and sizes falling from 10000 to 9851 fix their
    // order by space. Row i is therefore set i, and the boundary at one hundred falls at a known
    // place.
    for (int i = 0; i < 150; ++i)
        sets.push_back({"x" + std::to_string(i), uint64_t(10000 - i)});
    Build(sets);
    auto window = Window();
    ASSERT_EQ(window->UpdateDialog(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Classified(window.get()); }, 20000));
    QTreeWidget* tree = window->GetClsView();
    ASSERT_EQ(tree->topLevelItemCount(), 150);
    // Rows past the hundredth share the one mode icon; none before them has it.
    const qint64 modeIcon = tree->topLevelItem(100)->icon(0).cacheKey();
    // Copies of one QIcon share a cache key while icons made separately have different ones. Equal
    // keys thus show that these rows reuse one icon object, which a comparison of pixels could
    // not. Row index 100 is the hundred and first row and serves as the sample.
    for (int i = 101; i < 150; ++i)
        EXPECT_EQ(tree->topLevelItem(i)->icon(0).cacheKey(), modeIcon) << i;
    // This asks only that the first hundred rows differ from the mode icon. They may still share
    // icons with each other.
    for (int i = 0; i < 100; ++i)
        EXPECT_NE(tree->topLevelItem(i)->icon(0).cacheKey(), modeIcon) << i;
}

TEST_F(CategoryPanelTest, AFileTypeDoubleClickedKeepsTheSetsOfThatType) {
    // The category name looked up below comes from plug-in data, so without a plug-in folder the
    // test is skipped and not failed.
    if (!std::getenv("NORVALE_TEST_PLUGINS")) GTEST_SKIP() << "NORVALE_TEST_PLUGINS names no plug-in folder";
    // Two of the four sets are pictures, jpg and png. The two txt sets must disappear under the
    // filter and come back after it.
    Build({{"jpg", 3000}, {"txt", 2000}, {"png", 1000}, {"txt", 500}});
    auto window = Window();
    ASSERT_EQ(window->UpdateDialog(), 1);
    QComboBox* modes = window->GetClsModeCombo();
    // Finds the entry by its mode id, so this test doesn't depend on the position of the mode in
    // the selector.
    modes->setCurrentIndex(modes->findData(QVariant::fromValue(qulonglong(ZOA_CLS_MODE_PLUGIN))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Classified(window.get()); }, 10000));
    QTreeWidget* tree = window->GetClsView();
    QTreeWidgetItem* pictures = Row(tree, "Images, Pictures and Graphic Files");
    ASSERT_NE(pictures, nullptr);
    // Column 2 counts files and not sets: two picture sets of two files each make 4.
    EXPECT_EQ(pictures->text(2), "4");

    // Emitting the signal by hand doesn't select the row as a real double click would, so the
    // selection is made first.
    pictures->setSelected(true);
    emit tree->itemDoubleClicked(pictures, 1);
    ASSERT_TRUE(window->IsFilterActive());
    // The filter is active at once, but the set list is refilled in the background, so its rows
    // are counted only after the display has finished.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->IsDisplayActive(); }, 10000));
    EXPECT_EQ(window->GetDupView()->topLevelItemCount(), 2);
    EXPECT_EQ(ShownExtensions(window.get()), (std::set<std::string>{"jpg", "png"}));

    // Escape in the category tree takes the filter off again, and all four sets must return.
    QTest::keyClick(tree, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->IsDisplayActive(); }, 10000));
    EXPECT_EQ(window->GetDupView()->topLevelItemCount(), 4);
}

TEST_F(CategoryPanelTest, TheContextMenuListsItsEntriesInOrder) {
    Build({{"jpg", 3000}, {"txt", 1000}});
    auto window = Window();
    window->show();
    QTreeWidget* tree = window->GetClsView();
    // Builds a mouse context event near the tree's corner and hands it straight to the window's
    // handler. PopupMenuLines calls this function and gives back the lines of the menu it opened.
    auto open = [&] {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), tree->mapToGlobal(QPoint(5, 5)));
        window->ContextMenuEventCls(&event);
    };
    // In these lines two leading spaces mark an entry of a submenu, --- a separator, and
    // parentheses an entry that can't be chosen at the moment.
    const std::vector<std::string> exports = {"  To HTML Report ...",
                                              "  To PDF Report ...",
                                              "  To Excel Report ...",
                                              "  To Text Report ...",
                                              "  To CSV Report ...",
                                              "  To XML Report ...",
                                              "  ---",
                                              "  To SQL Database ...",
                                              "  Copy To Clipboard"};
    // Nothing classified yet: only the entries that need no categories.
    std::vector<std::string> expected = {"(Export Reports ...)", "---", "(Export Categories)"};
    // The submenu lines are the same in both states. Only the parent entry, Export Categories,
    // gains or loses its parentheses.
    expected.insert(expected.end(), exports.begin(), exports.end());
    for (const char* line : {"---", "(Apply Selected Filters ...)", "(Clear Selected Filters)"})
        expected.push_back(line);
    EXPECT_EQ(norv::test::PopupMenuLines(open), expected);

    ASSERT_EQ(window->UpdateDialog(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Classified(window.get()); }, 10000));
    // A selected row and an active filter are both set up before the menu is opened again, so that
    // Apply and Clear are both expected without parentheses.
    tree->topLevelItem(0)->setSelected(true);
    window->ClsSetFilters();
    ASSERT_TRUE(window->IsFilterActive());
    expected = {"Export Reports ...", "---", "Export Categories"};
    expected.insert(expected.end(), exports.begin(), exports.end());
    for (const char* line : {"---", "Apply Selected Filters ...", "Clear Selected Filters"})
        expected.push_back(line);
    EXPECT_EQ(norv::test::PopupMenuLines(open), expected);

    // The custom-rules mode adds its editor at the end.
    QComboBox* modes = window->GetClsModeCombo();
    modes->setCurrentIndex(modes->findData(QVariant::fromValue(qulonglong(ZOA_CLS_MODE_RULES))));
    // The menu is opened right after the mode change, without waiting for the new classification.
    // Only its last two lines are compared, so the state of the earlier entries doesn't matter.
    const std::vector<std::string> custom = norv::test::PopupMenuLines(open);
    // Guards the iterator arithmetic below: end() - 2 is valid only with at least two lines.
    ASSERT_GE(custom.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(custom.end() - 2, custom.end()),
              (std::vector<std::string>{"---", "Edit Custom Filters ..."}));
}

TEST_F(CategoryPanelTest, AcceptedCustomFiltersClassifyAgainAndCancelledOnesChangeNothing) {
    Build({{"jpg", 3000}, {"txt", 1000}});
    auto window = Window();
    ASSERT_EQ(window->UpdateDialog(), 1);
    QComboBox* modes = window->GetClsModeCombo();
    modes->setCurrentIndex(modes->findData(QVariant::fromValue(qulonglong(ZOA_CLS_MODE_RULES))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Classified(window.get()); }, 10000));
    // This is the same rule set that Window passes to the dialog, so its count shows directly what
    // the editor wrote back.
    ZOA_SearchRuleSet* custom = m_user.GetCustomRules();
    const uint32_t before = custom->Count();

    // Cancelled: the lists and the categories stay.
    norv::test::WhenModalOf<ZOA_SearchRulesSetDlg>([](ZOA_SearchRulesSetDlg* editor) {
        editor->AddList();
        editor->reject();
    });
    // The call stays inside the modal editor until the callback closes it, so the callback has to
    // be registered beforehand. The editor had a new list when it was rejected, and that list must
    // not reach the rule set.
    window->ClsEditFilters();
    EXPECT_EQ(custom->Count(), before);
    // The caption is read before any wait. If cancelling had started a new classification, it
    // would show the updating text here.
    EXPECT_EQ(window->GetClsStatus()->GetStatusText(), "File Categories");
    EXPECT_GT(window->GetClsView()->topLevelItemCount(), 0);

    // Accepted: the new list is written back and the panel classifies again.
    norv::test::WhenModalOf<ZOA_SearchRulesSetDlg>([](ZOA_SearchRulesSetDlg* editor) {
        editor->AddList();
        // The call goes through the QDialog base, where accept is public, so it compiles whatever
        // access the editor gives its own accept. The function is virtual, so an override in the
        // editor still runs.
        static_cast<QDialog*>(editor)->accept();
    });
    window->ClsEditFilters();
    EXPECT_EQ(custom->Count(), before + 1);
    // Checked before the event loop runs again, while the second classification still counts as
    // busy.
    EXPECT_EQ(window->GetClsStatus()->GetStatusText(), "Updating File Categories ...");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Classified(window.get()); }, 10000));
}

} // namespace
