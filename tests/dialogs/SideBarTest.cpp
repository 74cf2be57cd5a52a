// The side bar in a plain window: default and restored panes, the header's view switch, the
// relays, profile selection, and the monitor panes on this machine (free space against df, the
// change queue fed from another thread, a chosen disk kept over a restart).
#include "SideBarTestHost.h"
#include "dialogs/panes/ZOA_DiskActivityLabel.h"
#include "dialogs/panes/ZOA_DiskSpaceLabel.h"
#include "dialogs/panes/ZOA_MultiView.h"
#include "dialogs/panes/ZOA_MultiViewActivity.h"
#include "dialogs/panes/ZOA_MultiViewCommands.h"
#include "dialogs/panes/ZOA_MultiViewCommandsView.h"
#include "dialogs/panes/ZOA_MultiViewHeader.h"
#include "dialogs/panes/ZOA_MultiViewSpace.h"
#include "dialogs/panes/ZOA_MultiViewSystem.h"
#include "dialogs/sidebar/ZOA_DupSideBar.h"
#include "support/GuiTestApp.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zumgui/widgets/ZOA_DataLabelStats.h"

#include "support/PopupMenuText.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using norv::test::SideBarTestHost;

// View modes of the panes in list order, which is the order Pane counts in.
std::vector<uint32_t> Modes(ZOA_DupSideBar& bar) {
    std::vector<uint32_t> modes;
    for (ZOA_ListItem<ZOA_MultiView*>& item : *bar.GetViews())
        modes.push_back(item.GetData()->GetViewMode());
    return modes;
}

// Gives null when there is no pane at the position. The callers use the result at once, so they
// need to load the bar first and know how many panes it has.
ZOA_MultiView* Pane(ZOA_DupSideBar& bar, uint32_t position) {
    ZOA_MultiView* pane = nullptr;
    bar.GetViews()->GetItemByPos(position, &pane);
    return pane;
}

// The saved children: (name, ViewMode) in order.
std::vector<std::pair<std::string, uint32_t>> Saved(ZOA_DupConfigUser& user) {
    // Stays empty if the user configuration has no SideBar object, that is, if nothing was stored
    // or saved.
    std::vector<std::pair<std::string, uint32_t>> saved;
    ZOA_ConfigObj* sideBar = nullptr;
    if (!user.GetCustomConfigs()->GetField("SideBar", &sideBar)) return saved;
    for (ZOA_Field* child = sideBar->GetHead(); child; child = child->GetNext()) {
        // 99 is a mode no test stores, so a child without the field stands out in a comparison.
        uint32_t mode = 99;
        static_cast<ZOA_ConfigObj*>(child)->GetField("ViewMode", &mode);
        saved.emplace_back(child->GetName(), mode);
    }
    return saved;
}

// Writes a stored side bar into the configuration, and so must run before LoadConfig. The children
// get names with gaps: for {3, 0, 5, 4} they are "0", "7", "14" and "21". Loading must therefore
// go by their order, and saving numbers them anew.
void StoreSideBar(ZOA_DupConfigUser& user, std::initializer_list<uint32_t> modes) {
    ZOA_ConfigObj* sideBar = user.GetCustomConfigs()->AddConfigObj("SideBar");
    int n = 0;
    for (uint32_t mode : modes) {
        ZOA_ConfigObj* child = sideBar->AddConfigObj(std::to_string(n++ * 7).c_str());
        child->AddField("ViewMode", mode);
        child->AddField("ViewWidth", int32_t(900));
        // n was already raised when the name was made, so the heights are 10, 20, 30 and so on,
        // with none at zero.
        child->AddField("ViewHeight", int32_t(10 * n));
    }
}

// "61.5 GB" as bytes.
double SizeBytes(const QString& text) {
    // Reads a number and a unit and scales by powers of 1024: "61.5 GB" becomes 61.5 * 1024^3. An
    // unknown or missing unit gives -1, which no real size can match.
    std::istringstream in(text.toStdString());
    double value = 0;
    std::string unit;
    in >> value >> unit;
    const char* units[] = {"Bytes", "KB", "MB", "GB", "TB", "PB"};
    for (int i = 0; i < 6; ++i)
        if (unit == units[i]) return value * std::pow(1024.0, i);
    return -1;
}

