// One chart of a report view: a name, title and footer, the classification mode it was built for
// and its values. The value list holds every value; the display list the values shown (for
// example the largest ones and one that sums the rest). The chart owns the records of both lists,
// so it is never copied member by member: SetContent and Clone copy through the
// configuration-object form:
//   "ChartId", "Name", "Title", "Footer", "ClsMode", "ChartMode", and the children "ValueList" and
//   "DisplayList", one child per value named by its position with "Name", "Value" (64-bit) and
//   "Percent" (double).
#pragma once

#include "zoa/core/ZOA_List.h"

class ZOA_ConfigObj;

struct tagZOA_CHART_VALUE {
    char name[ZOA_MAX_NAME] = {};
    uint64_t value = 0;
    double percent = 0.0; // share of the chart's total, 0 to 100
};

class ZOA_ChartData : public ZOA_Object {
public:
    ZOA_ChartData() { m_valid = 1; }
    ~ZOA_ChartData() override { ClearAll(); }

    uint32_t GetChartId() const { return m_chartId; }
    void SetChartId(uint32_t id) { m_chartId = id; }
    const char* GetName() const { return m_name; }
    void SetName(const char* text);
    const char* GetTitle() const { return m_title; }
    void SetTitle(const char* text);
    const char* GetFooter() const { return m_footer; }
    void SetFooter(const char* text);
    uint32_t GetClsMode() const { return m_clsMode; }
    void SetClsMode(uint32_t mode) { m_clsMode = mode; }
    uint32_t GetChartMode() const { return m_chartMode; }
    void SetChartMode(uint32_t mode) { m_chartMode = mode; }
    ZOA_List<tagZOA_CHART_VALUE*>* GetValueList() { return &m_valueList; }
    ZOA_List<tagZOA_CHART_VALUE*>* GetDisplayList() { return &m_displayList; }
    uint32_t GetValueCount() const { return m_valueList.Count(); }

    // Appends a value (name cut to 259 bytes) and recomputes every value's share. 1, or 0
    // without memory.
    int AddValue(const char* name, uint64_t value);
    // Rebuilds the display list: the first maxItems - 1 values in list order and, when more are
    // left, one value named othersName that sums them (all of them when they fit in maxItems).
    int BuildDisplayList(uint32_t maxItems, const char* othersName);
    // Destroys the values of both lists. 1.
    int ClearAll();

    int Serialize(ZOA_ConfigObj* obj) const;
    // Empties both lists first; absent keys leave their fields.
    int Deserialize(ZOA_ConfigObj* obj);
    int SetContent(const ZOA_ChartData& other);
    ZOA_ChartData* Clone() const;

private:
    void UpdatePercents();

    uint32_t m_chartId = 0;
    char m_name[ZOA_MAX_NAME] = {};
    char m_title[ZOA_MAX_NAME] = {};
    char m_footer[ZOA_MAX_NAME] = {};
    ZOA_List<tagZOA_CHART_VALUE*> m_valueList;
    ZOA_List<tagZOA_CHART_VALUE*> m_displayList;
    uint64_t m_totalValue = 0; // sum of the value list
    uint32_t m_clsMode = 0;
    uint32_t m_chartMode = 0;
};
