// File search and report properties from the results window and the report database window: a
// report the real engine made of a temporary tree, searched by name masks through the find
// dialog, the finder and the search-results window.
#include "dialogs/reports/ZOA_DupReportsDlg.h"
#include "dialogs/reports/ZOA_DupReportsView.h"
#include "dialogs/results/ZOA_DupResultsDlg.h"
#include "engine/ZOA_DupManager.h"
#include "model/ZOA_DupConfigUser.h"
#include "model/ZOA_DupReport.h"
#include "reports/ZOA_DupReportManager.h"
#include "support/GuiTestApp.h"
#include "support/ModalScript.h"
#include "support/SummaryReportStore.h"
#include "support/SummaryTestReports.h"
#include "support/TestSupport.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_System.h"
#include "zum/config/ZUM_Config.h"
#include "zumgui/reports/ZOA_ReportInfoDlg.h"
#include "zumgui/search/ZOA_FindDialog.h"
#include "zumgui/search/ZOA_SearchResultsDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using norv::test::MessageRecorder;
using norv::test::ModalScript;
using norv::test::TempDir;
using norv::test::WriteFile;

// What a search-results window showed: "directory-relative-to-root/name size owner" rows.
struct Shown {
    // Script sorts these before it returns to the test, so they can be compared without regard to
    // the order of the view.
    QStringList rows;
    // Text of the window's summary label, which begins with the number of files found.
    QString summary;
    // Full paths in the order of the view. Unlike rows they stay unsorted, so a test sorts them
    // itself before comparing.
    QStringList paths; // directory and name of each row
    QString copied;    // the clipboard after "Copy Path" on every row
};

// The files written by SetUp belong to the account that runs the tests, so this name is the owner
// expected in the rows and in the report's user list. The zeroed buffer makes the result an empty
// string if the call writes nothing.
std::string OwnUser() {
    char name[ZOA_MAX_NAME] = {};
    ZOA_GetUserName(name, sizeof name);
    return name;
}

class ResultsSearchTest : public ::testing::Test {
protected:
    // Builds three pairs of equal files, lets the engine report them, and shows the saved and
    // reloaded report in a results window. A failed ASSERT here ends the setup, and GoogleTest
    // then skips the test body, so the tests can rely on m_window being filled.
    void SetUp() override {
        const std::string root = Root();
        WriteFile(root + "/a/photo.JPG", std::string(3000, 'p'));
        // Same content as photo.JPG under another name, and with the extension in the other case.
        // The pair is therefore a set by content, and the mask photo*.jpg has to ignore case to
        // find both.
        WriteFile(root + "/b/photo copy.jpg", std::string(3000, 'p'));
        WriteFile(root + "/a/notes.txt", "same notes");
        WriteFile(root + "/b/notes.txt", "same notes");
        WriteFile(root + "/a/big.bin", std::string(200 * 1024, 'b'));
        WriteFile(root + "/c/big.bin", std::string(200 * 1024, 'b'));
        ZOA_DupCommand command(&m_user);
        command.SetName("results search test");
        command.AddInput(ZUM_INPUT_DIRECTORY, root.c_str());
        ZOA_DupManager* engine = new ZOA_DupManager(&m_config, &m_user, &m_params);
        // The three steps run in this order and stop at the first that fails, so a command is
        // never started on an engine that refused it.
        ASSERT_TRUE(engine->IsValid() && engine->Init(&command) && engine->StartProcess());
        engine->Wait(ZOA_INFINITE);
        engine->StopProcess(0);
        // One set for each pair: the photos, the notes and the big files.
        ASSERT_EQ(engine->GetDupReport()->GetDupSetCount(), 3u);
        uint32_t error = 0;
        // The report file lies beside the tree directory, not in it, so it is no part of the
        // searched input.
        const std::string file = m_dir / "run.kvr";
        EXPECT_EQ(engine->GetDupReport()->Save(file.c_str(), nullptr, &error), 1) << error;
        engine->Destroy();
        // The window works on this reloaded copy, because the engine that owned the first report
        // has been destroyed by now.
        ASSERT_EQ(m_report.Load(file.c_str(), nullptr, 1, &error), 1) << error;
        m_window = std::make_unique<ZOA_DupResultsDlg>(nullptr, nullptr, &m_config, &m_user, &m_params,
                                                       m_user.GetCustomRules(), &m_report);
        ASSERT_EQ(m_window->UpdateDialog(), 1);
        // The display is still being filled after UpdateDialog returns. The wait runs the event
        // loop until that ends, for 10 seconds at most, so no test searches a half-filled window.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_window->IsDisplayActive(); }, 10000));
    }

