// Choosing several inputs at once from a real directory tree, and the classification progress
// window over a classifier that the test drives.
#include "support/GuiTestApp.h"
#include "support/TestSupport.h"
#include "zum/classify/ZOA_ViewClassifier.h"
#include "zumgui/progress/ZOA_FilterProgressDlg.h"
#include "zumgui/widgets/ZOA_FileNavigatorDlg.h"

#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

using norv::test::TempDir;
using norv::test::WhenModalOf;
using norv::test::WriteFile;

// The index of path once the model has read its directory.
QModelIndex Loaded(QFileSystemModel* model, const std::string& path) {
    // The model fills in entries while the event loop runs, and qWaitFor runs that loop between
    // tries. On timeout its result is dropped and the invalid index goes back, so callers have to
    // check isValid() themselves.
    QModelIndex index;
    (void)QTest::qWaitFor([&] {
        index = model->index(QString::fromStdString(path));
        return index.isValid();
    });
    return index;
}

// Flattens the dialog's list into (data, name) pairs, so one EXPECT_EQ compares contents and order
// together. The return code of GetSelectedInputs goes out through result, which is written on each
// call and must not be null.
std::vector<std::pair<uint32_t, std::string>> Inputs(const ZOA_FileNavigatorDlg& dialog, int* result) {
    ZOA_List<uint32_t> list;
    *result = dialog.GetSelectedInputs(&list);
    std::vector<std::pair<uint32_t, std::string>> inputs;
    for (ZOA_ListItem<uint32_t>& item : list)
        inputs.emplace_back(item.GetData(), item.GetName());
    return inputs;
}

