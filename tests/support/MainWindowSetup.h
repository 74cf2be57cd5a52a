// The main window as the desktop tests open it: started as norvwin past its first start, and
// searches of the default profile run without the search editor. Each helper asserts; call it
// under ASSERT_NO_FATAL_FAILURE where later steps need it to have worked.
#pragma once

#include "desktop/ZOA_DupGui.h"
#include "desktop/ZOA_DupMainView.h"
#include "dialogs/sets/ZOA_DupPreviewDlg.h"
#include "model/ZOA_DupCommand.h"
#include "model/ZOA_DupConfigUser.h"
#include "support/GuiTestApp.h"
#include "zumgui/progress/ZOA_ProcessDlg.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace norv::test {

// A new main window, initialised as norvwin is with no arguments.
inline void OpenMainWindow(std::unique_ptr<ZOA_DupGui>* gui) {
    *gui = std::make_unique<ZOA_DupGui>();
    char name[] = "norvwin";
    char* argv[] = {name, nullptr};
    ASSERT_TRUE((*gui)->ParseCommandLine(1, argv));
    ASSERT_TRUE((*gui)->Init());
    (*gui)->GetUserConfig()->SetFirstStart(0);
    ASSERT_TRUE((*gui)->InitGui(qApp));
}

// Ends a search still running, then closes the window.
inline void CloseMainWindow(std::unique_ptr<ZOA_DupGui>* gui) {
    if (*gui && (*gui)->IsSearchRunning()) (*gui)->FinishSearch(1, 0);
    gui->reset();
}

// Starts the default profile over the one directory.
inline void StartDefaultSearch(ZOA_DupGui* gui, const std::string& dir) {
    ZOA_DupCommand* profile = nullptr;
    ASSERT_TRUE(gui->GetUserConfig()->GetCommand("Default Profile", &profile));
    profile->GetInputs()->Clear();
    profile->AddInputDir(dir.c_str());
    gui->SetStartedWithoutEditor(1);
    ASSERT_TRUE(gui->StartSearch(profile));
}

// Runs the default profile over the directory until the search ended and its sets are shown.
inline void SearchDefault(ZOA_DupGui* gui, const std::string& dir) {
    const uint32_t before = gui->GetSearchesFinished();
    ASSERT_NO_FATAL_FAILURE(StartDefaultSearch(gui, dir));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return gui->GetSearchesFinished() > before && !gui->IsDisplayRunning(); }, 60000));
}

// Waits until the display run ended and the set tree holds this many rows.
inline bool ShowsSetRows(ZOA_DupGui* gui, int rows) {
    return QTest::qWaitFor(
        [&] { return !gui->IsDisplayRunning() && gui->GetSetTree()->topLevelItemCount() == rows; }, 10000);
}

// Answers the removal preview with Execute and closes the process window once it ended; then
// act (ExecuteActions, or whatever opens the preview) runs.
template <class Act> void ExecuteThroughPreview(Act act) {
    WhenModalOf<ZOA_DupPreviewDlg>([](ZOA_DupPreviewDlg*) { return true; },
                                   [](ZOA_DupPreviewDlg* preview) {
                                       WhenModalOf<ZOA_ProcessDlg>(
                                           [](ZOA_ProcessDlg* run) { return run->IsProcessEnded() != 0; },
                                           [](ZOA_ProcessDlg* run) { run->GetCloseButton()->click(); });
                                       preview->GetExecuteButton()->click();
                                   });
    act();
}

} // namespace norv::test
