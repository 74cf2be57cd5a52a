/*
 * Stores heap-made charts as raw pointers, so the code here that removes an item also deletes its
 * chart. Deserialize adds through the AddChart that takes ownership, which keeps the next item id
 * above the ids it takes, and the AddChart that makes a chart draws its id from there.
 */
#include "ZOA_ChartList.h"

#include "ZOA_ConfigObj.h"
#include "ZOA_Report.h"

#include <new>
#include <string>

int ZOA_ChartList::AddChart(ZOA_ChartData** out) {
    auto* chart = new (std::nothrow) ZOA_ChartData();
    if (!chart) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_ChartList::AddChart: Cannot create chart object");
        return 0;
    }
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
    // Taking id 7 while the next id is 3 moves the next id to 8, so a chart made later does not
    // get an id already used.
    if (chart->GetChartId() != ZOA_NO_ID && chart->GetChartId() >= GetNextItemId())
        SetNextItemId(chart->GetChartId() + 1);
    return 1;
}

int ZOA_ChartList::DeleteChart(uint32_t id) {
    ZOA_ChartData* chart = nullptr;
    if (!DeleteItem(id, &chart)) return 0;
    delete chart;
    return 1;
}

int ZOA_ChartList::ClearAll() {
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
    // The null check comes first and keeps the old charts; from here on they are gone even when
    // loading fails.
    ClearAll();
    for (ZOA_Field* field = obj->GetHead(); field; field = field->GetNext()) {
        if (!field->IsObject()) continue;
        auto* chart = new (std::nothrow) ZOA_ChartData();
        if (!chart) return 0;
        // A refused chart still belongs to this function; charts added before it stay in the list.
        if (!chart->Deserialize(static_cast<ZOA_ConfigObj*>(field)) || !AddChart(chart)) {
            delete chart;
            return 0;
        }
    }
    return 1;
}
