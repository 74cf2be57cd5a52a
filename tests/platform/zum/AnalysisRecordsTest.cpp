// The records of file classification and disk-space analysis: their name tables, the size tree's
// walks, the report totals and the command's speed settings.
#include "zum/classify/ZOA_ClsReport.h"
#include "zum/classify/ZOA_SearchClassifier.h"
#include "zum/commands/ZOA_SizeCommand.h"
#include "zum/records/ZOA_SizeAction.h"
#include "zum/search/ZOA_SizeReport.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

// 99 and 135 lie just outside the range of known modes, while 101, 113, 130 and 132 are gaps
// within it. Both kinds fall back to "Category".
TEST(AnalysisRecords, ClassificationModesAreDescribedAndUnknownOnesAreCategories) {
    const std::pair<uint32_t, const char*> rows[] = {
        {100, "File Extension"}, {102, "File Size"}, {112, "Last Access Days"}, {116, "Directory"},
        {124, "User Group"},     {134, "Share"},     {101, "Category"},         {113, "Category"},
        {130, "Category"},       {132, "Category"},  {99, "Category"},          {135, "Category"}};
    // One classifier serves all rows, so a description left over from the previous mode would
    // show.
    ZOA_SearchClassifier classifier;
    for (const auto& [mode, text] : rows) {
        classifier.SetClsMode(mode);
        EXPECT_STREQ(classifier.GetClsModeDescription(), text) << mode;
    }
}

// Numbers without a name give "INV". The action types have a hole at 11, between two valid
// numbers, so the names cannot be treated as one unbroken run.
TEST(AnalysisRecords, SizeActionNamesAndTheirGaps) {
    EXPECT_STREQ(ZOA_SizeAction::CondModeName(2), "DIR");
    EXPECT_STREQ(ZOA_SizeAction::CondModeName(3), "INV");
    EXPECT_STREQ(ZOA_SizeAction::CondTypeName(1), "LT");
    EXPECT_STREQ(ZOA_SizeAction::UnitsName(7), "PSPACE");
    EXPECT_STREQ(ZOA_SizeAction::UnitsName(8), "INV");
    EXPECT_STREQ(ZOA_SizeAction::ActionTypeName(10), "REPORT-PDF");
    EXPECT_STREQ(ZOA_SizeAction::ActionTypeName(11), "INV");
    EXPECT_STREQ(ZOA_SizeAction::ActionTypeName(12), "REPORT-XLS");
    EXPECT_STREQ(ZOA_SizeAction::ActionTypeName(18), "SEND-XLS");
    EXPECT_STREQ(ZOA_SizeAction::ActionTypeName(19), "INV");
    ZOA_SizeAction action;
    action.SetActionType(5);
    EXPECT_STREQ(action.GetActionTypeName(), "CUSTOM-CMD");
}