    std::string Root() { return m_dir / "tree"; }

    // Answers the find dialog with the masks (null: cancel it) and records the results window.
    void Script(ModalScript& script, const char* masks, Shown* shown) {
        // The handlers must be registered before the search starts, since its dialogs are modal
        // and block the caller until a handler closes them.
        script.On<ZOA_FindDialog>("find", [masks](ZOA_FindDialog* dialog) {
            if (!masks) return dialog->reject();
            dialog->GetNameMasks()->setText(masks);
            // Turned on so that the owner column carries the names that the expected rows end
            // with.
            dialog->GetShowUserNames()->setChecked(true);
            dialog->accept();
        });
        // The handler writes through the pointer when the window opens, so shown has to outlive
        // the search. If no window opens, it stays empty.
        script.On<ZOA_SearchResultsDlg>("results", [this, shown](ZOA_SearchResultsDlg* dialog) {
            QTreeWidget* view = dialog->GetView();
            for (int i = 0; i < view->topLevelItemCount(); ++i) {
                QTreeWidgetItem* row = view->topLevelItem(i);
                QString dir = row->text(ZOA_SearchResultsDlg::ColDirectory);
                shown->paths << dir + "/" + row->text(ZOA_SearchResultsDlg::ColName);
                // Cuts the root and the slash after it: with a root of 20 characters, 21 are
                // removed and "<root>/a" becomes "a". The full path was stored just before, as
                // this changes dir in place.
                dir.remove(0, static_cast<int>(Root().size()) + 1);
                shown->rows << dir + "/" + row->text(ZOA_SearchResultsDlg::ColName) + " " +
                                   row->text(ZOA_SearchResultsDlg::ColSize) + " " +
                                   row->text(ZOA_SearchResultsDlg::ColOwner);
            }
            shown->rows.sort();
            shown->summary = dialog->GetSummary()->text();
            view->selectAll();
            // The clipboard is read only if every selected row was copied. Otherwise copied stays
            // empty and the comparison with the paths fails in the test.
            if (dialog->CopyPaths() == view->topLevelItemCount())
                shown->copied = QApplication::clipboard()->text();
            // Closes the modal window, without which the search call in the test would not return.
            dialog->reject();
        });
    }

    // Members are destroyed in reverse order: the window goes before the report it shows, the
    // report before the configuration objects it points to, and the directory after them all. Keep
    // this order when adding members.
    TempDir m_dir;
    ZUM_Config m_config{ZUM_PRODUCT_DESKTOP};
    ZOA_ConfigObj m_params{"Params"};
    ZOA_DupConfigUser m_user{&m_config, &m_params};
    ZOA_DupReport m_report{&m_config, &m_user, &m_params};
    std::unique_ptr<ZOA_DupResultsDlg> m_window;
    MessageRecorder m_messages{QMessageBox::Ok};
};

