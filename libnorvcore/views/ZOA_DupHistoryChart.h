// One series of a history chart: the stored reports of one host, one input signature and one
// report label, in the order they were offered, with each report's duplicate files or duplicate
// space as the values. The report view (ZOA_DupReportView) builds, prunes, owns and stores them;
// the report headers a chart points to belong to that view and must outlive the chart.
#pragma once

#include "model/ZOA_DupReportInfo.h"
#include "zoa/core/ZOA_List.h"
#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Types.h"

class ZOA_ConfigObj;
class ZOA_DupReportView;
class ZOA_SqlManager;

class ZOA_DupHistoryChart : public ZOA_Object {
public:
    ZOA_DupHistoryChart() { m_valid = 1; }
    ZOA_DupHistoryChart(const char* name, const char* hostName, const char* inputSignature,
                        const char* inputDescription, const char* reportLabel);
    // The copy shares the source's report headers (never owned).
    ZOA_DupHistoryChart(const ZOA_DupHistoryChart& other);
    ZOA_DupHistoryChart& operator=(const ZOA_DupHistoryChart& other);
    ~ZOA_DupHistoryChart() override { ClearAll(); }

    uint32_t GetChartId() const { return m_chartId; }
    void SetChartId(uint32_t id) { m_chartId = id; }
    int IsSelected() const { return m_selected; }
    void SetSelected(int selected) { m_selected = selected; }
    const char* GetName() const { return m_name; }
    void SetName(const char* text) { norv::CopyText(m_name, text ? text : ""); }
    const char* GetTitle() const { return m_title; }
    void SetTitle(const char* text) { norv::CopyText(m_title, text ? text : ""); }
    const char* GetFooter() const { return m_footer; }
    void SetFooter(const char* text) { norv::CopyText(m_footer, text ? text : ""); }
    const char* GetHostName() const { return m_hostName; }
    const char* GetInputSignature() const { return m_inputSignature; }
    const char* GetInputDescription() const { return m_inputDescription; }
    uint32_t GetInputId() const { return m_inputId; }
    void SetInputId(uint32_t id) { m_inputId = id; }
    const char* GetReportLabel() const { return m_reportLabel; }
    uint32_t GetReportLabelId() const { return m_reportLabelId; }
    void SetReportLabelId(uint32_t id) { m_reportLabelId = id; }
    ZOA_List<ZOA_DupReportInfo*>* GetReports() { return &m_reports; }

    // Removes every item of the series (the headers stay). 1.
    int ClearAll();
    // Takes the report when host name, input signature and label equal the chart's (exact,
    // byte by byte); appends it at the tail. 1 when taken.
    int ProcessReport(ZOA_DupReportInfo* info);
    // "<last report's title> - History Chart", or "History Chart" without reports. 1.
    int InitTitle();
    // Title and footer; 0 for a chart without reports. The SQL manager is not used.
    int Init(ZOA_SqlManager* sql);
    // The series' values: duplicate files (files != 0) or duplicate space. 1.
    int BuildValueList(uint32_t files, ZOA_List<uint64_t>* values);

    int Serialize(ZOA_ConfigObj* object);
    // Report ids are looked up in the view's report list; a missing one fails (those read stay).
    int Deserialize(ZOA_ConfigObj* object, ZOA_DupReportView* view);

private:
    int SerializeReports(ZOA_ConfigObj* object);
    int DeserializeReports(ZOA_ConfigObj* object, ZOA_DupReportView* view);
    void CopyFrom(const ZOA_DupHistoryChart& other);

    uint32_t m_chartId = ZOA_NO_ID;
    int m_selected = 1;
    char m_name[ZOA_MAX_NAME] = {};
    char m_title[ZOA_MAX_NAME] = {};
    char m_footer[ZOA_MAX_PATH] = {};
    char m_hostName[ZOA_MAX_NAME] = {};
    char m_inputSignature[ZOA_MAX_NAME] = {};
    char m_inputDescription[ZOA_MAX_NAME] = {};
    uint32_t m_inputId = ZOA_NO_ID;
    char m_reportLabel[ZOA_MAX_NAME] = {};
    uint32_t m_reportLabelId = ZOA_NO_ID;
    ZOA_List<ZOA_DupReportInfo*> m_reports;
};
