// The main window's exports after a real search of a temporary tree: the clipboard texts of sets
// and categories, the sets and categories in database tables of a real SQLite file through ODBC,
// the category table to a file and one report per selected category.
#include "desktop/ZOA_DupGui.h"
#include "desktop/ZOA_DupMainView.h"
#include "dialogs/shared/DupSetRows.h"
#include "support/GuiTestApp.h"
#include "support/MainWindowSetup.h"
#include "support/TestSupport.h"
#include "zoa/sql/ZOA_SqlInterface.h"
#include "zumgui/reports/ZOA_SaveReportBatchDlg.h"
#include "zumgui/widgets/ZOA_EntryDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <dirent.h>

#include <set>

namespace {

using norv::test::MessageRecorder;
using norv::test::WhenModalOf;

// Every test starts from a finished search over five files: three equal JPG files of 5000 bytes
// and two equal text files of 700. SetUp returns once both sets and both categories are listed, so
// a test can select rows at once. Each export is then compared with exact texts or numbers, and
// these all follow from the five sizes. Exported files go to m_out, outside the searched tree.
class MainWindowExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(norv::test::OpenMainWindow(&m_gui));
        norv::test::WriteFile(m_tree / "one/a.jpg", std::string(5000, 'a'));
        norv::test::WriteFile(m_tree / "two/a.jpg", std::string(5000, 'a'));
        norv::test::WriteFile(m_tree / "three/a.jpg", std::string(5000, 'a'));
        norv::test::WriteFile(m_tree / "one/b.txt", std::string(700, 'b'));
        norv::test::WriteFile(m_tree / "two/b.txt", std::string(700, 'b'));

        ASSERT_NO_FATAL_FAILURE(norv::test::StartDefaultSearch(m_gui.get(), m_tree.path()));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return m_gui->GetSearchesFinished() > 0 && !m_gui->IsDisplayRunning(); }, 60000));
        ASSERT_EQ(m_gui->GetSetTree()->topLevelItemCount(), 2);
        // The category tree gets a wait of its own, because the wait above looks at the search and
        // the display but not at the rows of this tree.
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_gui->GetClsTree()->topLevelItemCount() == 2; }, 10000));
    }
    void TearDown() override { norv::test::CloseMainWindow(&m_gui); }

    // Selects all top-level rows and then makes the first one current. The Select flag adds to the
    // selection, where a plain setCurrentItem could clear the other rows.
    static void SelectAll(QTreeWidget* tree) {
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            tree->topLevelItem(i)->setSelected(true);
        tree->setCurrentItem(tree->topLevelItem(0), 0, QItemSelectionModel::Select);
    }

    norv::test::ScopedHome m_home;
    norv::test::TempDir m_tree;
    norv::test::TempDir m_out;
    MessageRecorder m_messages{QMessageBox::Yes};
    std::unique_ptr<ZOA_DupGui> m_gui;
};

TEST_F(MainWindowExportTest, ClipboardTextsNameTheDuplicateDiskSpace) {
    // Nothing is selected yet, so the call just asks for a selection.
    m_gui->CopyToClipboard();
    EXPECT_EQ(m_messages.Messages().last(),
              "Message: Select one or more duplicate file sets to copy to the clipboard.");
    ZOA_DupMainView* sets = m_gui->GetSetTree();
    sets->topLevelItem(0)->setSelected(true);
    sets->setCurrentItem(sets->topLevelItem(0), 0, QItemSelectionModel::Select);
    m_gui->CopyToClipboard();
    EXPECT_EQ(m_messages.Messages().last(), "Message: Selected information copied to the clipboard.");
    const std::string text = QApplication::clipboard()->text().toStdString();
    // Three files of 5000 bytes give 15000, so the space counts all copies, not just the surplus
    // ones. rfind from position 0 matches at the very start of the text or not at all.
    EXPECT_EQ(text.rfind("Set #1 - Duplicate Files 3, File Size 5000, Duplicate Disk Space 15000\n\n", 0), 0u)
        << text;
    EXPECT_NE(text.find("\t" + (m_tree / "three/a.jpg") + "\t"), std::string::npos) << text;

    SelectAll(m_gui->GetClsTree());
    m_gui->ClsCopyToClipboard();
    EXPECT_EQ(m_messages.Messages().last(), "Message: Selected categories copied to the clipboard.");
    // The last column is the share of all duplicate bytes, 15000 + 1400 = 16400: 15000 / 16400 is
    // 91.4634 percent and 1400 / 16400 is 8.5366.
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
              "JPG Files\t3\t15000\t91.4634\nTXT Files\t2\t1400\t8.5366\n");
}

