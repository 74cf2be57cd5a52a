// The main window's category panel after a real search: its selector and narrower share bars,
// Escape that clears only the selection while the filter stays, the clear button, and the
// tree's context menu in the main window's order.
#include "desktop/ZOA_DupGui.h"
#include "desktop/ZOA_DupMainView.h"
#include "model/ZOA_DupReport.h"
#include "support/GuiTestApp.h"
#include "support/MainWindowSetup.h"
#include "support/PopupMenuText.h"
#include "support/TestSupport.h"
#include "zoa/files/ZOA_FileOwner.h"
#include "zumgui/widgets/ZOA_StatusLabelEx.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QImage>
#include <QMessageBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <sys/time.h>
#include <unistd.h>

namespace {

using norv::test::MessageRecorder;
using norv::test::ScopedHome;
using norv::test::TempDir;

// The time is set after the write, which would otherwise replace it, and covers access and
// modification time. The last parameter keeps the copies apart: 1 gives 1704067201 and 2 gives
// 1704067202 seconds since the epoch.
void PutDated(const std::string& path, size_t size, char letter, int second) {
    norv::test::WriteFile(path, std::string(size, letter));
    const struct timeval times[2] = {{1704067200 + second, 0}, {1704067200 + second, 0}};
    ASSERT_EQ(::utimes(path.c_str(), times), 0);
}

// Counts along row 12 the fully opaque pixels that are not in the frame colour #4080A0, leaving
// out x = 0. It counts pixels rather than following a run, so the result is a length only for an
// unbroken bar.
int ShareBarLength(const QImage& picture) {
    int length = 0;
    for (int x = 1; x < picture.width(); ++x)
        if (picture.pixelColor(x, 12) != QColor("#4080A0") && picture.pixelColor(x, 12).alpha() == 255)
            ++length;
    return length;
}

class MainCategoryPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(norv::test::OpenMainWindow(&m_gui));
        // Pictures: one set of 2 x 6000 bytes; text: one set of 2 x 2000 bytes.
        PutDated(m_tree / "one/a.jpg", 6000, 'a', 1);
        PutDated(m_tree / "two/a.jpg", 6000, 'a', 2);
        PutDated(m_tree / "one/b.txt", 2000, 'b', 1);
        PutDated(m_tree / "two/b.txt", 2000, 'b', 2);
        ASSERT_NO_FATAL_FAILURE(norv::test::StartDefaultSearch(m_gui.get(), m_tree.path()));
        // Starting the search returns before it is done, so the wait covers the run, its display
        // and the classifier, until the two categories for jpg and txt are in the tree.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return Settled() && m_gui->GetClsTree()->topLevelItemCount() == 2; }, 60000));
    }
    void TearDown() override { norv::test::CloseMainWindow(&m_gui); }

    // The run, the display of its sets and the classifier end separately, so each is asked. The
    // first condition stays true once one search has finished; a test that starts a second must
    // also wait for the count to reach 2.
    bool Settled() {
        return m_gui->GetSearchesFinished() > 0 && !m_gui->IsDisplayRunning() &&
               m_gui->GetClassifier()->GetProcessStatus() == ZOA_STATUS_IDLE;
    }
    bool Shown(int rows) { return norv::test::ShowsSetRows(m_gui.get(), rows); }
    QTreeWidgetItem* Row(const char* name) {
        // The category name is in column 1. A missing category gives null, so check the result
        // where it may not be there.
        const auto found = m_gui->GetClsTree()->findItems(name, Qt::MatchExactly, 1);
        return found.isEmpty() ? nullptr : found[0];
    }

    // Destroyed from the last to the first: the window goes before the recorder, the tree and the
    // home.
    ScopedHome m_home;
    TempDir m_tree;
    MessageRecorder m_messages{QMessageBox::Yes};
    std::unique_ptr<ZOA_DupGui> m_gui;
};

