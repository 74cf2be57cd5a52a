// The main window in-process (offscreen): a real search of a temporary tree, the stop question,
// and select newest, delete, preview and execute against the files on disk.
#include "desktop/ZOA_DupGui.h"
#include "desktop/ZOA_DupMainView.h"
#include "dialogs/panes/ZOA_MultiViewStatus.h"
#include "dialogs/sets/ZOA_DupPreviewDlg.h"
#include "dialogs/shared/DupSetRows.h"
#include "dialogs/sidebar/ZOA_DupSideBar.h"
#include "support/GuiTestApp.h"
#include "support/MainWindowSetup.h"
#include "support/TestSupport.h"
#include "zoa/text/ZOA_Format.h"
#include "zumgui/charts/ZOA_ChartDlg.h"
#include "zumgui/progress/ZOA_ProcessDlg.h"
#include "zumgui/widgets/ZOA_StatusList.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>

#include <functional>
#include <map>

namespace {

using norv::test::FileExists;
using norv::test::MessageRecorder;
using norv::test::ObeyPermissions;
using norv::test::ScopedHome;
using norv::test::TempDir;
using norv::test::WhenModalOf;
using norv::test::WriteFile;

// A file of size bytes of one letter, modified at the given second of 2024.
void Put(const std::string& path, size_t size, char letter, int second) {
    WriteFile(path, std::string(size, letter));
    const struct timeval times[2] = {{1704067200 + second, 0}, {1704067200 + second, 0}};
    ASSERT_EQ(::utimes(path.c_str(), times), 0);
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(norv::test::OpenMainWindow(&m_gui)); }
    void TearDown() override { norv::test::CloseMainWindow(&m_gui); }

    // The default profile over the tree, run without the search editor until its sets are shown.
    // The rows of the side bar's process status pane, label to value.
    std::map<std::string, std::string> StatusPaneRows() {
        std::map<std::string, std::string> rows;
        ZOA_MultiViewStatus* pane = nullptr;
        for (QWidget* widget : m_gui->GetSideBar()->findChildren<QWidget*>())
            if (auto* status = dynamic_cast<ZOA_MultiViewStatus*>(widget)) pane = status;
        EXPECT_NE(pane, nullptr);
        if (!pane) return rows;
        QTreeWidget* list = pane->GetStatusList();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            rows[list->topLevelItem(i)->text(0).toStdString()] = list->topLevelItem(i)->text(1).toStdString();
        return rows;
    }
    void Search() {
        SCOPED_TRACE("search");
        ASSERT_NO_FATAL_FAILURE(norv::test::SearchDefault(m_gui.get(), m_tree.path()));
    }

    ScopedHome m_home;
    TempDir m_tree;
    MessageRecorder m_messages{QMessageBox::Yes};
    std::unique_ptr<ZOA_DupGui> m_gui;
};

TEST_F(MainWindowTest, ASearchEndsReadyWithTheSetsLargestFirst) {
    Put(m_tree / "a/small1", 10, 's', 1);
    Put(m_tree / "b/small2", 10, 's', 2);
    Put(m_tree / "a/big1", 40000, 'b', 3);
    Put(m_tree / "b/big2", 40000, 'b', 4);
    Put(m_tree / "a/mid1", 3000, 'm', 5);
    Put(m_tree / "b/mid2", 3000, 'm', 6);
    Put(m_tree / "c/mid3", 3000, 'm', 7);
    Put(m_tree / "c/alone", 3000, 'x', 8);
    Search();
    EXPECT_EQ(m_gui->GetStatusText()->text(), "Ready");
    ZOA_DupMainView* tree = m_gui->GetSetTree();
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    const char* counts[] = {"2", "3", "2"};
    uint64_t last = UINT64_MAX;
    for (int row = 0; row < 3; ++row) {
        const ZOA_DupSet* set = norv::SetOfRow(tree->topLevelItem(row));
        ASSERT_NE(set, nullptr);
        EXPECT_LE(set->GetDiskSpace(), last) << row;
        last = set->GetDiskSpace();
        EXPECT_EQ(tree->topLevelItem(row)->text(4), counts[row]) << row;
    }
    EXPECT_TRUE(m_gui->GetFindAction()->isEnabled());
    EXPECT_FALSE(m_gui->GetStopAction()->isEnabled());
    EXPECT_EQ(m_gui->GetTotalLabel()->text().toStdString().rfind("Total: 8 Files", 0), 0u)
        << m_gui->GetTotalLabel()->text().toStdString();
}

