// The main window's file search inside its current results (offscreen, in-process).
#include "desktop/ZOA_DupGui.h"
#include "support/GuiTestApp.h"
#include "support/ModalScript.h"
#include "support/TestSupport.h"
#include "zumgui/ZOA_FindDialog.h"
#include "zumgui/ZOA_SearchResultsDlg.h"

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

class MainSearchFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_gui = std::make_unique<ZOA_DupGui>();
        char name[] = "norvwin";
        char* argv[] = {name, nullptr};
        ASSERT_TRUE(m_gui->ParseCommandLine(1, argv));
        ASSERT_TRUE(m_gui->Init());
        m_gui->GetUserConfig()->SetFirstStart(0);
        ASSERT_TRUE(m_gui->InitGui(qApp));
    }
    void TearDown() override {
        if (m_gui && m_gui->IsSearchRunning()) m_gui->FinishSearch(1, 0);
        m_gui.reset();
    }
    void Search() {
        ZOA_DupCommand* profile = nullptr;
        ASSERT_TRUE(m_gui->GetUserConfig()->GetCommand("Default Profile", &profile));
        profile->GetInputs()->Clear();
        profile->AddInputDir(m_tree.path().c_str());
        const uint32_t before = m_gui->GetSearchesFinished();
        m_gui->SetStartedWithoutEditor(1);
        ASSERT_TRUE(m_gui->StartSearch(profile));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return m_gui->GetSearchesFinished() > before && !m_gui->IsDisplayRunning(); }, 60000));
    }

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
        found.sort();
        dialog->reject();
    });

    m_gui->SearchFiles();
    EXPECT_EQ(m_messages.Messages(), QStringList({"Message: No data to search."}));
    EXPECT_TRUE(script.Seen().isEmpty());

    WriteFile(m_tree / "a/run.log", std::string(500, 'l'));
    WriteFile(m_tree / "b/run.log", std::string(500, 'l'));
    WriteFile(m_tree / "a/data.bin", std::string(900, 'd'));
    WriteFile(m_tree / "b/data.bin", std::string(900, 'd'));
    Search();
    m_gui->SearchFiles();
    EXPECT_EQ(script.Seen(), QStringList({"find", "results"}));
    EXPECT_EQ(found, QStringList({QString::fromStdString(m_tree / "a/run.log"),
                                  QString::fromStdString(m_tree / "b/run.log")}));
    EXPECT_EQ(m_messages.Messages().size(), 1) << m_messages.Messages().join("|").toStdString();
}

} // namespace
