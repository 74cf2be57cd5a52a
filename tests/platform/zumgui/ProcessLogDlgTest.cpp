// The process-errors window over a real process log, including a log that kept fewer entries
// than the run had errors.
#include "support/GuiTestApp.h"
#include "zum/logs/ZOA_ProcessLog.h"
#include "zumgui/progress/ZOA_ProcessLogDlg.h"
#include "zumgui/widgets/ZOA_StatusLabel.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

TEST(ProcessLogDlgTest, RowsFollowTheLogAndTheCaptionCountsEveryError) {
    // The log keeps at most two entries. The third error below is not stored, but it is still
    // counted.
    ZOA_ProcessLog log(2);
    // The message is a printf-style format: %d with 5 is stored as "Cannot read file (ERR:5)", as
    // the row check below expects.
    log.AddError("/data/a.bin", "Cannot read file (ERR:%d)", 5);
    log.AddError("/data/bü.txt", "Cannot delete file");
    log.AddError("/data/c", "turned away by the bound");
    ZOA_ProcessLogDlg dialog(nullptr, &log);
    ASSERT_EQ(dialog.UpdateLogView(), 1);
    QTreeWidget* view = dialog.GetLogView();
    ASSERT_EQ(view->topLevelItemCount(), 2);
    // Column 2 holds the path and column 3 the message. Column 0 is only checked for having some
    // text.
    EXPECT_EQ(view->topLevelItem(0)->text(2), "/data/a.bin");
    EXPECT_EQ(view->topLevelItem(0)->text(3), "Cannot read file (ERR:5)");
    EXPECT_EQ(view->topLevelItem(1)->text(2), QString::fromUtf8("/data/bü.txt"));
    EXPECT_FALSE(view->topLevelItem(0)->text(0).isEmpty());
    // The total of 3 differs from the 2 kept, so the caption gives both numbers instead of passing
    // off the shown rows as the whole.
    EXPECT_EQ(dialog.GetCaption()->GetStatusText(), "The operation had 3 errors; the first 2 are shown.");
    // The text form has one line per kept entry with tabs between the fields. Skipping empty parts
    // keeps a closing line break from counting as a third line.
    const QStringList lines = dialog.GetLogText().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].endsWith(QString::fromUtf8("\t/data/bü.txt\tCannot delete file")));

    // A second update shows the log as it is now, not twice.
    log.Clear();
    log.AddError("/x", "one");
    dialog.UpdateLogView();
    EXPECT_EQ(view->topLevelItemCount(), 1);
    // Clear also resets the error total, so the caption says one error, in the singular, and no
    // longer speaks of entries left out.
    EXPECT_EQ(dialog.GetCaption()->GetStatusText(), "The operation had 1 error.");
}

TEST(ProcessLogDlgTest, EmptyOrMissingLog) {
    ZOA_ProcessLog log;
    ZOA_ProcessLogDlg dialog(nullptr, &log);
    // An empty log is a valid one and updates with 1; only a null log, below, gives 0 and leaves
    // the view without rows.
    EXPECT_EQ(dialog.UpdateLogView(), 1);
    EXPECT_EQ(dialog.GetCaption()->GetStatusText(), "No process errors.");
    ZOA_ProcessLogDlg none(nullptr, nullptr);
    EXPECT_EQ(none.UpdateLogView(), 0);
    EXPECT_EQ(none.GetLogView()->topLevelItemCount(), 0);
}

} // namespace
