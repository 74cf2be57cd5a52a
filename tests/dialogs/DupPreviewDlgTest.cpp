// The removal-actions preview: ticks by mouse and by keyboard, bulk selection, texts and the
// final question.
#include "dialogs/sets/ZOA_DupActionView.h"
#include "dialogs/sets/ZOA_DupPreviewDlg.h"
#include "model/ZOA_DupActionRecord.h"
#include "support/GuiTestApp.h"
#include "support/PopupMenuText.h"
#include "zum/tables/ZUM_PathHash.h"
#include "zumgui/widgets/ZOA_StatusLabel.h"

#include <QHeaderView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <vector>

namespace {

using norv::test::MessageRecorder;

// Feeds the preview dialog a hand-linked list of removal records and checks that row ticks, record
// flags, totals, status text and the Execute button stay in agreement. Each test calls Build
// first, hands the dialog pointers to the fixture's path table and list, then calls UpdateDialog
// to fill the rows. Ticks are read back from the records themselves, so the dialog has to write
// through to the caller's list. The dialog is a local of the test body and so dies before the
// fixture data it points to.
class DupPreviewDlgTest : public ::testing::Test {
protected:
    // Records of the given types, all unticked, each 1000 bytes larger than the one before.
    void Build(std::initializer_list<uint32_t> types) {
        m_org = m_paths.GetPathId("/srv/photos");
        m_dup = m_paths.GetPathId("/srv/copies");
        // Value-initialised records start with selected at 0, and a second Build would leave
        // nothing of the first.
        m_records.assign(types.size(), tagZOA_DUP_ACTION{});
        size_t i = 0;
        for (uint32_t type : types) {
            tagZOA_DUP_ACTION& r = m_records[i];
            r.actionType = type;
            r.orgDirId = m_org;
            r.dupDirId = m_dup;
            r.orgName = "a.jpg";
            // The modulo keeps the index inside the four names: with seven records, i = 4 gets "a
            // (1).jpg" again.
            r.dupName = m_names[i % 4];
            // Types 3 and 5 are the ones whose text names a target directory; the others carry a
            // null value, which the dialog has to accept.
            r.actionValue = type == 3 || type == 5 ? "/srv/moved" : nullptr;
            r.fileSize = 1000 * (i + 1);
            ++i;
        }
        // Linking waits until the vector has its final size, because growth would move the records
        // and leave the next pointers dangling. The last record gets null, which ends the list.
        for (size_t k = 0; k < m_records.size(); ++k)
            m_records[k].next = k + 1 < m_records.size() ? &m_records[k + 1] : nullptr;
        // front() and back() are undefined on an empty vector, so an empty Build gives null ends
        // and a count of 0.
        m_list.head = m_records.empty() ? nullptr : &m_records.front();
        m_list.tail = m_records.empty() ? nullptr : &m_records.back();
        m_list.count = uint32_t(m_records.size());
    }

    // A click on the row's tick box, as a user makes it.
    static void ClickTick(ZOA_DupActionView* view, int row) {
        QRect rect = view->visualItemRect(view->topLevelItem(row));
        // The box is hit 11 pixels into column 0. sectionPosition leaves out the scroll offset, so
        // the point is right while the view is not scrolled sideways.
        const int x = view->header()->sectionPosition(0) + 11;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(x, rect.center().y()));
    }

    ZUM_PathHash m_paths;
    uint32_t m_org = 0, m_dup = 0;
    const char* m_names[4] = {"a (1).jpg", "a (2).jpg", "a (3).jpg", "a (4).jpg"};
    std::vector<tagZOA_DUP_ACTION> m_records;
    tagZOA_DUP_ACTION_LIST m_list{};
};

