/*
 * Stores a group's name and answers questions about the whole tree below it by recursing through
 * the subgroup lists, which must therefore hold no cycle.
 */
#include "zum/classify/ZOA_ClsClassGroup.h"

#include "zoa/text/ZOA_Text.h"

void ZOA_ClsClassGroup::SetGroupName(const char* name) {
    norv::CopyText(m_name, name ? name : "");
}

int ZOA_ClsClassGroup::IsClassInGroup(const char* name) const {
    if (!name) return 0;
    for (const ZOA_ListItem<ZOA_ClsClassGroup*>& item : m_groups)
        if (item.GetData() && item.GetData()->IsClassInGroup(name)) return 1;
    return m_classes.GetListItem(name) ? 1 : 0;
}

uint32_t ZOA_ClsClassGroup::GetTotalClassCount() const {
    // Two own classes and subgroups totalling 3 and 4 give 9.
    uint32_t total = m_classes.Count();
    for (const ZOA_ListItem<ZOA_ClsClassGroup*>& item : m_groups)
        if (item.GetData()) total += item.GetData()->GetTotalClassCount();
    return total;
}
