// A search that cannot start says why, in a box of its own, instead of leaving an emptied window
// with the reason behind it in the message console.
#include "desktop/ZOA_DupGui.h"
#include "support/GuiTestApp.h"
#include "support/MainWindowSetup.h"
#include "support/TestSupport.h"

#include <QMessageBox>

#include <gtest/gtest.h>

namespace {

using norv::test::MessageRecorder;
using norv::test::ScopedHome;
using norv::test::TempDir;
using norv::test::WriteFile;

TEST(SearchStartTest, APresetWhosePluginIsMissingSaysWhyItDidNotStart) {
    ScopedHome home;
    TempDir tree, noPlugins;
    WriteFile(tree / "a/song.mp3", "la la");
    WriteFile(tree / "b/song.mp3", "la la");
    MessageRecorder messages;
    std::unique_ptr<ZOA_DupGui> gui;
    ASSERT_NO_FATAL_FAILURE(norv::test::OpenMainWindow(&gui));
    gui->GetConfig()->SetPluginsDir(noPlugins.path().c_str());
    ZOA_DupCommand* profile = nullptr;
    ASSERT_TRUE(gui->GetUserConfig()->GetCommand("Default Profile", &profile));
    ASSERT_EQ(gui->WizardSetupCommand(2, profile), 1); // music: a rule of the shipped plug-in's
    profile->GetInputs()->Clear();
    profile->AddInputDir(tree.path().c_str());
    gui->SetStartedWithoutEditor(1);

    EXPECT_EQ(gui->StartSearch(profile), 0);
    EXPECT_FALSE(gui->IsSearchRunning());
    ASSERT_EQ(messages.Messages().size(), 1) << messages.Messages().join("|").toStdString();
    const QString shown = messages.Messages()[0];
    EXPECT_TRUE(shown.startsWith("Error: Cannot start the duplicate files search.\n")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("default.xml")) << shown.toStdString();
    // Told once, in the box: the console does not come up over the window for it as well.
    EXPECT_EQ(gui->ShowConsoleOnNewErrors(), 0);
    norv::test::CloseMainWindow(&gui);
}

} // namespace
