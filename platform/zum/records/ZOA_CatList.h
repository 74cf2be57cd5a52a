// Categories of an analysis table (hosts, users): a name with its file count and space.
// The list owns its records. Configuration-object form: one child per category in list order,
// named by its position, with "Name", "FileCount" (32-bit) and "Space" (64-bit).
#pragma once

#include "zoa/core/ZOA_List.h"

class ZOA_ConfigObj;

struct tagZOA_CAT_INFO {
    char name[ZOA_MAX_NAME] = {};
    uint32_t fileCount = 0;
    uint64_t space = 0;
};

class ZOA_CatList : public ZOA_List<tagZOA_CAT_INFO*> {
public:
    ZOA_CatList() = default;
    ~ZOA_CatList() override { ClearAll(); }

    // Appends a category (the name cut to 259 bytes), item name = the name. 1, or 0 without memory.
    int AddCategory(const char* name, uint32_t fileCount, uint64_t space);
    int ClearAll();
    // Prints one line per category: name, file count and space. 1.
    int Show() const;

    int Serialize(ZOA_ConfigObj* obj) const;
    int Deserialize(ZOA_ConfigObj* obj);
};