TEST(AnalysisRecords, SizeTreeFindsItemsExactlyCountsAndCarriesActionsUp) {
    ZOA_SizeReport report;
    // The root belongs to the report. The nodes made with new below are handed over by AddItem and
    // must not be deleted here.
    ZOA_SizeTree* root = report.GetSizeTree();
    root->SetName("data");
    auto* photos = new ZOA_SizeTree;
    photos->SetName("Photos");
    // The root keeps its id of 0, which is why the full id of the year folder reads "0.2.3"
    // further down.
    photos->SetTreeId(2);
    auto* year = new ZOA_SizeTree;
    year->SetName("2024");
    year->SetTreeId(3);
    root->AddItem("Photos", photos);
    // An item without a sub-tree is a plain file.
    root->AddItem("notes.txt", nullptr);
    photos->AddItem("2024", year);
    year->AddItem("a.jpg", nullptr);
    year->AddItem("b.jpg", nullptr);

    tagZOA_SIZE_LIST_ITEM* item = nullptr;
    EXPECT_EQ(root->GetItem("Photos", &item), 1);
    EXPECT_EQ(item->subTree, photos);
    EXPECT_EQ(root->GetItem("photos", &item), 0); // names are compared byte for byte
    // The items at all depths are counted, without the root: Photos, notes.txt, 2024, a.jpg and
    // b.jpg.
    EXPECT_EQ(root->CalcTotalItems(), 5u);
    // The name is built by following the parents up from the given node, so it begins with the
    // root's own name. The path given to GetDirectory below is relative to the root and leaves
    // "data" out.
    EXPECT_EQ(ZOA_SizeReport::BuildFullName(year), "data/Photos/2024");
    EXPECT_EQ(ZOA_SizeReport::BuildFullId(year), "0.2.3");
    EXPECT_EQ(ZOA_SizeReport::GetDirectoryById(root, 3), year);
    ZOA_SizeTree* found = nullptr;
    EXPECT_EQ(report.GetDirectory("Photos/2024", &found), 1);
    EXPECT_EQ(found, year);
    EXPECT_EQ(report.GetDirectory("Photos/2025", &found), 0);
    EXPECT_EQ(root->IsRootTree(), 1);
    EXPECT_EQ(year->IsRootTree(), 0);

    // An action noted on a folder is also added to its ancestors, so the report's figure, read at
    // the top, includes it.
    year->AddActionCount();
    EXPECT_EQ(year->GetActionCount(), 1u);
    EXPECT_EQ(photos->GetActionCount(), 1u);
    EXPECT_EQ(report.GetActionCount(), 1u);

    // The same pointer was used for a failed lookup above, so the item is fetched again. After the
    // deletion photos, year and item must not be used.
    ASSERT_EQ(root->GetItem("Photos", &item), 1);
    EXPECT_EQ(ZOA_SizeReport::DeleteTreeItem(root, item), 1); // frees the sub-trees (ASan checks)
    // Photos goes together with 2024 and its two files, 5 - 4 = 1, and notes.txt remains.
    EXPECT_EQ(root->CalcTotalItems(), 1u);
}

TEST(AnalysisRecords, TotalsReadTheProcessedFiguresWhenKnown) {
    ZOA_ClsReport cls;
    cls.SetTotalFiles(40);
    cls.SetTotalSpace(4000);
    EXPECT_EQ(cls.GetTotalFiles(), 40u); // nothing processed yet
    EXPECT_EQ(cls.GetTotalSpace(), 4000u);
    // Once a processed figure is there it takes the place of the total, even though it is smaller.
    cls.SetProcessedSpace(1500);
    EXPECT_EQ(cls.GetTotalSpace(), 1500u);
    EXPECT_EQ(cls.IsPersistent(), 0);
    cls.SetLoaded(1);
    EXPECT_EQ(cls.IsPersistent(), 1);

    ZOA_SizeReport size;
    size.SetTotalFiles(10);
    size.SetTotalSpace(1000);
    size.SetProcessedSpace(800);
    // The amounts are taken off the figures that the getters read: 800 - 300 = 500 for the space,
    // where the processed value counts, and 10 - 3 = 7 for the files.
    size.DelTotals(3, 300);
    EXPECT_EQ(size.GetTotalSpace(), 500u);
    EXPECT_EQ(size.GetTotalFiles(), 7u);
}

TEST(AnalysisRecords, SizeCommandSpeedModes) {
    ZOA_SizeCommand command(nullptr);
    // The columns are mode, file delay and block delay. Mode 3 comes right after the slow mode 2,
    // so its zeros prove that the earlier delays are cleared.
    const std::tuple<uint32_t, uint32_t, uint32_t> rows[] = {{0, 0, 0}, {1, 1, 1}, {2, 50, 20}, {3, 0, 0}};
    for (const auto& [mode, file, block] : rows) {
        command.SetPerfMode(mode);
        EXPECT_EQ(command.GetPerfMode(), mode);
        EXPECT_EQ(command.GetFileDelay(), file) << mode;
        EXPECT_EQ(command.GetBlockDelay(), block) << mode;
    }
    command.SetSaveReportFile("/tmp/size.html");
    EXPECT_STREQ(command.GetSaveReportFile(), "/tmp/size.html");
}

} // namespace
