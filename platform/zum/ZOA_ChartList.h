// The charts of a report view; item id = the chart's id. The list owns its charts.
// Configuration-object form: one child per chart in list order, named by its decimal id, holding
// the ZOA_ChartData form; Deserialize empties the list first.
#pragma once

#include "ZOA_ChartData.h"

class ZOA_ChartList : public ZOA_List<ZOA_ChartData*> {
public:
    ZOA_ChartList() = default;
    ~ZOA_ChartList() override { ClearAll(); }

    // By item id: 1 with the chart, 0 (out unchanged) when there is none.
    int GetChart(uint32_t id, ZOA_ChartData** out) const { return GetItem(id, out); }
    // Appends a new empty chart under the next chart id and hands it out (the list keeps it).
    int AddChart(ZOA_ChartData** out);
    // Takes ownership of a chart and appends it under its own id; 0 (chart not taken) on failure.
    int AddChart(ZOA_ChartData* chart);
    int DeleteChart(uint32_t id);
    int ClearAll();

    int Serialize(ZOA_ConfigObj* obj) const;
    int Deserialize(ZOA_ConfigObj* obj);
};
