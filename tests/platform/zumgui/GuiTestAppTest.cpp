// The answers to modal windows: an answer acts only on the window it names, and a window nobody
// answers, an answer that stops on a failed assertion and an answer that never found its window
// each fail their test in seconds (planted in a child run of this program).
#include "support/GuiTestApp.h"
#include "support/TestSupport.h"

#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using norv::test::WhenModalOf;

TEST(GuiTestAppTest, AnAnswerActsOnlyOnTheWindowItNames) {
    QStringList answered;
    // Offered every window first, but a message box has another title and no dialog is a file dialog.
    WhenModalOf<QDialog>("Meant", [&](QDialog* dialog) {
        answered << "meant: " + dialog->windowTitle();
        dialog->accept();
    });
    WhenModalOf<QFileDialog>([&](QFileDialog* dialog) {
        answered << "files: " + dialog->windowTitle();
        dialog->reject();
    });
    WhenModalOf<QMessageBox>([&](QMessageBox* box) {
        answered << "box: " + box->windowTitle();
        box->reject();
    });
    QMessageBox box(QMessageBox::Question, "Other", "Replace it?", QMessageBox::Yes | QMessageBox::No);
    box.exec();
    QDialog meant;
    meant.setWindowTitle("Meant");
    EXPECT_EQ(meant.exec(), QDialog::Accepted);
    QFileDialog files(nullptr, "Open");
    files.exec();
    EXPECT_EQ(answered, (QStringList{"box: Other", "meant: Meant", "files: Open"}));
}

// The chosen path wins over the proposed one even once the name field has focus (where
// selectFile() leaves the field as it is).
TEST(GuiTestAppTest, AFileDialogTakesTheChosenPathWhenItsNameFieldHasFocus) {
    norv::test::TempDir dir;
    norv::test::WriteFile(dir / "proposal.csv", "");
    const QString chosen = QString::fromStdString(dir / "chosen.csv");
    QFileDialog dialog(nullptr, "Save As", QString::fromStdString(dir / "proposal.csv"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.open();
    auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return name->hasFocus(); }, 10000));
    norv::test::ChooseInFileDialog("Save As", {chosen});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 10000));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.selectedFiles().join("|").toStdString(), chosen.toStdString());
}

// Run only by the test below, in a child process: each of these fails.
TEST(DISABLED_PlantedModalTest, UnansweredWindow) {
    QDialog planted;
    planted.setWindowTitle("Planted Question");
    std::printf("exec returned %d\n", planted.exec());
}

TEST(DISABLED_PlantedModalTest, FailedAssertionInAnAnswer) {
    QDialog planted;
    planted.setWindowTitle("Planted Check");
    WhenModalOf<QDialog>([](QDialog*) { ASSERT_TRUE(false) << "planted check"; });
    std::printf("exec returned %d\n", planted.exec());
}

TEST(DISABLED_PlantedModalTest, AnswerThatNeverFoundItsWindow) {
    WhenModalOf<QDialog>("Never Shown", [](QDialog* dialog) { dialog->accept(); });
}

TEST(GuiTestAppTest, PlantedWindowsFailTheirTestsInSecondsWithTheWindowNamed) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe");
    int status = -1;
    const std::string out = norv::test::RunCommand(
        "timeout 120 " + norv::test::ShellQuote(self) +
            " --gtest_also_run_disabled_tests --gtest_filter='DISABLED_PlantedModalTest.*' 2>&1",
        &status);
    EXPECT_EQ(status, 1) << out;
    for (const char* expected : {
             "A modal QDialog \"Planted Question\" was not answered in 5 s; closed",
             "planted check",
             "answering the modal QDialog \"Planted Check\"",
             "The answer to a modal QDialog \"Never Shown\" never found its window",
             "[  FAILED  ] DISABLED_PlantedModalTest.UnansweredWindow",
             "[  FAILED  ] DISABLED_PlantedModalTest.FailedAssertionInAnAnswer",
             "[  FAILED  ] DISABLED_PlantedModalTest.AnswerThatNeverFoundItsWindow",
         })
        EXPECT_NE(out.find(expected), std::string::npos) << expected << "\n" << out;
    // Both windows were closed: exec() returned Rejected.
    size_t returned = 0;
    for (size_t at = out.find("exec returned 0"); at != std::string::npos;
         at = out.find("exec returned 0", at + 1))
        ++returned;
    EXPECT_EQ(returned, 2u) << out;
}

} // namespace
