// The main window's reports (offscreen): a report file loaded in place of the current list, saved
// again as compressed HTML and in the native form that the console program validates, stored in
// the report database (the embedded SQLite one, and PostgreSQL when NORVALE_TEST_PG names one)
// and opened back from it; a bad file leaves the window empty.
#include "desktop/ZOA_DupGui.h"
#include "desktop/ZOA_DupMainView.h"
#include "dialogs/sets/ZOA_DupPreviewDlg.h"
#include "dialogs/shared/ZOA_DupSaveReportDlg.h"
#include "model/ZOA_DupReport.h"
#include "support/GuiTestApp.h"
#include "support/MainWindowSetup.h"
#include "support/TestSupport.h"
#include "zum/sql/ZOA_SqlManager.h"
#include "zumgui/progress/ZOA_ProcessDlg.h"
#include "zumgui/progress/ZOA_ProgressDlgEx.h"
#include "zumgui/reports/ZOA_SqlReportsDlg.h"
#include "zumgui/widgets/ZOA_CheckBox.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>

namespace {

using norv::test::FileExists;
using norv::test::MessageRecorder;
using norv::test::ReadFile;
using norv::test::ScopedHome;
using norv::test::TempDir;
using norv::test::WhenModalOf;
using norv::test::WriteFile;

// Takes reports through the window's load, save and database calls and compares the report object
// with what the window lists. Load and Save arm the dialog they will meet before they call the
// window, Search makes an unsaved list, and WaitShown waits for the trees. MainWindowDatabaseTest
// builds on these steps, runs its tests once per kind of database and first removes a stored copy
// of the golden report. That report, with 12 sets, 24 duplicate files and the host name "host
// one", is the common input.
const std::string kGolden = "/reports/golden-4.0.kvr";

// The golden report with its header's duplicate-file count replaced.
std::string WithDupFiles(uint32_t count) {
    std::string text = ReadFile(norv::test::DataDir() + kGolden);
    const std::string field = "I DupFiles=24\n";
    const size_t at = text.find(field);
    // An ASSERT cannot be used in a function that returns a value, so the failure is only
    // recorded, and the next line keeps replace from throwing on a missing field.
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos) text.replace(at, field.size(), "I DupFiles=" + std::to_string(count) + "\n");
    return text;
}

// Arms the answer to the file chooser, so it must run before the call that opens it.
void ChooseReportFile(const std::string& path) {
    norv::test::ChooseInFileDialog("Load Results", {QString::fromStdString(path)});
}

// Selects the entry by its stored id, whatever its position. An id the combo does not hold gives
// index -1, which clears the choice.
void SelectSaveChoice(QComboBox* combo, unsigned long id) {
    combo->setCurrentIndex(combo->findData(QVariant::fromValue(qulonglong(id))));
}

// Counts the progress dialogs shown while it lives.
class ProgressShows : public QObject {
public:
    // A filter on the application sees the events of dialogs to which the test has no pointer.
    ProgressShows() { qApp->installEventFilter(this); }
    ~ProgressShows() override { qApp->removeEventFilter(this); }
    int Count() const { return m_count; }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        // Each Show event counts, so a dialog that is hidden and shown again would count twice.
        if (event->type() == QEvent::Show && dynamic_cast<ZOA_ProgressDlgEx*>(object)) ++m_count;
        // Returning false passes the event on, so the dialogs behave as they would without the
        // filter.
        return false;
    }

private:
    int m_count = 0;
};