TEST_F(MainWindowTest, StopAnsweredNoKeepsTheSearchRunning) {
    for (int i = 0; i < 200; ++i)
        Put(m_tree / ("d" + std::to_string(i % 10) + "/f" + std::to_string(i)), 4096, char('a' + i % 7), i);
    ASSERT_NO_FATAL_FAILURE(norv::test::StartDefaultSearch(m_gui.get(), m_tree.path()));
    m_messages.SetAnswer(QMessageBox::No);
    m_gui->StopProcess();
    ASSERT_EQ(m_messages.Messages().size(), 1);
    EXPECT_EQ(m_messages.Messages()[0],
              "Warning: Duplicate files search is in progress, do you want to stop?");
    EXPECT_TRUE(m_gui->IsSearchRunning());
    EXPECT_FALSE(m_gui->IsPaused());
    EXPECT_TRUE(m_gui->GetPauseAction()->isEnabled());
    EXPECT_TRUE(m_gui->GetStopAction()->isEnabled());
    EXPECT_EQ(m_gui->GetStatusText()->text(), "Searching ...");
    // Commands on the sets wait for the search.
    m_gui->DeleteDuplicates();
    EXPECT_EQ(
        m_messages.Messages().last(),
        "Message: Duplicate files search is in progress.\nWait for the operation to complete and try again.");
    // The run goes on to its end and is finished by the timer.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return m_gui->GetSearchesFinished() == 1 && !m_gui->IsDisplayRunning(); }, 60000));
    EXPECT_EQ(m_gui->GetStatusText()->text(), "Ready");
    EXPECT_EQ(m_gui->GetSetTree()->topLevelItemCount(), 7);
}

// Stop answered Yes: the click returns at once, the engine ends the run and builds its sets on
// its own thread, and the timer finishes the search as canceled.
TEST_F(MainWindowTest, StopAnsweredYesDoesNotWaitForTheRunToEnd) {
    for (int i = 0; i < 200; ++i)
        Put(m_tree / ("d" + std::to_string(i % 10) + "/f" + std::to_string(i)), 4096, char('a' + i % 7), i);
    ASSERT_NO_FATAL_FAILURE(norv::test::StartDefaultSearch(m_gui.get(), m_tree.path()));
    m_messages.SetAnswer(QMessageBox::Yes);
    m_gui->StopProcess();
    ASSERT_EQ(m_messages.Messages().size(), 1);
    EXPECT_TRUE(m_gui->IsSearchRunning());
    EXPECT_EQ(m_gui->GetSearchesFinished(), 0u);
    // A second click or a pause while the run ends asks nothing more.
    m_gui->StopProcess();
    m_gui->PauseProcess();
    EXPECT_EQ(m_messages.Messages().size(), 1);
    EXPECT_FALSE(m_gui->IsPaused());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return m_gui->GetSearchesFinished() == 1 && !m_gui->IsDisplayRunning(); }, 60000));
    EXPECT_FALSE(m_gui->IsSearchRunning());
    EXPECT_EQ(m_gui->GetStatusText()->text(), "Canceled");
    EXPECT_TRUE(m_gui->GetFindAction()->isEnabled());
    EXPECT_FALSE(m_gui->GetStopAction()->isEnabled());
    EXPECT_EQ(m_gui->GetEngine()->GetProcessStatus(), ZOA_STATUS_CANCELED);
}

