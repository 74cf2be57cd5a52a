// The end of a search in the main window (offscreen, real trees): the report store runs on the
// search thread while the window goes on, a failing store says why, and closing the window or
// running low on memory stop a search without the GUI thread waiting for its threads.
#include "desktop/ZOA_DupGui.h"
#include "model/ZOA_DupReport.h"
#include "reports/ZOA_DupReportManager.h"
#include "support/GuiTestApp.h"
#include "support/MainWindowSetup.h"
#include "support/TestSupport.h"
#include "zoa/core/ZOA_Report.h"

#include <QAction>
#include <QLabel>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

namespace {

using norv::test::MessageRecorder;
using norv::test::ScopedHome;
using norv::test::TempDir;
using norv::test::WriteFile;

// Holds the report store's lock on a thread of its own until released, so that a store waits.
// It lets go by itself after 20 s: a window that waits on it cannot hang the test.
class StoreHold {
public:
    explicit StoreHold(ZOA_DupReportManager* manager)
        : m_thread([this, manager] {
              std::unique_lock<std::mutex> store = manager->LockIndex();
              std::unique_lock<std::mutex> own(m_mutex);
              m_held = true;
              m_changed.notify_all();
              m_changed.wait_for(own, std::chrono::seconds(20), [this] { return m_released; });
          }) {
        std::unique_lock<std::mutex> own(m_mutex);
        m_changed.wait(own, [this] { return m_held; });
    }
    ~StoreHold() {
        Release();
        m_thread.join();
    }
    void Release() {
        std::lock_guard<std::mutex> own(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held = false;
    bool m_released = false;
    std::thread m_thread;
};

class MainSearchEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Enough files that a stop finds the run still going; five contents make many sets.
        for (int i = 0; i < 600; ++i)
            WriteFile(m_tree / ("d" + std::to_string(i % 12) + "/f" + std::to_string(i)),
                      std::string(8192 + i % 5, char('a' + i % 5)));
        ASSERT_NO_FATAL_FAILURE(norv::test::OpenMainWindow(&m_gui));
    }
    void TearDown() override { norv::test::CloseMainWindow(&m_gui); }
    uint32_t StoredReports() { return m_gui->GetReportManager()->GetReportCount(); }
    // The window's event loop runs on: its timer ticks n more times.
    bool Ticks(uint64_t n) {
        const uint64_t from = m_gui->GetTickCount();
        return QTest::qWaitFor([&] { return m_gui->GetTickCount() >= from + n; }, 10000);
    }

    ScopedHome m_home;
    TempDir m_tree;
    std::unique_ptr<ZOA_DupGui> m_gui;
};

TEST_F(MainSearchEndTest, TheReportIsStoredWhileTheWindowGoesOn) {
    const uint32_t before = StoredReports();
    {
        StoreHold hold(m_gui->GetReportManager());
        ASSERT_NO_FATAL_FAILURE(norv::test::StartDefaultSearch(m_gui.get(), m_tree.path()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_gui->IsStoringReport() != 0; }, 60000))
            << "the search never began to store its report";
        // The store waits for the lock; the window's timer goes on, and the run is not shown
        // ended before its report is stored.
        ASSERT_TRUE(Ticks(5)) << "the timer stood still while the report was stored";
        EXPECT_TRUE(m_gui->IsStoringReport());
        EXPECT_TRUE(m_gui->IsSearchRunning());
        EXPECT_EQ(m_gui->GetSearchesFinished(), 0u);
        hold.Release();
    }
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return m_gui->GetSearchesFinished() == 1 && !m_gui->IsDisplayRunning(); }, 60000));
    EXPECT_FALSE(m_gui->IsStoringReport());
    ASSERT_EQ(StoredReports(), before + 1);
    // What was stored is the search's report.
    ZOA_DupReportInfo* info = nullptr;
    uint32_t id = 0;
    {
        std::unique_lock<std::mutex> lock = m_gui->GetReportManager()->LockIndex();
        ASSERT_TRUE(m_gui->GetReportManager()->GetReportIndex()->GetTailItem(&info));
        id = info->GetReportId();
    }
    ZOA_DupReport stored(m_gui->GetConfig(), m_gui->GetUserConfig(), m_gui->GetParams());
    ASSERT_TRUE(m_gui->GetReportManager()->LoadReport(ZOA_REPORTS_LOCAL, id, &stored, nullptr));
    EXPECT_GT(stored.GetDupSetCount(), 0u);
    EXPECT_EQ(stored.GetDupSetCount(), m_gui->GetReport()->GetDupSetCount());
    EXPECT_EQ(stored.GetDupFiles(), m_gui->GetReport()->GetDupFiles());
}