TEST_F(MainWindowExportTest, SetsAndCategoriesGoIntoTablesAndFiles) {
    // The sqlite3 program reads the tables back, so the check does not depend on the code that
    // wrote them.
    if (norv::test::RunCommand("command -v sqlite3").empty()) GTEST_SKIP() << "sqlite3 is not installed";
    const std::string db = m_out / "main.db";
    std::string connection;
    ASSERT_TRUE(ZOA_SqlInterface::BuildEmbeddedConnection(db.c_str(), &connection));
    m_gui->GetUserConfig()->SetEnableOdbc(1);
    m_gui->GetUserConfig()->SetOdbcDataSource(connection.c_str());
    // Arms the answer to the table name prompt. It must be called before each export, since the
    // prompt is modal and the export waits inside it.
    auto answerName = [](const char* name) {
        WhenModalOf<ZOA_EntryDlg>([name](ZOA_EntryDlg* entry) {
            entry->GetEntry(0)->setText(name);
            entry->accept();
        });
    };
    auto sql = [&](const char* query) {
        return norv::test::RunCommand("sqlite3 " + norv::test::ShellQuote(db) + " " +
                                      norv::test::ShellQuote(query));
    };
    SelectAll(m_gui->GetSetTree());
    // A name with a semicolon is refused before anything is created, which the count of 0 in
    // sqlite_master confirms.
    answerName("x;DROP");
    m_gui->ExportToDatabase();
    EXPECT_TRUE(m_messages.Messages().last().contains("is not a valid table name"));
    EXPECT_EQ(sql("SELECT count(*) FROM sqlite_master;"), "0\n");
    answerName("dups");
    m_gui->ExportToDatabase();
    EXPECT_EQ(m_messages.Messages().last(), "Message: 5 Duplicate Files Exported to SQL Database");
    // Five rows in two sets, with sizes adding up to 3 * 5000 + 2 * 700 = 16400.
    EXPECT_EQ(sql("SELECT count(*), count(DISTINCT setid), sum(size) FROM dups;"), "5|2|16400\n");

    SelectAll(m_gui->GetClsTree());
    answerName("cats");
    m_gui->ClsExportToDatabase();
    EXPECT_EQ(sql("SELECT category, fcount, dspace FROM cats ORDER BY id;"),
              "JPG Files|3|15000\nTXT Files|2|1400\n");

    // The category table as CSV.
    norv::test::ChooseInFileDialog("Save File Categories", {QString::fromStdString(m_out / "cats.csv")});
    m_gui->ClsExportCategoriesCsv();
    // These are the shares of the clipboard text, here rounded to two decimals: 91.4634 becomes
    // 91.46 and 8.5366 becomes 8.54.
    EXPECT_EQ(norv::test::ReadFile(m_out / "cats.csv"),
              "Category,Files,Disk Space,Percent\nJPG Files,3,15000,91.46\nTXT Files,2,1400,8.54\n");

    // One HTML report per selected category.
    const std::string reports = m_out / "reports";
    norv::test::MakeDirs(reports);
    SelectAll(m_gui->GetClsTree());
    WhenModalOf<ZOA_SaveReportBatchDlg>("Export Reports", [&](ZOA_SaveReportBatchDlg* batch) {
        // The format is looked up by its stored id, so the order of the combo's entries does not
        // matter.
        batch->GetFormatCombo()->setCurrentIndex(batch->GetFormatCombo()->findData(qulonglong(0)));
        batch->GetDirectoryEdit()->setText(QString::fromStdString(reports));
        batch->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    m_gui->BatchExportReports();
    std::set<std::string> names;
    // Names that start with a dot are skipped, among them the directory's own two entries. Should
    // the directory not open, names stays empty and the comparison fails.
    if (DIR* d = opendir(reports.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.insert(e->d_name);
        closedir(d);
    }
    EXPECT_EQ(names,
              (std::set<std::string>{"Norvale Report JPG Files.html", "Norvale Report TXT Files.html"}));
    const std::string txt = norv::test::ReadFile(reports + "/Norvale Report TXT Files.html");
    // The category limits the content too, not just the file name: the text report lists b.txt and
    // leaves a.jpg out.
    EXPECT_NE(txt.find("b.txt"), std::string::npos);
    EXPECT_EQ(txt.find("a.jpg"), std::string::npos);
}

} // namespace
