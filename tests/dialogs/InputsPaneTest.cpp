// The directories pane's editing in a side bar of two such panes: the disk mounts added once,
// typed directories normalised and checked, edits kept as typed, deletes, and the guards of a
// missing profile and a running search.
#include "SideBarTestHost.h"
#include "dialogs/panes/ZOA_MultiView.h"
#include "dialogs/panes/ZOA_MultiViewCommand.h"
#include "dialogs/sidebar/ZOA_DupSideBar.h"
#include "support/GuiTestApp.h"
#include "support/TestSupport.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/files/ZOA_DiskVolumes.h"
#include "zumgui/widgets/ZOA_InputDlg.h"

#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using norv::test::MessageRecorder;
using norv::test::SideBarTestHost;
using norv::test::TempDir;
using norv::test::WhenModalOf;

std::set<std::string> FixedMounts() {
    std::set<std::string> mounts;
    for (const norv::MountEntry& entry : norv::ParseMountInfo(norv::test::ReadFile("/proc/self/mountinfo"))) {
        tagZOA_DISK_VOLUME volume;
        norv::FillVolumeFromMount(entry, &volume);
        if (norv::IsVolumeMount(entry) && volume.type == ZOA_VOLUME_FIXED) mounts.insert(entry.mountPoint);
    }
    return mounts;
}

// Types text into the next input dialog and accepts it.
void Type(const std::string& text) {
    WhenModalOf<ZOA_InputDlg>([text](ZOA_InputDlg* input) {
        input->GetLineEdit()->setText(QString::fromStdString(text));
        input->accept();
    });
}

class InputsPaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZOA_ConfigObj* sideBar = m_host.user.GetCustomConfigs()->AddConfigObj("SideBar");
        for (const char* name : {"0", "1"})
            sideBar->AddConfigObj(name)->AddField("ViewMode", uint32_t(1));
        ASSERT_TRUE(m_host.user.GetCommand("Default Profile", &m_profile));
        m_host.current = int(m_profile->GetId());
        m_bar = std::make_unique<ZOA_DupSideBar>(nullptr, &m_host);
        ASSERT_EQ(m_bar->LoadConfig(), 1);
        for (uint32_t i = 0; i < 2; ++i) {
            ZOA_MultiView* pane = nullptr;
            ASSERT_TRUE(m_bar->GetViews()->GetItemByPos(i, &pane));
            m_panes.push_back(dynamic_cast<ZOA_MultiViewCommand*>(pane->GetTool()));
            ASSERT_NE(m_panes.back(), nullptr);
        }
        m_profile->GetInputs()->Clear();
        m_bar->UpdateInputViews();
    }
    std::vector<std::pair<uint32_t, std::string>> Inputs() {
        std::vector<std::pair<uint32_t, std::string>> inputs;
        for (ZOA_ListItem<uint32_t>& input : *m_profile->GetInputs())
            inputs.emplace_back(input.GetData(), input.GetName());
        return inputs;
    }
    // Rows of a pane as the inputs read.
    std::vector<std::pair<uint32_t, std::string>> Rows(int pane) {
        std::vector<std::pair<uint32_t, std::string>> rows;
        QTreeWidget* view = m_panes[pane]->GetView();
        for (int i = 0; i < view->topLevelItemCount(); ++i)
            rows.emplace_back(view->topLevelItem(i)->data(0, Qt::UserRole).toUInt(),
                              view->topLevelItem(i)->text(1).toStdString());
        return rows;
    }
    void Select(int row) {
        QTreeWidget* view = m_panes[0]->GetView();
        view->setCurrentItem(view->topLevelItem(row));
    }

    norv::test::ScopedHome m_home;
    SideBarTestHost m_host;
    MessageRecorder m_messages;
    ZOA_DupCommand* m_profile = nullptr;
    std::unique_ptr<ZOA_DupSideBar> m_bar;
    std::vector<ZOA_MultiViewCommand*> m_panes;
};

TEST_F(InputsPaneTest, TheMenuOffersItsEntriesInOrder) {
    std::unique_ptr<QMenu> menu(m_panes[0]->CreateContextMenu());
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? "-" : action->text());
    EXPECT_EQ(texts.join("|").toStdString(),
              "Add Input Directory ...|Add Multiple Directories ...|Add All "
              "Computer Hard Drives|-|Add Network Shares ...|Add Servers or "
              "NAS Devices ...|Add All Servers on the Network|-|Edit ...|-|Delete|"
              "Delete All");
}