TEST_F(ResultsSearchTest, NameMasksFindTheirFilesAndTheResultsWindowShowsThem) {
    const QString owner = QString::fromStdString(OwnUser());
    struct Case {
        const char* masks;
        QStringList rows;
    };
    // The sizes follow from SetUp: 3000 / 1024 gives 2.93 KB, 200 * 1024 bytes give 200.00 KB, and
    // "same notes" has 10 characters. The last case joins two masks with a semicolon and a space,
    // and a file matching either one is expected.
    const Case cases[] = {
        {"*.txt", {"a/notes.txt 10 Bytes " + owner, "b/notes.txt 10 Bytes " + owner}},
        {"photo*.jpg", {"a/photo.JPG 2.93 KB " + owner, "b/photo copy.jpg 2.93 KB " + owner}},
        {"big.*; notes.txt",
         {"a/big.bin 200.00 KB " + owner, "a/notes.txt 10 Bytes " + owner, "c/big.bin 200.00 KB " + owner,
          "b/notes.txt 10 Bytes " + owner}},
    };
    for (const Case& c : cases) {
        ModalScript script;
        Shown shown;
        Script(script, c.masks, &shown);
        // Goes through the real button, while the next test calls SearchFiles directly. The click
        // returns after both dialogs are closed, so shown is complete on the next line.
        QTest::mouseClick(m_window->GetToolButton("Search"), Qt::LeftButton);
        EXPECT_EQ(script.Seen(), QStringList({"find", "results"})) << c.masks;
        // Both sides are sorted, so the cases may list their rows in any order, as the third one
        // does.
        QStringList expected = c.rows;
        expected.sort();
        EXPECT_EQ(shown.rows, expected) << c.masks << ": " << shown.rows.join(" | ").toStdString();
        EXPECT_TRUE(shown.summary.startsWith(QString("Found %1 files").arg(c.rows.size())))
            << shown.summary.toStdString();
        // Skipping empty parts drops the piece that a newline after the last path would leave.
        QStringList copied = shown.copied.split('\n', Qt::SkipEmptyParts);
        copied.sort();
        shown.paths.sort();
        EXPECT_EQ(copied, shown.paths) << c.masks << ": " << shown.copied.toStdString();
        // Two empty lists would pass the comparison above, so the count is also held against the
        // case.
        EXPECT_EQ(copied.size(), c.rows.size()) << c.masks;
    }
    // The recorder belongs to the fixture, so this covers the searches of all three cases.
    EXPECT_TRUE(m_messages.Messages().isEmpty()) << m_messages.Messages().join("|").toStdString();
}

TEST_F(ResultsSearchTest, NothingFoundOrCancelledOpensNoResultsWindow) {
    {
        ModalScript script;
        Shown shown;
        Script(script, "*.doc", &shown);
        m_window->SearchFiles();
        // The results handler was registered too, so its absence here shows that the window did
        // not open.
        EXPECT_EQ(script.Seen(), QStringList({"find"}));
        EXPECT_EQ(m_messages.Messages(), QStringList({"Message: No search results to display."}));
    }
    {
        ModalScript script;
        Shown shown;
        Script(script, nullptr, &shown);
        m_window->SearchFiles();
        EXPECT_EQ(script.Seen(), QStringList({"find"}));
        // Still the one message from the first block, because both blocks share the fixture's
        // recorder.
        EXPECT_EQ(m_messages.Messages().size(), 1); // nothing more said
    }
}

TEST_F(ResultsSearchTest, ReportInfoListsTheReportsResults) {
    ASSERT_GT(m_report.GetResults()->GetFieldCount(), 3u);
    // Builds the text the dialog should give from the report itself: name, tab, value and newline
    // for each field, in list order. A field without a value counts as an empty one, so its row is
    // still expected.
    QString expected;
    for (const ZOA_Field* field = m_report.GetResults()->GetHead(); field; field = field->GetNext())
        expected += QString::fromUtf8(field->GetName()) + '\t' +
                    QString::fromUtf8(field->GetValue() ? field->GetValue() : "") + '\n';
    ModalScript script;
    QString shown;
    QString title;
    script.On<ZOA_ReportInfoDlg>("info", [&](ZOA_ReportInfoDlg* dialog) {
        shown = dialog->RowsText();
        title = dialog->windowTitle();
        dialog->reject();
    });
    QTest::mouseClick(m_window->GetToolButton("Info"), Qt::LeftButton);
    EXPECT_EQ(script.Seen(), QStringList({"info"}));
    EXPECT_EQ(title, "Report Info");
    EXPECT_EQ(shown, expected);
    // Fixed rows besides the derived text, so that an error shared by both sides would show: SetUp
    // wrote six files, and the command name went through saving and loading.
    EXPECT_TRUE(shown.contains("Total Files\t6\n")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("Command Name\tresults search test\n")) << shown.toStdString();
}

TEST_F(ResultsSearchTest, OwnerNamesLoadUnderTheProgressWindow) {
    // Has to come before the loop, which looks up the owner of each file by the user id stored
    // with it.
    ASSERT_EQ(m_window->LoadUserNames(), 1);
    for (auto* set = m_report.GetSetList()->GetHead(); set; set = set->GetNext())
        for (auto* file = set->GetData()->GetFileList()->GetHead(); file; file = file->GetNext()) {
            ZOA_UserInfo* user = nullptr;
            ASSERT_TRUE(m_report.GetUserList()->GetUserInfo(file->GetData()->GetUserId(), &user));
            EXPECT_EQ(user->GetUserName(), OwnUser());
        }
}

