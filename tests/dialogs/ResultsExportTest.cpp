// The results window's exports: sets and categories into a database table of a real SQLite file
// through ODBC, the category table to files of every format (read back with the format's own
// tools), the sets' clipboard text and the batch export of one report per category.
#include "dialogs/results/ZOA_DupResultsDlg.h"
#include "dialogs/results/ZOA_DupView.h"
#include "dialogs/shared/DupExports.h"
#include "dialogs/shared/DupSetRows.h"
#include "model/ZOA_DupConfigUser.h"
#include "model/ZOA_DupReport.h"
#include "support/GuiTestApp.h"
#include "support/TestSupport.h"
#include "support/XlsxTestTools.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/sql/ZOA_SqlInterface.h"
#include "zoa/text/ZOA_Time.h"
#include "zum/config/ZUM_Config.h"
#include "zum/tables/ZOA_UserInfo.h"
#include "zum/tables/ZOA_UserList.h"
#include "zumgui/reports/ZOA_SaveReportBatchDlg.h"
#include "zumgui/widgets/ZOA_EntryDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <dirent.h>

#include <set>

namespace {

using norv::test::ChooseInFileDialog;
using norv::test::MessageRecorder;
using norv::test::WhenModalOf;

// Runs the window's exports against a small report made in memory, then inspects the results with
// readers outside the window, such as sqlite3, xmllint, pdftotext and the clipboard. A test that
// needs data calls Build first and Open second, since Open waits for categories to appear. It then
// selects rows, queues the answer to the coming modal dialog and triggers the export. Settings,
// report and temporary directory belong to the fixture, while the window is local to a test and
// goes before them.
class ResultsExportTest : public ::testing::Test {
protected:
    // Points the user settings at a database file inside the temporary directory, the same file
    // Sql() opens. What the window writes and what a test reads back therefore meet in one place.
    void SetUp() override {
        m_user.SetEnableOdbc(1);
        std::string connection;
        ASSERT_TRUE(ZOA_SqlInterface::BuildEmbeddedConnection(Db().c_str(), &connection));
        m_user.SetOdbcDataSource(connection.c_str());
    }

    std::string Db() const { return m_dir / "export.db"; }

    // One set per extension, `files` files each, modified 2024-03-05 (local time).
    void Build(const std::vector<std::string>& exts, int files = 2) {
        // The files share one directory id, so their full paths differ by name alone. Names are
        // made of a letter, the set's size and the extension: the first set with two jpg files
        // holds a100000.jpg and b100000.jpg.
        const uint32_t dir = m_report.GetPathHash()->GetPathId("/srv/photos");
        uint64_t size = 100000;
        uint32_t total = 0;
        ZOA_DATE date{};
        date.year = 2024;
        date.month = 3;
        date.day = 5;
        ZOA_TIME time{};
        time.hour = 9;
        time.minute = 5;
        const uint64_t when = ZOA_CalcAbsTime(&date, &time);
        for (const std::string& ext : exts) {
            ZOA_DupSet* set = nullptr;
            ASSERT_TRUE(m_report.AddSet(&set));
            set->SetFileSize(size);
            // Disk space is simply size times files: 2 files of 99000 give the 198000 that the
            // clipboard and category tests expect.
            set->SetDiskSpace(size * uint64_t(files));
            for (int k = 0; k < files; ++k) {
                ZOA_DupFile* file = nullptr;
                ASSERT_TRUE(set->AddFile(ZOA_NO_ID, &file));
                file->SetName((std::string(1, char('a' + k)) + std::to_string(size) + "." + ext).c_str());
                file->SetDirId(dir);
                file->SetFileSize(size);
                file->SetModificationDate(when);
                ++total;
            }
            m_report.AddDupSets();
            // Each set is 1000 smaller than the one before, which keeps sizes and names unique
            // even when an extension comes twice. Extensions jpg, txt, jpg give 100000, 99000 and
            // 98000.
            size -= 1000;
        }
        // The report's totals are set by hand here, from the files counted in the loop; sets were
        // counted one by one through AddDupSets.
        m_report.SetDupFiles(total);
        m_report.SetTotalFiles(total);
    }

