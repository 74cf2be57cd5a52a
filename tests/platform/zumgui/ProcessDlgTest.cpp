// The progress window of a process manager: it follows a real worker thread, ends the manager
// exactly once (StopProcess(0) when the work ended, StopProcess(1) on Stop or close) and never
// returns from exec() with the manager still running.
#include "CountingWork.h"
#include "support/GuiTestApp.h"
#include "zumgui/progress/ZOA_ProcessDlg.h"
#include "zumgui/widgets/ZOA_StatusLabel.h"

#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using norv::test::CountingWork;

constexpr uint32_t kUsualFlags = 282;

// Returns an owning raw pointer, which the tests put in a unique_ptr. They declare the work before
// the dialog, so the dialog is destroyed first and never outlives the manager it points to.
ZOA_ProcessDlg* MakeDialog(CountingWork* work, const char* title = "Remove Duplicate Files") {
    return new ZOA_ProcessDlg(nullptr, Qt::WindowTitleHint | Qt::WindowSystemMenuHint, nullptr, nullptr,
                              nullptr, nullptr, work, title, kUsualFlags);
}

TEST(ProcessDlgTest, FinishedWorkIsEndedOnceAndItsResultsShown) {
    CountingWork work;
    // The work is started by the test, not by the dialog. The dialog's own StartProcess then
    // begins to follow work that is already running.
    ASSERT_EQ(work.StartProcess(), 1);
    std::unique_ptr<ZOA_ProcessDlg> dialog(MakeDialog(&work));
    EXPECT_EQ(dialog->windowTitle(), "Remove Duplicate Files");
    ASSERT_EQ(dialog->StartProcess(), 1);
    dialog->show();
    QTreeWidget* rows = dialog->GetStatusView();
    // While the work runs there are two rows, name in column 0 and value in column 1: the item
    // count and the state text.
    ASSERT_EQ(rows->topLevelItemCount(), 2);
    EXPECT_EQ(rows->topLevelItem(0)->text(0), "Items");
    EXPECT_EQ(rows->topLevelItem(1)->text(1), "working");
    // Values follow the work while it runs.
    EXPECT_TRUE(QTest::qWaitFor([&] { return rows->topLevelItem(0)->text(1).toUInt() >= 3; }));
    // Close stays off while the work runs; leaving early goes through Stop or closing the window.
    EXPECT_FALSE(dialog->GetCloseButton()->isEnabled());

    work.Finish();
    // The end is noticed by the dialog's timer, not at the moment Finish is called, so the test
    // has to keep the event loop running until then.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->IsProcessEnded() != 0; }));
    EXPECT_EQ(work.m_stopCalls.load(), 1);
    EXPECT_EQ(work.m_lastCancel, 0);
    EXPECT_EQ(dialog->GetCaption()->GetStatusKind(), 1u);
    EXPECT_EQ(dialog->GetCaption()->GetStatusText(), "Operation Successfully Completed");
    // The two live rows are gone and the result row has taken their place. The buttons swap too:
    // Close becomes usable and Stop does not.
    ASSERT_EQ(rows->topLevelItemCount(), 1);
    EXPECT_EQ(rows->topLevelItem(0)->text(0), "Total Files");
    EXPECT_TRUE(dialog->GetCloseButton()->isEnabled());
    EXPECT_FALSE(dialog->GetStopButton()->isEnabled());
    QTest::qWait(600); // more timer ticks must not end it again
    EXPECT_EQ(work.m_stopCalls.load(), 1);
}

TEST(ProcessDlgTest, StopCancelsAtOnce) {
    CountingWork work;
    work.StartProcess();
    std::unique_ptr<ZOA_ProcessDlg> dialog(MakeDialog(&work));
    dialog->StartProcess();
    dialog->show();
    // No waiting follows the click, so everything checked below has to happen inside the click
    // itself: the one StopProcess(1), the status and the caption.
    QTest::mouseClick(dialog->GetStopButton(), Qt::LeftButton);
    EXPECT_EQ(work.m_stopCalls.load(), 1);
    EXPECT_EQ(work.m_lastCancel, 1);
    EXPECT_EQ(work.GetProcessStatus(), ZOA_STATUS_CANCELED);
    EXPECT_EQ(dialog->GetCaption()->GetStatusKind(), 4u);
    EXPECT_EQ(dialog->GetCaption()->GetStatusText(), "Operation Canceled");
    EXPECT_FALSE(dialog->GetPauseButton()->isEnabled());
}

