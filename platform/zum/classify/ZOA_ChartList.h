// The charts of a report view; item id = the chart's id. The list owns its charts.
// Configuration-object form: one child per chart in list order, named by its decimal id, holding
// the ZOA_ChartData form; Deserialize empties the list first.
#pragma once

#include "zum/classify/ZOA_ChartData.h"

class ZOA_CatReport;

// Chart kinds of a chart built from a category report: the categories' space, or their file counts.
inline constexpr uint32_t ZOA_CHART_KIND_SPACE = 0;
inline constexpr uint32_t ZOA_CHART_KIND_FILES = 1;
// Values a category chart shows before the rest is summed into one "Others" value.
inline constexpr uint32_t ZOA_CHART_MAX_DISPLAY = 10;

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
    // Appends a chart of a category report: one value per category, largest first (by space for
    // kind 0, by file count for kind 1), the ten largest shown and the rest summed as "Others".
    // Name and title are the title; the footer names the value, the report's date, time and host.
    // 0 (nothing added) when the report is null or memory runs out.
    int AddChart(uint32_t mode, const char* title, const char* date, const char* time, const char* host,
                 const char* name, ZOA_CatReport* categories, const char* modeDescription, uint32_t kind,
                 const char* valueTitle);
    int DeleteChart(uint32_t id);
    int ClearAll();

    int Serialize(ZOA_ConfigObj* obj) const;
    int Deserialize(ZOA_ConfigObj* obj);
};
