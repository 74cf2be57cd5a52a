// The main window's charts and slides: both charts menus offer the same modes, a chart of the
// last search's report holds its categories, and a chart or slide show asked for during a
// search first asks to stop it.
#include "desktop/ZOA_DupGui.h"
#include "support/GuiTestApp.h"
#include "support/MainWindowSetup.h"
#include "support/TestSupport.h"
#include "zumgui/charts/ZOA_ChartDlg.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using norv::test::MessageRecorder;
using norv::test::ScopedHome;
using norv::test::TempDir;
using norv::test::WhenModalOf;
using norv::test::WriteFile;

// Charts and slides are asked for either after a search has ended or while it still runs.
// StartSearch returns without waiting, so a test that needs the results must wait for the finished
// count and for the display to end. ToolBarCharts and MenuBarCharts find the two menus by their
// texts and give null when there is none, and Modes reduces a menu to the numbers stored in its
// actions, so that two menus can be compared.
class MainWindowChartsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(norv::test::OpenMainWindow(&m_gui)); }
    void TearDown() override { norv::test::CloseMainWindow(&m_gui); }

    void StartSearch() {
        ASSERT_NO_FATAL_FAILURE(norv::test::StartDefaultSearch(m_gui.get(), m_tree.path()));
    }

    QMenu* ToolBarCharts() const {
        for (QAction* action : m_gui->GetToolBar()->actions())
            if (action->text() == "Charts") return action->menu();
        return nullptr;
    }
    QMenu* MenuBarCharts() const {
        for (QMenu* menu : m_gui->menuBar()->findChildren<QMenu*>())
            if (menu->title() == "View Pie Charts") return menu;
        return nullptr;
    }
    // Separators carry no mode and are left out. The menu's order is kept, so two equal results
    // also mean the same order of entries.
    static std::vector<uint32_t> Modes(QMenu* menu) {
        std::vector<uint32_t> modes;
        for (QAction* action : menu->actions())
            if (!action->isSeparator()) modes.push_back(uint32_t(action->data().toULongLong()));
        return modes;
    }

    ScopedHome m_home;
    TempDir m_tree;
    MessageRecorder m_messages{QMessageBox::Yes};
    std::unique_ptr<ZOA_DupGui> m_gui;
};

TEST_F(MainWindowChartsTest, BothChartsMenusChartTheLastSearch) {
    WriteFile(m_tree / "a/one.jpg", std::string(5000, 'j'));
    WriteFile(m_tree / "b/one.jpg", std::string(5000, 'j'));
    WriteFile(m_tree / "a/two.txt", std::string(300, 't'));
    WriteFile(m_tree / "b/two.txt", std::string(300, 't'));
    WriteFile(m_tree / "c/two.txt", std::string(300, 't'));
    StartSearch();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return m_gui->GetSearchesFinished() == 1 && !m_gui->IsDisplayRunning(); }, 60000));
    QMenu* tool = ToolBarCharts();
    QMenu* menu = MenuBarCharts();
    ASSERT_NE(tool, nullptr);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Modes(tool).size(), 21u);
    EXPECT_EQ(Modes(tool), Modes(menu));

    std::map<std::string, uint64_t> files;
    bool taken = false;
    // The handler is armed before the action is triggered, because the chart is modal and has to
    // be closed from inside. The flag taken tells a chart that did not open from one with wrong
    // slices.
    WhenModalOf<ZOA_ChartDlg>([&](ZOA_ChartDlg* window) {
        taken = true;
        for (const auto& slice : window->GetChart(1)->slices)
            files[slice.name] = slice.value;
        window->reject();
    });
    for (QAction* action : menu->actions())
        if (action->data().toULongLong() == 100) action->trigger();
    EXPECT_TRUE(taken);
    // The slices count files, not bytes: one.jpg exists twice and two.txt three times.
    EXPECT_EQ(files, (std::map<std::string, uint64_t>{{"JPG Files", 2}, {"TXT Files", 3}}));
}

TEST_F(MainWindowChartsTest, AChartOrSlidesDuringASearchAskToStopIt) {
    // The files have one size, and i % 7 picks their fill byte. That makes seven groups of equal
    // content: 200 = 7 * 28 + 4, so four groups of 29 files and three of 28.
    for (int i = 0; i < 200; ++i)
        WriteFile(m_tree / ("d" + std::to_string(i % 10) + "/f" + std::to_string(i)),
                  std::string(4096, char('a' + i % 7)));
    StartSearch();
    // The fixture answers Yes, which would agree to stop the search, so the answer is changed
    // before the two requests.
    m_messages.SetAnswer(QMessageBox::No);
    QMenu* tool = ToolBarCharts();
    ASSERT_NE(tool, nullptr);
    m_gui->ChartsMenuTriggered(tool->actions().front());
    m_gui->ViewSlides();
    const QString ask = "Warning: Duplicate files search is in progress, do you want to stop?";
    EXPECT_EQ(m_messages.Messages(), (QStringList{ask, ask}));
    EXPECT_TRUE(m_gui->IsSearchRunning());
    // The refused stop lets the search run to its normal end, and the window is closed only after
    // that.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return m_gui->GetSearchesFinished() == 1 && !m_gui->IsDisplayRunning(); }, 60000));
}

} // namespace