TEST(ProcessDlgTest, PauseHoldsTheWorkAndContinueResumesIt) {
    CountingWork work;
    work.StartProcess();
    std::unique_ptr<ZOA_ProcessDlg> dialog(MakeDialog(&work));
    dialog->StartProcess();
    dialog->show();
    QPushButton* pause = dialog->GetPauseButton();
    // The same button pauses and resumes, and its text names what the next click will do.
    QTest::mouseClick(pause, Qt::LeftButton);
    EXPECT_TRUE(work.IsPaused());
    EXPECT_EQ(pause->text(), "Continue");
    EXPECT_EQ(dialog->GetCaption()->GetStatusText(), "Paused, Press 'Continue' To Resume ...");
    // A paused manager is still at work: the window does not end it.
    QTest::qWait(600);
    EXPECT_EQ(work.m_stopCalls.load(), 0);
    QTest::mouseClick(pause, Qt::LeftButton);
    EXPECT_FALSE(work.IsPaused());
    EXPECT_EQ(pause->text(), "Pause");
    // Stopping a paused manager releases it first, so its thread can see the stop.
    QTest::mouseClick(pause, Qt::LeftButton);
    // One call is expected in total, although the manager was paused twice before: neither pausing
    // nor resuming counts as a stop.
    QTest::mouseClick(dialog->GetStopButton(), Qt::LeftButton);
    EXPECT_EQ(work.m_stopCalls.load(), 1);
    EXPECT_FALSE(work.IsPaused());
}

TEST(ProcessDlgTest, ClosingWhileRunningStopsTheWorkBeforeExecReturns) {
    CountingWork work;
    work.StartProcess();
    std::unique_ptr<ZOA_ProcessDlg> dialog(MakeDialog(&work));
    dialog->StartProcess();
    // Set up before exec(), since exec() does not return until the window closes. Escape arrives
    // while the worker is still running.
    norv::test::WhenModalOf<ZOA_ProcessDlg>(
        [](ZOA_ProcessDlg* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    // The result is not checked. What matters is that by the time exec() returns, the manager has
    // been stopped with cancel set, so the caller may destroy it.
    dialog->exec();
    EXPECT_EQ(work.m_stopCalls.load(), 1);
    EXPECT_EQ(work.m_lastCancel, 1);
    EXPECT_NE(work.GetProcessStatus(), ZOA_STATUS_RUNNING);
}

TEST(ProcessDlgTest, CloseWhenDoneEndsExecByItself) {
    CountingWork work;
    work.StartProcess();
    std::unique_ptr<ZOA_ProcessDlg> dialog(MakeDialog(&work, "Hash Signatures"));
    dialog->m_closeWhenDone = 1;
    dialog->StartProcess();
    // Only the work is ended here and no button is pressed, so exec() can return only because
    // m_closeWhenDone is set. The work ended by itself, so cancel stays 0.
    norv::test::WhenModalOf<ZOA_ProcessDlg>([&work](ZOA_ProcessDlg*) { work.Finish(); });
    EXPECT_EQ(dialog->exec(), QDialog::Accepted);
    EXPECT_EQ(work.m_stopCalls.load(), 1);
    EXPECT_EQ(work.m_lastCancel, 0);
}

TEST(ProcessDlgTest, FinalStatusChoosesTheCaptionLook) {
    // Both look and words are checked: the kind depends on the status, 1 for plain success, 4 for
    // completion with errors (the kind a cancel gets too) and 5 for aborted or failed, while the
    // words are those the manager was given.
    const struct {
        uint32_t status;
        const char* text;
        uint32_t kind;
    } cases[] = {
        {ZOA_STATUS_COMPLETED, "Operation Successfully Completed", 1},
        {ZOA_STATUS_COMPLETED_ERRORS, "Operation Completed With Errors", 4},
        {ZOA_STATUS_ABORTED, "Disk full, Operation Aborted", 5},
        {ZOA_STATUS_ERROR, "Operation Failed", 5},
    };
    for (const auto& c : cases) {
        CountingWork work;
        // Status and text are set before StartProcess, so they are in place before the worker
        // thread exists.
        work.m_finalStatus = c.status;
        work.m_finalText = c.text;
        work.StartProcess();
        std::unique_ptr<ZOA_ProcessDlg> dialog(MakeDialog(&work));
        dialog->StartProcess();
        work.Finish();
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->IsProcessEnded() != 0; })) << c.text;
        EXPECT_EQ(dialog->GetCaption()->GetStatusKind(), c.kind) << c.text;
        EXPECT_EQ(dialog->GetCaption()->GetStatusText(), c.text);
    }
}

TEST(ProcessDlgTest, WithoutManagerNothingStarts) {
    // A dialog without a manager can be built and destroyed; only starting it is refused, with 0.
    std::unique_ptr<ZOA_ProcessDlg> dialog(MakeDialog(nullptr));
    EXPECT_EQ(dialog->StartProcess(), 0);
}

} // namespace
