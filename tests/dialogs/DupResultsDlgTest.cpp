// The results window on a report in memory: the feed into the set tree (order, cap, progress),
// the size bars and the commands on the shown sets.
#include "dialogs/results/ZOA_DupResultsDlg.h"
#include "dialogs/results/ZOA_DupView.h"
#include "dialogs/shared/DupSetRows.h"
#include "model/ZOA_DupReport.h"
#include "support/GuiTestApp.h"

#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using norv::test::MessageRecorder;

// Opens the results window on a report built in memory and checks what its asynchronous feed puts
// in the tree and what the commands then do to the sets behind the rows. Build must run first, and
// a display cap must be set before Open, since Open starts the feed and waits for its end. Rows
// lead back to the report's own sets through SetOfRow, so the tests compare pointers and read
// marks straight from the model. The window is destroyed before the fixture's report, which it
// refers to.
class DupResultsDlgTest : public ::testing::Test {
protected:
    // n sets of two files, largest first: set i holds two files of (n - i) * 1000 bytes, the
    // second one an hour newer.
    void Build(uint32_t n) {
        const uint32_t dir = m_report.GetPathHash()->GetPathId("/srv/data");
        for (uint32_t i = 0; i < n; ++i) {
            ZOA_DupSet* set = nullptr;
            // A failed ASSERT here leaves Build alone and not the calling test, which would go on
            // with a partly filled report.
            ASSERT_TRUE(m_report.AddSet(&set));
            // The widening comes before the multiplication, so the product is 64-bit. With n = 12
            // the sizes run from 12000 down to 1000.
            const uint64_t size = uint64_t(n - i) * 1000;
            set->SetFileSize(size);
            set->SetDiskSpace(size * 2);
            for (int k = 0; k < 2; ++k) {
                ZOA_DupFile* file = nullptr;
                ASSERT_TRUE(set->AddFile(ZOA_NO_ID, &file));
                file->SetName((std::to_string(i) + (k ? "-new.bin" : "-old.bin")).c_str());
                file->SetDirId(dir);
                file->SetFileSize(size);
                // The dates count 100-nanosecond units: 36000000000 of them are 3600 seconds. The
                // "-old" file is therefore the older one, which decides the original later.
                file->SetModificationDate(132000000000000000ull + uint64_t(k) * 36000000000ull);
            }
            m_report.AddDupSets();
        }
        // The total is set by hand and counts both files of a set, so 12 sets give 24.
        m_report.SetDupFiles(n * 2);
    }

    // The window after UpdateDialog, once its feed has ended.
    std::unique_ptr<ZOA_DupResultsDlg> Open() {
        auto window = std::make_unique<ZOA_DupResultsDlg>(nullptr, nullptr, nullptr, nullptr, nullptr,
                                                          nullptr, &m_report);
        // UpdateDialog returns while the feed is still running; qWaitFor keeps the event loop
        // turning until it ends, or fails after ten seconds. EXPECT is used because ASSERT cannot
        // return from a function with a result.
        EXPECT_EQ(window->UpdateDialog(), 1);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window->IsDisplayActive(); }, 10000));
        return window;
    }

    ZOA_DupReport m_report{nullptr, nullptr, nullptr};
    MessageRecorder m_messages{QMessageBox::Ok};
};

TEST_F(DupResultsDlgTest, TheTreeHoldsTheFirstSetsUpToTheMaximumInReportOrder) {
    Build(12);
    // Set before Open so that the feed already sees the cap: 5 of the 12 sets get a row.
    m_report.SetMaxDisplaySet(5);
    auto window = Open();
    ZOA_DupView* view = window->GetDupView();
    ASSERT_EQ(view->topLevelItemCount(), 5);
    auto* item = m_report.GetSetList()->GetHead();
    // List and tree are walked in step, and equal pointers prove that the order matches and that
    // rows refer to the report's sets, not copies.
    for (int row = 0; row < 5; ++row, item = item->GetNext())
        EXPECT_EQ(norv::SetOfRow(view->topLevelItem(row)), item->GetData()) << row;
    EXPECT_EQ(view->topLevelItem(0)->text(1), "/srv/data/0-old.bin"); // no original: the first file
    EXPECT_EQ(view->topLevelItem(0)->text(4), "2");
    // The bar is full with 5 of 12 sets loaded, so progress is measured against the capped number.
    EXPECT_EQ(window->GetProgressBar()->value(), 100);
    EXPECT_TRUE(window->GetToolButton("Execute")->isEnabled());
}

