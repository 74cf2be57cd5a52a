// Stored reports as the report database lists them; item id = report id. The list owns its
// records. Configuration-object form: one child per report in list order, named by its decimal
// report id, holding the ZOA_SqlReportInfo form; Deserialize empties the list first.
#pragma once

#include "zoa/core/ZOA_List.h"
#include "zum/sql/ZOA_SqlReportInfo.h"

class ZOA_SqlManager;

class ZOA_SqlReportList : public ZOA_List<ZOA_SqlReportInfo*> {
public:
    ZOA_SqlReportList() = default;
    ~ZOA_SqlReportList() override { ClearAll(); }

    // Reads the reports of a type (all ones: every type) with a status (all ones: any status) from
    // a connected manager, in id order, after emptying the list when clear is set. 1, or 0 on a
    // database failure (the list then holds what it held before the call, when clear is 0,
    // or nothing).
    int Load(ZOA_SqlManager* manager, uint32_t type, uint32_t status, int clear);
    // Appends a copy under its report id. 1, or 0 without memory.
    int AddReportInfo(const ZOA_SqlReportInfo& info);
    int GetReportInfo(uint32_t reportId, ZOA_SqlReportInfo** out) const { return GetItem(reportId, out); }
    int ClearAll();

    int Serialize(ZOA_ConfigObj* obj) const;
    int Deserialize(ZOA_ConfigObj* obj);
};