    std::unique_ptr<ZOA_DupResultsDlg> Open() {
        auto window = std::make_unique<ZOA_DupResultsDlg>(nullptr, nullptr, &m_config, &m_user, &m_params,
                                                          nullptr, &m_report);
        // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void and
        // this one returns the window.
        EXPECT_EQ(window->UpdateDialog(), 1);
        // Waits for two things, an idle display and at least one category. A report without sets
        // would never meet the second, so it would run into the 10 second limit and fail here.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return !window->IsDisplayActive() && window->GetClsView()->topLevelItemCount() > 0; },
            10000));
        return window;
    }

    static void SelectRows(QTreeWidget* tree, std::initializer_list<int> rows) {
        tree->clearSelection();
        for (int r : rows)
            tree->topLevelItem(r)->setSelected(true);
        // The Select flag adds the current row to the selection; the plain setCurrentItem could
        // replace the rows just selected. The list must not be empty, since its first entry is
        // dereferenced, and the rows must exist.
        tree->setCurrentItem(tree->topLevelItem(*rows.begin()), 0, QItemSelectionModel::Select);
    }

    // Answers the next table-name prompt with name (null: cancel).
    static void AnswerTableName(const char* name) {
        // The handler runs later, when the prompt opens, and captures the bare pointer. The name
        // must still be alive then, which holds for the string literals passed in.
        WhenModalOf<ZOA_EntryDlg>("Enter SQL Database Table Name", [name](ZOA_EntryDlg* entry) {
            if (!name) {
                entry->reject();
                return;
            }
            entry->GetEntry(0)->setText(QString::fromUtf8(name));
            entry->accept();
        });
    }

    std::string Sql(const std::string& query) {
        int status = -1;
        // Error output is merged into the result, so a failing query shows its reason in the
        // assertion. Results keep sqlite3's form: columns split by a bar and a newline after each
        // row, hence "6\n" for a count.
        std::string out = norv::test::RunCommand("sqlite3 " + norv::test::ShellQuote(Db()) + " " +
                                                     norv::test::ShellQuote(query) + " 2>&1",
                                                 &status);
        EXPECT_EQ(status, 0) << out;
        return out;
    }

    static void ChooseFile(const std::string& path) {
        ChooseInFileDialog("Save File Categories", {QString::fromStdString(path)});
    }

    norv::test::TempDir m_dir;
    // The configuration and parameters come before m_user, because its constructor takes their
    // addresses and members are built in order of declaration.
    ZUM_Config m_config{ZUM_PRODUCT_DESKTOP};
    ZOA_ConfigObj m_params{"Parameters"};
    ZOA_DupConfigUser m_user{&m_config, &m_params};
    ZOA_DupReport m_report{nullptr, nullptr, nullptr};
};

