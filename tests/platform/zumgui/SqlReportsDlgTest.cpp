// The report database's list of reports to open, over a real SQLite file: only complete reports
// of the asked type, newest first, and a choice only when Open was used.
#include "support/GuiTestApp.h"
#include "support/TestSupport.h"
#include "zum/sql/ZOA_SqlManager.h"
#include "zumgui/reports/ZOA_SqlReportsDlg.h"

#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class SqlReportsDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The file has to be named before Connect, which opens it. It lies in the test's own
        // directory, so each test starts with a new database.
        m_sql.SetDefaultDatabaseFile((m_dir / "reports.db").c_str());
        char error[4096] = {};
        ASSERT_EQ(m_sql.Connect("", "", "", error, sizeof error), 1) << error;
    }
    // Creates a report and returns its id. Closing is what marks it complete; with close false it
    // stays as a report still being written would.
    uint32_t Add(uint32_t type, const char* date, const char* host, const char* title, uint32_t files,
                 bool close = true) {
        uint32_t id = 0;
        EXPECT_TRUE(
            m_sql.CreateReport(type, date, "10:20:30", host, "ana", title, "", files, 4096, "/d", "S", &id));
        if (close) {
            EXPECT_TRUE(m_sql.CloseReport(id));
        }
        return id;
    }

    // Declared before m_sql, so the database object is destroyed before the directory that holds
    // its file.
    norv::test::TempDir m_dir;
    ZOA_SqlManager m_sql{nullptr, nullptr, nullptr};
};

TEST_F(SqlReportsDlgTest, ListsCompleteReportsOfTheTypeNewestFirstAndOpensTheChosenOne) {
    // Of the four reports two remain: 203 is another type and "half" was never closed. They are
    // added in date order, so newest first has to reverse them. The quotes in the last title check
    // that such text is stored and shown unchanged.
    const uint32_t older = Add(201, "2026/11/02", "nas", "Backup", 48211);
    Add(203, "2026/11/03", "nas", "Classification", 5);
    Add(201, "2026/11/04", "half", "Still being written", 9, false);
    const uint32_t newer = Add(201, "2026/12/09", "work", "Photos 'old'", 1204);

    ZOA_SqlReportsDlg dialog(nullptr, nullptr, nullptr, nullptr, &m_sql, nullptr, 201);
    ASSERT_EQ(dialog.FillDialog(), 1);
    QTreeWidget* list = dialog.GetList();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    const QStringList first = {"2026/12/09", "10:20:30", "work", "Photos 'old'", "1204"};
    for (int column = 0; column < 5; ++column)
        EXPECT_EQ(list->topLevelItem(0)->text(column), first[column]) << column;
    EXPECT_EQ(list->topLevelItem(1)->text(2), "nas");
    EXPECT_EQ(dialog.GetChosenReport(), nullptr);
    // The flag starts at 1 and goes to 0 only when a report is really opened, so a dialog that is
    // merely closed reads as no choice.
    EXPECT_EQ(dialog.resultFlag, 1);

    // Picks the second row, the older report, so that code which simply took the first row would
    // fail.
    list->setCurrentItem(list->topLevelItem(1));
    dialog.GetOpenButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.resultFlag, 0);
    ASSERT_NE(dialog.GetChosenReport(), nullptr);
    EXPECT_EQ(dialog.GetChosenReport()->GetReportId(), older);
    EXPECT_EQ(dialog.GetChosenReport()->GetReportType(), 201u);
    EXPECT_EQ(dialog.GetChosenReport()->GetTotalFiles(), 48211u);
    // Two different ids make the check against older meaningful.
    EXPECT_NE(older, newer);
}

TEST_F(SqlReportsDlgTest, AnEmptyDatabaseOffersNothingToOpenAndADisconnectedOneFails) {
    ZOA_SqlReportsDlg dialog(nullptr, nullptr, nullptr, nullptr, &m_sql, nullptr, 201);
    // A connected database without reports is no error: filling gives 1 with an empty list and
    // Open disabled.
    ASSERT_EQ(dialog.FillDialog(), 1);
    EXPECT_EQ(dialog.GetList()->topLevelItemCount(), 0);
    EXPECT_FALSE(dialog.GetOpenButton()->isEnabled());
    // Calling Open directly goes past the disabled button; with no row to open it must leave the
    // flag at 1.
    dialog.Open();
    EXPECT_EQ(dialog.resultFlag, 1);

    // This manager never calls Connect, and that is what filling reports as a failure, with 0.
    ZOA_SqlManager unconnected(nullptr, nullptr, nullptr);
    ZOA_SqlReportsDlg none(nullptr, nullptr, nullptr, nullptr, &unconnected, nullptr, 201);
    EXPECT_EQ(none.FillDialog(), 0);
}

} // namespace