TEST_F(MainCategoryPanelTest, TheSelectorHasTheNineteenModesAndTheBarsAreNarrower) {
    QComboBox* modes = m_gui->GetClsModeCombo();
    ASSERT_EQ(modes->count(), 19);
    EXPECT_EQ(modes->itemText(0), "Categorize By Extension");
    EXPECT_EQ(modes->itemData(0).toUInt(), ZOA_CLS_MODE_EXTENSION);
    EXPECT_EQ(modes->itemText(18), "Categorize By File Type");
    EXPECT_EQ(modes->itemData(18).toUInt(), ZOA_CLS_MODE_PLUGIN);
    for (int i = 0; i < modes->count(); ++i)
        EXPECT_FALSE(modes->itemIcon(i).isNull()) << i;

    // The jpg files have 12000 of 16000 bytes: 0.75 x 99 = 74.25, cut to 74. The txt files have
    // 4000: 0.25 x 99 = 24.75, cut to 24, where rounding would give 25. Counting one copy per set
    // gives the same shares.
    const struct {
        const char* name;
        int bar; // share x 99, truncated
    } rows[] = {{"JPG Files", 74}, {"TXT Files", 24}};
    for (int i = 0; i < 2; ++i) {
        QTreeWidgetItem* row = m_gui->GetClsTree()->topLevelItem(i);
        EXPECT_EQ(row->text(1).toStdString(), rows[i].name);
        EXPECT_FALSE(row->icon(0).isNull());
        const QImage picture = row->data(4, Qt::DecorationRole).value<QImage>();
        // Asserted because the pixel checks below need it: x = 99 and row 12 lie inside 101 x 14.
        ASSERT_EQ(picture.size(), QSize(101, 14));
        EXPECT_EQ(picture.pixelColor(99, 6), QColor("#4080A0"));
        EXPECT_EQ(ShareBarLength(picture), rows[i].bar) << rows[i].name;
    }
}

TEST_F(MainCategoryPanelTest, EscapeClearsOnlyTheSelectionAndTheButtonClearsTheFilter) {
    QTreeWidget* tree = m_gui->GetClsTree();
    QToolButton* clear = m_gui->GetClearFilterButton();
    EXPECT_FALSE(clear->isEnabled());
    QTreeWidgetItem* txt = Row("TXT Files");
    ASSERT_NE(txt, nullptr);
    // Emitting the signal runs no mouse handling, so the row is selected by hand, giving Escape
    // something to clear.
    txt->setSelected(true);
    emit tree->itemDoubleClicked(txt, 1);
    ASSERT_TRUE(m_gui->IsFilterActive());
    ASSERT_TRUE(Shown(1));
    EXPECT_TRUE(clear->isEnabled());
    EXPECT_EQ(m_gui->GetClsStatus()->GetStatusText(), "File Filter is Active");
    EXPECT_EQ(m_gui->GetClsStatus()->GetStatusKind(), 3u);

    QTest::keyClick(tree, Qt::Key_Escape);
    EXPECT_TRUE(tree->selectedItems().isEmpty());
    EXPECT_TRUE(m_gui->IsFilterActive());
    EXPECT_TRUE(clear->isEnabled());
    ASSERT_TRUE(Shown(1));

    // Arrow keys move through the tree.
    tree->setCurrentItem(tree->topLevelItem(0));
    QTest::keyClick(tree, Qt::Key_Down);
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(1));

    // The button is the counterpart to Escape: it drops the filter, and both sets show again.
    clear->click();
    EXPECT_FALSE(m_gui->IsFilterActive());
    EXPECT_FALSE(clear->isEnabled());
    EXPECT_EQ(m_gui->GetClsStatus()->GetStatusText(), "File Categories");
    ASSERT_TRUE(Shown(2));
}