class SideBarTest : public ::testing::Test {
protected:
    // Only creates and sizes the bar. LoadConfig is left to the test, which can store panes in the
    // configuration before it.
    std::unique_ptr<ZOA_DupSideBar> MakeBar() {
        auto bar = std::make_unique<ZOA_DupSideBar>(nullptr, &m_host);
        bar->resize(260, 600);
        return bar;
    }
    // Declared before the host, so the temporary home is in place when the host is built and lasts
    // until the host is gone.
    norv::test::ScopedHome m_home;
    SideBarTestHost m_host;
};

TEST_F(SideBarTest, FirstStartGivesProfilesDirectoriesAndStatusOfEqualHeight) {
    auto bar = MakeBar();
    ASSERT_EQ(bar->LoadConfig(), 1);
    EXPECT_EQ(Modes(*bar), (std::vector<uint32_t>{0, 1, 2}));
    bar->show();
    // Read after show, when the splitter has laid out its panes. Two pixels of difference are
    // allowed, since the height need not divide evenly by three.
    const QList<int> sizes = bar->sizes();
    ASSERT_EQ(sizes.size(), 3);
    EXPECT_LE(std::abs(sizes[0] - sizes[2]), 2);
    EXPECT_EQ(Pane(*bar, 0)->GetHeader()->GetTitleLabel()->text().toStdString(), "Profiles");
    ASSERT_EQ(bar->SaveConfig(), 1);
    using Child = std::pair<std::string, uint32_t>;
    EXPECT_EQ(Saved(m_host.user), (std::vector<Child>{{"0", 0}, {"1", 1}, {"2", 2}}));
    EXPECT_GE(bar->minimumWidth(), 235);
    EXPECT_GE(Pane(*bar, 0)->minimumWidth(), 140);
    EXPECT_FALSE(bar->childrenCollapsible());
}

TEST_F(SideBarTest, FourPanesAndTheirChosenDisksComeBackAfterARestart) {
    StoreSideBar(m_host.user, {3, 0, 5, 4});
    const std::string file = m_home.path() + "/dupconf.kvx";
    std::string spaceTitle, activityTitle;
    {
        auto bar = MakeBar();
        ASSERT_EQ(bar->LoadConfig(), 1);
        // An ASSERT, because the positions used below rely on it: mode 3 is at 0, mode 5 at 2 and
        // mode 4 at 3.
        ASSERT_EQ(Modes(*bar), (std::vector<uint32_t>{3, 0, 5, 4}));
        auto* space = dynamic_cast<ZOA_MultiViewSpace*>(Pane(*bar, 0)->GetTool());
        auto* activity = dynamic_cast<ZOA_MultiViewActivity*>(Pane(*bar, 3)->GetTool());
        ASSERT_NE(space, nullptr);
        ASSERT_NE(activity, nullptr);
        EXPECT_NE(dynamic_cast<ZOA_MultiViewSystem*>(Pane(*bar, 2)->GetTool()), nullptr);
        // Choose the last disk each menu offers.
        QAction pick;
        // This action stands in for the entry a user would click. The second part of each menu
        // entry is the data that ViewSpecificDisk takes from the action, the first is the text
        // shown.
        pick.setData(space->DiskMenuEntries().back().second);
        space->ViewSpecificDisk(&pick);
        spaceTitle = space->GetTitle();
        const auto disks = activity->DiskMenuEntries();
        pick.setData(disks.back().second);
        activity->ViewSpecificDisk(&pick);
        activityTitle = activity->GetTitle();
        // The order is needed: the bar first writes its panes into the user configuration, and
        // only then is that written to the file.
        ASSERT_EQ(bar->SaveConfig(), 1);
        m_host.user.SetConfigFileName(file.c_str());
        ASSERT_EQ(m_host.user.SaveConfig(), 1);
    }
    // If the title were still the general one, finding it again after the restart would not show
    // that the chosen disk was kept.
    ASSERT_NE(spaceTitle, "Disk Free Space");
    // A second host with a configuration of its own, so the panes and disks can reach it only
    // through the file.
    SideBarTestHost restarted;
    restarted.user.SetConfigFileName(file.c_str());
    uint32_t error = 0;
    ASSERT_EQ(restarted.user.LoadConfig(&restarted.config, &error), 1) << error;
    ZOA_DupSideBar bar(nullptr, &restarted);
    ASSERT_EQ(bar.LoadConfig(), 1);
    EXPECT_EQ(Modes(bar), (std::vector<uint32_t>{3, 0, 5, 4}));
    EXPECT_EQ(static_cast<ZOA_MultiViewSpace*>(Pane(bar, 0)->GetTool())->GetTitle(), spaceTitle);
    EXPECT_EQ(static_cast<ZOA_MultiViewActivity*>(Pane(bar, 3)->GetTool())->GetTitle(), activityTitle);
    ASSERT_EQ(bar.SaveConfig(), 1);
    using Child = std::pair<std::string, uint32_t>;
    // Stored as 0, 7, 14 and 21, the children are now named by position.
    EXPECT_EQ(Saved(restarted.user), (std::vector<Child>{{"0", 3}, {"1", 0}, {"2", 5}, {"3", 4}}));
}

