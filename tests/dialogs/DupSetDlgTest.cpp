// The duplicate-set dialog on a set of real files: the selection rule, the original, the action
// and its directory on closing, and the signatures of the hash flow against sha256sum's.
#include "dialogs/sets/ZOA_DupSetDlg.h"
#include "dialogs/sets/ZOA_DupSetFileView.h"
#include "model/ZOA_DupReport.h"
#include "support/GuiTestApp.h"
#include "support/TestSupport.h"
#include "zoa/text/ZOA_Time.h"
#include "zumgui/hash/ZOA_HashDlg.h"
#include "zumgui/hash/ZOA_HashResultsDlg.h"
#include "zumgui/widgets/PathElideDelegate.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <sstream>

namespace {

using norv::test::MessageRecorder;
using norv::test::RunCommand;
using norv::test::ShellQuote;
using norv::test::TempDir;
using norv::test::WhenModalOf;
using norv::test::WriteFile;

class DupSetDlgTest : public ::testing::Test {
protected:
    // A set of n files of the same content, the i-th modified i hours after the first.
    void Build(int n, bool withOriginal) {
        ZOA_DupSet* set = nullptr;
        ASSERT_TRUE(m_report.AddSet(&set));
        m_set = set;
        const uint32_t dir = m_report.GetPathHash()->GetPathId(m_dir.path().c_str());
        for (int i = 0; i < n; ++i) {
            const std::string name = "copy" + std::to_string(i) + ".txt";
            WriteFile(m_dir / name, "the same bytes\n");
            ZOA_DupFile* file = nullptr;
            ASSERT_TRUE(set->AddFile(ZOA_NO_ID, &file));
            file->SetName(name.c_str());
            file->SetDirId(dir);
            file->SetFileSize(15);
            file->SetModificationDate(132000000000000000ull + uint64_t(i) * 36000000000ull);
        }
        set->SetFileSize(15);
        set->SetDiskSpace(15ull * uint64_t(n));
        if (withOriginal) set->SetOriginalFile(set->GetFileList()->GetHead()->GetData());
    }

    ZOA_DupFile* File(int i) {
        auto* item = m_set->GetFileList()->GetHead();
        while (i-- > 0)
            item = item->GetNext();
        return item->GetData();
    }

    // The row selected and current, as a click makes it.
    static void Pick(ZOA_DupSetDlg& dialog, int row) {
        QTreeWidget* view = dialog.GetFileView();
        view->clearSelection();
        view->setCurrentItem(view->topLevelItem(row));
        view->topLevelItem(row)->setSelected(true);
    }

