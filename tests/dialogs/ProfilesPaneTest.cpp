// The profiles pane in a side bar: add, copy, rename, delete and move through the real entry and
// search dialogs, export to XML files (asking before one is replaced) and import (a file of another
// kind refused), and the protection of "Default Profile".
#include "SideBarTestHost.h"
#include "dialogs/command/ZOA_DupDlg.h"
#include "dialogs/panes/ZOA_MultiView.h"
#include "dialogs/panes/ZOA_MultiViewCommands.h"
#include "dialogs/panes/ZOA_MultiViewCommandsView.h"
#include "dialogs/sidebar/ZOA_DupSideBar.h"
#include "support/GuiTestApp.h"
#include "zoa/core/ZOA_Report.h"
#include "zumgui/widgets/ZOA_EntryDlg.h"

#include "support/TestSupport.h"

#include <QLineEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using norv::test::ChooseInFileDialog;
using norv::test::MessageRecorder;
using norv::test::SideBarTestHost;
using norv::test::WhenModalOf;

constexpr int kYes = 0x00004000;
constexpr int kNo = 0x00010000;

// Answers the next entry dialogs with these names, one dialog each; after the last, then runs.
void AnswerEntries(std::vector<std::string> names, std::function<void()> then = {}) {
    if (names.empty()) {
        if (then) then();
        return;
    }
    WhenModalOf<ZOA_EntryDlg>([names, then](ZOA_EntryDlg* entry) mutable {
        entry->GetEntry(0)->setText(QString::fromStdString(names.front()));
        names.erase(names.begin());
        AnswerEntries(names, then);
        entry->accept();
    });
}

const QString kExportTitle = "Select Destination Directory";
const QString kImportTitle = "Import Profiles";

class ProfilesPaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_host.user.SetConfigFileName((m_home.path() + "/dupconf.kvx").c_str());
        m_bar = std::make_unique<ZOA_DupSideBar>(nullptr, &m_host);
        m_bar->LoadConfig();
        ZOA_MultiView* pane = nullptr;
        m_bar->GetViews()->GetHeadItem(&pane);
        m_pane = static_cast<ZOA_MultiViewCommands*>(pane->GetTool());
        ZOA_DupCommand* profile = nullptr;
        m_host.user.GetCommandList()->GetCommand("Default Profile", &profile);
        m_defaultId = profile->GetId();
        m_bar->SelectCommand(m_defaultId, 1);
    }

    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (int i = 0; i < m_pane->GetView()->topLevelItemCount(); ++i)
            rows.push_back(m_pane->GetView()->topLevelItem(i)->text(1).toStdString());
        return rows;
    }
    uint32_t IdOf(const char* name) {
        ZOA_DupCommand* profile = nullptr;
        return m_host.user.GetCommandList()->GetCommand(name, &profile) ? profile->GetId() : 0xFFFFFFFFu;
    }
    // Clicks the profile's row as a user does.
    void Select(const char* name) { ASSERT_EQ(m_pane->SelectCommand(IdOf(name)), 1) << name; }

    norv::test::ScopedHome m_home;
    SideBarTestHost m_host;
    std::unique_ptr<ZOA_DupSideBar> m_bar;
    ZOA_MultiViewCommands* m_pane = nullptr;
    uint32_t m_defaultId = 0;
};

TEST_F(ProfilesPaneTest, AddChecksTheNameThenOpensTheSearchDialogAndMakesTheProfileCurrent) {
    MessageRecorder messages;
    // An empty name, a taken one and one with a slash are refused in turn; "Weekly" goes on.
    // The search dialog (mode 1, "Save") comes after the last entry: save.
    AnswerEntries({"", "Default Profile", "a/b", "Weekly"}, [] {
        WhenModalOf<ZOA_DupDlg>([](ZOA_DupDlg* editor) {
            EXPECT_EQ(editor->GetAcceptButton()->text().toStdString(), "Save");
            editor->accept();
        });
    });
    m_pane->AddCommand();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Default Profile", "Weekly"}));
    EXPECT_EQ(m_host.current, static_cast<int>(IdOf("Weekly")));
    EXPECT_EQ(messages.Messages(),
              (QStringList{"Message: The profile name is empty.",
                           "Message: The specified profile name is already in use.",
                           "Message: The specified profile name contains one\nor more special characters: "
                           "'\\/.:*?<>\"'.\n"}));
}

