// The report database window over a real report store: the list and its filter, deleting,
// a summary workbook saved through the window's own choosers, and one separate window per report.
#include "dialogs/reports/ZOA_DupReportsDlg.h"
#include "dialogs/reports/ZOA_DupReportsView.h"
#include "model/ZOA_DupConfigUser.h"
#include "model/ZOA_DupReport.h"
#include "reports/ZOA_DupReportManager.h"
#include "support/GuiTestApp.h"
#include "zum/config/ZUM_Config.h"
#include "zumgui/reports/ZOA_SummaryReportDlg.h"
#include "zumgui/widgets/ZOA_ListDlg.h"

#include "support/PopupMenuText.h"
#include "support/SummaryReportStore.h"
#include "support/SummaryTestReports.h"
#include "support/TestSupport.h"
#include "support/XlsxTestTools.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <dirent.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using norv::test::ChooseInFileDialog;
using norv::test::MessageRecorder;
using norv::test::WhenModalOf;

// Drives the reports window over three stored reports, with the list, the store directory and the
// message boxes as witnesses. SetUp stores the reports, collects their ids in list order and opens
// the window; Choose then sets the rows that the commands work on. Commands that open a modal
// window need their handler installed beforehand.
class ReportsDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The ids are collected so that tests can tie a row to its report: m_ids[0] belongs to row
        // 0 and m_ids[1] to row 1.
        ASSERT_NO_FATAL_FAILURE(
            norv::test::StoreSummaryReports(&m_config, &m_user, &m_manager, m_reports, true, &m_ids));
        m_dialog = std::make_unique<ZOA_DupReportsDlg>(nullptr, &m_config, &m_user, nullptr, &m_manager);
        ASSERT_TRUE(m_dialog->RefreshView());
    }

    ZOA_DupReportsView* List() { return m_dialog->GetList(); }
    // The titles of the listed rows, top to bottom.
    std::vector<std::string> Titles() {
        std::vector<std::string> titles;
        for (int i = 0; i < List()->topLevelItemCount(); ++i)
            titles.push_back(List()->topLevelItem(i)->text(7).toStdString());
        return titles;
    }
    // Selects the rows and makes the first of them current.
    void Choose(std::initializer_list<int> rows) {
        // Rows left selected by an earlier step would otherwise join the new choice and be deleted
        // or exported with it.
        List()->clearSelection();
        bool first = true;
        for (int row : rows) {
            // The row has to exist: topLevelItem gives null for an index past the end, and the
            // item is used without a check.
            QTreeWidgetItem* item = List()->topLevelItem(row);
            // The first row named becomes current, which need not be the topmost one: Choose({2,
            // 0}) makes row 2 current.
            if (first) List()->setCurrentItem(item);
            item->setSelected(true);
            first = false;
        }
    }

    // Declared before m_reports, which is built from it, and destroyed after the window and the
    // manager that work in the directory.
    norv::test::TempDir m_dir;
    std::string m_reports = m_dir / "reports";
    ZUM_Config m_config{ZUM_PRODUCT_DESKTOP};
    ZOA_DupConfigUser m_user{&m_config, nullptr};
    ZOA_DupReportManager m_manager{&m_config, &m_user, nullptr};
    std::vector<uint32_t> m_ids;
    std::unique_ptr<ZOA_DupReportsDlg> m_dialog;
};

TEST_F(ReportsDlgTest, ListShowsTheStoreOldestFirst) {
    // A fatal check, because the rows are used below without testing for null.
    ASSERT_EQ(List()->topLevelItemCount(), 3);
    QTreeWidgetItem* first = List()->topLevelItem(0);
    // The report id is kept as user data of column 0, not as visible text.
    EXPECT_EQ(first->data(0, Qt::UserRole).toUInt(), m_ids[0]);
    EXPECT_EQ(first->text(1).toStdString(), "2024/03/05");
    EXPECT_EQ(first->text(3).toStdString(), "Docs");
    EXPECT_EQ(first->text(4).toStdString(), "a,b<&");
    EXPECT_EQ(first->text(6).toStdString(), "3 Duplicates, 9.86 KB");
    EXPECT_EQ(List()->topLevelItem(2)->text(4).toStdString(), "nas-02");
    EXPECT_EQ(m_dialog->GetReportCountLabel()->text().toStdString(), "Reports: 3");
    EXPECT_EQ(m_dialog->GetDisplayedLabel()->text().toStdString(), "Dispalyed: 3");
}

