// The results window's save into the report database (the embedded SQLite file of a private
// home): stored once and whole, refused the second time, and never tried while it is off.
#include "dialogs/results/ZOA_DupResultsDlg.h"
#include "dialogs/shared/ZOA_DupSaveReportDlg.h"
#include "model/ZOA_DupConfigUser.h"
#include "model/ZOA_DupReport.h"
#include "support/GuiTestApp.h"
#include "support/TestSupport.h"
#include "zum/sql/ZOA_SqlManager.h"

#include <QComboBox>
#include <QMessageBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using norv::test::MessageRecorder;

// Drives the results window as a user would: a report is loaded and shown, then the Save button's
// dialog is answered by a handler queued beforehand. The window gets the fixture's user settings
// and report by pointer, so a test can change the settings between two saves without reopening it.
// Outcomes are read from the recorded message boxes and, for the stored copy, through a separate
// SQL manager that uses the same settings.
class ResultsDatabaseSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        uint32_t error = 0;
        ASSERT_EQ(
            m_report.Load((norv::test::DataDir() + "/reports/golden-4.0.kvr").c_str(), nullptr, 1, &error), 1)
            << error;
        m_user.SetEnableOdbc(1);
        m_user.SetOdbcDataSource("");
        m_window = std::make_unique<ZOA_DupResultsDlg>(nullptr, nullptr, nullptr, &m_user, nullptr, nullptr,
                                                       &m_report);
        ASSERT_EQ(m_window->UpdateDialog(), 1);
        // The display is filled while events run, so SetUp pumps the event loop until it is idle,
        // for at most 10 seconds. Saving earlier could meet a window still at work.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_window->IsDisplayActive(); }, 10000));
    }

    void SaveToDatabase() {
        // The handler has to be queued before the click, because the modal dialog holds up the
        // click until it closes.
        norv::test::WhenModalOf<ZOA_DupSaveReportDlg>([](ZOA_DupSaveReportDlg* dialog) {
            QComboBox* format = dialog->GetFormatCombo();
            format->setCurrentIndex(format->findData(QVariant::fromValue(qulonglong(4))));
            dialog->Accept();
        });
        m_window->GetToolButton("Save")->click();
    }

    norv::test::ScopedHome m_home;
    ZOA_DupConfigUser m_user{nullptr, nullptr};
    ZOA_DupReport m_report{nullptr, nullptr, nullptr};
    // Declared last and so destroyed first: the window was given pointers to m_user and m_report,
    // which must outlive it.
    std::unique_ptr<ZOA_DupResultsDlg> m_window;
};

TEST_F(ResultsDatabaseSaveTest, StoredWholeOnceAndRefusedTheSecondTime) {
    MessageRecorder messages{QMessageBox::Ok};
    SaveToDatabase();
    EXPECT_TRUE(messages.Messages().isEmpty()) << messages.Messages().join("\n").toStdString();
    SaveToDatabase();
    // The recorder spans both saves. The first one was silent, so a count of one pins this message
    // to the second.
    ASSERT_EQ(messages.Messages().size(), 1);
    EXPECT_EQ(messages.Messages()[0], "Message: This report is already in the database.");

    ZOA_SqlManager sql(nullptr, &m_user, nullptr);
    char error[4096] = {};
    ASSERT_EQ(sql.Connect("", "", "", error, sizeof error), 1) << error;
    uint32_t id = 0;
    ASSERT_EQ(sql.IsReportExists(201, "2024/03/05", "09:05:00", "host one", &id), 1);
    ZOA_DupReport stored(nullptr, nullptr, nullptr);
    ASSERT_EQ(stored.Load(&sql, nullptr, id), 1);
    EXPECT_EQ(stored.GetDupSetCount(), m_report.GetDupSetCount());
    EXPECT_EQ(stored.GetDupFiles(), m_report.GetDupFiles());
}

TEST_F(ResultsDatabaseSaveTest, AnOffOrUnreachableDatabaseIsTold) {
    MessageRecorder messages{QMessageBox::Ok};
    m_user.SetEnableOdbc(0);
    SaveToDatabase();
    m_user.SetEnableOdbc(1);
    m_user.SetOdbcDataSource("norvale-no-such-source");
    SaveToDatabase();
    ASSERT_EQ(messages.Messages().size(), 2);
    EXPECT_EQ(messages.Messages()[0],
              "Message: In order to enable database export, open the 'Options' dialog\n"
              "and specify a valid ODBC data source, user name and password.");
    // Compared by its beginning, as the text after the colon is the connection's own error detail.
    EXPECT_TRUE(
        messages.Messages()[1].startsWith("Error: Unable to connect to the specified ODBC data source:\n\n"))
        << messages.Messages()[1].toStdString();
}

} // namespace
