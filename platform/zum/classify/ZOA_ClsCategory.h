// One category of a classification (a file extension, a size band, an owner, ...) with the files
// and space that fell into it, and the sort that orders categories for views and exports.
//
// The records belong to the category report that made them (from its memory pool); everyone else
// holds pointers only. The classifier and the views change the counters and the selected flag
// directly.
#pragma once

#include <cstdint>

typedef struct tagZOA_CLS_CATEGORY {
    char* name;          // the category's name, shown as it is
    char* samplePath;    // full path of the last file an extension mode put here; null otherwise
    uint32_t fileCount;  // files classified into the category
    uint64_t space;      // their bytes
    int selected;        // set by the results views before a category filter is built
} ZOA_CLS_CATEGORY;

// Sort modes of ZOA_SortCategories.
inline constexpr uint32_t ZOA_CAT_SORT_SPACE = 0; // largest space first
inline constexpr uint32_t ZOA_CAT_SORT_FILES = 1; // most files first

// Orders the array in place, largest first by the mode's measure; equal measures fall back to the
// other measure and then to the name's byte order, so one table always sorts the same way. Null
// entries go last. An unknown mode sorts by space. 1, or 0 for a null array with a count.
int ZOA_SortCategories(tagZOA_CLS_CATEGORY** categories, uint32_t count, uint32_t mode);