TEST_F(ResultsExportTest, SetsGoIntoTheTableOneRowPerFileAndABadNameWritesNothing) {
    if (norv::test::RunCommand("command -v sqlite3").empty()) GTEST_SKIP() << "sqlite3 is not installed";
    Build({"jpg", "txt", "pdf"}, 3);
    auto window = Open();
    MessageRecorder messages;
    ZOA_DupView* sets = window->GetDupView();

    window->ExportToDatabase();
    EXPECT_EQ(messages.Messages().last(),
              "Message: Select one or more duplicate file sets to export to the database.");

    // A name that is not a plain identifier is refused before anything is created.
    SelectRows(sets, {0, 2});
    // Each name breaks the identifier rule in its own way: a semicolon, a leading digit, a space
    // and a double quote. The count of zero below shows that none of the four attempts left a
    // table.
    for (const char* bad : {"x;DROP", "1dups", "my table", "a\"b"}) {
        AnswerTableName(bad);
        window->ExportToDatabase();
        EXPECT_TRUE(messages.Messages().last().contains("is not a valid table name")) << bad;
    }
    EXPECT_EQ(Sql("SELECT count(*) FROM sqlite_master;"), "0\n");

    // The tool bar's Export button runs the same export.
    AnswerTableName("dups");
    // Rows 0 and 2 are still selected from above. With 3 files in each set that makes 6 rows, out
    // of 9 files in the report.
    window->GetToolButton("Export")->click();
    EXPECT_EQ(messages.Messages().last(), "Message: 6 Duplicate Files Exported to SQL Database");
    EXPECT_EQ(Sql("SELECT count(*) FROM dups;"), "6\n");
    EXPECT_EQ(Sql("SELECT setid, size, owner, name, mdt FROM dups WHERE name LIKE '%a100000.jpg';"),
              "0|100000|---|/srv/photos/a100000.jpg|2024-03-05 09:05:00.000\n");
    // Build sets a modification date and no creation date, so the missing date must arrive as NULL
    // in all 6 rows.
    EXPECT_EQ(Sql("SELECT count(*) FROM dups WHERE cdt IS NULL;"), "6\n");

    // A failing row takes every row of the export back with it.
    Sql("CREATE TABLE strict (id INTEGER PRIMARY KEY, setid INT, cdt TEXT, mdt TEXT, adt TEXT, size BIGINT, "
        "owner TEXT, name TEXT CHECK (name NOT LIKE '%/b%'));");
    AnswerTableName("strict");
    window->ExportToDatabase();
    EXPECT_TRUE(messages.Messages().last().startsWith(
        "Error: Cannot write the rows into the SQL database table; no row was exported."))
        << messages.Messages().last().toStdString();
    EXPECT_EQ(Sql("SELECT count(*) FROM strict;"), "0\n");

    // Cancelling the name prompt ends quietly.
    const qsizetype shown = messages.Messages().size();
    AnswerTableName(nullptr);
    window->ExportToDatabase();
    EXPECT_EQ(messages.Messages().size(), shown);
}

TEST_F(ResultsExportTest, AnExistingTableIsUsedAsItIsAndOneRowHasNoPluralS) {
    if (norv::test::RunCommand("command -v sqlite3").empty()) GTEST_SKIP() << "sqlite3 is not installed";
    Build({"jpg"}, 1);
    m_report.SetShowUsers(0);
    // The extra note column, with its default, is the witness: had the export dropped and
    // recreated the table, the query for note would fail instead of giving "kept".
    Sql("CREATE TABLE dups (id INTEGER PRIMARY KEY, setid INT, cdt TEXT, mdt TEXT, adt TEXT, size BIGINT, "
        "owner TEXT, name TEXT, note TEXT DEFAULT 'kept');");
    auto window = Open();
    MessageRecorder messages;
    SelectRows(window->GetDupView(), {0});
    AnswerTableName("dups");
    window->ExportToDatabase();
    EXPECT_EQ(messages.Messages().last(), "Message: 1 Duplicate File Exported to SQL Database");
    EXPECT_EQ(Sql("SELECT owner, note FROM dups;"), "---|kept\n");

    // A known owner is named only when the report shows owners.
    ZOA_UserInfo* alice = nullptr;
    // Filling id 0 first gives alice an id of her own, distinct from the one for an unknown owner.
    ASSERT_TRUE(m_report.GetUserList()->AddUser(ZOA_UNKNOWN_USER)); // id 0, as a search adds it
    ASSERT_TRUE(m_report.GetUserList()->AddUser("alice", &alice));
    norv::SetOfRow(window->GetDupView()->topLevelItem(0))
        ->GetFileList()
        ->GetHead()
        ->GetData()
        ->SetUserId(alice->GetUserId());
    // The window stays open while the flag changes, so the export has to read it on each run.
    // Together with the row from the first export, the table ends with three rows, and just the
    // last names alice.
    for (int show : {0, 1}) {
        m_report.SetShowUsers(show);
        AnswerTableName("dups");
        window->ExportToDatabase();
    }
    EXPECT_EQ(Sql("SELECT group_concat(owner, ',') FROM dups;"), "---,---,alice\n");
}

