// The search wizard from the tool bar's menu (offscreen): the wizard profile over the computer's
// disk mounts with the preset's rules, the search dialog it opens, and the owner presets that ask
// for a name.
#include "desktop/ZOA_DupGui.h"
#include "dialogs/command/ZOA_DupDlg.h"
#include "support/GuiTestApp.h"
#include "support/MainWindowSetup.h"
#include "support/TestSupport.h"
#include "zoa/files/ZOA_DiskVolumes.h"
#include "zum/classify/ZOA_ClsClassGroup.h"
#include "zum/classify/ZOA_ClsModule.h"
#include "zum/classify/ZOA_SearchRuleCategory.h"
#include "zum/rules/ZOA_SearchRuleText.h"
#include "zumgui/text/GuiMessage.h"
#include "zumgui/widgets/ZOA_EntryDlg.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

namespace {

using norv::test::MessageRecorder;
using norv::test::ScopedHome;
using norv::test::WhenModalOf;

// Drives the wizard's menu entries in a real main window and checks the profile they leave in the
// user configuration, which is found there by this name. Entry fetches a menu action, Choose
// triggers it and cancels the search dialog that follows, and Wizard reads the resulting profile
// back. Handlers for modal dialogs are set before the action that opens them. Each test gets its
// own window through SetUp. The last test leaves out menu and dialogs: it sets up a scratch
// profile directly and compares its category rules with the plug-in's groups.
const char* kWizard = "Duplicate Files Search Wizard";

// Collects the input paths as a set, so their order does not matter to a comparison. An input with
// data other than 0 is reported as a failure, but its path is still collected.
std::set<std::string> InputsOf(ZOA_DupCommand* profile) {
    std::set<std::string> paths;
    for (ZOA_ListItem<uint32_t>& input : *profile->GetInputs()) {
        EXPECT_EQ(input.GetData(), 0u) << input.GetName();
        paths.insert(input.GetName());
    }
    return paths;
}

// The mount points of /proc/self/mountinfo that hold disks: not the kernel's or the runtime's
// file systems and not RAM disks.
std::set<std::string> DiskMounts() {
    // Read from the running machine, so the expected inputs fit whatever disks it has; a set,
    // because one path can be mounted over more than once.
    std::set<std::string> mounts;
    for (const norv::MountEntry& entry : norv::ParseMountInfo(norv::test::ReadFile("/proc/self/mountinfo"))) {
        const std::string& m = entry.mountPoint;
        tagZOA_DISK_VOLUME volume;
        // Comes before the test below, which reads the type this call fills in.
        norv::FillVolumeFromMount(entry, &volume);
        if (norv::IsVolumeMount(entry) && volume.type == ZOA_VOLUME_FIXED) mounts.insert(m);
    }
    return mounts;
}

class WizardTest : public ::testing::Test {
protected:
    // Without the wrapper, a fatal failure inside OpenMainWindow would end just that function;
    // with it SetUp fails too and the test body does not run.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(norv::test::OpenMainWindow(&m_gui)); }
    // The window goes here, while the kept actions, the message recorder and the home still exist.
    // Left to the members' own order, m_keep would be destroyed before m_gui.
    void TearDown() override { m_gui.reset(); }

    // Returns a copy held in m_keep, because the menu is local and its own actions can end with
    // it. The copy carries icon, text and data but no signal connections, so callers pass it to
    // WizardActionTriggered themselves. Null when no entry has the preset.
    QAction* Entry(uint32_t preset) {
        QMenu menu;
        m_gui->FillWizardMenu(&menu);
        // Separators must be passed over: an action without data converts to 0, which is also a
        // valid preset.
        for (QAction* action : menu.actions())
            if (!action->isSeparator() && action->data().toULongLong() == preset) {
                m_keep.push_back(std::make_unique<QAction>(action->icon(), action->text()));
                m_keep.back()->setData(action->data());
                return m_keep.back().get();
            }
        return nullptr;
    }
    // Chooses the entry; the search dialog it opens is cancelled. True when the dialog opened.
    bool Choose(uint32_t preset) {
        bool opened = false;
        // Set before the trigger, since a modal dialog can hold the triggering call until it is
        // closed, and nothing after that call would get to close it.
        WhenModalOf<ZOA_DupDlg>([&](ZOA_DupDlg* dialog) {
            opened = true;
            dialog->reject();
        });
        m_gui->WizardActionTriggered(Entry(preset));
        // Processes events for up to 3 seconds, so a dialog that opens after the trigger has
        // returned still counts.
        return QTest::qWaitFor([&] { return opened; }, 3000);
    }
    ZOA_DupCommand* Wizard() {
        ZOA_DupCommand* profile = nullptr;
        m_gui->GetUserConfig()->GetCommand(kWizard, &profile);
        return profile;
    }
    // Counts by walking the list, because a lookup by name yields one profile and would hide a
    // second of the same name. A null name is replaced by an empty one, as a std::string must not
    // be built from null.
    int WizardCount() {
        int n = 0;
        for (ZOA_ListItem<ZOA_DupCommand*>& item : *m_gui->GetUserConfig()->GetCommandList())
            n += std::string(item.GetName() ? item.GetName() : "") == kWizard;
        return n;
    }