// There is no message recorder among the members, since the tests need different answers and
// counts and make their own. m_tree is what gets searched, while m_dir takes the report files,
// which keeps them out of the search results.
class MainWindowReportsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(norv::test::OpenMainWindow(&m_gui)); }
    void TearDown() override { norv::test::CloseMainWindow(&m_gui); }

    ZOA_DupReport* Report() { return m_gui->GetReport(); }

    // Waits until the set tree and the category tree are filled.
    void WaitShown() {
        // A list without categories would not meet this condition and would run into the 20 second
        // limit, so a test that expects an empty window must not call this.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !m_gui->IsDisplayRunning() && m_gui->GetClsTree()->topLevelItemCount() > 0; },
            20000));
    }

    // The report object can be read as soon as this returns. The trees may still be filling, so
    // call WaitShown before looking at their rows.
    void Load(const std::string& path) {
        ChooseReportFile(path);
        m_gui->LoadResults();
    }

    // A search result of two pairs that is not kept anywhere (as when the report store could not
    // take it).
    void Search() {
        WriteFile(m_tree / "a/one", std::string(3000, 'x'));
        WriteFile(m_tree / "b/one", std::string(3000, 'x'));
        WriteFile(m_tree / "a/two", std::string(500, 'y'));
        WriteFile(m_tree / "b/two", std::string(500, 'y'));
        ASSERT_NO_FATAL_FAILURE(norv::test::SearchDefault(m_gui.get(), m_tree.path()));
        ASSERT_EQ(Report()->GetDupSetCount(), 2u);
        // Marks the report as unsaved, the state in which loading or opening another one asks
        // before this list is lost.
        Report()->SetSaved(0);
        ASSERT_FALSE(Report()->IsLoaded());
    }

    // Saves through the save-report dialog; compress ticks the box.
    void Save(unsigned long format, unsigned long mode, const std::string& name, bool compress) {
        // The handler copies the arguments, so it does not depend on the caller's variables when
        // the dialog opens.
        WhenModalOf<ZOA_DupSaveReportDlg>([=](ZOA_DupSaveReportDlg* dialog) {
            SelectSaveChoice(dialog->GetFormatCombo(), format);
            SelectSaveChoice(dialog->GetTypeCombo(), mode);
            // An empty name leaves the file field as the dialog filled it, which is what the saves
            // to the database do.
            if (!name.empty()) dialog->GetFileEdit()->setText(QString::fromStdString(name));
            if (compress) {
                // The advanced options are opened first, as the compress box belongs to them.
                dialog->AdvancedOptions();
                dialog->GetAdvanced()->GetCompress()->setChecked(true);
            }
            dialog->Accept();
        });
        m_gui->SaveReport();
    }

    ScopedHome m_home;
    TempDir m_tree;
    TempDir m_dir;
    std::unique_ptr<ZOA_DupGui> m_gui;
};

TEST_F(MainWindowReportsTest, ALoadedReportShowsItsSetsAndCategories) {
    MessageRecorder messages{QMessageBox::Ok};
    Load(norv::test::DataDir() + kGolden);
    WaitShown();
    EXPECT_TRUE(Report()->IsLoaded());
    EXPECT_EQ(Report()->GetDupSetCount(), 12u);
    EXPECT_EQ(m_gui->GetSetTree()->topLevelItemCount(), 12);
    EXPECT_GT(m_gui->GetClsTree()->topLevelItemCount(), 0);
    EXPECT_EQ(m_gui->GetDuplicatesLabel()->text().toStdString().rfind("Duplicates: 24 Files", 0), 0u)
        << m_gui->GetDuplicatesLabel()->text().toStdString();
    // Nothing was unsaved: no question.
    EXPECT_TRUE(messages.Messages().isEmpty()) << messages.Messages().join("\n").toStdString();
}

TEST_F(MainWindowReportsTest, AReportOfAnotherHostAndDayAsksTwiceHostFirst) {
    {
        // The load has a recorder of its own that is gone before the cases start, so each case
        // counts just the questions of CheckReportValid.
        MessageRecorder load{QMessageBox::Ok};
        Load(norv::test::DataDir() + kGolden);
    }
    struct Case {
        int answer;
        int result;
        int questions;
    };
    // Yes to the host question leads on to the date question and to result 1. No ends at the first
    // question with result 0.
    for (const Case& c : {Case{QMessageBox::Yes, 1, 2}, Case{QMessageBox::No, 0, 1}}) {
        MessageRecorder messages{c.answer};
        EXPECT_EQ(m_gui->CheckReportValid(), c.result);
        ASSERT_EQ(messages.Messages().size(), c.questions);
        EXPECT_TRUE(messages.Messages()[0].startsWith(
            "Warning: The report was created on a different host computer (host one) and\nthe currenttly"));
        if (c.questions == 2) {
            EXPECT_TRUE(messages.Messages()[1].startsWith(
                "Warning: The report was created on a different date (2024/03/05) and\nthe currenttly"));
        }
    }
}