TEST_F(ResultsExportTest, CategoriesGoIntoTheirTable) {
    if (norv::test::RunCommand("command -v sqlite3").empty()) GTEST_SKIP() << "sqlite3 is not installed";
    Build({"jpg", "txt", "jpg"});
    auto window = Open();
    MessageRecorder messages;
    QTreeWidget* tree = window->GetClsView();
    window->ClsExportToDatabase();
    EXPECT_EQ(messages.Messages().last(),
              "Message: Select one or more categories to copy to the SQL database.");

    SelectRows(tree, {0, 1});
    AnswerTableName("cats");
    window->ClsExportToDatabase();
    EXPECT_EQ(messages.Messages().last(), "Message: Selected categories exported to the SQL database.");
    // The two jpg sets merge into one category: 2 x 100000 + 2 x 98000 = 396000. With 198000 for
    // txt the total is 594000, which gives 66.67 and 33.33 percent.
    EXPECT_EQ(Sql("SELECT category, fcount, dspace, spercent FROM cats ORDER BY id;"),
              "JPG Files|4|396000|66.67\nTXT Files|2|198000|33.33\n");
}

TEST_F(ResultsExportTest, DatabaseExportNeedsASourceThatConnects) {
    Build({"jpg"});
    auto window = Open();
    MessageRecorder messages;
    SelectRows(window->GetDupView(), {0});
    // No table name is queued in this test, so both refusals are expected before the name prompt
    // would open.
    m_user.SetEnableOdbc(0);
    window->ExportToDatabase();
    EXPECT_TRUE(messages.Messages().last().startsWith("Message: In order to enable database export, open the "
                                                      "'Options' dialog"));
    m_user.SetEnableOdbc(1);
    m_user.SetOdbcDataSource("DRIVER=NoSuchDriverHere;Database=/nonexistent/x.db;");
    window->ExportToDatabase();
    EXPECT_TRUE(messages.Messages().last().startsWith(
        "Error: Unable to connect to the specified ODBC data source.\n"))
        << messages.Messages().last().toStdString();
}

TEST_F(ResultsExportTest, SetsOnTheClipboardAreNumberedInSelectionOrder) {
    Build({"jpg", "txt", "pdf"});
    auto window = Open();
    MessageRecorder messages;
    ZOA_DupView* sets = window->GetDupView();
    window->CopyToClipboard();
    EXPECT_EQ(messages.Messages().last(),
              "Message: Select one or more duplicate file sets to copy to the clipboard.");

    // The second set has its second file as the original; the third has none.
    ZOA_DupSet* second = norv::SetOfRow(sets->topLevelItem(1));
    // Makes b99000.txt the original, which the text marks with a star; other files get a dash.
    // Rows 1 and 2 come out as Set #1 and Set #2, so numbers follow the selection and not the row.
    second->SetOriginalFile(second->GetFileList()->GetHead()->GetNext()->GetData());
    SelectRows(sets, {1, 2});
    window->CopyToClipboard();
    EXPECT_EQ(messages.Messages().last(), "Message: Selected information copied to the clipboard.");
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
              "Set #1 - Duplicate Files 2, File Size 99000, Disk Space 198000\n\n"
              "-\t/srv/photos/a99000.txt\t2024-03-05 09:05:00\n"
              "*\t/srv/photos/b99000.txt\t2024-03-05 09:05:00\n\n"
              "Set #2 - Duplicate Files 2, File Size 98000, Disk Space 196000\n\n"
              "-\t/srv/photos/a98000.pdf\t2024-03-05 09:05:00\n"
              "-\t/srv/photos/b98000.pdf\t2024-03-05 09:05:00\n\n");
}