TEST_F(InputsPaneTest, AllHardDrivesAreTheDiskMountsAddedOnce) {
    const std::set<std::string> mounts = FixedMounts();
    m_panes[0]->AddAllHardDrives();
    const auto once = Inputs();
    std::set<std::string> added;
    for (const auto& [kind, path] : once) {
        EXPECT_EQ(kind, 0u);
        added.insert(path);
        for (const char* kernel : {"/proc", "/sys", "/dev", "/run"})
            EXPECT_NE(path.rfind(kernel, 0), 0u) << path;
    }
    EXPECT_EQ(added, mounts);
    EXPECT_EQ(added.size(), once.size());
    m_panes[1]->AddAllHardDrives();
    EXPECT_EQ(Inputs(), once);
    EXPECT_EQ(Rows(0), once); // both panes reload
    EXPECT_EQ(Rows(1), once);
    EXPECT_TRUE(m_messages.Messages().isEmpty());
}

TEST_F(InputsPaneTest, TypedDirectoriesAreNormalisedAndChecked) {
    TempDir dir;
    const std::string path = dir.path();
    Type(path + "/./");
    m_panes[0]->AddInputDirectory();
    ASSERT_EQ(Inputs(), (std::vector<std::pair<uint32_t, std::string>>{{0, path}}));
    Type(path);
    m_panes[0]->AddInputDirectory();
    Type(path + "/missing");
    m_panes[0]->AddInputDirectory();
    EXPECT_EQ(Inputs().size(), 1u);
    EXPECT_EQ(m_messages.Messages(), (QStringList{"Message: The specified input directory already exists.",
                                                  "Warning: The specified directory does not exist."}));
}

TEST_F(InputsPaneTest, EditsKeepTheTextAsTypedAndRefuseMissingDirectories) {
    TempDir dir;
    norv::test::WriteFile(dir / "other/keep.txt", "x");
    m_profile->AddInput(0, dir.path().c_str());
    m_profile->AddInput(1, (dir / "other/keep.txt").c_str());
    m_bar->UpdateInputViews();
    Select(0);
    struct Case {
        std::string typed;
        std::string stored; // the first input afterwards
        const char* message;
    };
    std::string upper = dir.path();
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    const Case cases[] = {
        {upper, dir.path(), nullptr}, // same path in other case: no change
        {dir / "nowhere", dir.path(), "Warning: The specified directory does not exist."},
        {dir / "other/", dir / "other/", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const qsizetype before = m_messages.Messages().size();
        Select(0);
        Type(c.typed);
        m_panes[0]->EditDir();
        ASSERT_EQ(Inputs().size(), 2u);
        EXPECT_EQ(Inputs()[0], (std::pair<uint32_t, std::string>{0, c.stored}));
        EXPECT_EQ(Inputs()[1].first, 1u);
        if (c.message)
            EXPECT_EQ(m_messages.Messages().value(before), c.message);
        else
            EXPECT_EQ(m_messages.Messages().size(), before);
    }
}

TEST_F(InputsPaneTest, DeletesAndTheirGuards) {
    m_profile->AddInput(0, "/a");
    m_profile->AddInput(0, "/b");
    m_bar->UpdateInputViews();
    m_panes[0]->GetView()->clearSelection();
    m_panes[0]->DeleteDir(); // nothing selected: nothing happens, nothing is said
    EXPECT_EQ(Inputs().size(), 2u);
    Select(1);
    m_panes[0]->DeleteDir();
    EXPECT_EQ(Inputs(), (std::vector<std::pair<uint32_t, std::string>>{{0, "/a"}}));
    EXPECT_TRUE(m_messages.Messages().isEmpty());

    // A running search the user keeps: no change, no message.
    m_host.running = 1;
    m_host.stopAnswer = 0;
    m_panes[0]->DeleteAllDirs();
    EXPECT_EQ(Inputs().size(), 1u);
    m_host.stopAnswer = 1;
    m_panes[0]->DeleteAllDirs();
    EXPECT_TRUE(Inputs().empty());
    EXPECT_TRUE(Rows(1).empty());
    EXPECT_TRUE(m_messages.Messages().isEmpty());

    m_host.current = -1;
    m_panes[0]->AddAllHardDrives();
    EXPECT_TRUE(Inputs().empty());
    EXPECT_EQ(m_messages.Messages(), QStringList{"Message: Select a file classification profile."});
}

TEST_F(InputsPaneTest, ScanStateIconsFindDirectoriesInAnyCase) {
    m_profile->AddInput(0, "/Data/Photos");
    m_profile->AddInput(1, "/data/photos");
    m_bar->UpdateInputViews();
    EXPECT_EQ(m_panes[0]->SetDirIcon("/data/PHOTOS", ":/images/folder_active_16px.png"), 1);
    EXPECT_EQ(m_panes[0]->SetDirIcon("/elsewhere", ":/images/folder_active_16px.png"), 0);
    EXPECT_EQ(m_panes[0]->SetDirIcons(":/images/folder_idle_16px.png"), 1);
}

} // namespace