TEST_F(MainWindowTest, ExecutedDeletionsLeaveOneCopyAndKeepTheSetThatFailed) {
    Put(m_tree / "one/a.bin", 5000, 'a', 1);
    Put(m_tree / "two/a.bin", 5000, 'a', 2);
    Put(m_tree / "three/a.bin", 5000, 'a', 3);
    Put(m_tree / "one/b.bin", 700, 'b', 1);
    Put(m_tree / "two/b.bin", 700, 'b', 2);
    // The newer copy of this set lies in a directory where it cannot be deleted.
    Put(m_tree / "open/c.bin", 900, 'c', 1);
    Put(m_tree / "locked/c.bin", 900, 'c', 2);
    Search();
    ASSERT_EQ(m_gui->GetSetTree()->topLevelItemCount(), 3);
    ASSERT_EQ(::chmod((m_tree / "locked").c_str(), 0555), 0);

    // Each command refills the tree; the next one acts on the rows shown.
    auto shown = [&] { return norv::test::ShowsSetRows(m_gui.get(), 3); };
    m_gui->SelectNewestDuplicates();
    ASSERT_TRUE(shown());
    m_gui->DeleteDuplicates();
    ASSERT_TRUE(shown());
    EXPECT_EQ(m_gui->GetReport()->GetSelectedFiles(), 4u);
    {
        ObeyPermissions obey; // root too is refused the locked directory
        norv::test::ExecuteThroughPreview([&] { m_gui->ExecuteActions(); });
    }
    ::chmod((m_tree / "locked").c_str(), 0755);

    EXPECT_TRUE(FileExists(m_tree / "one/a.bin"));
    EXPECT_FALSE(FileExists(m_tree / "two/a.bin"));
    EXPECT_FALSE(FileExists(m_tree / "three/a.bin"));
    EXPECT_TRUE(FileExists(m_tree / "one/b.bin"));
    EXPECT_FALSE(FileExists(m_tree / "two/b.bin"));
    EXPECT_TRUE(FileExists(m_tree / "open/c.bin"));
    EXPECT_TRUE(FileExists(m_tree / "locked/c.bin"));
    // Only the set that failed is left, its file still marked, beside its process-log entry.
    ZOA_DupReport* report = m_gui->GetReport();
    ASSERT_EQ(report->GetDupSetCount(), 1u);
    const ZOA_DupSet* left = report->GetSetList()->GetHead()->GetData();
    EXPECT_EQ(left->GetFileSize(), 900u);
    EXPECT_EQ(left->GetSelectedFileCount(), 1u);
    EXPECT_FALSE(m_gui->GetProcessErrorsButton()->isHidden());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_gui->IsDisplayRunning(); }, 10000));
    EXPECT_EQ(m_gui->GetSetTree()->topLevelItemCount(), 1);
    // Every pane counts what is left: one set with one copy beyond its original.
    EXPECT_EQ(m_gui->GetDuplicatesLabel()->text().toStdString().rfind("Duplicates: 1 File, ", 0), 0u)
        << m_gui->GetDuplicatesLabel()->text().toStdString();
    const std::map<std::string, std::string> status = StatusPaneRows();
    EXPECT_EQ(status.count("Dup Sets") ? status.at("Dup Sets") : "", "1");
    EXPECT_EQ(status.count("Dup Files") ? status.at("Dup Files") : "", "1");
}

// The category panel counts every file of the sets, as the chart's total does; the status bar and
// the process status pane count the copies beyond the original. Both follow a removal.
TEST_F(MainWindowTest, ThePanelCountsAllFilesOfTheSetsAndTheStatusBarTheCopies) {
    Put(m_tree / "one/a.jpg", 5000, 'a', 1);
    Put(m_tree / "two/a.jpg", 5000, 'a', 2);
    Put(m_tree / "three/a.jpg", 5000, 'a', 3);
    Put(m_tree / "one/b.txt", 700, 'b', 1);
    Put(m_tree / "two/b.txt", 700, 'b', 2);
    // This set's newer copy cannot be deleted: it stays after the removal.
    Put(m_tree / "open/c.txt", 900, 'c', 1);
    Put(m_tree / "locked/c.txt", 900, 'c', 2);
    Search();
    ASSERT_EQ(m_gui->GetSetTree()->topLevelItemCount(), 3);
    QTreeWidget* panel = m_gui->GetClsTree();
    auto* caption = panel->findChild<QLabel*>("CategoryTotal");
    ASSERT_NE(caption, nullptr) << "the category panel says nothing of what it counts";
    auto size = [](uint64_t bytes) {
        char text[ZOA_MAX_NAME] = {};
        return std::string(ZOA_FormatSize(bytes, text, sizeof text));
    };
    auto panelFiles = [&] {
        uint64_t files = 0;
        for (int i = 0; i < panel->topLevelItemCount(); ++i)
            files += panel->topLevelItem(i)->text(2).toULongLong();
        return files;
    };
    // The chart of the file types: its files and space totals.
    auto chartTotals = [&] {
        std::pair<uint64_t, uint64_t> totals{0, 0};
        bool shown = false;
        WhenModalOf<ZOA_ChartDlg>([&](ZOA_ChartDlg* window) {
            shown = true;
            totals = {window->GetChart(1)->total, window->GetChart(0)->total};
            EXPECT_EQ(window->GetChart(1)->totalLabel, "All Files of the Sets");
            window->reject();
        });
        QAction* byType = nullptr;
        for (QMenu* menu : m_gui->menuBar()->findChildren<QMenu*>())
            if (menu->title() == "View Pie Charts")
                for (QAction* action : menu->actions())
                    if (action->data().toULongLong() == 100) byType = action;
        EXPECT_NE(byType, nullptr);
        if (byType) byType->trigger();
        EXPECT_TRUE(shown);
        return totals;
    };
    auto check = [&](uint64_t allFiles, uint64_t allSpace, uint64_t copies, uint64_t copySpace) {
        const std::string all =
            "All Files of the Sets: " + std::to_string(allFiles) + " Files, " + size(allSpace);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return m_gui->GetClassifier()->GetProcessStatus() == ZOA_STATUS_IDLE &&
                       !m_gui->IsDisplayRunning() && caption->text().toStdString() == all;
            },
            10000))
            << "waited for \"" << all << "\", the panel says \"" << caption->text().toStdString() << "\"";
        EXPECT_FALSE(caption->isHidden());
        EXPECT_EQ(panelFiles(), allFiles);
        EXPECT_EQ(chartTotals(), std::make_pair(allFiles, allSpace));
        const std::string dups = "Duplicates: " + std::to_string(copies) +
                                 (copies == 1 ? " File, " : " Files, ") + size(copySpace);
        EXPECT_EQ(m_gui->GetDuplicatesLabel()->text().toStdString(), dups);
        const std::map<std::string, std::string> status = StatusPaneRows();
        EXPECT_EQ(status.count("Dup Files") ? status.at("Dup Files") : "", std::to_string(copies));
        EXPECT_EQ(status.count("Disk Space") ? status.at("Disk Space") : "", size(copySpace));
    };
    {
        SCOPED_TRACE("after the search");
        check(7, 3 * 5000 + 2 * 700 + 2 * 900, 4, 2 * 5000 + 700 + 900);
    }

    ASSERT_EQ(::chmod((m_tree / "locked").c_str(), 0555), 0);
    auto shown = [&] { return norv::test::ShowsSetRows(m_gui.get(), 3); };
    m_gui->SelectNewestDuplicates();
    ASSERT_TRUE(shown());
    m_gui->DeleteDuplicates();
    ASSERT_TRUE(shown());
    {
        ObeyPermissions obey;
        norv::test::ExecuteThroughPreview([&] { m_gui->ExecuteActions(); });
    }
    ::chmod((m_tree / "locked").c_str(), 0755);
    ASSERT_EQ(m_gui->GetReport()->GetDupSetCount(), 1u);
    {
        SCOPED_TRACE("after the removal");
        check(2, 2 * 900, 1, 900);
    }
}