TEST_F(ReportsDlgTest, RightClickOnTheListOpensTheWindowsMenu) {
    List()->setCurrentItem(List()->topLevelItem(0));
    // The click runs inside PopupMenuLines, which collects the lines of the menu it opens.
    const auto lines = norv::test::PopupMenuLines([&] { norv::test::RightClick(List()); });
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Open Report ...");
}

TEST_F(ReportsDlgTest, FilterNarrowsTheListByOneField) {
    struct Case {
        const char* field;
        const char* op;
        const char* value;
        std::vector<std::string> titles;
    };
    const std::string weekly = "Weekly, \"docs\" <b>";
    // The cases show that matching ignores case, since "A,B" finds "a,b<&" and "docs" equals
    // "Docs", and that the operator decides where the text must be. "NAS" begins "nas-02" but does
    // not end it, and "nas-0" is only a part of it, so both leave the list empty. An empty value
    // lets all three reports through.
    const Case cases[] = {
        {"Host Name", "Ends With", "-02", {"Nightly"}},
        {"Host Name", "Ends With", "NAS", {}},
        {"Host Name", "Begins With", "A,B", {weekly, "Monthly"}},
        {"Host Name", "Equals", "nas-0", {}},
        {"Report Title", "Contains", "THLY", {"Monthly"}},
        {"Command Name", "Equals", "docs", {weekly, "Monthly", "Nightly"}},
        {"Report Date", "Equals", "2024/03/06", {"Monthly"}},
        {"Host Name", "Contains", "", {weekly, "Monthly", "Nightly"}},
    };
    for (const Case& c : cases) {
        // The field is set first because a change of field empties the value box; a value entered
        // earlier would be lost.
        m_dialog->GetFieldBox()->setCurrentText(c.field);
        m_dialog->GetOperatorBox()->setCurrentText(c.op);
        m_dialog->GetFilterValue()->setText(c.value);
        // Return in the value box applies the filter, the way a user would do it.
        QTest::keyClick(m_dialog->GetFilterValue(), Qt::Key_Return);
        EXPECT_EQ(Titles(), c.titles) << c.field << " " << c.op << " " << c.value;
        EXPECT_EQ(m_dialog->GetDisplayedLabel()->text().toStdString(),
                  "Dispalyed: " + std::to_string(c.titles.size()));
    }
    // Another field starts without the old value.
    m_dialog->GetFieldBox()->setCurrentText("Host Name");
    // No host contains "zzz", so the list is empty before the field changes. The three rows
    // counted at the end must then come from the change of field itself, as FilterReports is not
    // called again.
    m_dialog->GetFilterValue()->setText("zzz");
    m_dialog->FilterReports();
    EXPECT_TRUE(Titles().empty());
    m_dialog->GetFieldBox()->setCurrentText("Report Title");
    EXPECT_TRUE(m_dialog->GetFilterValue()->text().isEmpty());
    EXPECT_EQ(Titles().size(), 3u);
}

TEST_F(ReportsDlgTest, DeletingTwoReportsAsksOnceAndShrinksListAndDirectory) {
    const std::set<std::string> before = norv::test::VisibleNames(m_reports);
    // Each count is 0 or 1, so a sum of 2 means that both files are there before the deletion.
    ASSERT_EQ(before.count("report_000000.kvr") + before.count("report_000002.kvr"), 2u);
    Choose({0, 2});
    MessageRecorder messages(0x00004000 /* Yes */);
    m_dialog->DeleteReports();
    // Comparing the whole list of messages also proves that two reports cause one question, not
    // two.
    EXPECT_EQ(messages.Messages(),
              QStringList{"Warning: Are you sure you want to delete 2 selected reports?"});
    // Rows 0 and 2 are gone, which leaves the middle report.
    EXPECT_EQ(Titles(), std::vector<std::string>{"Monthly"});
    EXPECT_EQ(m_dialog->GetReportCountLabel()->text().toStdString(), "Reports: 1");
    const std::set<std::string> after = norv::test::VisibleNames(m_reports);
    EXPECT_EQ(after.count("report_000000.kvr") + after.count("report_000002.kvr"), 0u);
    EXPECT_EQ(after.count("report_000001.kvr"), 1u);

    // Answering No deletes nothing; without a selection only the message comes.
    Choose({0});
    // The same recorder goes on collecting, so the later checks look only at the last message.
    messages.SetAnswer(0x00010000 /* No */);
    m_dialog->DeleteReports();
    EXPECT_EQ(Titles().size(), 1u);
    // The wording follows the count: "2 selected reports?" above, "1 selected report?" here.
    EXPECT_TRUE(messages.Messages().last().endsWith("delete 1 selected report?"));
    List()->clearSelection();
    m_dialog->DeleteReports();
    EXPECT_EQ(messages.Messages().last().toStdString(), "Message: Select one or more reports to delete.");
}