TEST_F(MainWindowReportsTest, LargeReportFilesLoadUnderAProgressDialog) {
    struct Case {
        uint32_t dupFiles;
        int dialogs;
    };
    // The header's count decides, not the content: both files hold the same 12 sets, yet 99999
    // loads without a dialog and 100000 with one.
    for (const Case& c : {Case{99999, 0}, Case{100000, 1}}) {
        const std::string path = m_dir / ("r" + std::to_string(c.dupFiles) + ".kvr");
        WriteFile(path, WithDupFiles(c.dupFiles));
        // Created anew in each pass, so that the count starts at 0.
        ProgressShows shows;
        Load(path);
        EXPECT_EQ(shows.Count(), c.dialogs) << c.dupFiles;
        EXPECT_EQ(Report()->GetDupSetCount(), 12u) << c.dupFiles;
        WaitShown();
        EXPECT_EQ(m_gui->GetSetTree()->topLevelItemCount(), 12) << c.dupFiles;
    }
}

TEST_F(MainWindowReportsTest, SavedFilesAreACompressedHtmlOfOneEntryAndANativeReportThatValidates) {
    MessageRecorder messages{QMessageBox::Yes};
    Load(norv::test::DataDir() + kGolden);
    WaitShown();

    // With compression the archive's name is the chosen name plus .zip, and no plain file is left
    // beside it.
    Save(0, 5, m_dir / "a.html", true);
    ASSERT_TRUE(FileExists(m_dir / "a.html.zip"));
    EXPECT_FALSE(FileExists(m_dir / "a.html"));
    // Python's zipfile opens the archive independently of the program. It prints the number of
    // entries and whether the first one contains an html tag in either case.
    const std::string entries = norv::test::RunPython(
        m_dir,
        "import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1])\nprint(len(z.namelist()))\n"
        "print(b'<html' in z.read(z.namelist()[0]).lower())\n",
        {m_dir / "a.html.zip"});
    EXPECT_EQ(entries, "1\nTrue\n");

    Save(3, 5, m_dir / "a.kvr", false);
    ASSERT_TRUE(FileExists(m_dir / "a.kvr"));
    int status = -1;
    // The console program runs with the test's home directory. Its input comes from /dev/null so
    // that it cannot wait for an answer, and its error output is joined to the text shown on
    // failure.
    const std::string out = norv::test::RunCommand(
        "NORVALE_HOME=" + norv::test::ShellQuote(m_home.path()) + " " + norv::test::ShellQuote(NORVALE_BIN) +
            " -validate_report " + norv::test::ShellQuote(m_dir / "a.kvr") + " </dev/null 2>&1",
        &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("Loading report file - " + (m_dir / "a.kvr") + " ... Ok."), std::string::npos) << out;
    EXPECT_TRUE(messages.Messages().isEmpty()) << messages.Messages().join("\n").toStdString();

    // Saving over the native file asks first; No keeps it as it was.
    const std::string before = ReadFile(m_dir / "a.kvr");
    messages.SetAnswer(QMessageBox::No);
    // With a changed title the report would be written differently, so equal bytes afterwards show
    // that No stopped the save.
    Report()->SetReportTitle("changed");
    Save(3, 5, m_dir / "a.kvr", false);
    ASSERT_EQ(messages.Messages().size(), 1);
    EXPECT_TRUE(messages.Messages()[0].startsWith("Warning: The file \""))
        << messages.Messages()[0].toStdString();
    EXPECT_EQ(ReadFile(m_dir / "a.kvr"), before);
}

