// The main window's file search inside its current results (offscreen, in-process).
#include "desktop/ZOA_DupGui.h"
#include "support/GuiTestApp.h"
#include "support/MainWindowSetup.h"
#include "support/ModalScript.h"
#include "support/TestSupport.h"
#include "zumgui/search/ZOA_FindDialog.h"
#include "zumgui/search/ZOA_SearchResultsDlg.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using norv::test::MessageRecorder;
using norv::test::ModalScript;
using norv::test::ScopedHome;
using norv::test::TempDir;
using norv::test::WriteFile;

// Each test gets its own main window, opened in SetUp and closed in TearDown. A search reads
// m_tree, m_messages records the message boxes and answers them with Ok, and the ModalScript in
// the test plays the dialogs by their type. The test asks for the file search twice, first with no
// results and then after a duplicate search, and compares the messages and dialogs that came up.
class MainSearchFilesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(norv::test::OpenMainWindow(&m_gui)); }
    void TearDown() override { norv::test::CloseMainWindow(&m_gui); }
    void Search() { ASSERT_NO_FATAL_FAILURE(norv::test::SearchDefault(m_gui.get(), m_tree.path())); }

    ScopedHome m_home;
    TempDir m_tree;
    MessageRecorder m_messages{QMessageBox::Ok};
    std::unique_ptr<ZOA_DupGui> m_gui;
};

TEST_F(MainSearchFilesTest, SearchesTheShownResultsOrSaysThereIsNothing) {
    ModalScript script;
    QStringList found;
    script.On<ZOA_FindDialog>("find", [&](ZOA_FindDialog* dialog) {
        dialog->GetNameMasks()->setText("*.log");
        dialog->accept();
    });
    script.On<ZOA_SearchResultsDlg>("results", [&](ZOA_SearchResultsDlg* dialog) {
        for (int i = 0; i < dialog->GetView()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = dialog->GetView()->topLevelItem(i);
            found << row->text(ZOA_SearchResultsDlg::ColDirectory) + "/" +
                         row->text(ZOA_SearchResultsDlg::ColName);
        }
        // The order of the rows is not under test, so the paths are sorted to put a/ before b/.
        found.sort();
        dialog->reject();
    });

    // No search has run yet, so neither scripted dialog may open.
    m_gui->SearchFiles();
    EXPECT_EQ(m_messages.Messages(), QStringList({"Message: No data to search."}));
    EXPECT_TRUE(script.Seen().isEmpty());

    // Both pairs are duplicates and enter the results, but just the run.log pair matches the mask
    // typed above.
    WriteFile(m_tree / "a/run.log", std::string(500, 'l'));
    WriteFile(m_tree / "b/run.log", std::string(500, 'l'));
    WriteFile(m_tree / "a/data.bin", std::string(900, 'd'));
    WriteFile(m_tree / "b/data.bin", std::string(900, 'd'));
    Search();
    m_gui->SearchFiles();
    EXPECT_EQ(script.Seen(), QStringList({"find", "results"}));
    EXPECT_EQ(found, QStringList({QString::fromStdString(m_tree / "a/run.log"),
                                  QString::fromStdString(m_tree / "b/run.log")}));
    // This is still the message from before the search: the second call adds none.
    EXPECT_EQ(m_messages.Messages().size(), 1) << m_messages.Messages().join("|").toStdString();
}

} // namespace