TEST_F(ResultsExportTest, CategoryTableIsWrittenInEveryFormat) {
    Build({"jpg", "txt", "jpg"});
    auto window = Open();
    MessageRecorder messages;
    const struct {
        unsigned long format;
        const char* name;
    } cases[] = {{0, "c.html"}, {1, "c.txt"}, {2, "c.csv"}, {5, "c.xml"}, {6, "c.pdf"}, {9, "c.xlsx"}};
    for (const auto& c : cases) {
        ChooseFile(m_dir / c.name);
        // Fatal on failure, because the checks after the loop read these files back.
        ASSERT_EQ(window->ExportFileCategories(c.format), 1) << c.name;
        EXPECT_EQ(messages.Messages().last(), "Message: Operation Successfully Completed");
    }
    EXPECT_EQ(norv::test::ReadFile(m_dir / "c.csv"),
              "Category,Files,Disk Space,Percent\nJPG Files,4,396000,66.67\nTXT Files,2,198000,33.33\n");
    const std::string text = norv::test::ReadFile(m_dir / "c.txt");
    EXPECT_NE(text.find("File Categories\n===="), std::string::npos) << text;
    EXPECT_NE(text.find("66.67 %"), std::string::npos) << text;
    EXPECT_NE(norv::test::ReadFile(m_dir / "c.html").find("<td>TXT Files</td>"), std::string::npos);

    int status = -1;
    std::string out = norv::test::RunCommand("xmllint --xpath 'string(/categories/category[2])' " +
                                                 norv::test::ShellQuote(m_dir / "c.xml") + " 2>&1",
                                             &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out, "TXT Files\n");
    out = norv::test::RunCommand(
        "pdftotext -enc UTF-8 " + norv::test::ShellQuote(m_dir / "c.pdf") + " - 2>&1", &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("JPG Files"), std::string::npos) << out;
    EXPECT_NE(out.find("2 File Categories"), std::string::npos) << out;
    const norv::test::XlsxDump book = norv::test::ReadXlsx(m_dir / "c.xlsx");
    ASSERT_TRUE(book.ok) << book.output;
    EXPECT_EQ(book.sheets, std::vector<std::string>{"File Categories"});
    EXPECT_EQ(book.Value("File Categories!A6"), "JPG Files");
    // The cell type must be "n", a number, so that a spreadsheet can calculate with the value;
    // text that merely looks like a number would fail.
    EXPECT_EQ(book.Type("File Categories!C7"), "n");

    // A file that is there is replaced only after a yes.
    norv::test::WriteFile(m_dir / "c.csv", "mine");
    messages.SetAnswer(QMessageBox::No);
    ChooseFile(m_dir / "c.csv");
    EXPECT_EQ(window->ExportFileCategories(2), 0);
    EXPECT_TRUE(messages.Messages().last().endsWith("already exists.\nDo you want to replace it?"));
    EXPECT_EQ(norv::test::ReadFile(m_dir / "c.csv"), "mine");
    messages.SetAnswer(QMessageBox::Yes);
    ChooseFile(m_dir / "c.csv");
    EXPECT_EQ(window->ExportFileCategories(2), 1);
    EXPECT_EQ(norv::test::ReadFile(m_dir / "c.csv").rfind("Category,", 0), 0u);

    // A cancelled chooser writes nothing; the slots pass their format.
    norv::test::CancelFileDialog("Save File Categories");
    EXPECT_EQ(window->ExportFileCategories(6), 0);
    // Inspects the chooser that the Excel slot opens, its filter and proposed extension, then
    // rejects it so that nothing is written.
    WhenModalOf<QFileDialog>("Save File Categories", [&](QFileDialog* files) {
        EXPECT_EQ(files->nameFilters(), QStringList{"Excel Files (*.xlsx)"});
        EXPECT_TRUE(files->selectedFiles().value(0).endsWith(".xlsx"));
        files->reject();
    });
    window->ClsExportCategoriesExcel();
}

TEST_F(ResultsExportTest, NothingClassifiedHasNoCategoriesToExport) {
    // Built directly and not through Open, which would wait for categories that an empty report
    // cannot supply.
    ZOA_DupResultsDlg window(nullptr, nullptr, &m_config, &m_user, &m_params, nullptr, &m_report);
    MessageRecorder messages;
    EXPECT_EQ(window.ExportFileCategories(0), 0);
    EXPECT_EQ(messages.Messages().last(), "Message: No file categories to export.");
}