TEST_F(MainCategoryPanelTest, TheContextMenuPutsTheFiltersFirst) {
    QTreeWidget* tree = m_gui->GetClsTree();
    auto open = [&] {
        // The event goes straight to the window's handler, so no real pointer or focus is needed.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), tree->mapToGlobal(QPoint(5, 5)));
        m_gui->ContextMenuEventCls(&event);
    };
    const std::vector<std::string> tail = {"---",
                                           "Export Categories",
                                           "  To HTML Report ...",
                                           "  To PDF Report ...",
                                           "  To Excel Report ...",
                                           "  To Text Report ...",
                                           "  To CSV Report ...",
                                           "  To XML Report ...",
                                           "  ---",
                                           "  To SQL Database ...",
                                           "  Copy To Clipboard",
                                           "Export Reports ..."};
    // No filter is active yet, and the entry for clearing is expected in parentheses.
    std::vector<std::string> expected = {"Apply Selected Filters ...", "(Clear Selected Filters)"};
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(norv::test::PopupMenuLines(open), expected);

    QComboBox* modes = m_gui->GetClsModeCombo();
    modes->setCurrentIndex(modes->findData(QVariant::fromValue(qulonglong(ZOA_CLS_MODE_RULES))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Settled(); }, 10000));
    const std::vector<std::string> custom = norv::test::PopupMenuLines(open);
    // Keeps begin() + 5 inside the list. In the rules mode the two filter entries stay first, and
    // the edit entry between its separators takes places 2 to 4.
    ASSERT_GE(custom.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(custom.begin() + 2, custom.begin() + 5),
              (std::vector<std::string>{"---", "Edit Custom Filters ...", "---"}));
}

TEST_F(MainCategoryPanelTest, SortingByUserLoadsTheOwnerNamesFirst) {
    ZOA_DupReport* report = m_gui->GetReport();
    // Turned off first, so the 1 below has to come from choosing the mode. It is read with no wait
    // in between, so the switch has to happen within setCurrentIndex.
    report->SetShowUsers(0);
    QComboBox* modes = m_gui->GetClsModeCombo();
    modes->setCurrentIndex(modes->findData(QVariant::fromValue(qulonglong(ZOA_CLS_MODE_USER))));
    EXPECT_EQ(report->GetShowUsers(), 1);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Settled() && m_gui->GetClsTree()->topLevelItemCount() > 0; }, 10000));
    // Every file of the tree belongs to the user running the test.
    ASSERT_EQ(m_gui->GetClsTree()->topLevelItemCount(), 1);
    // Two jpg and two txt files under one owner.
    EXPECT_EQ(m_gui->GetClsTree()->topLevelItem(0)->text(2), "4");
}

// A search that records no owners, with the panel sorting by user name: the categories name the
// owners when the search ends, without choosing the mode again.
TEST_F(MainCategoryPanelTest, ASearchSortedByUserNamesTheOwnersWithoutASecondChoice) {
    QComboBox* modes = m_gui->GetClsModeCombo();
    modes->setCurrentIndex(modes->findData(QVariant::fromValue(qulonglong(ZOA_CLS_MODE_USER))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Settled(); }, 10000));
    ZOA_DupCommand* profile = nullptr;
    ASSERT_TRUE(m_gui->GetUserConfig()->GetCommand("Default Profile", &profile));
    profile->SetShowUsers(0);
    ASSERT_TRUE(m_gui->StartSearch(profile));
    // SetUp has already finished one search, so Settled() alone could be true from that one; the
    // count of 2 marks the new one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_gui->GetSearchesFinished() == 2 && Settled(); }, 60000));
    // The report's switch must still be off, so the owner names below have to appear without it.
    EXPECT_EQ(m_gui->GetReport()->GetShowUsers(), 0);
    QTreeWidget* tree = m_gui->GetClsTree();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(1).toStdString(), norv::UserNameOfUid(::getuid()));
    EXPECT_EQ(tree->topLevelItem(0)->text(2), "4");
}

TEST_F(MainCategoryPanelTest, FiltersWaitForARunningSearch) {
    Row("TXT Files")->setSelected(true);
    ZOA_DupCommand* profile = nullptr;
    ASSERT_TRUE(m_gui->GetUserConfig()->GetCommand("Default Profile", &profile));
    ASSERT_TRUE(m_gui->StartSearch(profile));
    // The search counts as running until the timer has finished it.
    m_gui->ClsSetFilters();
    // last() needs a list that is not empty.
    ASSERT_FALSE(m_messages.Messages().isEmpty());
    EXPECT_EQ(
        m_messages.Messages().last(),
        "Message: Duplicate files search is in progress.\nWait for the operation to complete and try again.");
    EXPECT_FALSE(m_gui->IsFilterActive());
    // The search is waited out so that TearDown does not close the window in the middle of it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return m_gui->GetSearchesFinished() == 2 && !m_gui->IsDisplayRunning(); }, 60000));
}

} // namespace
