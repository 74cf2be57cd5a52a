/*
 * Flattens the hash table of a category report into an array sorted by space. The constructor
 * sizes the array from the table, has ZOA_CollectCategories fill it and marks the object valid
 * last. The array is owned here, the categories are not, so the destructor frees the array alone.
 */
#include "classifier/ZOA_DupCategories.h"

#include "zoa/core/ZOA_Report.h"

#include <cstdlib>

ZOA_DupCategories::ZOA_DupCategories(ZOA_CatReport* report) {
    if (!report) return;
    m_clsMode = report->GetClsMode();
    m_totalSpace = report->GetTotalSpace();
    const ZOA_NameHashTable<tagZOA_CLS_CATEGORY*>* table = report->GetCatHash();
    m_count = table->GetItemCount();
    // One entry at least, so that an empty report still has an array.
    m_categories =
        static_cast<tagZOA_CLS_CATEGORY**>(std::calloc(m_count ? m_count : 1, sizeof *m_categories));
    if (!m_categories) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupCategories::ZOA_DupCategories: Cannot alloc category list");
        return;
    }
    ZOA_CollectCategories(table, m_categories, m_count);
    ZOA_SortCategories(m_categories, m_count, ZOA_CAT_SORT_SPACE);
    m_valid = 1;
}

ZOA_DupCategories::~ZOA_DupCategories() {
    std::free(m_categories);
}

int ZOA_DupCategories::ClearSelected() {
    // After a failed allocation m_count is set but there is no array, hence the first test.
    // Entries are tested because calloc leaves null any slot that the collection did not fill.
    for (uint32_t i = 0; m_categories && i < m_count; ++i)
        if (m_categories[i]) m_categories[i]->selected = 0;
    return 1;
}

int ZOA_CollectCategories(const ZOA_NameHashTable<tagZOA_CLS_CATEGORY*>* table,
                          tagZOA_CLS_CATEGORY** categories, uint32_t count) {
    if (!table || !categories) return 0;
    uint32_t copied = 0;
    // Stops at count even if the table holds more, so the caller's array cannot overflow. With
    // fewer items the remaining slots are left as they were.
    for (uint32_t b = 0; b < ZOA_NameHashTable<tagZOA_CLS_CATEGORY*>::BucketCount && copied < count; ++b) {
        const ZOA_List<tagZOA_CLS_CATEGORY*>* bucket = table->GetBucket(b);
        if (!bucket) continue;
        for (const ZOA_ListItem<tagZOA_CLS_CATEGORY*>& item : *bucket) {
            if (copied == count) break;
            categories[copied++] = item.GetData();
        }
    }
    return 1;
}