TEST(FileNavigatorDlgTest, ChosenEntriesBecomeInputsInPathOrderWithoutNestedOnes) {
    TempDir tree;
    // "photos b" begins with the text "photos" but does not lie inside it. Dropping nested entries
    // by comparing bare string prefixes would lose it, so the two names are kept side by side
    // here.
    WriteFile(tree / "photos/a.jpg", "a");
    WriteFile(tree / "photos b/c.txt", "c");
    WriteFile(tree / "notes.txt", "n");
    ZOA_FileNavigatorDlg dialog(nullptr, nullptr, nullptr, nullptr, "Select Directories or Files To Process",
                                "Select ", ":/images/select_16px.png");
    EXPECT_EQ(dialog.GetAcceptButton()->text(), "Select ");
    ASSERT_EQ(dialog.FillDialog(tree.path().c_str()), 1);
    // The tree is filled but nothing is chosen yet, so there is nothing to accept.
    EXPECT_FALSE(dialog.GetAcceptButton()->isEnabled());

    QFileSystemModel* model = dialog.GetModel();
    QItemSelectionModel* selection = dialog.GetTreeView()->selectionModel();
    // Select without Clear adds to the selection, so earlier choices stay, and Rows covers every
    // column of the entry. The ASSERT leaves only this lambda: after a failure the test goes on
    // with that entry unchosen.
    const auto choose = [&](const std::string& path) {
        const QModelIndex index = Loaded(model, path);
        ASSERT_TRUE(index.isValid()) << path;
        selection->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    // The order of choosing differs on purpose from the path order expected below, so a list kept
    // in click order would fail.
    choose(tree / "notes.txt");
    choose(tree / "photos b");
    choose(tree / "photos");
    choose(tree / "photos/a.jpg"); // inside a chosen directory
    EXPECT_TRUE(dialog.GetAcceptButton()->isEnabled());

    int result = 0;
    const auto inputs = Inputs(dialog, &result);
    EXPECT_EQ(result, 1);
    // Four entries were chosen and three come back: photos/a.jpg is already covered by photos. The
    // data is 1 for the file and 0 for the two directories, and the names are sorted as paths:
    // notes.txt, photos, photos b.
    const std::vector<std::pair<uint32_t, std::string>> expected = {
        {1u, tree / "notes.txt"}, {0u, tree / "photos"}, {0u, tree / "photos b"}};
    EXPECT_EQ(inputs, expected);
}

TEST(FileNavigatorDlgTest, EnterOnATypedPathChoosesItAndThenAccepts) {
    TempDir tree;
    WriteFile(tree / "photos/a.jpg", "a");
    ZOA_FileNavigatorDlg dialog(nullptr, nullptr, nullptr, nullptr,
                                "Select Disks or Directories to Search In", "Search ",
                                ":/images/norvwin_16px.png");
    ASSERT_EQ(dialog.FillDialog(tree.path().c_str()), 1);
    // The window has to be shown, since the checks below tell a choice from an acceptance by
    // whether it is still visible.
    dialog.show();
    auto* edit = dialog.findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);

    // Enter on a path that does not exist neither chooses nor accepts: the button stays disabled
    // and the window stays open.
    edit->setText(QString::fromStdString(tree / "missing"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_FALSE(dialog.GetAcceptButton()->isEnabled());
    EXPECT_TRUE(dialog.isVisible());

    // With an existing directory, the first Enter turns the typed text into a choice, which
    // enables the button and is already reported by GetSelectedInputs as (0, photos).
    edit->setText(QString::fromStdString(tree / "photos"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(dialog.GetAcceptButton()->isEnabled());
    EXPECT_TRUE(dialog.isVisible()) << "the first Enter only chooses";
    int result = 0;
    const std::vector<std::pair<uint32_t, std::string>> photos = {{0u, tree / "photos"}};
    EXPECT_EQ(Inputs(dialog, &result), photos);

    // The text has not changed since it was chosen, so this second Enter accepts the dialog.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(FileNavigatorDlgTest, NothingChosenGivesNothing) {
    ZOA_FileNavigatorDlg dialog(nullptr, nullptr, nullptr, nullptr,
                                "Select Disks or Directories to Search In", "Search ",
                                ":/images/norvwin_16px.png");
    dialog.FillDialog("/");
    // Starts at 1 so that the 0 checked below must have been written by the call.
    int result = 1;
    EXPECT_TRUE(Inputs(dialog, &result).empty());
    EXPECT_EQ(result, 0);
    // A null list is allowed when nothing is chosen and gives the same 0.
    EXPECT_EQ(dialog.GetSelectedInputs(nullptr), 0);
}

// Stands in for a running classification: the dialog reads status and progress through the two
// getters, and the test moves them by writing the public fields. Destroy does nothing because the
// tests keep the object on their own stack, so there is no heap memory to release.
class DrivenClassifier : public ZOA_ViewClassifier {
public:
    uint32_t GetProcessStatus() const override { return m_status; }
    uint32_t GetProgress() const override { return m_progress; }
    void Destroy() override {}
    std::atomic<uint32_t> m_status{ZOA_STATUS_RUNNING};
    std::atomic<uint32_t> m_progress{0};
};

TEST(FilterProgressDlgTest, FollowsTheClassifierAndClosesWhenItEnds) {
    DrivenClassifier classifier;
    ZOA_FilterProgressDlg dialog(nullptr, &classifier);
    bool seen = false;
    // Registered before exec(), which blocks until the dialog closes. The status may change only
    // after 65 has been seen, because the end of the work closes the window. If 65 never shows,
    // the wait times out, the status still ends exec(), and the failure appears in the check of
    // seen.
    WhenModalOf<ZOA_FilterProgressDlg>([&](ZOA_FilterProgressDlg*) {
        classifier.m_progress = 65;
        seen = QTest::qWaitFor([&] { return dialog.GetProgressBar()->value() == 65; });
        classifier.m_status = ZOA_STATUS_COMPLETED;
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(seen);
}

TEST(FilterProgressDlgTest, CancelLeavesTheClassifierRunning) {
    DrivenClassifier classifier;
    ZOA_FilterProgressDlg dialog(nullptr, &classifier);
    // Escape takes the user's way out while the classifier still reports running, so exec() has to
    // return Rejected, not the Accepted of a finished classification.
    WhenModalOf<ZOA_FilterProgressDlg>(
        [](ZOA_FilterProgressDlg* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(classifier.GetProcessStatus(), ZOA_STATUS_RUNNING);
}

} // namespace