TEST_F(ReportsDlgTest, SummarySavedInExcelHasTheSummaryWritersSheets) {
    const std::string target = m_dir / "summary.xlsx";
    // No row chosen: the summary covers every listed report.
    List()->clearSelection();
    // Both handlers are installed before SaveSummaryReport, which opens the options window and the
    // file chooser itself and returns only when they are closed.
    WhenModalOf<ZOA_SummaryReportDlg>([](ZOA_SummaryReportDlg* options) { options->accept(); });
    ChooseInFileDialog("Enter Report File Name", {QString::fromStdString(target)});
    ASSERT_EQ(m_dialog->SaveSummaryReport(9), 1);
    const norv::test::XlsxDump d = norv::test::ReadXlsx(target);
    // The tool's output is printed on failure; without a readable workbook the sheets and
    // properties below would mean nothing.
    ASSERT_TRUE(d.ok) << d.output;
    // The summary sheet comes first, then one sheet per report. The command names differ at most
    // in case, and Excel does not tell sheet names apart by case, so the second and third sheets
    // carry the suffixes _1 and _2.
    EXPECT_EQ(d.sheets, (std::vector<std::string>{"Summary", "Docs", "DOCS_1", "Docs_2"}));
    EXPECT_EQ(d.props.at("title"), "Norvale Summary Report");
}

TEST_F(ReportsDlgTest, OpeningOneReportDetachedTwiceGivesOneWindow) {
    Choose({1});
    // With -1 the chosen row is opened: row 1 is selected, and the window is then found under
    // m_ids[1].
    ASSERT_EQ(m_dialog->OpenReportDetached(-1), 1);
    QDialog* window = m_dialog->GetDetachedWindow(m_ids[1]);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isModal());
    // Closing only hides the window. It stays registered under its report id, which is why the
    // pointer can still be used on the next line and the second opening shows the same window.
    window->close();
    EXPECT_FALSE(window->isVisible());
    ASSERT_EQ(m_dialog->OpenReportDetached(-1), 1);
    // One entry after two openings: the second call found the existing window instead of adding
    // one.
    EXPECT_EQ(m_dialog->GetDetachedWindowCount(), 1u);
    EXPECT_EQ(m_dialog->GetDetachedWindow(m_ids[1]), window);
    EXPECT_TRUE(window->isVisible());

    // A window larger than the screen goes to its top-left corner, a smaller one is centred.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Fifty pixels wider than the usable area. Plain centring would start it about 25 pixels left
    // of the screen edge, with part of the title bar out of reach.
    window->resize(area.width() + 50, 100);
    m_dialog->PlaceDetachedWindow(window, 0);
    EXPECT_EQ(window->frameGeometry().topLeft(), area.topLeft());
    window->resize(200, 100);
    m_dialog->PlaceDetachedWindow(window, 0);
    // The tolerance covers the rounding of centres to whole pixels and the width of the window
    // frame.
    EXPECT_NEAR(window->frameGeometry().center().x(), area.center().x(), 2);
}

