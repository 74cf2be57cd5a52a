// The categories of a category report as an array sorted for display and export (by space,
// largest first). The array points into the category report: it is valid only while that report
// exists and is not cleared, so whoever keeps one keeps the classifier that embeds the report.
#pragma once

#include "zum/classify/ZOA_CatReport.h"

class ZOA_DupCategories : public ZOA_Object {
public:
    // Builds the sorted array; test IsValid after new (0 when the array could not be had).
    explicit ZOA_DupCategories(ZOA_CatReport* report);
    ~ZOA_DupCategories() override;
    ZOA_DupCategories(const ZOA_DupCategories&) = delete;
    ZOA_DupCategories& operator=(const ZOA_DupCategories&) = delete;

    uint32_t GetClsMode() const { return m_clsMode; }
    tagZOA_CLS_CATEGORY** GetCategories() const { return m_categories; }
    uint32_t GetCount() const { return m_count; }
    uint64_t GetTotalSpace() const { return m_totalSpace; }
    // Clears the selected flag of every category. 1.
    int ClearSelected();

private:
    uint32_t m_clsMode = ZOA_NO_ID;
    tagZOA_CLS_CATEGORY** m_categories = nullptr;
    uint32_t m_count = 0;
    uint64_t m_totalSpace = 0;
};

// Copies up to count category pointers of the table into categories, bucket 0 to 255, each bucket
// from head to tail. The caller sizes the array (the table's item count) and frees it. 1.
int ZOA_CollectCategories(const ZOA_NameHashTable<tagZOA_CLS_CATEGORY*>* table,
                          tagZOA_CLS_CATEGORY** categories, uint32_t count);
