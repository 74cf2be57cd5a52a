/*
 * Owns the charts of a view, gives them ids, and builds a finished chart from a category report.
 * The three AddChart overloads differ in where the chart comes from: a new empty one, one handed
 * over by the caller, or one filled from a report, which ends by calling the second. Item id and
 * chart id are kept equal, and DeleteChart and ClearAll delete the chart objects as well as the
 * list items.
 */
#include "zum/classify/ZOA_ChartList.h"

#include "zum/classify/ZOA_CatReport.h"

#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_Report.h"

#include <memory>
#include <new>
#include <string>
#include <vector>

int ZOA_ChartList::AddChart(ZOA_ChartData** out) {
    auto* chart = new (std::nothrow) ZOA_ChartData();
    if (!chart) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_ChartList::AddChart: Cannot create chart object");
        return 0;
    }
    // The id is passed by address and copied to the chart only after the append, so the chart
    // carries the id the item ended up with.
    uint32_t id = GetNextItemId();
    if (!AddItemToTail(chart, &id)) {
        delete chart;
        return 0;
    }
    chart->SetChartId(id);
    if (out) *out = chart;
    return 1;
}

int ZOA_ChartList::AddChart(ZOA_ChartData* chart) {
    if (!chart || !AddItemToTail(chart, chart->GetChartId())) return 0;
    // Moves the next id past that of an added chart, so a later new chart cannot get the same one:
    // adding id 7 while the next id is 3 makes it 8. A chart with ZOA_NO_ID leaves the counter
    // alone.
    if (chart->GetChartId() != ZOA_NO_ID && chart->GetChartId() >= GetNextItemId())
        SetNextItemId(chart->GetChartId() + 1);
    return 1;
}

int ZOA_ChartList::AddChart(uint32_t mode, const char* title, const char* date, const char* time,
                            const char* host, const char* name, ZOA_CatReport* categories,
                            const char* modeDescription, uint32_t kind, const char* valueTitle) {
    if (!categories) return 0;
    std::unique_ptr<ZOA_ChartData> chart(new (std::nothrow) ZOA_ChartData());
    std::vector<tagZOA_CLS_CATEGORY*> sorted;
    // The pointers are gathered into a separate array so that sorting leaves the report's table as
    // it is; the records still belong to the report.
    try {
        const ZOA_NameHashTable<tagZOA_CLS_CATEGORY*>* table = categories->GetCatHash();
        sorted.reserve(table->GetItemCount());
        for (uint32_t b = 0; b < ZOA_NameHashTable<tagZOA_CLS_CATEGORY*>::BucketCount; ++b)
            if (const ZOA_List<tagZOA_CLS_CATEGORY*>* bucket = table->GetBucket(b))
                for (const ZOA_ListItem<tagZOA_CLS_CATEGORY*>& item : *bucket)
                    sorted.push_back(item.GetData());
    } catch (const std::bad_alloc&) {
        return 0;
    }
    if (!chart) return 0;
    const bool byFiles = kind == ZOA_CHART_KIND_FILES;
    ZOA_SortCategories(sorted.data(), static_cast<uint32_t>(sorted.size()),
                       byFiles ? ZOA_CAT_SORT_FILES : ZOA_CAT_SORT_SPACE);
    chart->SetName(name ? name : title);
    chart->SetTitle(title);
    // Null parts become empty text but their separators stay. "Space", "File Extension", a date, a
    // time and a host give "Space - File Extension - date time - host".
    std::string footer = std::string(valueTitle ? valueTitle : "") + " - " +
                         (modeDescription ? modeDescription : "") + " - " + (date ? date : "") + " " +
                         (time ? time : "") + " - " + (host ? host : "");
    chart->SetFooter(footer.c_str());
    chart->SetClsMode(mode);
    chart->SetChartMode(kind);
    // Adding in sorted order is what makes the display list show the largest values, since
    // BuildDisplayList keeps the order it finds. With 12 categories and a limit of 10, nine are
    // shown and "Others" sums three.
    for (const tagZOA_CLS_CATEGORY* category : sorted)
        if (!chart->AddValue(category->name, byFiles ? category->fileCount : category->space)) return 0;
    if (!chart->BuildDisplayList(ZOA_CHART_MAX_DISPLAY, "Others")) return 0;
    // The id must be set before the call, because that overload files the chart under the id it
    // already carries.
    chart->SetChartId(GetNextItemId());
    if (!AddChart(chart.get())) return 0;
    // The list owns the chart only now; on every earlier return the unique_ptr frees it.
    chart.release();
    return 1;
}

int ZOA_ChartList::DeleteChart(uint32_t id) {
    ZOA_ChartData* chart = nullptr;
    if (!DeleteItem(id, &chart)) return 0;
    delete chart;
    return 1;
}

int ZOA_ChartList::ClearAll() {
    // The charts are deleted before Clear, which would drop the only pointers to them.
    for (ZOA_ListItem<ZOA_ChartData*>& item : *this)
        delete item.GetData();
    Clear();
    return 1;
}

int ZOA_ChartList::Serialize(ZOA_ConfigObj* obj) const {
    if (!obj) return 0;
    for (const ZOA_ListItem<ZOA_ChartData*>& item : *this) {
        ZOA_ConfigObj* child = obj->AddConfigObj(std::to_string(item.GetData()->GetChartId()).c_str());
        if (!child || !item.GetData()->Serialize(child)) return 0;
    }
    return 1;
}

int ZOA_ChartList::Deserialize(ZOA_ConfigObj* obj) {
    if (!obj) return 0;
    ClearAll();
    for (ZOA_Field* field = obj->GetHead(); field; field = field->GetNext()) {
        // Plain fields are skipped, not treated as errors. Each chart's id comes from its own
        // "ChartId" field, not from the child's name.
        if (!field->IsObject()) continue;
        auto* chart = new (std::nothrow) ZOA_ChartData();
        if (!chart) return 0;
        if (!chart->Deserialize(static_cast<ZOA_ConfigObj*>(field)) || !AddChart(chart)) {
            // Only the chart that failed is freed here; those loaded before it stay in the list.
            delete chart;
            return 0;
        }
    }
    return 1;
}