TEST_F(ProfilesPaneTest, CopyRenameMoveAndDeleteKeepTheListAndTheCurrentProfileRight) {
    MessageRecorder messages(kYes);
    uint32_t weeklyId = 0;
    ASSERT_TRUE(m_host.user.GetCommandList()->AddCommand("Weekly", &weeklyId));
    m_bar->UpdateCommandViews();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Default Profile", "Weekly"}));

    // Copy: the same name and an existing one are refused; the copy goes last and does not become current.
    Select("Weekly");
    AnswerEntries({"Weekly", "Default Profile", "Weekly Copy"});
    m_pane->CopyCommand();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Default Profile", "Weekly", "Weekly Copy"}));
    EXPECT_EQ(m_host.current, static_cast<int>(m_defaultId));
    EXPECT_TRUE(messages.Messages().contains(
        "Message: The new profile name is identical to the old one.\nEnter a different profile name."));
    EXPECT_TRUE(messages.Messages().contains(
        "Message: The specified profile name already exists.\nEnter a unique profile name."));

    // Rename makes the profile current; the default profile cannot be renamed.
    Select("Weekly Copy");
    AnswerEntries({"Monthly"});
    m_pane->RenameCommand();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Default Profile", "Weekly", "Monthly"}));
    EXPECT_EQ(m_host.current, static_cast<int>(IdOf("Monthly")));
    Select("Default Profile");
    m_pane->RenameCommand();
    EXPECT_EQ(messages.Messages().last().toStdString(),
              "Message: Cannot rename the default classification profile.");

    // Moving the first profile up keeps the order; moving Monthly up puts it second.
    m_pane->MoveCommandUp();
    EXPECT_EQ(Rows().front(), "Default Profile");
    Select("Monthly");
    m_pane->MoveCommandUp();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Default Profile", "Monthly", "Weekly"}));

    // Delete asks, then makes the default profile current; the default profile stays.
    Select("Monthly");
    messages.SetAnswer(0x00000400 /* Ok */);
    m_pane->DeleteCommand();
    EXPECT_EQ(messages.Messages().last().toStdString(),
              "Warning: Are you sure you want to delete profile - 'Monthly'?");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Default Profile", "Weekly"}));
    EXPECT_EQ(m_host.current, static_cast<int>(m_defaultId));
    Select("Default Profile");
    m_pane->DeleteCommand();
    EXPECT_EQ(messages.Messages().last().toStdString(),
              "Message: Cannot delete the default classification profile.");
    EXPECT_EQ(Rows().size(), 2u);
}

TEST_F(ProfilesPaneTest, ExportAsksBeforeReplacingAndImportAddsNewNamesOnly) {
    norv::test::TempDir dir;
    MessageRecorder messages(kNo);
    uint32_t id = 0;
    ASSERT_TRUE(m_host.user.GetCommandList()->AddCommand("Weekly", &id));
    ASSERT_TRUE(m_host.user.GetCommandList()->AddCommand("Nightly", &id));
    m_bar->UpdateCommandViews();
    const std::string weekly = dir / "Weekly.xml";

    Select("Weekly");
    ChooseInFileDialog(kExportTitle, {QString::fromStdString(dir.path())});
    m_pane->ExportCommand();
    ASSERT_TRUE(norv::test::FileExists(weekly));
    EXPECT_NE(norv::test::ReadFile(weekly).find("<duplicates name='Weekly'>"), std::string::npos);
    EXPECT_EQ(messages.Messages().last().toStdString(), "Message: Export Successfully Completed");
    EXPECT_EQ(m_pane->GetView()->selectedItems().size(), 0);

    // A second export finds the file: No keeps it as it is, Yes replaces it.
    norv::test::WriteFile(weekly, "mine");
    Select("Weekly");
    ChooseInFileDialog(kExportTitle, {QString::fromStdString(dir.path())});
    m_pane->ExportCommand();
    EXPECT_TRUE(messages.Messages().join("|").contains("already exists"));
    EXPECT_EQ(norv::test::ReadFile(weekly), "mine");
    // Nothing was written, and the closing message says so.
    EXPECT_EQ(messages.Messages().last().toStdString(), "Message: Nothing Exported: 1 Existing File Kept");
    // Two chosen, one kept: the message counts both.
    Select("Weekly");
    m_pane->GetView()->findItems("Nightly", Qt::MatchExactly, 1).value(0)->setSelected(true);
    ChooseInFileDialog(kExportTitle, {QString::fromStdString(dir.path())});
    m_pane->ExportCommand();
    EXPECT_EQ(norv::test::ReadFile(weekly), "mine");
    EXPECT_TRUE(norv::test::FileExists(dir / "Nightly.xml"));
    EXPECT_EQ(messages.Messages().last().toStdString(), "Message: 1 Profile Exported, 1 Existing File Kept");
    messages.SetAnswer(kYes);
    Select("Weekly");
    ChooseInFileDialog(kExportTitle, {QString::fromStdString(dir.path())});
    m_pane->ExportCommand();
    EXPECT_NE(norv::test::ReadFile(weekly).find("<duplicates name='Weekly'>"), std::string::npos);
    EXPECT_EQ(messages.Messages().last().toStdString(), "Message: Export Successfully Completed");
    Select("Nightly");
    ChooseInFileDialog(kExportTitle, {QString::fromStdString(dir.path())});
    m_pane->ExportCommand();

    // Import: Weekly is still there (skipped), Nightly was deleted meanwhile (added back).
    ASSERT_TRUE(m_host.user.GetCommandList()->DeleteCommand("Nightly"));
    m_bar->UpdateCommandViews();
    ChooseInFileDialog(kImportTitle,
                       {QString::fromStdString(weekly), QString::fromStdString(dir / "Nightly.xml")});
    {
        norv::ReportCapture log;
        m_pane->ImportCommand();
        EXPECT_TRUE(log.Contains("Duplicate profile name - Weekly"));
    }
    EXPECT_EQ(messages.Messages().last().toStdString(), "Message: 1 Classification Profile Imported");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Default Profile", "Weekly", "Nightly"}));
    EXPECT_TRUE(norv::test::FileExists(m_home.path() + "/dupconf.kvx"));

    // A file of another kind ends the import with its message and adds nothing.
    const std::string other = dir / "other.xml";
    norv::test::WriteFile(other, "<?xml version='1.0'?>\n<settings><a>1</a></settings>\n");
    const size_t before = messages.Messages().size();
    norv::ReportCapture log;
    ChooseInFileDialog(kImportTitle, {QString::fromStdString(other)});
    m_pane->ImportCommand();
    EXPECT_TRUE(log.Contains("Cannot load XML profile file - " + other)) << log.Count();
    EXPECT_EQ(messages.Messages().size(), before);
    EXPECT_EQ(Rows().size(), 3u);
}

} // namespace