// A report read back from its file knows sizes and times only. A duplicate rewritten since with
// other bytes of the same size, its time put back, is no copy any more: the removal skips it and
// its set stays, while the untouched set is acted on and leaves.
TEST_F(MainWindowReportsTest, ALoadedReportDeletesOnlyWhatIsStillACopy) {
    MessageRecorder messages{QMessageBox::Ok}; // also: the unsaved search may go
    ASSERT_NO_FATAL_FAILURE(Search());
    Save(3, 5, m_dir / "r.kvr", false);
    ASSERT_TRUE(FileExists(m_dir / "r.kvr"));
    const std::string rewritten = m_tree / "b/one";
    struct stat seen {};
    ASSERT_EQ(::stat(rewritten.c_str(), &seen), 0);
    WriteFile(rewritten, std::string(3000, 'z'));
    // The times are put back with their nanoseconds, so size and time both match what the report
    // recorded and the content alone differs.
    const struct timespec times[2] = {seen.st_atim, seen.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, rewritten.c_str(), times, 0), 0);

    Load(m_dir / "r.kvr");
    WaitShown();
    ASSERT_TRUE(Report()->IsLoaded());
    ASSERT_EQ(Report()->GetDupSetCount(), 2u);
    // In each set the copy under a/ is kept and the one under b/ deleted.
    for (ZOA_ListItem<ZOA_DupSet*>& item : *Report()->GetSetList()) {
        ZOA_DupSet* set = item.GetData();
        for (ZOA_ListItem<ZOA_DupFile*>& file : *set->GetFileList()) {
            const std::string dir = Report()->GetPathHash()->GetPath(file.GetData()->GetDirId());
            // Each pair has one copy directly in a/ and one directly in b/, so the directory is
            // enough to tell them apart.
            const bool keep = dir == m_tree / "a";
            if (keep) set->SetOriginalFile(file.GetData());
            file.GetData()->SetSelected(keep ? 0 : 1);
        }
        set->SetActionType(norv::DupActionDelete);
    }
    // The files were selected directly and not through the window, so the report's counters have
    // to be brought up to date before the actions run.
    Report()->UpdateSelectedCounters();
    messages.SetAnswer(QMessageBox::Yes); // no way back: yes
    norv::test::ExecuteThroughPreview([&] { m_gui->ExecuteActions(); });

    // Although b/one was selected, it no longer equals a/one and stays as it was rewritten. b/two
    // was still a copy and is deleted.
    EXPECT_EQ(ReadFile(rewritten), std::string(3000, 'z'));
    EXPECT_FALSE(FileExists(m_tree / "b/two"));
    EXPECT_TRUE(FileExists(m_tree / "a/one"));
    EXPECT_TRUE(FileExists(m_tree / "a/two"));
    ASSERT_EQ(Report()->GetDupSetCount(), 1u);
    // The set that remains is the 3000 byte pair. The 500 byte set has been acted on and has left
    // the list.
    EXPECT_EQ(Report()->GetSetList()->GetHead()->GetData()->GetFileSize(), 3000u);
    // The skipped file is not passed over silently: the errors button is now shown.
    EXPECT_FALSE(m_gui->GetProcessErrorsButton()->isHidden());
}

TEST_F(MainWindowReportsTest, UnsavedListsAskBeforeABadFileLeavesTheWindowEmpty) {
    Search();
    const std::string bad = m_dir / "bad.kvr";
    // A file that exists and can be chosen, but that does not load as a report.
    WriteFile(bad, "#configobj 1\n{ DupState\ni FileType=7\n}\n");
    {
        // Cancel keeps the list; no file chooser comes.
        MessageRecorder messages{QMessageBox::Cancel};
        m_gui->LoadResults();
        ASSERT_EQ(messages.Messages().size(), 1);
        EXPECT_EQ(
            messages.Messages()[0],
            "Warning: The current list of duplicate files will be lost.\nAre you sure you want to continue?");
        EXPECT_EQ(Report()->GetDupSetCount(), 2u);
        EXPECT_EQ(m_gui->GetSetTree()->topLevelItemCount(), 2);
    }
    // Ok goes on past the question. The failed load then ends with no list at all and does not
    // bring the old one back.
    MessageRecorder messages{QMessageBox::Ok};
    Load(bad);
    EXPECT_EQ(messages.Messages().size(), 1);
    EXPECT_EQ(Report()->GetDupSetCount(), 0u);
    // The totals are checked as well as the lists, since a load that fails halfway could leave a
    // count behind.
    EXPECT_EQ(Report()->GetDupFiles(), 0u);
    EXPECT_EQ(m_gui->GetSetTree()->topLevelItemCount(), 0);
    EXPECT_EQ(m_gui->GetClsTree()->topLevelItemCount(), 0);
    EXPECT_EQ(m_gui->GetDuplicatesLabel()->text().toStdString().rfind("Duplicates: 0 Files", 0), 0u)
        << m_gui->GetDuplicatesLabel()->text().toStdString();
}