    ScopedHome m_home;
    MessageRecorder m_messages;
    std::unique_ptr<ZOA_DupGui> m_gui;
    std::vector<std::unique_ptr<QAction>> m_keep;
};

TEST_F(WizardTest, TheMenuHoldsEveryPresetOnce) {
    QMenu menu;
    m_gui->FillWizardMenu(&menu);
    std::set<qulonglong> presets;
    int entries = 0;
    for (QAction* action : menu.actions())
        if (!action->isSeparator()) {
            ++entries;
            presets.insert(action->data().toULongLong());
        }
    // 23 entries with 23 distinct unsigned values, the largest 22, can only be the presets 0 to
    // 22, each once.
    EXPECT_EQ(entries, 23);
    EXPECT_EQ(presets.size(), 23u);
    EXPECT_EQ(*presets.rbegin(), 22u);
    EXPECT_EQ(menu.actions()[2]->text(), "Search Duplicate Music, Sound and Audio Files ...");
}

TEST_F(WizardTest, MusicPresetSearchesTheDiskRootsForTheMusicCategory) {
    ZOA_DupCommand* other = nullptr;
    ASSERT_TRUE(m_gui->GetUserConfig()->GetCommand("Default Profile", &other));
    ASSERT_TRUE(Choose(2));
    ZOA_DupCommand* profile = Wizard();
    ASSERT_NE(profile, nullptr);
    const std::set<std::string> inputs = InputsOf(profile);
    EXPECT_EQ(inputs, DiskMounts());
    // rfind with position 0 can match at the start alone, so it is a prefix test: "/proc/x" gives
    // 0 and fails, "/home" gives npos and passes. It does not depend on what DiskMounts accepts.
    for (const std::string& path : inputs)
        for (const char* kernel : {"/proc", "/sys", "/dev", "/run"})
            EXPECT_NE(path.rfind(kernel, 0), 0u) << path;
    EXPECT_STREQ(profile->GetReportTitle(), "Duplicate Music, Sound and Audio Files");
    ZOA_SearchRuleList* rules = profile->GetSearchRules();
    ASSERT_EQ(rules->GetRuleCount(), 1u);
    ZOA_SearchRule* rule = nullptr;
    ASSERT_TRUE(rules->GetRuleList()->GetHeadItem(&rule));
    EXPECT_EQ(rule->GetRuleType(), 14u);
    auto* category = dynamic_cast<ZOA_SearchRuleCategory*>(rule);
    ASSERT_NE(category, nullptr);
    EXPECT_STREQ(category->GetPluginName(), "Default File Classification Plugin");
    EXPECT_STREQ(category->GetCategoryName(), "Music and Audio Files");
    EXPECT_EQ(m_gui->HostCurrentProfileId(), int(profile->GetId()));

    // Again, after the user added an input and a rule of their own: one profile, the same inputs.
    profile->AddInputDir("/tmp");
    // Preset 15 takes over the same profile. Its inputs must equal the disk mounts again, so the
    // added /tmp has to go unless it is such a mount itself.
    ASSERT_TRUE(Choose(15));
    EXPECT_EQ(WizardCount(), 1);
    EXPECT_EQ(InputsOf(Wizard()), DiskMounts());
    ASSERT_EQ(Wizard()->GetSearchRules()->GetRuleCount(), 2u);
    ZOA_SearchRule* first = nullptr;
    ASSERT_TRUE(Wizard()->GetSearchRules()->GetRuleList()->GetHeadItem(&first));
    // Together with the count of 2 this shows the music rule was replaced: had it stayed in front,
    // the first type would still be 14.
    EXPECT_EQ(first->GetRuleType(), 9u);
    EXPECT_STREQ(Wizard()->GetReportTitle(), "Large Duplicate Files Created Long Time Ago");
}

TEST_F(WizardTest, OwnerPresetAsksForTheNameAndStartsNothingWithout) {
    // Both passes share one window, so the accepting pass starts with the profile the cancelled
    // one left behind.
    for (bool accept : {false, true}) {
        SCOPED_TRACE(accept);
        bool asked = false;
        bool opened = false;
        WhenModalOf<ZOA_EntryDlg>([&](ZOA_EntryDlg* entry) {
            asked = entry->windowTitle() == "Enter User Name";
            if (!accept) {
                entry->reject();
                return;
            }
            entry->GetEntry(0)->setText("alice");
            // The handler for the search dialog is set from inside the name dialog's handler,
            // before accept lets the wizard go on to it.
            WhenModalOf<ZOA_DupDlg>([&](ZOA_DupDlg* search) {
                opened = true;
                search->reject();
            });
            entry->accept();
        });
        m_gui->WizardActionTriggered(Entry(18));
        EXPECT_TRUE(asked);
        if (!accept) {
            QTest::qWait(50);
            EXPECT_FALSE(opened);
            // Cancelling the name still leaves the wizard's profile in the list, but with no
            // rules.
            ASSERT_NE(Wizard(), nullptr);
            EXPECT_EQ(Wizard()->GetSearchRules()->GetRuleCount(), 0u);
            continue;
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return opened; }, 3000));
        EXPECT_STREQ(Wizard()->GetReportTitle(), "Duplicate Files Owned By User - alice");
        ZOA_SearchRule* rule = nullptr;
        ASSERT_TRUE(Wizard()->GetSearchRules()->GetRuleList()->GetHeadItem(&rule));
        EXPECT_EQ(rule->GetRuleType(), 21u);
        // The title keeps the name as typed, while the rule holds it in upper case.
        EXPECT_EQ(rule->GetValueText(), "ALICE");
    }
}