TEST_F(DupPreviewDlgTest, RowsShowPathsOperationsAndInvalidTypes) {
    // Types 1 to 6 each have a text of their own; 7 is outside that range and must still produce a
    // row.
    Build({1, 2, 3, 4, 5, 6, 7});
    ZOA_DupPreviewDlg dialog(nullptr, nullptr, nullptr, nullptr, &m_paths, &m_list);
    dialog.UpdateDialog();
    ZOA_DupActionView* view = dialog.GetView();
    ASSERT_EQ(view->topLevelItemCount(), 7);
    EXPECT_EQ(view->topLevelItem(0)->text(1), "/srv/copies/a (1).jpg");
    // Link types build their target from orgDirId and orgName, while the move types print
    // actionValue, so a mix-up of the two sources shows here.
    const char* operations[] = {"Shortcut To: /srv/photos/a.jpg",
                                "Delete Duplicate",
                                "Move To: /srv/moved",
                                "Compress Duplicate",
                                "Compress and Move To: /srv/moved",
                                "Hard Link To: /srv/photos/a.jpg",
                                "Invalid action type - 7"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(view->topLevelItem(i)->text(3), operations[i]);
    EXPECT_EQ(dialog.GetStatus()->GetStatusText(), "No Duplicates Selected For Removal");
    EXPECT_FALSE(dialog.GetExecuteButton()->isEnabled());
}

TEST_F(DupPreviewDlgTest, TicksByMouseAndKeyboardKeepTheCounts) {
    Build({2, 2, 3});
    ZOA_DupPreviewDlg dialog(nullptr, nullptr, nullptr, nullptr, &m_paths, &m_list);
    dialog.UpdateDialog();
    dialog.show();
    // Mouse positions come from the laid-out rows, so the window has to be on screen before the
    // first click.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ZOA_DupActionView* view = dialog.GetView();

    ClickTick(view, 0);
    EXPECT_EQ(m_records[0].selected, 1u);
    EXPECT_EQ(dialog.GetSelectedFiles(), 1u);
    EXPECT_EQ(dialog.GetSelectedSpace(), 1000u);
    EXPECT_TRUE(dialog.GetExecuteButton()->isEnabled());
    // One file takes the singular, and a size under 1024 is printed as plain bytes.
    EXPECT_EQ(dialog.GetStatus()->GetStatusText(), "1 Duplicate, 1000 Bytes - Selected For Removal");
    EXPECT_EQ(dialog.GetStatus()->GetStatusKind(), 4u);

    // Space on the current row ticks it without a click.
    view->setFocus();
    view->setCurrentItem(view->topLevelItem(2));
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_EQ(m_records[2].selected, 1u);
    EXPECT_EQ(dialog.GetSelectedFiles(), 2u);
    // Row 0 gives 1000 and row 2 gives 3000; the skipped row 1 would have added 2000.
    EXPECT_EQ(dialog.GetSelectedSpace(), 4000u);
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_EQ(m_records[2].selected, 0u);
    EXPECT_EQ(dialog.GetSelectedFiles(), 1u);

    // A click on the path column changes nothing.
    const QRect rect = view->visualItemRect(view->topLevelItem(1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      QPoint(view->header()->sectionPosition(1) + 40, rect.center().y()));
    EXPECT_EQ(dialog.GetSelectedFiles(), 1u);

    // The second click on row 0 has to subtract exactly what the first one added, bringing both
    // unsigned totals back to 0 and disabling Execute again.
    ClickTick(view, 0);
    EXPECT_EQ(dialog.GetSelectedFiles(), 0u);
    EXPECT_EQ(dialog.GetSelectedSpace(), 0u);
    EXPECT_FALSE(dialog.GetExecuteButton()->isEnabled());
}

TEST_F(DupPreviewDlgTest, RightClickOnTheActionListOpensTheDialogsMenu) {
    Build({1, 3});
    ZOA_DupPreviewDlg dialog(nullptr, nullptr, nullptr, nullptr, &m_paths, &m_list);
    dialog.UpdateDialog();
    dialog.GetView()->setCurrentItem(dialog.GetView()->topLevelItem(0));
    dialog.GetView()->topLevelItem(0)->setSelected(true); // the menu is for a highlighted row
    const auto lines = norv::test::PopupMenuLines([&] { norv::test::RightClick(dialog.GetView()); });
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Open With ...");
}

TEST_F(DupPreviewDlgTest, BulkSelections) {
    Build({1, 3, 2, 2});
    // Ticked before the dialog exists, so UpdateDialog must count marks already in the records and
    // not start from zero.
    m_records[0].selected = 1;
    ZOA_DupPreviewDlg dialog(nullptr, nullptr, nullptr, nullptr, &m_paths, &m_list);
    dialog.UpdateDialog();
    EXPECT_EQ(dialog.GetSelectedFiles(), 1u);
    dialog.SelectAllDeleteActions();
    // Rows 2 and 3 are the deletes (type 2); they join the ticked row 0, which gives 3 files and
    // 1000 + 3000 + 4000 bytes.
    EXPECT_EQ(dialog.GetSelectedFiles(), 3u);
    EXPECT_EQ(dialog.GetSelectedSpace(), 1000u + 3000u + 4000u);
    // Row 0 has type 1, so its tick survives and the count falls to 1, not 0.
    dialog.UnselectAllDeleteActions();
    EXPECT_EQ(dialog.GetSelectedFiles(), 1u);
    dialog.SelectAllActions();
    EXPECT_EQ(dialog.GetSelectedFiles(), 4u);
    // All four sizes make 10000 bytes, and 10000 / 1024 = 9.765..., shown as 9.77 KB.
    EXPECT_EQ(dialog.GetStatus()->GetStatusText(), "4 Duplicates, 9.77 KB - Selected For Removal");
    dialog.UnselectAllActions();
    EXPECT_EQ(dialog.GetSelectedFiles(), 0u);
    for (const tagZOA_DUP_ACTION& r : m_records)
        EXPECT_EQ(r.selected, 0u);
    // SelectActions and UnselectActions work on highlighted rows, which are separate from the
    // ticks: highlighting row 1 alone changes no record.
    dialog.GetView()->topLevelItem(1)->setSelected(true);
    dialog.SelectActions();
    EXPECT_EQ(m_records[1].selected, 1u);
    EXPECT_EQ(dialog.GetSelectedFiles(), 1u);
    dialog.UnselectActions();
    EXPECT_EQ(dialog.GetSelectedFiles(), 0u);
}

TEST_F(DupPreviewDlgTest, NoDeleteActionsMeansSelectAllDeleteChangesNothing) {
    Build({1, 3});
    ZOA_DupPreviewDlg dialog(nullptr, nullptr, nullptr, nullptr, &m_paths, &m_list);
    dialog.UpdateDialog();
    // With no record of type 2 there is nothing to tick, and the move record must not be taken for
    // a delete.
    dialog.SelectAllDeleteActions();
    EXPECT_EQ(dialog.GetSelectedFiles(), 0u);
    EXPECT_EQ(dialog.GetSelectedSpace(), 0u);
}

TEST_F(DupPreviewDlgTest, ExecuteAsksFirstAndOnlyYesAccepts) {
    Build({2});
    m_records[0].selected = 1;
    // The recorder supplies the answer to the question, so the test runs without anyone pressing a
    // button.
    MessageRecorder messages(0x00010000 /* No */);
    ZOA_DupPreviewDlg dialog(nullptr, nullptr, nullptr, nullptr, &m_paths, &m_list);
    dialog.UpdateDialog();
    dialog.ExecuteActions();
    // A fresh QDialog also has result 0, so this shows that No did not accept the dialog, not that
    // it was rejected.
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(messages.Messages(), QStringList{"Warning: There will be no way to restore deleted or moved "
                                               "files.\nAre you sure you want to continue?"});
    // The same dialog is used again: answering No must leave it able to ask once more and then
    // accept.
    messages.SetAnswer(0x00004000 /* Yes */);
    dialog.ExecuteActions();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

} // namespace
