// The main window base: reported lines reach the message console from any thread, the Help menu,
// online help through xdg-open, and the update check that looks nowhere and shows only a newer
// version's notice.
#include "support/GuiTestApp.h"
#include "support/TestSupport.h"
#include "zoa/core/ZOA_Report.h"
#include "zum/records/ZUM_Update.h"
#include "zum/tasks/ZUM_UpdateManager.h"
#include "zumgui/window/ZUM_CheckProductUpdate.h"
#include "zumgui/window/ZUM_MainWindow.h"
#include "zumgui/window/ZUM_MessageConsole.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using norv::test::MessageRecorder;
using norv::test::TempDir;

// Each test builds its own ZUM_MainWindow and checks it through its public methods. Reported lines
// gather in the window first; the console is created only when ViewMessageConsole or
// ShowConsoleOnNewErrors opens it, and it then shows what the window has kept. Message boxes are
// caught by a MessageRecorder, which has to exist before the call that shows one, and a modal
// dialog needs its answer registered before exec(). Report level and PATH reach beyond one window,
// so the tests that change them put them back.
TEST(MainWindowTest, ReportedLinesReachTheConsoleAndErrorsAreCounted) {
    norv::ReportCapture quiet;
    ZUM_MainWindow window(nullptr);
    window.SetMaxLogMessages(3);
    ZOA_REPORT(ZOA_LEVEL_NOTICE, "started");
    std::thread worker([] {
        for (int i = 0; i < 4; ++i)
            ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot read file - /data/%d", i);
    });
    // Joined first, so that all four errors have been reported before they are counted.
    worker.join();
    // The count covers every error reported, four here, although the bound of three has already
    // pushed out the first of their lines.
    EXPECT_EQ(window.GetReportedErrors(), 4u);
    EXPECT_EQ(window.GetConsoleErrors(), 0u);

    ASSERT_EQ(window.ViewMessageConsole(), 1);
    EXPECT_EQ(window.GetConsoleErrors(), 4u);
    ZUM_MessageConsole* console = window.GetMessageConsole();
    ASSERT_NE(console, nullptr);
    QTreeWidget* view = console->GetView();
    // The bound keeps the newest three lines.
    ASSERT_EQ(view->topLevelItemCount(), 3);
    // Five lines came in, one notice and four errors, so the rows left are /data/1 to /data/3 with
    // the newest last.
    EXPECT_EQ(view->topLevelItem(2)->text(1), "Error");
    EXPECT_EQ(view->topLevelItem(2)->text(3), "Cannot read file - /data/3");
    EXPECT_TRUE(view->topLevelItem(2)->text(2).startsWith("MainWindowTest.cpp:"));

    // An open view gains this as a fourth row, so the bound of three does not trim rows already
    // shown. The row need not be there when ZOA_REPORT returns, hence the wait, which keeps events
    // running.
    ZOA_REPORT(ZOA_LEVEL_WARNING, "later");
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->topLevelItemCount() == 4; }));
    EXPECT_EQ(view->topLevelItem(3)->text(1), "Warning");

    // A second opening raises the same window.
    window.ViewMessageConsole();
    EXPECT_EQ(window.GetMessageConsole(), console);
    console->GetAutoOpenSwitch()->setChecked(false);
    EXPECT_EQ(window.GetConsoleSuppressed(), 1);
}

// Debug lines stay out of the console unless a debug level was asked for.
TEST(MainWindowTest, DebugLinesReachTheConsoleOnlyAtADebugLevel) {
    norv::ReportCapture quiet;
    // The level is not a property of the window, so it is saved here and restored once the lines
    // are reported.
    const int level = ZOA_GetReportLevel();
    ZUM_MainWindow window(nullptr);
    // At this level the diagnostic line is dropped but the notice still arrives, so the level
    // holds back debug lines only and is no general filter for the console.
    ZOA_SetReportLevel(ZOA_LEVEL_WARNING);
    ZOA_REPORT(ZOA_LEVEL_DIAGNOSTIC, "routine detail");
    ZOA_REPORT(ZOA_LEVEL_NOTICE, "started");
    ZOA_SetReportLevel(ZOA_LEVEL_DIAGNOSTIC);
    ZOA_REPORT(ZOA_LEVEL_DIAGNOSTIC, "asked-for detail");
    ZOA_SetReportLevel(level);
    std::vector<std::string> texts;
    for (const norv::ConsoleMessage& line : window.GetMessages()->Since(0))
        texts.push_back(line.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"started", "asked-for detail"}));
}