TEST_F(SideBarTest, HeaderMenuSwitchesThePaneAndAnInvalidModeStaysEmpty) {
    StoreSideBar(m_host.user, {0, 9});
    auto bar = MakeBar();
    bar->LoadConfig();
    ZOA_MultiView* pane = Pane(*bar, 0);
    QMenu* menu = pane->GetHeader()->GetViewButton()->menu();
    ASSERT_EQ(menu->actions().size(), 6);
    // The position of a menu entry equals its view mode, so entry 4 gives mode 4 and, further
    // down, entry 0 gives the profiles again.
    menu->actions()[4]->trigger();
    EXPECT_EQ(pane->GetViewMode(), 4u);
    EXPECT_EQ(pane->GetHeader()->GetTitleLabel()->text().toStdString(), "Disk Activity Monitor");
    auto* activity = dynamic_cast<ZOA_MultiViewActivity*>(pane->GetTool());
    ASSERT_NE(activity, nullptr);
    EXPECT_STREQ(activity->GetTitle(), "Disk Activity");
    // Rates need a second reading: until then the pane says it is loading.
    EXPECT_EQ(activity->GetLabel()->GetValueLabel()->text().toStdString(), "---");
    EXPECT_EQ(activity->GetLabel()->GetValueStyle(), 7u);
    EXPECT_EQ(activity->GetLabel()->GetStatsLabel()->text().toStdString(), "Loading, Please Wait ...");
    menu->actions()[0]->trigger();
    EXPECT_NE(dynamic_cast<ZOA_MultiViewCommands*>(pane->GetTool()), nullptr);

    ZOA_MultiView* invalid = Pane(*bar, 1);
    // Mode 9 has no pane type. The pane is kept with a header but without a tool, so code that
    // walks the panes must expect null here.
    EXPECT_EQ(invalid->GetTool(), nullptr);
    EXPECT_EQ(invalid->GetHeader()->GetTitleLabel()->text().toStdString(), "INV View Mode");
    EXPECT_EQ(bar->ClearStatus(), 1); // relays pass the empty pane by
    bar->SaveConfig();
    using Child = std::pair<std::string, uint32_t>;
    // The unknown mode is saved as it was read, neither dropped nor replaced by a default.
    EXPECT_EQ(Saved(m_host.user), (std::vector<Child>{{"0", 0}, {"1", 9}}));
}