TEST_F(MainWindowTest, ADoubleClickedCategoryNarrowsTheSetsAndClearingBringsThemBack) {
    Put(m_tree / "one/a.jpg", 5000, 'a', 1);
    Put(m_tree / "two/a.jpg", 5000, 'a', 2);
    Put(m_tree / "one/b.txt", 700, 'b', 1);
    Put(m_tree / "two/b.txt", 700, 'b', 2);
    Put(m_tree / "one/c.txt", 900, 'c', 1);
    Put(m_tree / "two/c.txt", 900, 'c', 2);
    Search();
    ASSERT_EQ(m_gui->GetSetTree()->topLevelItemCount(), 3);
    QTreeWidget* tree = m_gui->GetClsTree();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tree->topLevelItemCount() == 2; }, 10000));
    const auto txt = tree->findItems("TXT Files", Qt::MatchExactly, 1);
    ASSERT_EQ(txt.size(), 1);
    txt[0]->setSelected(true);
    emit tree->itemDoubleClicked(txt[0], 1);
    auto shown = [&](int rows) { return norv::test::ShowsSetRows(m_gui.get(), rows); };
    ASSERT_TRUE(shown(2));
    m_gui->ClsClearFilters();
    ASSERT_TRUE(shown(3));
    EXPECT_TRUE(tree->selectedItems().isEmpty());
}

TEST_F(MainWindowTest, LayoutsAndTheirSizes) {
    struct Case {
        int layout;
        bool sideBar, categories;
        QSize size;
    };
    const Case cases[] = {
        {1, false, true, {880, 620}}, {2, false, false, {640, 400}}, {0, true, true, {880, 620}}};
    m_gui->InitLayout(0);
    for (const Case& c : cases) {
        m_gui->SwitchLayout();
        EXPECT_EQ(m_gui->GetLayoutId(), c.layout);
        EXPECT_EQ(!m_gui->GetSideBarPlace()->isHidden(), c.sideBar) << c.layout;
        EXPECT_EQ(!m_gui->GetClsTree()->isHidden(), c.categories) << c.layout;
        EXPECT_EQ(m_gui->minimumSize(), c.size) << c.layout;
    }
    // An invalid id is kept, and the next switch goes to 0.
    EXPECT_EQ(m_gui->InitLayout(7), 0);
    m_gui->SwitchLayout();
    EXPECT_EQ(m_gui->GetLayoutId(), 0);
}

} // namespace
