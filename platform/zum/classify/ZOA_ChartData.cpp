/*
 * Holds a chart's values, keeps their percentages in step with the running total, and copies or
 * stores the chart through a configuration object. AddValue feeds the value list, and
 * BuildDisplayList then derives the shorter display list from it as separate records, so it has to
 * be called again after values change. Both lists hold raw pointers to heap records, which are
 * created in chartAppend and freed in chartFreeValues. SetContent and Clone reuse Serialize and
 * Deserialize, so a field added to the chart must be handled in both to survive a copy.
 */
#include "zum/classify/ZOA_ChartData.h"

#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/text/Percent.h"
#include "zoa/text/ZOA_Text.h"

#include <new>
#include <string>

namespace {

// The list stores only pointers, so the records are deleted while its items can still be walked,
// and the items are dropped afterwards.
void chartFreeValues(ZOA_List<tagZOA_CHART_VALUE*>* list) {
    for (ZOA_ListItem<tagZOA_CHART_VALUE*>& item : *list)
        delete item.GetData();
    list->Clear();
}

int chartAppend(ZOA_List<tagZOA_CHART_VALUE*>* list, const char* name, uint64_t value, double percent) {
    auto* record = new (std::nothrow) tagZOA_CHART_VALUE();
    if (!record) return 0;
    norv::CopyText(record->name, sizeof record->name, name);
    record->value = value;
    record->percent = percent;
    // Ownership passes to the list only when the append succeeds; until then the record has to be
    // freed here.
    if (!list->AddItemToTail(record)) {
        delete record;
        return 0;
    }
    return 1;
}

int chartSerializeValues(ZOA_ConfigObj* obj, const char* name, const ZOA_List<tagZOA_CHART_VALUE*>& list) {
    ZOA_ConfigObj* child = obj->AddConfigObj(name);
    if (!child) return 0;
    uint32_t position = 0;
    for (const ZOA_ListItem<tagZOA_CHART_VALUE*>& item : list) {
        // Children are named "0", "1", "2" and so on in list order.
        ZOA_ConfigObj* entry = child->AddConfigObj(std::to_string(position++).c_str());
        if (!entry || !entry->AddField("Name", item.GetData()->name) ||
            !entry->AddField("Value", item.GetData()->value) ||
            !entry->AddField("Percent", item.GetData()->percent))
            return 0;
    }
    return 1;
}

int chartDeserializeValues(ZOA_ConfigObj* obj, const char* name, ZOA_List<tagZOA_CHART_VALUE*>* list) {
    ZOA_ConfigObj* child = nullptr;
    // A missing child counts as an empty list, not as an error.
    if (!obj->GetField(name, &child)) return 1;
    for (ZOA_Field* field = child->GetHead(); field; field = field->GetNext()) {
        // Child names are not read back: the order of the fields alone decides the order of the
        // values. Any field that is not an object fails the load.
        if (!field->IsObject()) return 0;
        auto* entry = static_cast<ZOA_ConfigObj*>(field);
        // A fresh record for each entry, so an absent key gives an empty name or a zero instead of
        // the previous entry's value.
        tagZOA_CHART_VALUE value;
        entry->GetField("Name", value.name, sizeof value.name);
        entry->GetField("Value", &value.value);
        entry->GetField("Percent", &value.percent);
        if (!chartAppend(list, value.name, value.value, value.percent)) return 0;
    }
    return 1;
}

} // namespace

void ZOA_ChartData::SetName(const char* text) {
    norv::CopyText(m_name, sizeof m_name, text);
}
void ZOA_ChartData::SetTitle(const char* text) {
    norv::CopyText(m_title, sizeof m_title, text);
}
void ZOA_ChartData::SetFooter(const char* text) {
    norv::CopyText(m_footer, sizeof m_footer, text);
}

// A new total shifts every share, not just the newest: a lone value of 30 has 100 percent, and
// adding 10 makes them 75 and 25. This walks the whole list on each AddValue.
void ZOA_ChartData::UpdatePercents() {
    for (ZOA_ListItem<tagZOA_CHART_VALUE*>& item : m_valueList)
        item.GetData()->percent = norv::PercentOf(item.GetData()->value, m_totalValue);
}

