// The save-report dialog (file name follows the format, compression only where it applies, the
// advanced area keeps its values) and the results window's saving through it: compressed HTML
// becomes a ZIP of one entry, the native format loads back, an existing file is replaced only
// after the user agreed.
#include "dialogs/results/ZOA_DupResultsDlg.h"
#include "dialogs/shared/ZOA_DupSaveReportDlg.h"
#include "model/ZOA_DupConfigUser.h"
#include "model/ZOA_DupReport.h"
#include "support/GuiTestApp.h"
#include "support/TestSupport.h"
#include "zumgui/widgets/ZOA_CheckBox.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using norv::test::MessageRecorder;
using norv::test::TempDir;

// Picks an entry by the id stored with it, so the tests don't depend on the order of the list. An
// id that is not in the list gives index -1, which leaves the combo without a selection.
void SelectData(QComboBox* combo, unsigned long id) {
    combo->setCurrentIndex(combo->findData(QVariant::fromValue(qulonglong(id))));
}

TEST(SaveReportDlgTest, TheFileNameFollowsTheFormatAndTheTypeLeavesItAlone) {
    ZOA_DupSaveReportDlg dialog(nullptr, nullptr, nullptr, 1);
    QLineEdit* file = dialog.GetFileEdit();
    EXPECT_TRUE(file->text().endsWith(".html"));
    struct Case {
        const char* before;
        const char* after;
    };
    // Three starting names: one without an extension, one that ends in a dot, which must not be
    // doubled, and one whose extension is replaced.
    for (const Case& c : {Case{"/tmp/report", "/tmp/report.pdf"}, Case{"/tmp/report.", "/tmp/report.pdf"},
                          Case{"/tmp/report.htm", "/tmp/report.pdf"}}) {
        // Going back to format 0 makes the later choice of 6 a real change in every round. The
        // name is set after this step, so that this change cannot rewrite it.
        SelectData(dialog.GetFormatCombo(), 0);
        file->setText(c.before);
        SelectData(dialog.GetFormatCombo(), 6);
        EXPECT_EQ(file->text().toStdString(), c.after) << c.before;
    }
    SelectData(dialog.GetTypeCombo(), 0);
    EXPECT_EQ(file->text().toStdString(), "/tmp/report.pdf");

    // The database format needs no file; an empty name changes nothing on a format change.
    SelectData(dialog.GetFormatCombo(), 4);
    EXPECT_FALSE(file->isEnabled());
    file->clear();
    SelectData(dialog.GetFormatCombo(), 3);
    EXPECT_FALSE(file->isEnabled());
    EXPECT_TRUE(file->text().isEmpty());

    // The native format reports the detailed type whatever the combo shows.
    unsigned long format = 0, mode = 0;
    char name[4096];
    dialog.GetData(&format, &mode, name, sizeof name);
    // The type combo was last set to 0, yet the mode comes back as 5 for format 3.
    EXPECT_EQ(format, 3u);
    EXPECT_EQ(mode, 5u);
}

// The file chooser names the format and leaves the question about an existing file to the save,
// which asks once.
TEST(SaveReportDlgTest, TheFileChooserNamesTheFormatAndDoesNotAskAboutReplacing) {
    ZOA_DupSaveReportDlg dialog(nullptr, nullptr, nullptr, 1);
    const struct {
        unsigned long format;
        const char* caption;
    } cases[] = {{0, "Save HTML Report"}, {3, "Save Norvale Report"}, {9, "Save Excel Report"}};
    for (const auto& c : cases) {
        SelectData(dialog.GetFormatCombo(), c.format);
        // Both values start out wrong on purpose: if the chooser never opened, the empty title and
        // confirms = true would fail the checks below.
        QString title;
        bool confirms = true;
        // Registered before BrowseFileName, which blocks in the modal chooser until this handler
        // rejects it.
        norv::test::WhenModalOf<QFileDialog>([&](QFileDialog* chooser) {
            title = chooser->windowTitle();
            confirms = !chooser->testOption(QFileDialog::DontConfirmOverwrite);
            chooser->reject();
        });
        dialog.BrowseFileName();
        EXPECT_EQ(title.toStdString(), c.caption);
        EXPECT_FALSE(confirms) << c.caption;
    }
}