// New errors bring the console forward, but never over a modal dialog: they wait until it closed.
TEST(MainWindowTest, ConsoleComesForwardForNewErrorsButNeverOverAModalDialog) {
    norv::ReportCapture quiet;
    ZUM_MainWindow window(nullptr);
    window.show();
    EXPECT_EQ(window.ShowConsoleOnNewErrors(), 0); // nothing to show
    ZOA_REPORT(ZOA_LEVEL_WARNING, "a warning alone");
    EXPECT_EQ(window.ShowConsoleOnNewErrors(), 0);
    EXPECT_EQ(window.GetMessageConsole(), nullptr);

    QDialog modal(&window);
    // Starts as true so that the test also fails if the answer below never runs.
    bool whileModal = true;
    // Registered before exec(), which blocks until this answer rejects the dialog.
    norv::test::WhenModalOf<QDialog>([&](QDialog* dialog) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot read file - /data/1");
        whileModal = window.ShowConsoleOnNewErrors() == 1 || window.GetMessageConsole();
        dialog->reject();
    });
    modal.exec();
    EXPECT_FALSE(whileModal);
    // The error reported during the dialog was not lost: the first call after it closed opens the
    // console.
    EXPECT_EQ(window.ShowConsoleOnNewErrors(), 1);
    ASSERT_NE(window.GetMessageConsole(), nullptr);
    EXPECT_TRUE(window.GetMessageConsole()->isVisible());
    window.GetMessageConsole()->close();
    EXPECT_EQ(window.ShowConsoleOnNewErrors(), 0); // the same errors bring it back no more

    // Closing only hid the console, so its switch can still be reached. With the switch off even a
    // new error leaves it hidden.
    window.GetMessageConsole()->GetAutoOpenSwitch()->setChecked(false);
    ZOA_REPORT(ZOA_LEVEL_ERROR, "Cannot read file - /data/2");
    EXPECT_EQ(window.ShowConsoleOnNewErrors(), 0);
    EXPECT_FALSE(window.GetMessageConsole()->isVisible());
}

TEST(MainWindowTest, HelpMenuOffersHelpConsoleAndAbout) {
    ZUM_MainWindow window(nullptr);
    ASSERT_EQ(window.AddHelpMenu(), 1);
    const QList<QAction*> menus = window.menuBar()->actions();
    ASSERT_FALSE(menus.isEmpty());
    EXPECT_EQ(menus.back()->text(), "&Help");
    QStringList texts;
    for (QAction* action : menus.back()->menu()->actions())
        if (!action->isSeparator()) texts << action->text();
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts[0], "Online Help");
    EXPECT_EQ(texts[1], "View Message Console ...");
    EXPECT_TRUE(texts[2].startsWith("About "));
    MessageRecorder messages;
    // About is the last action. Its box is caught by the recorder, so trigger() returns without
    // waiting for a user.
    menus.back()->menu()->actions().back()->trigger();
    ASSERT_EQ(messages.Messages().size(), 1);
    EXPECT_TRUE(messages.Messages()[0].contains(ZUM_PRODUCT_VERSION));
}

TEST(MainWindowTest, OnlineHelpOpensTheAddressAsOneArgument) {
    TempDir dir;
    const std::string out = dir / "args";
    norv::test::WriteFile(dir / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + out + ".tmp\"\nmv \"" +
                                                out + ".tmp\" \"" + out + "\"\n");
    ASSERT_EQ(std::system(("chmod 755 '" + dir.path() + "/xdg-open'").c_str()), 0);
    const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The test's directory goes first, so its script is found before an installed xdg-open.
    setenv("PATH", (dir.path() + ":" + savedPath).c_str(), 1);
    ZUM_MainWindow window(nullptr);
    window.GetConfig()->SetOnlineHelpUrl("https://example.org/help?a=1&b=2");
    window.GetConfig()->SetProductPageUrl("");
    EXPECT_EQ(window.OnlineHelp(), 1);
    // The script runs in another process, so its file is polled for: 500 rounds of 20 ms give it
    // up to 10 seconds.
    for (int i = 0; i < 500 && !norv::test::FileExists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    setenv("PATH", savedPath.c_str(), 1);
    EXPECT_EQ(norv::test::ReadFile(out), "https://example.org/help?a=1&b=2\n");
}

TEST(MainWindowTest, UpdateCheckFindsNothingNewerAndOnlyANewerRecordIsShown) {
    ZUM_MainWindow window(nullptr);
    ASSERT_EQ(window.DoCheckUpdates(), 1);
    ZUM_UpdateManager* manager = window.GetUpdateManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetProcessStatus(), ZOA_STATUS_COMPLETED);
    // The update record carries the product's own version, which makes it not newer; the check
    // below therefore returns 1 and shows no message.
    EXPECT_EQ(window.GetUpdate()->GetAbsVersion(), ZOA_GetAbsVersion(ZUM_PRODUCT_VERSION));

    MessageRecorder messages;
    EXPECT_EQ(ZUM_CheckProductUpdate(&window, window.GetConfig(), nullptr, window.GetUpdate()), 1);
    EXPECT_TRUE(messages.Messages().isEmpty());

    TempDir dir;
    const std::string package = dir / "norvale_99.0.0_amd64.deb";
    // A real file, so that the test can tell whether showing the notice leaves the package in
    // place.
    norv::test::WriteFile(package, "package");
    ZUM_Update newer;
    newer.SetVersion("99.0.0");
    newer.SetLocalFileName(package.c_str());
    newer.SetReleaseNotesUrl("https://example.org/notes");
    EXPECT_EQ(ZUM_CheckProductUpdate(&window, window.GetConfig(), nullptr, &newer), 1);
    ASSERT_EQ(messages.Messages().size(), 1);
    EXPECT_TRUE(messages.Messages()[0].startsWith("Product Update: "));
    EXPECT_TRUE(messages.Messages()[0].contains("99.0.0 is available"));
    EXPECT_TRUE(messages.Messages()[0].contains("package manager"));
    EXPECT_TRUE(messages.Messages()[0].contains("https://example.org/notes"));
    EXPECT_TRUE(norv::test::FileExists(package)) << "the notice never deletes a package";
    // Without a configuration and an update record the call reports failure with 0.
    EXPECT_EQ(ZUM_CheckProductUpdate(&window, nullptr, nullptr, nullptr), 0);
}

} // namespace
