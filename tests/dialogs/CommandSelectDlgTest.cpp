// The command selection: the listed commands, choosing by button or double click, and GetData.
#include "support/GuiTestApp.h"
#include "dialogs/command/ZOA_CommandSelectDlg.h"
#include "model/ZOA_DupConfigUser.h"
#include "zum/config/ZUM_Config.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using norv::test::MessageRecorder;

// The dialog reads its commands from m_user, and each test starts with a new configuration. The
// dialogs are never shown: the tests call their methods directly and read result() afterwards.
class CommandSelectDlgTest : public ::testing::Test {
protected:
    ZUM_Config m_config{ZUM_PRODUCT_DESKTOP};
    ZOA_ConfigObj m_params{"Parameters"};
    ZOA_DupConfigUser m_user{&m_config, &m_params};
};

TEST_F(CommandSelectDlgTest, EmptyListOnlyAsksForACommand) {
    // Records the messages the dialog raises, so the test can compare their text.
    MessageRecorder messages;
    ZOA_CommandSelectDlg dialog(nullptr, &m_user);
    dialog.UpdateDialog();
    EXPECT_EQ(dialog.GetList()->topLevelItemCount(), 0);
    dialog.Accept();
    EXPECT_EQ(messages.Messages(), QStringList{"Message: Select a command"});
    // The values 7 and "x" are markers. GetData must return 0 when nothing was chosen and leave
    // the id as it was.
    uint32_t id = 7;
    char name[16] = "x";
    EXPECT_EQ(dialog.GetData(&id, name, sizeof name), 0);
    EXPECT_EQ(id, 7u);
}

TEST_F(CommandSelectDlgTest, SelectCommandHighlightsAndSelectReturnsIt) {
    uint32_t a = 0, b = 0, c = 0;
    ASSERT_EQ(m_user.GetCommandList()->AddCommand("Photos", &a), 1);
    ASSERT_EQ(m_user.GetCommandList()->AddCommand("Music Library", &b), 1);
    ASSERT_EQ(m_user.GetCommandList()->AddCommand("Documents", &c), 1);
    ZOA_CommandSelectDlg dialog(nullptr, &m_user);
    dialog.UpdateDialog();
    ASSERT_EQ(dialog.GetList()->topLevelItemCount(), 3);
    EXPECT_EQ(dialog.GetList()->topLevelItem(1)->text(1), "Music Library");
    dialog.SelectCommand(12345); // no such id: nothing changes
    // Filling the list makes no row current, so an unknown id leaves it that way.
    EXPECT_EQ(dialog.GetList()->currentItem(), nullptr);
    dialog.SelectCommand(b);
    ASSERT_NE(dialog.GetList()->currentItem(), nullptr);
    // Qt keeps the current row and the selected rows apart, so SelectCommand has to set both.
    EXPECT_TRUE(dialog.GetList()->currentItem()->isSelected());
    dialog.Accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    uint32_t id = 0;
    char name[260] = {};
    ASSERT_EQ(dialog.GetData(&id, name, sizeof name), 1);
    EXPECT_EQ(id, b);
    EXPECT_STREQ(name, "Music Library");
    // Six bytes hold five characters and the terminator, so "Music Library" is cut to "Music".
    // GetData still returns 1, so a caller can't tell from the result that the name was shortened.
    char small[6] = {};
    ASSERT_EQ(dialog.GetData(&id, small, sizeof small), 1);
    EXPECT_STREQ(small, "Music");
}

TEST_F(CommandSelectDlgTest, DoubleClickPicksLikeSelect) {
    uint32_t a = 0;
    ASSERT_EQ(m_user.GetCommandList()->AddCommand("Photos", &a), 1);
    ZOA_CommandSelectDlg dialog(nullptr, &m_user);
    dialog.UpdateDialog();
    dialog.ItemClicked(nullptr, 0); // no highlighted current row: nothing
    // An untouched dialog has the result 0, the same value as Rejected, so this shows that the
    // call didn't accept it.
    EXPECT_EQ(dialog.result(), 0);
    QTreeWidgetItem* row = dialog.GetList()->topLevelItem(0);
    // The row is made current and selected by hand, because emitting the signal does neither.
    dialog.GetList()->setCurrentItem(row);
    row->setSelected(true);
    emit dialog.GetList()->itemDoubleClicked(row, 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The marker 99 makes sure that the id compared at the end was really written by GetData.
    uint32_t id = 99;
    char name[260] = {};
    EXPECT_EQ(dialog.GetData(&id, name, sizeof name), 1);
    EXPECT_EQ(id, a);
}

} // namespace
