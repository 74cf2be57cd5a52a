// The progress window of a worker thread, over the platform's own progress object: it shows the
// worker's text and percentage, closes by itself when the worker leaves the running state, and
// a user's close leaves the worker running for the caller to stop.
#include "support/GuiTestApp.h"
#include "zoa/core/ZOA_ProgressObjEx.h"
#include "zumgui/progress/ZOA_LoaderProgressDlg.h"
#include "zumgui/progress/ZOA_ProgressDlg.h"
#include "zumgui/progress/ZOA_ProgressDlgEx.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using norv::test::WhenModalOf;

// The running status has to be set before a dialog's StartProcess, which refuses a worker that
// never started. The caller owns the result and keeps it alive longer than the dialog.
std::unique_ptr<ZOA_ProgressObjEx> RunningWorker() {
    auto worker = std::make_unique<ZOA_ProgressObjEx>();
    worker->SetStatusString("Saving Report ...");
    worker->SetProcessStatus(ZOA_STATUS_RUNNING);
    return worker;
}

TEST(ProgressDlgExTest, FollowsTheWorkerAndClosesWhenItEnds) {
    auto worker = RunningWorker();
    ZOA_ProgressDlgEx dialog(nullptr, worker.get(), 1, 1);
    ASSERT_NE(dialog.StartProcess(), 0);
    bool seen = false;
    // Text and percentage are changed together and both must be seen before the status changes,
    // since the window closes as soon as the worker is no longer running. A timeout still lets
    // exec() end and leaves seen false.
    WhenModalOf<ZOA_ProgressDlgEx>([&](ZOA_ProgressDlgEx*) {
        worker->SetStatusString("Exporting 3 of 7 ...");
        worker->SetProgress(40);
        seen = QTest::qWaitFor([&] {
            return dialog.GetStatusLabel()->text() == "Exporting 3 of 7 ..." &&
                   dialog.GetProgressBar()->value() == 40;
        });
        worker->SetProcessStatus(ZOA_STATUS_COMPLETED);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(seen);
}

TEST(ProgressDlgExTest, CancelEndsTheDialogButNotTheWorker) {
    auto worker = RunningWorker();
    ZOA_ProgressDlgEx dialog(nullptr, worker.get(), 1, 1);
    ASSERT_NE(dialog.StartProcess(), 0);
    WhenModalOf<ZOA_ProgressDlgEx>(
        [&](ZOA_ProgressDlgEx*) { QTest::mouseClick(dialog.GetCancelButton(), Qt::LeftButton); });
    // Cancel closes only the window: the result is Rejected, and the worker's status is still what
    // the caller set.
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(worker->GetProcessStatus(), ZOA_STATUS_RUNNING);
}

TEST(ProgressDlgExTest, WithoutCancelTheDialogWaitsForTheWorker) {
    auto worker = RunningWorker();
    // With 0, 0 as the last arguments the cancel button is hidden, and the user has no way to end
    // the window before the worker does.
    ZOA_ProgressDlgEx dialog(nullptr, worker.get(), 0, 0);
    ASSERT_NE(dialog.StartProcess(), 0);
    EXPECT_TRUE(dialog.GetCancelButton()->isHidden());
    bool stayed = false;
    WhenModalOf<ZOA_ProgressDlgEx>([&](ZOA_ProgressDlgEx* modal) {
        // Tries both ways a user could close the window, then lets events run for 300 ms, so that
        // a delayed close would also show up as not visible.
        QTest::keyClick(modal, Qt::Key_Escape);
        modal->close();
        QTest::qWait(300);
        stayed = modal->isVisible();
        worker->SetProcessStatus(ZOA_STATUS_ERROR);
    });
    // Even an error ends this window with Accepted: here the result says only that the worker
    // ended, not how.
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(stayed);
}

TEST(ProgressDlgExTest, NothingToFollowDoesNotStart) {
    ZOA_ProgressObjEx idle;
    // Starting returns 0 for a worker that never ran and for a null one, and the loader window
    // refuses the idle worker in the same way.
    EXPECT_EQ(ZOA_ProgressDlgEx(nullptr, &idle, 1, 1).StartProcess(), 0);
    EXPECT_EQ(ZOA_ProgressDlgEx(nullptr, nullptr, 1, 1).StartProcess(), 0);
    EXPECT_EQ(ZOA_LoaderProgressDlg(nullptr, &idle).StartProcess(), 0);
}

TEST(ProgressDlgExTest, WorkerThatEndedEarlyClosesAtOnce) {
    ZOA_ProgressObjEx done;
    // A worker that ended before the window started is not the same as an idle one: StartProcess
    // accepts it, and exec() returns without anyone closing the window.
    done.SetProcessStatus(ZOA_STATUS_COMPLETED);
    ZOA_LoaderProgressDlg dialog(nullptr, &done);
    ASSERT_NE(dialog.StartProcess(), 0);
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
}

TEST(ProgressDlgExTest, PlainWindowIsAcceptedOnlyForACompletedWorker) {
    // Unlike ZOA_ProgressDlgEx, which accepts a worker that ended in error, this window tells
    // success apart: completed gives Accepted, while an error or a completion with errors gives
    // Rejected.
    for (uint32_t end : {ZOA_STATUS_COMPLETED, ZOA_STATUS_ERROR, ZOA_STATUS_COMPLETED_ERRORS}) {
        auto worker = RunningWorker();
        ZOA_ProgressDlg dialog(nullptr, worker.get(), 0, 0);
        ASSERT_NE(dialog.StartProcess(), 0);
        WhenModalOf<ZOA_ProgressDlg>([&](ZOA_ProgressDlg*) { worker->SetProcessStatus(end); });
        EXPECT_EQ(dialog.exec(), end == ZOA_STATUS_COMPLETED ? QDialog::Accepted : QDialog::Rejected) << end;
    }
}

} // namespace