// Answers the next batch dialog with the format and directory (a missing directory is refused first).
void AnswerBatch(unsigned long format, const std::string& dir) {
    // The directory is captured as a copy, since the handler runs after this function has
    // returned. It first tries a missing subdirectory and checks that the dialog stays open, then
    // gives the real path with a trailing slash.
    WhenModalOf<ZOA_SaveReportBatchDlg>("Export Reports", [format, dir](ZOA_SaveReportBatchDlg* batch) {
        batch->GetFormatCombo()->setCurrentIndex(batch->GetFormatCombo()->findData(qulonglong(format)));
        batch->GetTypeCombo()->setCurrentIndex(batch->GetTypeCombo()->findData(qulonglong(5)));
        QPushButton* ok = batch->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        batch->GetDirectoryEdit()->setText(QString::fromStdString(dir + "/missing"));
        ok->click();
        EXPECT_TRUE(batch->isVisible());
        batch->GetDirectoryEdit()->setText(QString::fromStdString(dir + "/"));
        ok->click();
    });
}

TEST_F(ResultsExportTest, BatchExportWritesOneReportPerSelectedCategory) {
    Build({"jpg", "txt", "pdf", "jpg"});
    auto window = Open();
    MessageRecorder messages;
    QTreeWidget* tree = window->GetClsView();
    window->BatchExportReports();
    EXPECT_EQ(messages.Messages().last(), "Message: Please, select one or more file categories.\n");

    norv::test::TempDir out;
    SelectRows(tree, {0, 1});
    ASSERT_EQ(tree->topLevelItem(0)->text(1), "JPG Files");
    AnswerBatch(2, out.path());
    window->BatchExportReports();
    // A directory that is not there was refused first; a batch that worked says nothing more.
    EXPECT_EQ(messages.Messages().last(), "Message: Please, select an existing directory.");
    const std::string jpg = "Norvale Report JPG Files.csv";
    EXPECT_EQ(norv::test::VisibleNames(out.path()),
              (std::set<std::string>{jpg, "Norvale Report TXT Files.csv"}));
    const std::string report = norv::test::ReadFile(out / jpg);
    EXPECT_NE(report.find("a100000.jpg"), std::string::npos) << report;
    // The fourth set is jpg as well, with size 97000. Finding its file proves that the report
    // covers the whole category and not just its first set.
    EXPECT_NE(report.find("b97000.jpg"), std::string::npos) << report;
    EXPECT_EQ(report.find(".txt"), std::string::npos) << report;
    // The filter and the selection are gone afterwards.
    EXPECT_FALSE(window->IsFilterActive());
    EXPECT_TRUE(tree->selectedItems().isEmpty());

    // Reports already there stay unless the user agrees.
    norv::test::WriteFile(out / jpg, "mine");
    messages.SetAnswer(QMessageBox::No);
    // Row 0 already has a report and row 2 has none, so the warning counts 1 file. Answering No
    // stops the whole batch: the directory still holds 2 names, with no report added for row 2.
    SelectRows(tree, {0, 2});
    WhenModalOf<ZOA_SaveReportBatchDlg>("Export Reports", [&](ZOA_SaveReportBatchDlg* batch) {
        batch->GetFormatCombo()->setCurrentIndex(batch->GetFormatCombo()->findData(qulonglong(2)));
        batch->GetDirectoryEdit()->setText(QString::fromStdString(out.path()));
        batch->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    window->BatchExportReports();
    EXPECT_EQ(messages.Messages().last().toStdString(),
              "Warning: 1 report file already exists in \"" + out.path() + "\".\nDo you want to replace it?");
    EXPECT_EQ(norv::test::ReadFile(out / jpg), "mine");
    EXPECT_EQ(norv::test::VisibleNames(out.path()).size(), 2u);
}

} // namespace