TEST_F(SideBarTest, RightClicksOnAListOrReadingOpenTheMenuOfItsPane) {
    StoreSideBar(m_host.user, {0, 3, 4});
    auto bar = MakeBar();
    ASSERT_EQ(bar->LoadConfig(), 1);
    auto* profiles = dynamic_cast<ZOA_MultiViewCommands*>(Pane(*bar, 0)->GetTool());
    auto* space = dynamic_cast<ZOA_MultiViewSpace*>(Pane(*bar, 1)->GetTool());
    auto* activity = dynamic_cast<ZOA_MultiViewActivity*>(Pane(*bar, 2)->GetTool());
    ASSERT_TRUE(profiles && space && activity);
    // Right-clicks the widget and returns the first line of the menu that opens. Without a menu
    // the result is empty, which fails the comparison instead of reading past the end of the list.
    const auto first = [](QWidget* widget) {
        const auto lines = norv::test::PopupMenuLines([widget] { norv::test::RightClick(widget); });
        return lines.empty() ? std::string() : lines.front();
    };
    EXPECT_EQ(first(profiles->GetView()), "Add Profile ...");
    // Compared with the pane's own entries, because the disks differ from one machine to the next.
    EXPECT_EQ(first(space->GetLabel()), space->DiskMenuEntries().front().first.toStdString());
    EXPECT_EQ(first(activity->GetLabel()), activity->DiskMenuEntries().front().first.toStdString());
}

TEST_F(SideBarTest, SelectingAProfileNeedsOneThatExists) {
    auto bar = MakeBar();
    bar->LoadConfig();
    ZOA_DupCommand* profile = nullptr;
    ASSERT_TRUE(m_host.user.GetCommandList()->GetCommand("Default Profile", &profile));
    // No profile has this id, so the call must return 0 and leave the host's current profile at
    // -1.
    EXPECT_EQ(bar->SelectCommand(4242, 1), 0);
    EXPECT_EQ(m_host.current, -1);
    EXPECT_EQ(bar->GetCurrentCommand(&profile), 0);
    // The call above was given the address of this pointer, so the profile is looked up again
    // before it is used.
    ASSERT_TRUE(m_host.user.GetCommandList()->GetCommand("Default Profile", &profile));
    ASSERT_EQ(bar->SelectCommand(profile->GetId(), 1), 1);
    EXPECT_EQ(m_host.current, static_cast<int>(profile->GetId()));
    ZOA_DupCommand* current = nullptr;
    ASSERT_EQ(bar->GetCurrentCommand(&current), 1);
    EXPECT_EQ(current, profile);
    auto* profiles = static_cast<ZOA_MultiViewCommands*>(Pane(*bar, 0)->GetTool());
    ASSERT_NE(profiles->GetView()->currentItem(), nullptr);
    EXPECT_TRUE(profiles->GetView()->currentItem()->isSelected());
}

TEST_F(SideBarTest, SpacePaneForRootAgreesWithDf) {
    StoreSideBar(m_host.user, {3});
    ZOA_ConfigObj* sideBar = nullptr;
    m_host.user.GetCustomConfigs()->GetField("SideBar", &sideBar);
    // Added to the first stored pane before the bar loads, so the pane starts with the root disk
    // already chosen.
    static_cast<ZOA_ConfigObj*>(sideBar->GetHead())->AddField("CurrentDisk", "/");
    auto bar = MakeBar();
    bar->LoadConfig();
    auto* space = static_cast<ZOA_MultiViewSpace*>(Pane(*bar, 0)->GetTool());
    EXPECT_STREQ(space->GetTitle(), "Disk / Free Space");
    space->Update();
    int status = -1;
    // Asks for sizes in single bytes, and tail drops the heading, which leaves two plain numbers
    // to read.
    const std::string out = norv::test::RunCommand("df -B1 --output=size,avail / | tail -1", &status);
    ASSERT_EQ(status, 0) << out;
    std::istringstream fields(out);
    double size = 0, avail = 0;
    ASSERT_TRUE(fields >> size >> avail) << out;
    // The value is the free space ("61.5 GB"), the statistics line starts with the total.
    const double shownFree = SizeBytes(space->GetLabel()->GetValueLabel()->text());
    // The pane shows a rounded figure, and other programs may write to the disk between the two
    // readings. So 1 % of the total size is allowed as difference.
    EXPECT_NEAR(shownFree, avail, size * 0.01) << space->GetLabel()->GetValueLabel()->text().toStdString();
    const QString stats = space->GetLabel()->GetStatsLabel()->text();
    ASSERT_TRUE(stats.startsWith("Total: ")) << stats.toStdString();
    // Takes the text between "Total: ", which has 7 characters, and the first " - ". In "Total:
    // 100 GB - " the dash part starts at 13, so 13 - 7 = 6 characters remain: "100 GB".
    const double shownTotal = SizeBytes(stats.mid(7, stats.indexOf(" - ") - 7));
    EXPECT_NEAR(shownTotal, size, size * 0.01) << stats.toStdString();
}