TEST_F(DupResultsDlgTest, BarsAreMeasuredAgainstTheLargestSet) {
    norv::SetBarPainter results(norv::kResultsBar);
    norv::SetBarPainter main(norv::kMainBar);
    struct Case {
        uint64_t space, reference;
        int results, main;
    };
    // A full bar is 118 or 99 pixels. Half of 99 is 49.5 and is cut to 49. A reference of 0 yields
    // an empty bar instead of a division by zero.
    const Case cases[] = {{1000, 1000, 118, 99}, {500, 1000, 59, 49}, {0, 1000, 0, 0}, {1000, 0, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(results.BarLength(c.space, c.reference), c.results) << c.space << "/" << c.reference;
        EXPECT_EQ(main.BarLength(c.space, c.reference), c.main) << c.space << "/" << c.reference;
    }
    // Each picture is two pixels wider than its longest bar: 118 + 2 = 120 and 99 + 2 = 101.
    EXPECT_EQ(results.Draw(10, 10).size(), QSize(120, 14));
    EXPECT_EQ(main.Draw(10, 10).size(), QSize(101, 14));
}

TEST_F(DupResultsDlgTest, DeleteWithoutARowSelectedActsOnTheShownSetsOnly) {
    Build(6);
    m_report.SetMaxDisplaySet(4);
    auto window = Open();
    // One shown set already has its own mark: it keeps it.
    ZOA_DupSet* marked = norv::SetOfRow(window->GetDupView()->topLevelItem(1));
    marked->GetFileList()->GetHead()->GetData()->SetSelected(1);
    // No row is highlighted, so the command falls back to the four shown sets; sets 4 and 5 lie
    // beyond the cap and must stay untouched.
    window->DeleteDuplicates();
    int row = 0;
    for (auto* item = m_report.GetSetList()->GetHead(); item; item = item->GetNext(), ++row) {
        ZOA_DupSet* set = item->GetData();
        if (row < 4) {
            EXPECT_EQ(set->GetActionType(), 2u) << row;
            // One of two files is marked, so one always remains. In set 1 the earlier mark already
            // fills that place and no second file is added.
            EXPECT_EQ(set->GetSelectedFileCount(), 1u) << row;
        } else {
            // All bits set is the value of a set without an action.
            EXPECT_EQ(set->GetActionType(), 0xFFFFFFFFu) << row;
            EXPECT_EQ(set->GetSelectedFileCount(), 0u) << row;
        }
    }
    EXPECT_TRUE(marked->GetFileList()->GetHead()->GetData()->IsSelected());
    // The command refilled the tree.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->GetDupView()->topLevelItemCount() == 4; }, 10000));
    // The set had no original before; the command chose the older file, leaving the newer one to
    // be marked.
    EXPECT_EQ(norv::SetOfRow(window->GetDupView()->topLevelItem(0))->GetOriginalFile()->GetName(),
              std::string("0-old.bin"));
    // rfind with position 0 tests for a prefix, so the size that follows the count is left open.
    // Four files means one per shown set.
    EXPECT_EQ(window->GetSelectedLabel()->text().toStdString().rfind("Selected: 4 Files", 0), 0u)
        << window->GetSelectedLabel()->text().toStdString();

    // Clearing the actions of one selected row unmarks its files too.
    window->GetDupView()->topLevelItem(2)->setSelected(true);
    // Fetched before the command runs, so the checks below do not depend on the row surviving it.
    ZOA_DupSet* cleared = norv::SetOfRow(window->GetDupView()->topLevelItem(2));
    window->ClearAllActions();
    EXPECT_EQ(cleared->GetActionType(), 0xFFFFFFFFu);
    EXPECT_EQ(cleared->GetSelectedFileCount(), 0u);
    // The cleared set gives up its single mark, 4 - 1 = 3, while the other three shown sets keep
    // theirs.
    EXPECT_EQ(window->GetSelectedLabel()->text().toStdString().rfind("Selected: 3 Files", 0), 0u);
}

TEST_F(DupResultsDlgTest, ExecuteWithoutMarksSaysSoAndAnEmptyReportDisablesTheTools) {
    Build(2);
    auto window = Open();
    // With nothing marked the command must answer with a message; the size check then guards the
    // index into the recorded messages.
    window->PreviewActions();
    ASSERT_EQ(m_messages.Messages().size(), 1);
    EXPECT_EQ(m_messages.Messages()[0], "Message: No duplicate files selected.");

    ZOA_DupReport empty(nullptr, nullptr, nullptr);
    ZOA_DupResultsDlg none(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &empty);
    ASSERT_EQ(none.UpdateDialog(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !none.IsDisplayActive(); }, 10000));
    // These tools need sets to work on, whereas Info stays usable without any.
    for (const char* tool : {"Save", "Charts", "Select", "Actions", "Execute"})
        EXPECT_FALSE(none.GetToolButton(tool)->isEnabled()) << tool;
    EXPECT_TRUE(none.GetToolButton("Info")->isEnabled());
    EXPECT_EQ(none.GetDupView()->topLevelItemCount(), 0);
    // Having nothing to feed counts as finished, so the bar does not stay at 0.
    EXPECT_EQ(none.GetProgressBar()->value(), 100);
}

} // namespace

namespace {

// The counters show their whole text, and the view buttons carry no tooltips of their own.
TEST_F(DupResultsDlgTest, StatusCountersShowTheirWholeTextAndSlidesAndChartsHaveNoTooltip) {
    Build(3);
    // Replaces the 6 that Build stored, giving the label a longer text to fit.
    m_report.SetDupFiles(115);
    // 52711751 / 1048576 = 50.2698..., shown as 50.27 MB. The 12000 bytes of the three sets are
    // not in the label, or it would read 50.28.
    m_report.AddDiskSpace(52711751ull);
    auto window = Open();
    window->show();
    window->UpdateStatusBar();
    // Pending layout work must run before the widths are measured, since a new text resizes its
    // label through the event loop.
    QApplication::processEvents();
    EXPECT_EQ(window->GetDuplicatesLabel()->text().toStdString(), "Duplicates: 115 Files, 50.27 MB");
    for (QLabel* label : {window->GetDuplicatesLabel(), window->GetSelectedLabel()}) {
        // The width the text needs in the label's own font; a narrower contents area would cut it
        // off.
        const int needed = label->fontMetrics().horizontalAdvance(label->text()) + label->indent();
        EXPECT_GE(label->contentsRect().width(), needed) << label->text().toStdString();
    }
    for (const char* name : {"Slides", "Charts"}) {
        ASSERT_NE(window->GetToolButton(name), nullptr) << name;
        EXPECT_TRUE(window->GetToolButton(name)->toolTip().isEmpty()) << name;
    }
}

} // namespace
