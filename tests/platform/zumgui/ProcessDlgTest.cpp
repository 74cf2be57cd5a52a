// The progress window of a process manager: it follows a real worker thread, ends the manager
// exactly once (StopProcess(0) when the work ended, StopProcess(1) on Stop or close) and never
// returns from exec() with the manager still running.
#include "GuiTestApp.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zum/tasks/ZUM_ProcManager.h"
#include "zumgui/ZOA_ProcessDlg.h"
#include "zumgui/ZOA_StatusLabel.h"

#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace {

// A process manager whose thread counts items until the test lets it finish (or it is stopped),
// honouring Pause the way the engine's managers do.
class CountingWork : public ZUM_ProcManager {
public:
    ~CountingWork() override { Join(); }

    int StartProcess() override {
        m_status = ZOA_STATUS_RUNNING;
        m_thread = std::thread([this] { Run(); });
        return 1;
    }
    int Pause() override {
        std::lock_guard lock(m_mutex);
        m_paused = true;
        ++m_pauseCalls;
        return 1;
    }
    int Continue() override {
        {
            std::lock_guard lock(m_mutex);
            m_paused = false;
        }
        m_wake.notify_all();
        return 1;
    }
    int StopProcess(int cancel) override {
        ++m_stopCalls;
        m_lastCancel = cancel;
        {
            std::lock_guard lock(m_mutex);
            m_quit = true;
        }
        m_wake.notify_all();
        Join();
        m_results.Clear();
        m_results.AddField("Total Files", std::to_string(m_items.load()).c_str(), 1);
        m_status = cancel ? ZOA_STATUS_CANCELED : ZOA_STATUS_COMPLETED;
        std::snprintf(m_text, sizeof m_text, "%s",
                      cancel ? "Operation Canceled" : "Operation Successfully Completed");
        return 1;
    }
    int IsProgressReported() override { return 1; }
    uint32_t GetProgress() override { return 40; }
    uint32_t GetProcessStatus() override { return m_status; }
    const char* GetStatusString() override { return m_text; }
    int UpdateStatusString() override {
        std::snprintf(m_text, sizeof m_text, "Processed: %u", m_items.load());
        return 1;
    }
    ZOA_ProcessLog* GetProcessLog() override { return nullptr; }
    ZUM_Command* GetCommand() override { return nullptr; }
    ZOA_ConfigObj* GetResults() override { return &m_results; }
    uint32_t GetTotalFiles() override { return m_items; }
    uint64_t GetTotalSpace() override { return 0; }
    uint32_t GetStatusCount() override { return 2; }
    int GetStatusInfo(uint32_t row, char* label, char* value) override {
        if (row > 1) return 0;
        std::snprintf(label, ZUM_PROC_STATUS_TEXT, "%s", row == 0 ? "Items" : "State");
        return GetStatusValue(row, value);
    }
    int GetStatusValue(uint32_t row, char* value) override {
        if (row == 0) std::snprintf(value, ZUM_PROC_STATUS_TEXT, "%u", m_items.load());
        if (row == 1) std::snprintf(value, ZUM_PROC_STATUS_TEXT, "%s", IsPaused() ? "paused" : "working");
        return row <= 1;
    }
    void Destroy() override {}

    // Lets the thread end its work by itself.
    void Finish() {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
    }
    bool IsPaused() {
        std::lock_guard lock(m_mutex);
        return m_paused;
    }

    std::atomic<uint32_t> m_status{ZOA_STATUS_IDLE};
    std::atomic<uint32_t> m_items{0};
    std::atomic<int> m_stopCalls{0};
    std::atomic<int> m_pauseCalls{0};
    int m_lastCancel = -1;

private:
    void Run() {
        std::unique_lock lock(m_mutex);
        while (!m_quit && !m_done) {
            if (!m_paused) ++m_items;
            m_wake.wait_for(lock, std::chrono::milliseconds(5));
        }
        // The engine's managers leave the running state on their own when the work is done.
        if (m_done) m_status = ZOA_STATUS_COMPLETED;
    }
    void Join() {
        if (m_thread.joinable()) m_thread.join();
    }

    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_paused = false;
    bool m_quit = false;
    bool m_done = false;
    char m_text[ZUM_PROC_STATUS_TEXT] = "Starting";
    ZOA_ConfigObj m_results{"Results"};
};

constexpr uint32_t kUsualFlags = 282;

ZOA_ProcessDlg* MakeDialog(CountingWork* work, const char* title = "Remove Duplicate Files") {
    return new ZOA_ProcessDlg(nullptr, Qt::WindowTitleHint | Qt::WindowSystemMenuHint, nullptr, nullptr,
                              nullptr, nullptr, work, title, kUsualFlags);
}

TEST(ProcessDlgTest, FinishedWorkIsEndedOnceAndItsResultsShown) {
    CountingWork work;
    ASSERT_EQ(work.StartProcess(), 1);
    std::unique_ptr<ZOA_ProcessDlg> dialog(MakeDialog(&work));
    EXPECT_EQ(dialog->windowTitle(), "Remove Duplicate Files");
    ASSERT_EQ(dialog->StartProcess(), 1);
    dialog->show();
    QTreeWidget* rows = dialog->GetStatusView();
    ASSERT_EQ(rows->topLevelItemCount(), 2);
    EXPECT_EQ(rows->topLevelItem(0)->text(0), "Items");
    EXPECT_EQ(rows->topLevelItem(1)->text(1), "working");
    // Values follow the work while it runs.
    EXPECT_TRUE(QTest::qWaitFor([&] { return rows->topLevelItem(0)->text(1).toUInt() >= 3; }));
    EXPECT_FALSE(dialog->GetCloseButton()->isEnabled());

    work.Finish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->IsProcessEnded() != 0; }));
    EXPECT_EQ(work.m_stopCalls.load(), 1);
    EXPECT_EQ(work.m_lastCancel, 0);
    EXPECT_EQ(dialog->GetCaption()->GetStatusKind(), 1u);
    EXPECT_EQ(dialog->GetCaption()->GetStatusText(), "Operation Successfully Completed");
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
    QTest::mouseClick(dialog->GetStopButton(), Qt::LeftButton);
    EXPECT_EQ(work.m_stopCalls.load(), 1);
    EXPECT_FALSE(work.IsPaused());
}

TEST(ProcessDlgTest, ClosingWhileRunningStopsTheWorkBeforeExecReturns) {
    CountingWork work;
    work.StartProcess();
    std::unique_ptr<ZOA_ProcessDlg> dialog(MakeDialog(&work));
    dialog->StartProcess();
    norv::test::WhenModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); });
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
    norv::test::WhenModal([&work](QWidget*) { work.Finish(); });
    EXPECT_EQ(dialog->exec(), QDialog::Accepted);
    EXPECT_EQ(work.m_stopCalls.load(), 1);
    EXPECT_EQ(work.m_lastCancel, 0);
}

TEST(ProcessDlgTest, WithoutManagerNothingStarts) {
    std::unique_ptr<ZOA_ProcessDlg> dialog(MakeDialog(nullptr));
    EXPECT_EQ(dialog->StartProcess(), 0);
}

} // namespace
