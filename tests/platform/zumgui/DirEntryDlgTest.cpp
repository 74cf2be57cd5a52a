// The directory prompt: what Ok accepts, the messages for what it refuses, and GetData's copy.
#include "support/GuiTestApp.h"
#include "support/TestSupport.h"
#include "zumgui/widgets/ZOA_DirEntryDlg.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using norv::test::MessageRecorder;
using norv::test::TempDir;

// Drives the directory prompt as a user would: text goes into the line edit, a mouse click presses
// Ok, and the test reads the dialog's result, the recorded messages and GetData. The table test
// makes a new dialog and recorder for each case, so no state passes between them. The other tests
// never press Ok and read the title, the text or GetData straight from a dialog built with an
// initial directory.
void ClickOk(ZOA_DirEntryDlg& dialog) {
    auto* box = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
}

TEST(DirEntryDlgTest, OkAcceptsOnlyWhatTheFlagsAllow) {
    TempDir dir;
    const std::string existing = dir.path();
    const std::string missing = dir / "gone";
    struct Case {
        std::string text;
        uint32_t flags;
        bool accepted;
        const char* message; // the start of the box's text, when one is shown
        std::string data;    // what GetData gives after acceptance
    } cases[] = {
        {existing + "//", ZOA_DIR_ENTRY_EXISTING, true, nullptr, existing},
        {"/", ZOA_DIR_ENTRY_EXISTING, true, nullptr, "/"},
        {"  " + missing + " ", 0, true, nullptr, missing},
        {missing, ZOA_DIR_ENTRY_EXISTING, false, "Message: The directory does not exist:\n", ""},
        {"relative/dir", 0, false, "Message: Please, specify the full path of the directory.", ""},
        {"", 0, false, "Message: Please, specify a directory.", ""},
    };
    // An accepted path comes back tidied: surrounding blanks and trailing slashes go, but "/"
    // alone stays. The missing directory passes with flags 0 and is refused with
    // ZOA_DIR_ENTRY_EXISTING.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        MessageRecorder messages;
        ZOA_DirEntryDlg dialog(nullptr, "Move Duplicates To Directory", nullptr, c.flags);
        dialog.show();
        dialog.GetLineEdit()->setText(QString::fromStdString(c.text));
        ClickOk(dialog);
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        if (c.message) {
            ASSERT_EQ(messages.Messages().size(), 1);
            EXPECT_TRUE(messages.Messages()[0].startsWith(c.message)) << messages.Messages()[0].toStdString();
        } else {
            EXPECT_TRUE(messages.Messages().isEmpty());
        }
        char buffer[4096];
        if (c.accepted) {
            ASSERT_EQ(dialog.GetData(buffer, sizeof buffer), 1);
            EXPECT_EQ(std::string(buffer), c.data);
        }
    }
}

TEST(DirEntryDlgTest, InitialDirectoryAndTitle) {
    ZOA_DirEntryDlg dialog(nullptr, "Select a Directory", "/home/user/Pictures", ZOA_DIR_ENTRY_EXISTING);
    EXPECT_EQ(dialog.windowTitle(), "Select a Directory");
    EXPECT_EQ(dialog.GetLineEdit()->text(), "/home/user/Pictures");
}

TEST(DirEntryDlgTest, GetDataNeverCutsACharacterAndSaysSo) {
    ZOA_DirEntryDlg dialog(nullptr, "Select a Directory", "/srv/ää", 0);
    char buffer[7];
    // Filled with 'x' so that the empty string expected below can only come from GetData writing a
    // terminator.
    std::memset(buffer, 'x', sizeof buffer);
    // "/srv/ä" takes 7 bytes; with the terminator only "/srv/" would fit whole.
    EXPECT_EQ(dialog.GetData(buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    // The whole text is 9 bytes in UTF-8, five for "/srv/" and two for each ä, so with its
    // terminator it needs 10 of these 16.
    char enough[16];
    ASSERT_EQ(dialog.GetData(enough, sizeof enough), 1);
    EXPECT_STREQ(enough, "/srv/ää");
    EXPECT_EQ(dialog.GetData(nullptr, 0), 0);
}

} // namespace