int ZOA_ChartData::AddValue(const char* name, uint64_t value) {
    if (!chartAppend(&m_valueList, name, value, 0.0)) return 0;
    m_totalValue += value;
    UpdatePercents();
    return 1;
}

// Values are taken in list order without sorting, so the caller must add the largest first if
// those are to be shown. With maxItems 3 and values 50, 30, 15, 5, the first two are copied and
// the last record gets 15 + 5 = 20, at 20 percent. With maxItems 1 and several values, everything
// goes into that last record; 0 leaves the list empty.
int ZOA_ChartData::BuildDisplayList(uint32_t maxItems, const char* othersName) {
    chartFreeValues(&m_displayList);
    if (maxItems == 0) return 1;
    const bool fits = m_valueList.Count() <= maxItems;
    uint32_t shown = 0;
    uint64_t rest = 0;
    for (const ZOA_ListItem<tagZOA_CHART_VALUE*>& item : m_valueList) {
        const tagZOA_CHART_VALUE* v = item.GetData();
        // One place is held back for the summing record unless all values fit.
        if (fits || shown + 1 < maxItems) {
            if (!chartAppend(&m_displayList, v->name, v->value, v->percent)) return 0;
            ++shown;
        } else {
            rest += v->value;
        }
    }
    if (fits) return 1;
    return chartAppend(&m_displayList, othersName ? othersName : "", rest,
                       norv::PercentOf(rest, m_totalValue));
}

int ZOA_ChartData::ClearAll() {
    chartFreeValues(&m_valueList);
    chartFreeValues(&m_displayList);
    m_totalValue = 0;
    return 1;
}

int ZOA_ChartData::Serialize(ZOA_ConfigObj* obj) const {
    if (!obj) return 0;
    if (!obj->AddField("ChartId", m_chartId) || !obj->AddField("Name", m_name) ||
        !obj->AddField("Title", m_title) || !obj->AddField("Footer", m_footer) ||
        !obj->AddField("ClsMode", m_clsMode) || !obj->AddField("ChartMode", m_chartMode))
        return 0;
    return chartSerializeValues(obj, "ValueList", m_valueList) &&
                   chartSerializeValues(obj, "DisplayList", m_displayList)
               ? 1
               : 0;
}

int ZOA_ChartData::Deserialize(ZOA_ConfigObj* obj) {
    if (!obj) return 0;
    ClearAll();
    obj->GetField("ChartId", &m_chartId);
    obj->GetField("Name", m_name, sizeof m_name);
    obj->GetField("Title", m_title, sizeof m_title);
    obj->GetField("Footer", m_footer, sizeof m_footer);
    obj->GetField("ClsMode", &m_clsMode);
    obj->GetField("ChartMode", &m_chartMode);
    // The records are appended with their stored percentages, which are not recomputed here.
    if (!chartDeserializeValues(obj, "ValueList", &m_valueList) ||
        !chartDeserializeValues(obj, "DisplayList", &m_displayList))
        return 0;
    // The total is not part of the stored form, so it is summed again from the value list; later
    // AddValue calls need it for correct shares.
    for (const ZOA_ListItem<tagZOA_CHART_VALUE*>& item : m_valueList)
        m_totalValue += item.GetData()->value;
    return 1;
}

int ZOA_ChartData::SetContent(const ZOA_ChartData& other) {
    if (&other == this) return 1;
    ZOA_ConfigObj form("Chart");
    // If Serialize fails, this chart is still untouched; once Deserialize has started, its old
    // values are gone even if the load then fails.
    return other.Serialize(&form) && Deserialize(&form) ? 1 : 0;
}

ZOA_ChartData* ZOA_ChartData::Clone() const {
    auto* copy = new (std::nothrow) ZOA_ChartData();
    if (!copy || !copy->SetContent(*this)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_ChartData::Clone: Cannot create chart object");
        delete copy;
        return nullptr;
    }
    return copy;
}