TEST_F(MainWindowReportsTest, ADatabaseThatIsOffOrUnreachableIsToldAndNothingElseHappens) {
    MessageRecorder messages{QMessageBox::Ok};
    // Four attempts give one message each, in this order: open and save with ODBC switched off,
    // then save and open with a source that does not exist.
    m_gui->OpenReportDatabase();
    Load(norv::test::DataDir() + kGolden);
    Save(4, 5, "", false);
    m_gui->GetUserConfig()->SetEnableOdbc(1);
    m_gui->GetUserConfig()->SetOdbcDataSource("norvale-no-such-source");
    Save(4, 5, "", false);
    m_gui->OpenReportDatabase();
    ASSERT_EQ(messages.Messages().size(), 4);
    EXPECT_TRUE(messages.Messages()[0].startsWith("Message: In order to enable the reports database"));
    EXPECT_TRUE(messages.Messages()[1].startsWith("Message: In order to enable database export"));
    for (int i : {2, 3})
        EXPECT_TRUE(messages.Messages()[i].startsWith(
            "Error: Unable to connect to the specified ODBC data source.\n"))
            << messages.Messages()[i].toStdString();
    // The failed calls leave the loaded report as it was.
    EXPECT_EQ(Report()->GetDupSetCount(), 12u);
}

// The report database: the embedded SQLite file, or the PostgreSQL server of NORVALE_TEST_PG.
class MainWindowDatabaseTest : public MainWindowReportsTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        // The base opens the window, whose configuration is used below.
        MainWindowReportsTest::SetUp();
        if (GetParam()) {
            const char* source = std::getenv("NORVALE_TEST_PG");
            // An unset variable and an empty one are treated alike: the test is skipped.
            if (!source || !*source)
                GTEST_SKIP() << "NORVALE_TEST_PG is not set: no PostgreSQL server to test against";
            m_source = source;
        }
        ZOA_DupConfigUser* user = m_gui->GetUserConfig();
        user->SetEnableOdbc(1);
        user->SetOdbcDataSource(m_source.c_str());
        // A shared server may hold the golden report from an earlier run.
        ZOA_SqlManager sql(m_gui->GetConfig(), user, m_gui->GetParams());
        char error[4096] = {};
        // A database that cannot be reached skips the test and gives the driver's reason, so a
        // machine without one does not report a failure.
        if (!sql.Connect(m_source.c_str(), "", "", error, sizeof error))
            GTEST_SKIP() << "cannot reach the report database: " << error;
        uint32_t id = 0;
        // Each pass deletes the copy just found, until none is left. A failed delete has to leave
        // the function, because the loop would otherwise find the same report again and again.
        while (sql.IsReportExists(201, "2024/03/05", "09:05:00", "host one", &id))
            ASSERT_TRUE(sql.DeleteReport(id));
    }

    // Opens the golden report through the database's list; false when the list does not hold it.
    // A shared server may list other reports too.
    bool OpenGolden() {
        bool listed = false;
        WhenModalOf<ZOA_SqlReportsDlg>([&](ZOA_SqlReportsDlg* dialog) {
            QTreeWidget* list = dialog->GetList();
            // The loop ends at the first match, so the list is not read any further once Open has
            // been clicked.
            for (int row = 0; row < list->topLevelItemCount() && !listed; ++row) {
                QTreeWidgetItem* item = list->topLevelItem(row);
                if (item->text(0) != "2024/03/05" || item->text(2) != "host one") continue;
                listed = true;
                list->setCurrentItem(item);
                dialog->GetOpenButton()->click();
            }
            // Without a match the dialog must still be closed, or OpenReportDatabase would not
            // return.
            if (!listed) dialog->reject();
        });
        m_gui->OpenReportDatabase();
        // True means that the report was listed and Open was clicked, not that it was loaded: the
        // tests get true after a Cancel and after a failed load too.
        return listed;
    }

    std::string m_source;
};