// The category presets name groups of the product's own plug-in: a rule naming a group the
// plug-in lacks cannot be prepared, and the wizard's search would fail before its first file.
TEST_F(WizardTest, EveryCategoryPresetNamesAGroupOfTheShippedPlugin) {
    const char* plugins = std::getenv("NORVALE_TEST_PLUGINS");
    ASSERT_NE(plugins, nullptr);
    // Set before the module is loaded and the rules are prepared, as both are given this same
    // configuration.
    m_gui->GetConfig()->SetPluginsDir(plugins);
    ZOA_DupConfigUser* user = m_gui->GetUserConfig();
    ZOA_ClsModule shipped(m_gui->GetConfig(), user, nullptr);
    ASSERT_EQ(shipped.Load("default.xml", 1, 1), 1);
    std::set<std::string> groups;
    for (ZOA_ListItem<ZOA_ClsClassGroup*>& item : *shipped.GetGroupList())
        groups.insert(item.GetData()->GetGroupName());

    ZOA_DupCommand* scratch = nullptr;
    ASSERT_TRUE(user->GetCommandList()->AddCommand("Preset Check", nullptr));
    ASSERT_TRUE(user->GetCommand("Preset Check", &scratch));
    ASSERT_NE(scratch, nullptr);
    std::set<std::string> named;
    for (uint32_t preset = 0; preset <= 22; ++preset) {
        if (preset == 18 || preset == 19) continue; // they ask for a name, and name no category
        SCOPED_TRACE(preset);
        ASSERT_EQ(m_gui->WizardSetupCommand(preset, scratch), 1);
        for (ZOA_ListItem<ZOA_SearchRule*>& item : *scratch->GetSearchRules()->GetRuleList()) {
            auto* category = dynamic_cast<ZOA_SearchRuleCategory*>(item.GetData());
            if (!category) continue;
            named.insert(category->GetCategoryName());
            EXPECT_STREQ(category->GetPluginName(), shipped.GetModuleName());
            EXPECT_EQ(groups.count(category->GetCategoryName()), 1u) << category->GetCategoryName();
        }
        // Prepares the preset's whole rule list, including the rules the loop above passed over
        // for not being category rules.
        EXPECT_EQ(scratch->GetSearchRules()->Init(m_gui->GetConfig(), user, m_gui->GetParams()), 1);
    }
    // Guards against an empty success: if the presets held no category rules, the checks in the
    // loop would never run and nothing else would fail.
    EXPECT_EQ(named, (std::set<std::string>{"Images, Pictures and Graphic Files", "Music and Audio Files",
                                            "Documents, Books and Help Files",
                                            "Archive, Backup and Disk Image Files"}));
}

} // namespace