TEST_F(SideBarTest, ChangesFromAnotherThreadQueueUpToThirtyTwoAndShowOneATick) {
    StoreSideBar(m_host.user, {3});
    auto bar = MakeBar();
    bar->LoadConfig();
    auto* space = static_cast<ZOA_MultiViewSpace*>(Pane(*bar, 0)->GetTool());
    // Sends 33 changes, one more than the queue holds. Number i grows the free space by 1024 * i
    // bytes, and only the first names /srv, so the order in which they come out can be seen.
    std::thread producer([space] {
        for (int i = 0; i < 33; ++i)
            ZOA_MultiViewSpace::DiskSpaceChangeCallback(1, i == 0 ? "/srv" : "/", 0, 0, 1000, 1000 + 1024 * i,
                                                        space);
    });
    // Joined before the count is read, so all 33 calls are over by then.
    producer.join();
    // Only the figures' own changes may come in meanwhile; the 33rd of ours is dropped.
    EXPECT_GE(space->GetQueuedChanges(), 32u);
    EXPECT_LE(space->GetQueuedChanges(), 32u);
    space->Tick();
    EXPECT_EQ(space->GetLabel()->GetTitleLabel()->text().toStdString(), "Disk /srv Change");
    // The first change goes from 1000 to 1000 bytes. A difference of zero is shown with a minus
    // sign.
    EXPECT_EQ(space->GetLabel()->GetValueLabel()->text().toStdString(), "-0 Bytes");
    EXPECT_EQ(space->GetLabel()->GetValueStyle(), 8u);
    space->Tick();
    // The second change, from 1000 to 2024 bytes, is 1024 more. Each tick takes the oldest entry
    // from the queue.
    EXPECT_EQ(space->GetLabel()->GetValueLabel()->text().toStdString(), "+1.00 KB");
    EXPECT_EQ(space->GetLabel()->GetValueStyle(), 3u);

    // With one disk chosen, another disk's changes are not shown.
    QAction pick;
    pick.setData(space->DiskMenuEntries().back().second);
    space->ViewSpecificDisk(&pick);
    // Taken after the disk was chosen, so an effect of that choice on the queue would not disturb
    // the comparison.
    const uint32_t before = space->GetQueuedChanges();
    // The callback returns 1 for a change it ignores too, so the queue length is what shows that
    // it was left out.
    EXPECT_EQ(ZOA_MultiViewSpace::DiskSpaceChangeCallback(1, "/no/such/disk", 0, 0, 1, 2, space), 1);
    EXPECT_EQ(space->GetQueuedChanges(), before);
}

TEST_F(SideBarTest, MonitorPanesRunTheirThreadsWhileTheWindowReadsThem) {
    // A run for the thread checker: three monitors sample while their panes' timers read them.
    StoreSideBar(m_host.user, {3, 4, 5});
    auto bar = MakeBar();
    bar->LoadConfig();
    bar->show();
    // qWait keeps the event loop running, so the panes' timers fire while the monitors work. A
    // plain sleep would stop the reading side.
    QTest::qWait(2500);
    auto* space = static_cast<ZOA_MultiViewSpace*>(Pane(*bar, 0)->GetTool());
    EXPECT_FALSE(space->GetLabel()->GetValueLabel()->text().isEmpty());
    // Switching a pane's type while its monitor runs stops that monitor first.
    Pane(*bar, 1)->SetViewMode(ZOA_VIEW_SYSTEM, nullptr);
    QTest::qWait(200);
    // Destroys the bar while monitors are still at work, so their shutdown is part of the run and
    // happens before the host goes away.
    bar.reset();
}

} // namespace
