/*
 * Owns heap-allocated category records, prints them as a table, and saves or restores them through
 * a configuration object, with Deserialize adding its records through AddCategory.
 */
#include "zum/records/ZOA_CatList.h"

#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/text/ZOA_Format.h"
#include "zoa/text/ZOA_Text.h"

#include <cstdio>
#include <new>
#include <string>

int ZOA_CatList::AddCategory(const char* name, uint32_t fileCount, uint64_t space) {
    auto* info = new (std::nothrow) tagZOA_CAT_INFO();
    if (!info) return 0;
    norv::CopyText(info->name, sizeof info->name, name);
    info->fileCount = fileCount;
    info->space = space;
    if (!AddItemToTail(info, info->name)) {
        delete info;
        return 0;
    }
    return 1;
}

int ZOA_CatList::ClearAll() {
    for (ZOA_ListItem<tagZOA_CAT_INFO*>& item : *this)
        delete item.GetData();
    Clear();
    return 1;
}

int ZOA_CatList::Show() const {
    for (const ZOA_ListItem<tagZOA_CAT_INFO*>& item : *this) {
        const tagZOA_CAT_INFO* info = item.GetData();
        char files[ZOA_SHORT_TEXT], space[ZOA_SHORT_TEXT];
        ZOA_FormatCount(info->fileCount, info->fileCount == 1 ? " File" : " Files", files, sizeof files);
        ZOA_FormatSize(info->space, space, sizeof space);
        // The widths are minimums: a name under 40 characters is padded on the right, while a
        // longer one is printed whole and pushes the two right-aligned columns along.
        std::printf("%-40s %16s %12s\n", info->name, files, space);
    }
    std::fflush(stdout);
    return 1;
}

int ZOA_CatList::Serialize(ZOA_ConfigObj* obj) const {
    if (!obj) return 0;
    uint32_t position = 0;
    for (const ZOA_ListItem<tagZOA_CAT_INFO*>& item : *this) {
        // Numbering the children keeps them apart even when two categories share a name; three
        // categories become "0", "1" and "2".
        ZOA_ConfigObj* child = obj->AddConfigObj(std::to_string(position++).c_str());
        if (!child || !child->AddField("Name", item.GetData()->name) ||
            !child->AddField("FileCount", item.GetData()->fileCount) ||
            !child->AddField("Space", item.GetData()->space))
            return 0;
    }
    return 1;
}

int ZOA_CatList::Deserialize(ZOA_ConfigObj* obj) {
    if (!obj) return 0;
    ClearAll();
    for (ZOA_Field* field = obj->GetHead(); field; field = field->GetNext()) {
        if (!field->IsObject()) continue;
        auto* child = static_cast<ZOA_ConfigObj*>(field);
        // Declared inside the loop so that each child starts from an empty name and zero counts;
        // otherwise a missing key would take over the value of the child before.
        tagZOA_CAT_INFO info;
        child->GetField("Name", info.name, sizeof info.name);
        child->GetField("FileCount", &info.fileCount);
        child->GetField("Space", &info.space);
        if (!AddCategory(info.name, info.fileCount, info.space)) return 0;
    }
    return 1;
}