    TempDir m_dir;
    ZOA_DupReport m_report{nullptr, nullptr, nullptr};
    ZOA_DupSet* m_set = nullptr;
    MessageRecorder m_messages{QMessageBox::Ok};
};

TEST_F(DupSetDlgTest, TheLastUnselectedFileCannotBeSelected) {
    Build(3, false);
    ZOA_DupSetDlg dialog(nullptr, nullptr, nullptr, nullptr, &m_report, m_set);
    dialog.FillDialog();
    // Without an original every row has a box; the third tick is refused.
    for (int row = 0; row < 3; ++row) {
        Pick(dialog, row);
        dialog.FileSelected(dialog.GetFileView()->topLevelItem(row), 0);
    }
    EXPECT_EQ(m_set->GetSelectedFileCount(), 2u);
    EXPECT_FALSE(File(2)->IsSelected());
    EXPECT_EQ(dialog.GetFileView()->topLevelItem(2)->checkState(0), Qt::Unchecked);
    ASSERT_EQ(m_messages.Messages().size(), 1);
    EXPECT_EQ(m_messages.Messages()[0],
              "Message: Unable to select the last duplicate file.\nAt least one file should be unselected.");
    // Through the menu entry the same refusal, and nothing changes.
    Pick(dialog, 2);
    dialog.SelectFile();
    EXPECT_EQ(m_set->GetSelectedFileCount(), 2u);
    EXPECT_EQ(m_messages.Messages().size(), 2);
}

// The view toggles a box by itself (the space key on the current row, a click on the box); the
// box must still show only the stored mark, on every row, and a reopened dialog the same.
TEST_F(DupSetDlgTest, ABoxShowsOnlyTheStoredMark) {
    Build(3, true);
    ZOA_DupSetDlg dialog(nullptr, nullptr, nullptr, nullptr, &m_report, m_set);
    dialog.FillDialog();
    dialog.show();
    QTreeWidget* view = dialog.GetFileView();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const auto boxesMatchMarks = [&] {
        for (int row = 1; row < 3; ++row)
            if ((view->topLevelItem(row)->checkState(0) == Qt::Checked) != (File(row)->IsSelected() != 0))
                return false;
        return true;
    };
    // Space on a current row that is not selected.
    view->clearSelection();
    view->setCurrentItem(view->topLevelItem(1), 0, QItemSelectionModel::NoUpdate);
    view->setFocus();
    QTest::keyClick(view->viewport(), Qt::Key_Space);
    EXPECT_FALSE(File(1)->IsSelected());
    EXPECT_TRUE(boxesMatchMarks());
    // A click on the box of a row that is not selected, and of one that is.
    for (int clicks = 0; clicks < 2; ++clicks) {
        const QRect cell = view->visualRect(view->model()->index(2, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(cell.left() + 8, cell.center().y()));
        EXPECT_TRUE(boxesMatchMarks()) << clicks;
    }
    ZOA_DupSetDlg again(nullptr, nullptr, nullptr, nullptr, &m_report, m_set);
    again.FillDialog();
    for (int row = 1; row < 3; ++row)
        EXPECT_EQ(again.GetFileView()->topLevelItem(row)->checkState(0) == Qt::Checked,
                  File(row)->IsSelected() != 0);
}

TEST_F(DupSetDlgTest, SetAsOriginalSwapsTheMarks) {
    Build(3, true);
    File(1)->SetSelected(1);
    ZOA_DupSetDlg dialog(nullptr, nullptr, nullptr, nullptr, &m_report, m_set);
    dialog.FillDialog();
    EXPECT_EQ(dialog.GetFileView()->topLevelItem(0)->data(0, Qt::CheckStateRole), QVariant()); // the lock
    Pick(dialog, 1);
    dialog.SetOriginalFile();
    EXPECT_EQ(m_set->GetOriginalFile(), File(1));
    EXPECT_FALSE(File(1)->IsSelected());
    EXPECT_TRUE(File(0)->IsSelected());
    // The original's row cannot be toggled.
    Pick(dialog, 1);
    dialog.FileSelected(dialog.GetFileView()->topLevelItem(1), 0);
    EXPECT_FALSE(File(1)->IsSelected());
}

TEST_F(DupSetDlgTest, MoveToAMissingDirectoryKeepsTheDialogOpen) {
    Build(2, true);
    ZOA_DupSetDlg dialog(nullptr, nullptr, nullptr, nullptr, &m_report, m_set);
    dialog.FillDialog();
    dialog.show();
    QComboBox* action = dialog.GetActionCombo();
    action->setCurrentIndex(action->findData(QVariant::fromValue(qulonglong(3))));
    EXPECT_TRUE(dialog.GetValueEdit()->isEnabled());
    EXPECT_EQ(m_set->GetActionType(), 3u);

    struct Case {
        std::string value;
        const char* message;
    };
    const Case cases[] = {
        {"", "Message: Enter a destination directory to move duplicates to."},
        {m_dir / "no-such-dir", "Message: The specified destination directory does not exist.\nEnter an "
                                "existing destination directory "
                                "to move duplicates to."},
    };
    for (const Case& c : cases) {
        dialog.GetValueEdit()->setText(QString::fromStdString(c.value));
        EXPECT_FALSE(dialog.close()) << c.value;
        EXPECT_TRUE(dialog.isVisible()) << c.value;
        EXPECT_EQ(m_messages.Messages().last(), c.message);
    }
    // Escape closes without asking; the action is dropped since the directory is missing.
    dialog.reject();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.UpdateDupSet(), 0);
    EXPECT_EQ(m_set->GetActionType(), 0xFFFFFFFFu);
    EXPECT_STREQ(m_set->GetActionValue(), "");
}

TEST_F(DupSetDlgTest, AnExistingMoveDirectoryIsKept) {
    Build(2, true);
    ZOA_DupSetDlg dialog(nullptr, nullptr, nullptr, nullptr, &m_report, m_set);
    dialog.FillDialog();
    dialog.show();
    dialog.GetActionCombo()->setCurrentIndex(
        dialog.GetActionCombo()->findData(QVariant::fromValue(qulonglong(5))));
    dialog.GetValueEdit()->setText(QString::fromStdString(m_dir.path() + "/./"));
    EXPECT_TRUE(dialog.close());
    EXPECT_EQ(dialog.UpdateDupSet(), 1);
    EXPECT_EQ(m_set->GetActionType(), 5u);
    EXPECT_EQ(m_set->GetActionValue(), m_dir.path());
}

TEST_F(DupSetDlgTest, SignaturesOfTheChosenFilesEqualSha256sum) {
    Build(3, true);
    WriteFile(m_dir / "copy2.txt", "other bytes\n"); // a third file with another content
    ZOA_DupSetDlg dialog(nullptr, nullptr, nullptr, nullptr, &m_report, m_set);
    dialog.FillDialog();
    QTreeWidget* view = dialog.GetFileView();
    view->setCurrentItem(view->topLevelItem(0));
    for (int row = 0; row < 3; ++row)
        view->topLevelItem(row)->setSelected(true);

    std::map<std::string, std::string> shown;
    WhenModalOf<ZOA_HashDlg>([&shown](ZOA_HashDlg* types) {
        WhenModalOf<ZOA_HashResultsDlg>([&shown](ZOA_HashResultsDlg* results) {
            QTreeWidget* rows = results->GetView();
            for (int i = 0; i < rows->topLevelItemCount(); ++i)
                shown[rows->topLevelItem(i)->text(0).toStdString()] =
                    rows->topLevelItem(i)->text(2).toStdString();
            results->reject();
        });
        types->accept(); // SHA-256 is the default
    });
    dialog.HashSignatures();

    const std::string out =
        RunCommand("cd " + ShellQuote(m_dir.path()) + " && sha256sum copy0.txt copy1.txt copy2.txt");
    std::istringstream lines(out);
    std::string sum, name;
    int compared = 0;
    while (lines >> sum >> name) {
        EXPECT_EQ(shown[m_dir / name], sum) << name;
        ++compared;
    }
    EXPECT_EQ(compared, 3);
    EXPECT_NE(shown[m_dir / "copy0.txt"], shown[m_dir / "copy2.txt"]);
}

TEST_F(DupSetDlgTest, HashingAndComparingWithoutARowAskForOne) {
    Build(2, true);
    ZOA_DupSetDlg dialog(nullptr, nullptr, nullptr, nullptr, &m_report, m_set);
    dialog.FillDialog();
    QTreeWidget* view = dialog.GetFileView();
    // A selected current row is needed at all; then the selected rows are the inputs.
    dialog.HashSignatures();
    dialog.CompareFiles();
    EXPECT_TRUE(m_messages.Messages().isEmpty());
    view->setCurrentItem(view->topLevelItem(0));
    view->topLevelItem(0)->setSelected(true);
    WhenModalOf<ZOA_HashDlg>([](ZOA_HashDlg* types) { types->reject(); });
    dialog.HashSignatures(); // cancelled: no hashing, no results window
    EXPECT_TRUE(m_messages.Messages().isEmpty());
    // One file is not enough to compare: the compare window says so and does not open.
    dialog.CompareFiles();
    ASSERT_EQ(m_messages.Messages().size(), 1);
    EXPECT_EQ(m_messages.Messages()[0], "Message: Select two or more files to compare.");
}

} // namespace