TEST_F(MainSearchEndTest, AFailingStoreTellsTheUserWhy) {
    // The reports directory is a file: no report file can be made in it.
    const std::string reports = m_gui->GetReportManager()->GetReportIndex()->GetReportsDirectory();
    std::filesystem::remove_all(reports);
    WriteFile(reports, "not a directory");
    MessageRecorder messages(QMessageBox::Ok);
    ASSERT_NO_FATAL_FAILURE(norv::test::SearchDefault(m_gui.get(), m_tree.path()));
    ASSERT_GT(m_gui->GetReport()->GetDupFiles(), 0u);
    const QStringList shown = messages.Messages().filter("Cannot store the report of this search");
    ASSERT_EQ(shown.size(), 1) << messages.Messages().join(" | ").toStdString();
    EXPECT_TRUE(
        shown[0].startsWith("Error: Cannot store the report of this search in the report database.\n"))
        << shown[0].toStdString();
    EXPECT_EQ(StoredReports(), 0u);
}

// Closing the window and running low on memory both ask the run to stop and return: the window
// shows it is stopping and goes on while the run's end (here its report store) is held up, and
// the search is finished, and the window closed, once the run has ended. The sanitizers see the
// threads end before anything they use goes.
TEST_F(MainSearchEndTest, ClosingOrLowMemoryStopsTheSearchWithoutWaitingForIt) {
    struct Case {
        const char* name;
        std::function<void(ZOA_DupGui*)> stop;
        bool closes;
    };
    const Case cases[] = {
        {"close", [](ZOA_DupGui* gui) { gui->close(); }, true},
        {"low memory",
         [](ZOA_DupGui* gui) {
             gui->GetUserConfig()->SetMinFreeMemory(0x7fffffff); // MB: more than any machine has free
             gui->GetUserConfig()->SetCheckFreeMemory(1);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!m_gui) ASSERT_NO_FATAL_FAILURE(norv::test::OpenMainWindow(&m_gui));
        m_gui->show();
        MessageRecorder messages(QMessageBox::Yes);
        const uint32_t before = StoredReports();
        const uint64_t reported = m_gui->GetMessages()->GetLastNumber();
        {
            StoreHold hold(m_gui->GetReportManager());
            ASSERT_NO_FATAL_FAILURE(norv::test::StartDefaultSearch(m_gui.get(), m_tree.path()));
            ASSERT_TRUE(QTest::qWaitFor([&] { return m_gui->GetEngine()->GetDupFiles() > 0; }, 60000));
            ASSERT_TRUE(m_gui->IsSearchRunning());
            c.stop(m_gui.get());
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return m_gui->GetStatusText()->text() == "Stopping ..."; }, 10000))
                << m_gui->GetStatusText()->text().toStdString();
            // The run ends into its store, which waits; the window stays up and goes on.
            ASSERT_TRUE(QTest::qWaitFor([&] { return m_gui->IsStoringReport() != 0; }, 60000));
            ASSERT_TRUE(Ticks(5)) << "the timer stood still while the search was stopping";
            EXPECT_TRUE(m_gui->IsSearchRunning());
            EXPECT_TRUE(m_gui->isVisible());
            EXPECT_EQ(m_gui->IsClosingAfterStop(), c.closes ? 1 : 0);
            EXPECT_EQ(m_gui->GetStatusText()->text(), "Stopping ...");
            EXPECT_FALSE(m_gui->GetStopAction()->isEnabled());
            EXPECT_FALSE(m_gui->GetPauseAction()->isEnabled());
            hold.Release();
        }
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !m_gui->IsSearchRunning() && m_gui->isVisible() != c.closes; }, 60000))
            << "the search did not end, or the window did not follow";
        EXPECT_EQ(m_gui->GetStatusText()->text(), "Canceled");
        EXPECT_EQ(StoredReports(), before + 1);
        QStringList lines;
        for (const norv::ConsoleMessage& line : m_gui->GetMessages()->Since(reported))
            lines.append(QString::fromStdString(line.text));
        if (c.closes) {
            EXPECT_TRUE(messages.Messages().contains(
                "Warning: Duplicate files search is in progress, do you want to stop?"))
                << messages.Messages().join(" | ").toStdString();
        } else {
            EXPECT_TRUE(lines.contains("Not enough system memory (less than 2147483647 MB)"))
                << lines.join(" | ").toStdString();
            EXPECT_EQ(lines.count("Canceling all running tasks..."), 1) << lines.join(" | ").toStdString();
        }
        norv::test::CloseMainWindow(&m_gui);
    }
}

} // namespace