// The report database window searches the chosen stored reports on its worker.
class ReportsSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure inside the helper returns only from the helper. This wrapper ends the
        // setup as well, so no dialog is built over a half-filled report store.
        ASSERT_NO_FATAL_FAILURE(
            norv::test::StoreSummaryReports(&m_config, &m_user, &m_manager, m_dir / "reports", false));
        m_dialog = std::make_unique<ZOA_DupReportsDlg>(nullptr, &m_config, &m_user, nullptr, &m_manager);
        ASSERT_TRUE(m_dialog->RefreshView());
        ASSERT_EQ(m_dialog->GetList()->topLevelItemCount(), 3);
    }
    // Selects the given rows, which must exist, and makes the first one current. The current item
    // is set before any row is selected because setting it can itself change the selection.
    void Choose(std::initializer_list<int> rows) {
        QTreeWidget* list = m_dialog->GetList();
        list->clearSelection();
        bool first = true;
        for (int row : rows) {
            if (first) list->setCurrentItem(list->topLevelItem(row));
            list->topLevelItem(row)->setSelected(true);
            first = false;
        }
    }
    // Searches the chosen reports for the masks; the names shown, sorted.
    QStringList Search(const char* masks, QStringList* seen) {
        ModalScript script;
        QStringList names;
        script.On<ZOA_FindDialog>("find", [masks](ZOA_FindDialog* dialog) {
            dialog->GetNameMasks()->setText(masks);
            dialog->accept();
        });
        script.On<ZOA_SearchResultsDlg>("results", [&names](ZOA_SearchResultsDlg* dialog) {
            // Owner names were not asked for.
            EXPECT_TRUE(dialog->GetView()->isColumnHidden(ZOA_SearchResultsDlg::ColOwner));
            for (int i = 0; i < dialog->GetView()->topLevelItemCount(); ++i) {
                QTreeWidgetItem* row = dialog->GetView()->topLevelItem(i);
                names << row->text(ZOA_SearchResultsDlg::ColDirectory) + "/" +
                             row->text(ZOA_SearchResultsDlg::ColName);
            }
            dialog->reject();
        });
        // Both handlers run within this call, so names and the script's record are complete when
        // it returns. With no results window, names stays empty.
        m_dialog->SearchFiles();
        *seen = script.Seen();
        names.sort();
        return names;
    }

    TempDir m_dir;
    ZUM_Config m_config{ZUM_PRODUCT_DESKTOP};
    ZOA_DupConfigUser m_user{&m_config, nullptr};
    ZOA_DupReportManager m_manager{&m_config, &m_user, nullptr};
    std::unique_ptr<ZOA_DupReportsDlg> m_dialog;
    MessageRecorder m_messages{QMessageBox::Ok};
};

TEST_F(ReportsSearchTest, MasksFindFilesInEveryChosenReport) {
    QStringList seen;
    Choose({0, 1});
    // The expected names are in sorted order, as Search returns them. The second search finds no
    // PDF in row 1, so the three PDF files come from row 0. The comma and the ampersand in the
    // names must come through unchanged.
    EXPECT_EQ(Search("*.pdf; x.*", &seen),
              QStringList({"/data/docs/old/report, final.pdf", "/data/docs/report, final.pdf",
                           "/data/x/r&d.pdf", "/srv/pics/b/x.jpg", "/srv/pics/x.jpg"}));
    EXPECT_EQ(seen, QStringList({"find", "results"}));
    EXPECT_TRUE(m_messages.Messages().isEmpty()) << m_messages.Messages().join("|").toStdString();

    Choose({1});
    EXPECT_EQ(Search("*.pdf", &seen), QStringList());
    EXPECT_EQ(seen, QStringList({"find"}));
    // The first search left the recorder empty, so this message comes from the second one.
    EXPECT_EQ(m_messages.Messages(), QStringList({"Message: No search results to display."}));
}

} // namespace
