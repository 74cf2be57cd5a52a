/*
 * Holds heap copies of report records that the list owns, filled from a database manager, from a
 * configuration object or one at a time. AddReportInfo copies the caller's record, so the caller
 * keeps its own and ClearAll can delete what the list holds.
 */
#include "zum/sql/ZOA_SqlReportList.h"

#include "zoa/config/ZOA_ConfigObj.h"
#include "zum/sql/ZOA_SqlManager.h"

#include <new>
#include <string>

int ZOA_SqlReportList::Load(ZOA_SqlManager* manager, uint32_t type, uint32_t status, int clear) {
    if (!manager) return 0;
    if (clear) ClearAll();
    return manager->GetReportInfoList(type, this, status);
}

int ZOA_SqlReportList::AddReportInfo(const ZOA_SqlReportInfo& info) {
    auto* copy = new (std::nothrow) ZOA_SqlReportInfo(info);
    if (!copy) return 0;
    if (!AddItemToTail(copy, copy->GetReportId())) {
        delete copy;
        return 0;
    }
    return 1;
}

int ZOA_SqlReportList::ClearAll() {
    for (ZOA_ListItem<ZOA_SqlReportInfo*>& item : *this)
        delete item.GetData();
    // The records are deleted first, because Clear drops only the items that point to them.
    Clear();
    return 1;
}

int ZOA_SqlReportList::Serialize(ZOA_ConfigObj* obj) const {
    if (!obj) return 0;
    for (const ZOA_ListItem<ZOA_SqlReportInfo*>& item : *this) {
        ZOA_ConfigObj* child = obj->AddConfigObj(std::to_string(item.GetData()->GetReportId()).c_str());
        if (!child || !item.GetData()->Serialize(child)) return 0;
    }
    return 1;
}

int ZOA_SqlReportList::Deserialize(ZOA_ConfigObj* obj) {
    if (!obj) return 0;
    ClearAll();
    for (ZOA_Field* field = obj->GetHead(); field; field = field->GetNext()) {
        if (!field->IsObject()) continue;
        ZOA_SqlReportInfo info;
        // One record that does not parse ends the read with 0; the reports added before it stay in
        // the list.
        if (!info.Deserialize(static_cast<ZOA_ConfigObj*>(field)) || !AddReportInfo(info)) return 0;
    }
    return 1;
}