TEST_P(MainWindowDatabaseTest, StoredOnceThenOpenedInPlaceOfAnUnsavedList) {
    MessageRecorder messages{QMessageBox::Ok};
    Load(norv::test::DataDir() + kGolden);
    WaitShown();
    Save(4, 5, "", false);
    EXPECT_TRUE(messages.Messages().isEmpty()) << messages.Messages().join("\n").toStdString();
    // Saving the same report again stores no second copy and brings a message instead.
    Save(4, 5, "", false);
    ASSERT_EQ(messages.Messages().size(), 1);
    EXPECT_EQ(messages.Messages()[0], "Message: This report is already in the database.");

    // Replaces the loaded report with an unsaved list of two sets, so that opening another one has
    // something to ask about.
    Search();
    // Cancel keeps the two sets. The recorder already holds the message of the second save, so the
    // question is at index 1.
    messages.SetAnswer(QMessageBox::Cancel);
    ASSERT_TRUE(OpenGolden());
    ASSERT_EQ(messages.Messages().size(), 2);
    EXPECT_TRUE(
        messages.Messages()[1].startsWith("Warning: The current list of duplicate files will be lost."));
    EXPECT_EQ(Report()->GetDupSetCount(), 2u);
    // With Ok the same steps replace the list by the stored report.
    messages.SetAnswer(QMessageBox::Ok);
    ASSERT_TRUE(OpenGolden());
    WaitShown();
    EXPECT_TRUE(Report()->IsLoaded());
    EXPECT_STREQ(Report()->GetHostName(), "host one");
    EXPECT_EQ(Report()->GetDupSetCount(), 12u);
    EXPECT_EQ(m_gui->GetSetTree()->topLevelItemCount(), 12);
    EXPECT_GT(m_gui->GetClsTree()->topLevelItemCount(), 0);
}

TEST_P(MainWindowDatabaseTest, AStoredReportThatFailsToLoadLeavesTheWindowEmpty) {
    // psqlodbc keeps a few bytes of a statement whose prepare the server refused, which the leak
    // check would count against this program.
    if (GetParam()) GTEST_SKIP() << "the PostgreSQL ODBC driver leaks on a refused prepare";
    MessageRecorder messages{QMessageBox::Ok};
    Load(norv::test::DataDir() + kGolden);
    WaitShown();
    Save(4, 5, "", false);
    // A connection of the test's own, used to damage the stored report without going through the
    // window.
    ZOA_SqlManager sql(m_gui->GetConfig(), m_gui->GetUserConfig(), m_gui->GetParams());
    char error[4096] = {};
    ASSERT_EQ(sql.Connect(m_source.c_str(), "", "", error, sizeof error), 1) << error;
    uint32_t id = 0;
    // The id is needed because the names of a report's tables are built from it.
    ASSERT_EQ(sql.IsReportExists(201, "2024/03/05", "09:05:00", "host one", &id), 1);
    // Without its files table the report is still listed and can be chosen, and the failure comes
    // when it is loaded.
    ASSERT_TRUE(sql.DropTable(ZOA_SqlManager::BuildReportTableName(id, "_files").c_str()));

    ASSERT_TRUE(OpenGolden());
    // No message box comes at all: the golden report was not an unsaved list, and the failed load
    // shows itself in the cleared window.
    EXPECT_TRUE(messages.Messages().isEmpty()) << messages.Messages().join("\n").toStdString();
    EXPECT_EQ(Report()->GetDupSetCount(), 0u);
    EXPECT_EQ(m_gui->GetSetTree()->topLevelItemCount(), 0);
    EXPECT_EQ(m_gui->GetClsTree()->topLevelItemCount(), 0);
    EXPECT_EQ(m_gui->GetDuplicatesLabel()->text().toStdString().rfind("Duplicates: 0 Files", 0), 0u)
        << m_gui->GetDuplicatesLabel()->text().toStdString();
}

// The value false runs the tests on the embedded SQLite file and true on PostgreSQL. The returned
// word becomes part of the test name, where GoogleTest accepts just letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Databases, MainWindowDatabaseTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "PostgreSQL" : "SQLite"; });

} // namespace