TEST_F(ReportsDlgTest, ExportedNativeReportsImportBackAndACancelledChooserChangesNothing) {
    // A directory of its own, apart from the store, so the count of exported files is not mixed
    // with the stored ones.
    norv::test::TempDir out;
    Choose({0, 1});
    ChooseInFileDialog("Select a Directory To Export Reports To", {QString::fromStdString(out.path())});
    ASSERT_EQ(m_dialog->ExportReports(3), 1);
    char first[64];
    // The id is padded with zeros to six digits, so an id of 7 gives norvale_report_000007.kvr.
    // Even a ten-digit id fits easily into the 64 bytes.
    std::snprintf(first, sizeof first, "norvale_report_%06u.kvr", m_ids[0]);
    EXPECT_EQ(norv::test::VisibleNames(out.path()).count(first), 1u);
    // Two rows were chosen, so two files and nothing else may be there.
    EXPECT_EQ(norv::test::VisibleNames(out.path()).size(), 2u);

    // No file chosen: nothing happens.
    norv::test::CancelFileDialog("Import Reports");
    m_dialog->ImportReports();
    EXPECT_EQ(Titles().size(), 3u);

    // The store takes back a report it no longer holds.
    Choose({0});
    {
        // The recorder lives only inside this block, so its Yes answers the question about
        // deleting and nothing that the import may ask later.
        MessageRecorder yes(0x00004000 /* Yes */);
        m_dialog->DeleteReports();
    }
    ASSERT_EQ(Titles().size(), 2u);
    // The file exported above is the only remaining copy of the report, since the store has just
    // deleted its own.
    ChooseInFileDialog("Import Reports", {QString::fromStdString(out / first)});
    m_dialog->ImportReports();
    // The imported report appears as the last row, not at the top where it stood before.
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Monthly", "Nightly", "Weekly, \"docs\" <b>"}));
    EXPECT_EQ(m_dialog->GetReportCountLabel()->text().toStdString(), "Reports: 3");
}

TEST_F(ReportsDlgTest, FilterValuesOfferedAreTheDistinctValuesOfTheField) {
    m_dialog->GetFieldBox()->setCurrentText("Host Name");
    m_dialog->GetOperatorBox()->setCurrentText("Ends With");
    QStringList offered;
    // The handler notes what is offered and takes the first entry. The order of the offers is not
    // assumed: the list is sorted before it is compared, and the expected row count depends on the
    // value that was taken.
    WhenModalOf<ZOA_ListDlg>("Select Host Name", [&](ZOA_ListDlg* picker) {
        for (int i = 0; i < picker->GetList()->topLevelItemCount(); ++i)
            offered << picker->GetList()->topLevelItem(i)->text(0);
        picker->GetList()->setCurrentItem(picker->GetList()->topLevelItem(0));
        picker->Accept();
    });
    m_dialog->SelectFilter();
    offered.sort();
    EXPECT_EQ(offered, (QStringList{"a,b<&", "nas-02"}));
    // The operator stays; the list follows the chosen value.
    EXPECT_EQ(m_dialog->GetOperatorBox()->currentText().toStdString(), "Ends With");
    const std::string value = m_dialog->GetFilterValue()->text().toStdString();
    // Two of the three reports share the host "a,b<&" and one has "nas-02", so three reports give
    // two offers, and the chosen one leaves 2 rows or 1.
    EXPECT_EQ(Titles().size(), value == "nas-02" ? 1u : 2u);
}

} // namespace

namespace {

// Date, time and the inputs show whole where the title leaves room; a cut input keeps its end.
TEST_F(ReportsDlgTest, ColumnsFitWhatTheyShowAndTheTitleGivesUpItsSpareRoom) {
    m_dialog->resize(840, 396);
    // The column widths are settled only once the window is shown and its pending events have run;
    // read earlier, they would not belong to the size set above.
    m_dialog->show();
    QApplication::processEvents();
    QTreeWidget* list = List();
    ASSERT_GT(list->topLevelItemCount(), 0);
    QTreeWidgetItem* row = list->topLevelItem(0);
    // The room a cell needs is the width of its text in the list's own font plus the margins, so
    // the check holds whatever font the machine uses.
    const auto needed = [&](int column) {
        return list->fontMetrics().horizontalAdvance(row->text(column)) + 6; // the text margins
    };
    for (int column : {1, 2, 5})
        EXPECT_GE(list->columnWidth(column), needed(column)) << row->text(column).toStdString();
    // Cutting in the middle keeps both the start and the end of a long text, and the tooltip gives
    // the whole of it.
    EXPECT_EQ(list->textElideMode(), Qt::ElideMiddle);
    EXPECT_EQ(row->toolTip(5), row->text(5));
    int total = 0;
    for (int column = 0; column < list->columnCount(); ++column)
        total += list->columnWidth(column);
    // The columns together must not be wider than the visible area, or the list would need
    // sideways scrolling; one pixel is allowed for rounding.
    EXPECT_LE(total, list->viewport()->width() + 1);
}

} // namespace