namespace {

// Long paths lose their middle and show whole in a tooltip; the dates fit their columns; a file
// system without birth times leaves the creation date blank, whether it gave 0 or the epoch.
TEST_F(DupSetDlgTest, PathsKeepTheirNamesDatesFitAndMissingCreationTimesAreBlank) {
    ASSERT_NO_FATAL_FAILURE(Build(3, true));
    std::string deep = m_dir.path();
    for (int level = 0; level < 20; ++level)
        deep += "/a-rather-long-directory-name-" + std::to_string(level);
    File(1)->SetDirId(m_report.GetPathHash()->GetPathId(deep.c_str()));
    File(0)->SetCreationDate(0);
    File(1)->SetCreationDate(ZOA_UnixTimeToAbsTime(0));
    File(2)->SetCreationDate(132000000000000000ull);
    ZOA_DupSetDlg dialog(nullptr, nullptr, nullptr, nullptr, &m_report, m_set);
    dialog.FillDialog();
    dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(dialog.GetStatus()->GetStatusKind(), 4u);

    QTreeWidget* view = dialog.GetFileView();
    QTreeWidgetItem* row = view->topLevelItem(1);
    EXPECT_EQ(row->toolTip(1), row->text(1));
    ASSERT_NE(dynamic_cast<norv::PathElideDelegate*>(view->itemDelegateForColumn(1)), nullptr);
    const QString shown = norv::ElidePath(row->text(1), view->fontMetrics(),
                                          norv::PathElideDelegate::TextWidth(view, view->columnWidth(1)));
    EXPECT_TRUE(shown.endsWith("copy1.txt")) << shown.toStdString();
    EXPECT_EQ(view->topLevelItem(0)->text(3), "");
    EXPECT_EQ(view->topLevelItem(1)->text(3), "");
    EXPECT_FALSE(view->topLevelItem(2)->text(3).isEmpty());
    for (int column : {3, 4}) {
        const int needed = view->fontMetrics().horizontalAdvance(view->topLevelItem(2)->text(column)) + 6;
        EXPECT_GE(view->columnWidth(column), needed) << column;
    }
    int columns = 0;
    for (int i = 0; i < view->columnCount(); ++i)
        columns += view->columnWidth(i);
    EXPECT_LE(columns, view->viewport()->width() + 1);
}

} // namespace