TEST(SaveReportDlgTest, CompressionOnlyForCompactOrDetailedTextFormatsAndTheAreaKeepsItsValues) {
    ZOA_DupConfigUser user(nullptr, nullptr);
    ZOA_DupSaveReportDlg dialog(nullptr, nullptr, &user, 1);
    ZOA_DupReport report(nullptr, nullptr, nullptr);
    report.SetReportTitle("Photos");
    // Hands over the report's title before the advanced area exists. The area shows it once it is
    // expanded.
    dialog.InitDialog(&report);
    SelectData(dialog.GetTypeCombo(), 5);
    // Each call toggles the area: the first creates it, the second removes it so that GetAdvanced
    // returns null, and the third creates it again.
    dialog.AdvancedOptions();
    ZOA_DupSaveReportOptions* area = dialog.GetAdvanced();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->GetTitle()->text(), "Photos");
    EXPECT_EQ(area->GetMaxSets()->value(), 10000);
    area->GetCompress()->setChecked(true);
    area->GetMaxSets()->setValue(7);
    EXPECT_TRUE(area->GetCompress()->isEnabled());

    // Collapsed and expanded again: the same values.
    dialog.AdvancedOptions();
    EXPECT_EQ(dialog.GetAdvanced(), nullptr);
    dialog.AdvancedOptions();
    // The pointer has to be fetched again, as the area it pointed to was removed by the collapse.
    area = dialog.GetAdvanced();
    EXPECT_TRUE(area->GetCompress()->isChecked());
    EXPECT_EQ(area->GetMaxSets()->value(), 7);

    struct Case {
        unsigned long format, mode;
        bool allowed;
    };
    // Formats 0 and 2 allow compression with types 5 and 1. Format 0 with type 0 fails because of
    // the type, while 6, 9 and 3 fail because of the format, since their types are ones that
    // passed before.
    for (const Case& c : {Case{0, 5, true}, Case{2, 1, true}, Case{0, 0, false}, Case{6, 5, false},
                          Case{9, 1, false}, Case{3, 5, false}}) {
        SelectData(dialog.GetFormatCombo(), c.format);
        SelectData(dialog.GetTypeCombo(), c.mode);
        EXPECT_EQ(area->GetCompress()->isEnabled(), c.allowed) << c.format << "/" << c.mode;
        unsigned long format = 0, mode = 0;
        char name[4096];
        dialog.GetData(&format, &mode, name, sizeof name);
        // The box was ticked before the loop, so a 0 here shows that the tick does not count for a
        // combination that does not allow it. GetData must run first, as it brings options up to
        // date.
        EXPECT_EQ(dialog.options.compress, c.allowed ? 1 : 0) << c.format << "/" << c.mode;
    }

    // The last choice is remembered, and an empty name is refused.
    MessageRecorder messages{QMessageBox::Ok};
    SelectData(dialog.GetFormatCombo(), 5);
    SelectData(dialog.GetTypeCombo(), 1);
    dialog.GetFileEdit()->clear();
    // With the name empty this call ends in a message. The choice is checked after the second
    // call, which has a name to accept.
    dialog.Accept();
    ASSERT_EQ(messages.Messages().size(), 1);
    EXPECT_EQ(messages.Messages()[0], "Message: Please, specify a report file name.");
    dialog.GetFileEdit()->setText("/tmp/x.xml");
    dialog.Accept();
    EXPECT_EQ(user.GetLastRepFormat(), 5u);
    EXPECT_EQ(user.GetLastRepMode(), 1u);
}

class ResultsSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        uint32_t error = 0;
        ASSERT_EQ(
            m_report.Load((norv::test::DataDir() + "/reports/golden-4.0.kvr").c_str(), nullptr, 1, &error), 1)
            << error;
        // With an empty report, the comparison of set counts after a round trip would prove
        // little.
        ASSERT_GT(m_report.GetDupSetCount(), 0u);
        m_window = std::make_unique<ZOA_DupResultsDlg>(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                       &m_report);
        ASSERT_EQ(m_window->UpdateDialog(), 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_window->IsDisplayActive(); }, 10000));
    }

    // Saves through the dialog with the format, type and name given; compress ticks the box.
    void Save(unsigned long format, unsigned long mode, const std::string& name, bool compress) {
        // The handler captures the arguments by reference. That holds because the click below
        // returns only after the modal dialog has closed.
        norv::test::WhenModalOf<ZOA_DupSaveReportDlg>([&](ZOA_DupSaveReportDlg* dialog) {
            // The order matters: a change of format can rewrite the extension of the file name, so
            // the name is entered last.
            SelectData(dialog->GetFormatCombo(), format);
            SelectData(dialog->GetTypeCombo(), mode);
            dialog->GetFileEdit()->setText(QString::fromStdString(name));
            if (compress) {
                dialog->AdvancedOptions();
                dialog->GetAdvanced()->GetCompress()->setChecked(true);
            }
            dialog->Accept();
        });
        m_window->GetToolButton("Save")->click();
    }

    // Declared before the window, so the window is destroyed first and never outlives the report
    // it shows.
    ZOA_DupReport m_report{nullptr, nullptr, nullptr};
    std::unique_ptr<ZOA_DupResultsDlg> m_window;
    TempDir m_dir;
};

TEST_F(ResultsSaveTest, CompressedHtmlIsAZipOfOneEntryAndTheNativeFileLoadsBack) {
    // Would answer Yes to a question, but none is expected: both files are new, and the test ends
    // by checking that nothing was recorded.
    MessageRecorder messages{QMessageBox::Yes};
    Save(0, 5, m_dir / "a.html", true);
    // The name entered was a.html. The archive adds .zip to it, and no uncompressed file may stay
    // beside it.
    ASSERT_TRUE(norv::test::FileExists(m_dir / "a.html.zip"));
    EXPECT_FALSE(norv::test::FileExists(m_dir / "a.html"));
    // The script prints the number of entries and whether the first one contains an html tag in
    // either case, so a good archive gives "1" and "True" on two lines.
    const std::string entries = norv::test::RunPython(
        m_dir,
        "import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1])\nprint(len(z.namelist()))\n"
        "print(b'<html' in z.read(z.namelist()[0]).lower())\n",
        {m_dir / "a.html.zip"});
    EXPECT_EQ(entries, "1\nTrue\n");

    Save(3, 5, m_dir / "a.kvr", false);
    // A fresh report object, so what it holds can only come from the file.
    ZOA_DupReport loaded(nullptr, nullptr, nullptr);
    uint32_t error = 0;
    ASSERT_EQ(loaded.Load((m_dir / "a.kvr").c_str(), nullptr, 1, &error), 1) << error;
    EXPECT_EQ(loaded.GetDupSetCount(), m_report.GetDupSetCount());
    EXPECT_STREQ(loaded.GetReportTitle(),
                 m_report.GetReportTitle()); // the dialog offered the report's own title
    EXPECT_TRUE(messages.Messages().isEmpty()) << messages.Messages().join("\n").toStdString();
}

TEST_F(ResultsSaveTest, AnExistingFileIsReplacedOnlyAfterTheUserAgreed) {
    const std::string path = m_dir / "r.txt";
    norv::test::WriteFile(path, "keep me");
    {
        // The block ends this recorder before the next one with the other answer is made.
        MessageRecorder messages{QMessageBox::No};
        Save(1, 5, path, false);
        ASSERT_EQ(messages.Messages().size(), 1);
        // After No the old content must still be there, byte for byte.
        EXPECT_EQ(norv::test::ReadFile(path), "keep me");
    }
    MessageRecorder messages{QMessageBox::Yes};
    Save(1, 5, path, false);
    ASSERT_EQ(messages.Messages().size(), 1);
    const std::string text = norv::test::ReadFile(path);
    EXPECT_NE(text, "keep me");
    // The old text had 7 characters, so a longer one shows that a report was written and the file
    // not just emptied.
    EXPECT_GT(text.size(), 100u);
}

} // namespace
