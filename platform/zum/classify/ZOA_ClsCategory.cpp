/*
 * Orders an array of category pointers in place for a given mode. The sort is stable, so
 * categories equal in both measures and name keep their incoming order.
 */
#include "zum/classify/ZOA_ClsCategory.h"

#include <algorithm>
#include <cstring>
#include <tuple>

namespace {

int clsCategoryNameOrder(const tagZOA_CLS_CATEGORY* a, const tagZOA_CLS_CATEGORY* b) {
    return std::strcmp(a->name ? a->name : "", b->name ? b->name : "");
}

} // namespace

int ZOA_SortCategories(tagZOA_CLS_CATEGORY** categories, uint32_t count, uint32_t mode) {
    if (count == 0) return 1;
    if (!categories) return 0;
    const bool byFiles = mode == ZOA_CAT_SORT_FILES;
    std::stable_sort(categories, categories + count, [byFiles](const tagZOA_CLS_CATEGORY* a, const tagZOA_CLS_CATEGORY* b) {
        if (!a || !b) return a && !b;
        // The uint64_t casts give both branches one tuple type. By files, (5, 100) goes before (3,
        // 900); by space, (900, 3) goes before (100, 5).
        const auto ka = byFiles ? std::make_tuple(uint64_t{a->fileCount}, a->space) : std::make_tuple(a->space, uint64_t{a->fileCount});
        const auto kb = byFiles ? std::make_tuple(uint64_t{b->fileCount}, b->space) : std::make_tuple(b->space, uint64_t{b->fileCount});
        if (ka != kb) return ka > kb;
        return clsCategoryNameOrder(a, b) < 0;
    });
    return 1;
}
