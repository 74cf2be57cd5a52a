// Collecting a category table in bucket order and the sorted array built from it.
#include "classifier/ZOA_DupCategories.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(DupCategories, CollectsInBucketOrderAndSortsBySpace) {
    ZOA_CatReport report;
    ASSERT_EQ(report.Init(), 1);
    report.SetClsMode(102);
    const char* const names[] = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta"};
    uint64_t space = 10;
    for (const char* name : names) {
        tagZOA_CLS_CATEGORY* category = nullptr;
        ASSERT_EQ(report.GetCategory(name, &category, 0), 1);
        category->space = space;
        category->fileCount = 1;
        report.AddTotals(space);
        space += 10;
    }
    // The table's own walk, bucket 0 to 255, each bucket head to tail.
    std::vector<tagZOA_CLS_CATEGORY*> walk;
    for (uint32_t b = 0; b < ZOA_NameHashTable<tagZOA_CLS_CATEGORY*>::BucketCount; ++b)
        if (const ZOA_List<tagZOA_CLS_CATEGORY*>* bucket = report.GetCatHash()->GetBucket(b))
            for (const ZOA_ListItem<tagZOA_CLS_CATEGORY*>& item : *bucket)
                walk.push_back(item.GetData());
    ASSERT_EQ(walk.size(), 6u);

    std::vector<tagZOA_CLS_CATEGORY*> all(6, nullptr);
    ASSERT_EQ(ZOA_CollectCategories(report.GetCatHash(), all.data(), 6), 1);
    EXPECT_EQ(all, walk);
    // A shorter array takes exactly that many, in the same order; the rest stays untouched.
    std::vector<tagZOA_CLS_CATEGORY*> some(4, nullptr);
    ASSERT_EQ(ZOA_CollectCategories(report.GetCatHash(), some.data(), 2), 1);
    EXPECT_EQ(some[0], walk[0]);
    EXPECT_EQ(some[1], walk[1]);
    EXPECT_EQ(some[2], nullptr);

    ZOA_DupCategories sorted(&report);
    ASSERT_TRUE(sorted.IsValid());
    EXPECT_EQ(sorted.GetClsMode(), 102u);
    EXPECT_EQ(sorted.GetTotalSpace(), 10u + 20 + 30 + 40 + 50 + 60);
    std::vector<std::string> order;
    for (uint32_t i = 0; i < sorted.GetCount(); ++i)
        order.emplace_back(sorted.GetCategories()[i]->name);
    EXPECT_EQ(order, (std::vector<std::string>{"zeta", "epsilon", "delta", "gamma", "beta", "alpha"}));

    ZOA_CatReport empty;
    ASSERT_EQ(empty.Init(), 1);
    ZOA_DupCategories none(&empty);
    EXPECT_TRUE(none.IsValid());
    EXPECT_EQ(none.GetCount(), 0u);
}
