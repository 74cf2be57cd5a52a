// The display state's cache of sorted categories, one list per classification mode.
#include "classifier/ZOA_DupCategories.h"
#include "classifier/ZOA_DupClassifier.h"
#include "classifier/ZOA_DupReportDisplay.h"
#include "model/ZOA_DupConfigUser.h"
#include "model/ZOA_DupReport.h"
#include "zoa/core/ZOA_Report.h"
#include "zum/config/ZUM_Config.h"
#include "zum/records/ZOA_ClsModuleInfo.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

struct DisplayFixture {
    ZUM_Config config{ZUM_PRODUCT_DESKTOP};
    ZOA_DupConfigUser user{&config, nullptr};
    ZOA_DupReport report{&config, &user, nullptr};
    std::vector<uint32_t> setIds;

    // name, size: one set per entry, each with two copies of the file.
    void Fill(const std::vector<std::pair<const char*, uint64_t>>& sets) {
        const uint32_t dir = report.GetPathHash()->GetPathId("/data");
        for (const auto& [name, size] : sets) {
            ZOA_DupSet* set = nullptr;
            ASSERT_TRUE(report.AddSet(&set));
            set->SetFileSize(size);
            for (int copy = 0; copy < 2; ++copy) {
                ZOA_DupFile* file = nullptr;
                ASSERT_TRUE(set->AddFile(ZOA_NO_ID, &file));
                file->SetName(name);
                file->SetDirId(dir);
                file->SetFileSize(size);
            }
            set->Init(nullptr, nullptr);
            report.AddDupSets();
            setIds.push_back(set->GetSetId());
        }
    }
};

std::vector<std::string> DisplayNames(const ZOA_DupCategories* categories) {
    std::vector<std::string> names;
    for (uint32_t i = 0; i < categories->GetCount(); ++i)
        names.emplace_back(categories->GetCategories()[i]->name);
    return names;
}

} // namespace

TEST(DupReportDisplay, CachesOneSortedListPerModeAndDropsItWhenTheReportChanges) {
    DisplayFixture fx;
    // Space per extension: DOC 2x300 + 2x300, JPG 2x900, BIN 2x10, PNG 2x600, TXT 2x600 (ties
    // of space and files fall back to the name).
    fx.Fill({{"a.jpg", 900}, {"b.doc", 300}, {"c.doc", 300}, {"d.bin", 10}, {"e.txt", 600}, {"f.png", 600}});
    ZOA_DupReportDisplay display(&fx.config, &fx.user, nullptr, nullptr, 7);
    ASSERT_TRUE(display.IsValid());
    EXPECT_EQ(display.GetFilterMode(), ZOA_CLS_MODE_EXTENSION);

    ZOA_DupCategories* byExtension = nullptr;
    ASSERT_EQ(display.GetCategories(&fx.report, &byExtension), 1);
    EXPECT_EQ(DisplayNames(byExtension),
              (std::vector<std::string>{"JPG Files", "DOC Files", "PNG Files", "TXT Files", "BIN Files"}));
    EXPECT_EQ(byExtension->GetClsMode(), ZOA_CLS_MODE_EXTENSION);
    EXPECT_EQ(byExtension->GetTotalSpace(), 2u * (900 + 300 + 300 + 10 + 600 + 600));

    // Asked again: the same list, not a new classification.
    ZOA_DupCategories* again = nullptr;
    ASSERT_EQ(display.GetCategories(&fx.report, &again), 1);
    EXPECT_EQ(again, byExtension);

    display.SetFilterMode(ZOA_CLS_MODE_SIZE);
    ZOA_DupCategories* bySize = nullptr;
    ASSERT_EQ(display.GetCategories(&fx.report, &bySize), 1);
    EXPECT_NE(bySize, byExtension);
    EXPECT_EQ(DisplayNames(bySize), (std::vector<std::string>{"Tiny Files (1 Byte ... 1 KB)"}));
    EXPECT_EQ(display.GetCachedCount(), 2u);

    // Selections made by a view are cleared in every cached list.
    byExtension->GetCategories()[0]->selected = 1;
    bySize->GetCategories()[0]->selected = 1;
    EXPECT_EQ(display.ClearSelectedCategories(), 1);
    EXPECT_EQ(byExtension->GetCategories()[0]->selected, 0);
    EXPECT_EQ(bySize->GetCategories()[0]->selected, 0);

    display.SetFilterMode(ZOA_CLS_MODE_EXTENSION);
    ASSERT_EQ(display.GetCategories(&fx.report, &again), 1);
    EXPECT_EQ(again, byExtension);

    // Sets removed by an action: the lists are made again from what the report now holds.
    ASSERT_EQ(fx.report.DeleteSet(fx.setIds[0]), 1);
    ZOA_DupCategories* afterDelete = nullptr;
    ASSERT_EQ(display.GetCategories(&fx.report, &afterDelete), 1);
    EXPECT_EQ(display.GetCachedCount(), 1u);
    EXPECT_EQ(DisplayNames(afterDelete),
              (std::vector<std::string>{"DOC Files", "PNG Files", "TXT Files", "BIN Files"}));

    // Another report is classified on its own.
    DisplayFixture other;
    other.Fill({{"x.iso", 5000}});
    ZOA_DupCategories* ofOther = nullptr;
    ASSERT_EQ(display.GetCategories(&other.report, &ofOther), 1);
    EXPECT_EQ(DisplayNames(ofOther), (std::vector<std::string>{"ISO Files"}));
    EXPECT_EQ(display.GetCachedCount(), 1u);
}

TEST(DupReportDisplay, AFailedClassificationLeavesTheCacheAsItWas) {
    DisplayFixture fx;
    // A plug-in folder of its own, empty: a program's shipped plug-in may lie beside the test.
    norv::test::TempDir plugins;
    fx.config.SetPluginsDir(plugins.path().c_str());
    fx.Fill({{"a.jpg", 900}});
    ZOA_DupReportDisplay display(&fx.config, &fx.user, nullptr, nullptr, 1);
    ZOA_DupCategories* categories = nullptr;
    ASSERT_EQ(display.GetCategories(&fx.report, &categories), 1);

    // The plug-in mode without a plug-in entry cannot classify.
    display.SetFilterMode(ZOA_CLS_MODE_PLUGIN);
    norv::ReportCapture capture;
    ZOA_DupCategories* failed = nullptr;
    EXPECT_EQ(display.GetCategories(&fx.report, &failed), 0);
    EXPECT_EQ(failed, nullptr);
    EXPECT_EQ(display.GetCachedCount(), 1u);

    // A mode that classifies nothing still gives an (empty) list.
    display.SetFilterMode(ZOA_CLS_MODE_CHANGE_TYPE);
    ZOA_DupCategories* empty = nullptr;
    ASSERT_EQ(display.GetCategories(&fx.report, &empty), 1);
    EXPECT_EQ(empty->GetCount(), 0u);
    EXPECT_EQ(display.GetCachedCount(), 2u);
}
