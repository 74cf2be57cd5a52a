// The monitor panes' widgets: the data label's formatted value and style, and the status list's
// rows from a running manager and from stored results.
#include "CountingWork.h"
#include "support/GuiTestApp.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zumgui/widgets/ZOA_DataLabel.h"
#include "zumgui/widgets/ZOA_DataLabelStats.h"
#include "zumgui/widgets/ZOA_StatusList.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using norv::test::CountingWork;

// Checks the widgets through what they display: label text and style sheets, and the rows of a
// status list. The label tests compare style sheets with each other and not with fixed colours, so
// a palette may change as long as the styles stay distinct. The list test feeds one ZOA_StatusList
// first from a live CountingWork and then from a stored results object, so each update must
// replace the rows of the source before it.
TEST(DataLabelTest, ValueAndStatsAreFormattedAndStyled) {
    ZOA_DataLabel label(nullptr, "Disk Free Space", 2, 1, 0xFFFFFFFFu);
    EXPECT_EQ(label.GetTitleLabel()->text(), "Disk Free Space");
    EXPECT_EQ(label.GetValueLabel()->text(), "---");
    EXPECT_EQ(label.GetValueStyle(), 7u);
    const QString noData = label.GetValueLabel()->styleSheet();

    // 97.25 lies exactly halfway and is exact in binary, so printf rounds it to the even digit and
    // gives 97.2, not 97.3.
    label.SetValueString(4, "%.1f %c", 97.25, '%');
    EXPECT_EQ(label.GetValueLabel()->text(), "97.2 %");
    EXPECT_EQ(label.GetValueStyle(), 4u);
    EXPECT_NE(label.GetValueLabel()->styleSheet(), noData);
    label.GetStatsLabel()->SetStatsString("Read: %.1f MB/Sec - Write: %.1f MB/Sec", 1.0, 2.5);
    EXPECT_EQ(label.GetStatsLabel()->text(), "Read: 1.0 MB/Sec - Write: 2.5 MB/Sec");
    // Outside text passed as an argument stays as it is.
    label.SetValueString(1, "%s", "100%s ü");
    EXPECT_EQ(label.GetValueLabel()->text(), QString::fromUtf8("100%s ü"));
}

TEST(DataLabelTest, StyleMaskAndStatsLine) {
    // Mask 0x1 has only bit 0 set, so style 5 must look just like style 0 in this label, while the
    // full mask of the other keeps the two apart.
    ZOA_DataLabel plain(nullptr, "System Status", 1, 0, 0x1u);
    ZOA_DataLabel colored(nullptr, "System Status", 1, 0, 0xFFFFFFFFu);
    EXPECT_TRUE(plain.GetStatsLabel()->isHidden());
    plain.SetValueString(5, "CPU  %.1f %c", 99.0, '%');
    colored.SetValueString(5, "CPU  %.1f %c", 99.0, '%');
    const QString before = plain.GetValueLabel()->styleSheet();
    plain.SetValueString(0, "x");
    EXPECT_EQ(plain.GetValueLabel()->styleSheet(), before) << "a masked style draws plain";
    EXPECT_NE(colored.GetValueLabel()->styleSheet(), before);
}

TEST(StatusListTest, RowsOfARunningManagerAndOfStoredResults) {
    ZOA_StatusList list(nullptr, 80, 1, "Status");
    EXPECT_EQ(list.headerItem()->text(0), "Status");
    CountingWork work;
    work.StartProcess();
    // The thread is already counting, so the value of the Items row keeps changing and only its
    // label is checked.
    ASSERT_EQ(list.FillStatusList(&work), 1);
    ASSERT_EQ(list.topLevelItemCount(), 2);
    EXPECT_EQ(list.topLevelItem(0)->text(0), "Items");
    EXPECT_EQ(list.topLevelItem(1)->text(1), "working");
    EXPECT_FALSE(list.topLevelItem(0)->icon(0).isNull());
    work.Pause();
    ASSERT_EQ(list.UpdateStatusList(&work), 1);
    EXPECT_EQ(list.topLevelItem(1)->text(1), "paused");
    EXPECT_EQ(list.topLevelItemCount(), 2);
    work.Continue();
    // Ends the thread, which the destructor of work would otherwise wait for.
    work.StopProcess(0);

    ZOA_ConfigObj results("Results");
    results.AddField("Total Files", "1200", 1);
    results.AddField("Duplicate Files", "17", 1);
    ASSERT_NE(results.AddConfigObj("Nested"), nullptr);
    // Two fields and a nested object give two rows, since the nested one is skipped, and the
    // manager's rows are gone.
    ASSERT_EQ(list.UpdateStatusList(&results), 1);
    ASSERT_EQ(list.topLevelItemCount(), 2);
    EXPECT_EQ(list.topLevelItem(1)->text(0), "Duplicate Files");
    EXPECT_EQ(list.topLevelItem(1)->text(1), "17");

    EXPECT_EQ(list.ClearStatusList(), 1);
    EXPECT_EQ(list.topLevelItemCount(), 0);
    // A null manager is refused with 0.
    EXPECT_EQ(list.FillStatusList(static_cast<ZUM_ProcManager*>(nullptr)), 0);
}

} // namespace
