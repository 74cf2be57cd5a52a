/*
 * Gathers the reports that share one host name, input signature and label, and derives a title, a
 * footer and a list of values from them. ProcessReport fills the series one offered report at a
 * time; Init and BuildValueList read it and so come afterwards. The tail report speaks for the
 * whole series in title and footer. Serialize stores the reports as ids only, and Deserialize
 * turns these back into pointers through the view, which must already hold the reports.
 */
#include "views/ZOA_DupHistoryChart.h"

#include "views/ZOA_DupReportView.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/text/ZOA_Time.h"

#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <string>

ZOA_DupHistoryChart::ZOA_DupHistoryChart(const char* name, const char* hostName, const char* inputSignature,
                                         const char* inputDescription, const char* reportLabel) {
    SetName(name);
    norv::CopyText(m_hostName, hostName ? hostName : "");
    norv::CopyText(m_inputSignature, inputSignature ? inputSignature : "");
    norv::CopyText(m_inputDescription, inputDescription ? inputDescription : "");
    norv::CopyText(m_reportLabel, reportLabel ? reportLabel : "");
    m_valid = 1;
}

ZOA_DupHistoryChart::ZOA_DupHistoryChart(const ZOA_DupHistoryChart& other) : ZOA_Object() {
    // CopyFrom leaves m_valid alone and the base is built afresh, so the flag is set separately
    // below.
    CopyFrom(other);
    m_valid = 1;
}

ZOA_DupHistoryChart& ZOA_DupHistoryChart::operator=(const ZOA_DupHistoryChart& other) {
    // CopyFrom empties m_reports before it reads the other chart's list, so assigning a chart to
    // itself without this test would lose its series.
    if (this != &other) CopyFrom(other);
    return *this;
}

void ZOA_DupHistoryChart::CopyFrom(const ZOA_DupHistoryChart& other) {
    m_chartId = other.m_chartId;
    m_selected = other.m_selected;
    std::memcpy(m_name, other.m_name, sizeof m_name);
    std::memcpy(m_title, other.m_title, sizeof m_title);
    std::memcpy(m_footer, other.m_footer, sizeof m_footer);
    std::memcpy(m_hostName, other.m_hostName, sizeof m_hostName);
    std::memcpy(m_inputSignature, other.m_inputSignature, sizeof m_inputSignature);
    std::memcpy(m_inputDescription, other.m_inputDescription, sizeof m_inputDescription);
    m_inputId = other.m_inputId;
    std::memcpy(m_reportLabel, other.m_reportLabel, sizeof m_reportLabel);
    m_reportLabelId = other.m_reportLabelId;
    m_reports.Clear();
    // Items keep their ids, which are report ids when ProcessReport or DeserializeReports added
    // them.
    for (const ZOA_ListItem<ZOA_DupReportInfo*>& item : other.m_reports)
        m_reports.AddItemToTail(item.GetData(), item.GetId());
}

int ZOA_DupHistoryChart::ClearAll() {
    m_reports.Clear();
    return 1;
}

int ZOA_DupHistoryChart::ProcessReport(ZOA_DupReportInfo* info) {
    if (!info || std::strcmp(info->GetHostName(), m_hostName) != 0 ||
        std::strcmp(info->GetInputSignature(), m_inputSignature) != 0 ||
        std::strcmp(info->GetLabel(), m_reportLabel) != 0)
        return 0;
    // The result is the list's own, so 0 can also mean that a matching report could not be
    // appended.
    return m_reports.AddItemToTail(info, info->GetReportId());
}

int ZOA_DupHistoryChart::InitTitle() {
    // The tail is the report offered last, which is the newest one only if the caller offers them
    // in date order.
    ZOA_DupReportInfo* last = nullptr;
    if (m_reports.GetTailItem(&last) && last)
        SetTitle((std::string(last->GetReportTitle()) + " - History Chart").c_str());
    else
        SetTitle("History Chart");
    return 1;
}

int ZOA_DupHistoryChart::Init(ZOA_SqlManager*) {
    ZOA_DupReportInfo* last = nullptr;
    // Tested before anything is set, so a chart without reports keeps its old title and footer.
    if (!m_reports.GetTailItem(&last) || !last) return 0;
    InitTitle();
    char date[ZOA_MAX_NAME], time[ZOA_MAX_NAME];
    ZOA_GetDateString(date, sizeof date);
    ZOA_GetTimeString(time, sizeof time);
    // Host, dirs and label come from the tail report; date and time do not come from any report.
    const std::string footer = std::string("Date: ") + date + " | Time: " + time +
                               " | Host: " + last->GetHostName() + " | Dirs: " + last->GetInputDescription() +
                               " | Label: " + last->GetLabel();
    SetFooter(footer.c_str());
    return 1;
}

int ZOA_DupHistoryChart::BuildValueList(uint32_t files, ZOA_List<uint64_t>* values) {
    // A null list is accepted as nothing to fill and still gives 1.
    if (!values) return 1;
    values->Clear();
    for (ZOA_ListItem<ZOA_DupReportInfo*>& item : m_reports) {
        const ZOA_DupReportInfo* info = item.GetData();
        // Values carry no id of their own: the third value belongs to the third report, so both
        // lists must be walked in the same order. The cast gives both branches one type.
        values->AddItemToTail(files ? uint64_t(info->GetDupFiles()) : info->GetDiskSpace(), ZOA_NO_ID);
    }
    return 1;
}

int ZOA_DupHistoryChart::Serialize(ZOA_ConfigObj* object) {
    // A null object is passed on so that SerializeReports logs the error and returns 0.
    if (!object) return SerializeReports(nullptr);
    object->AddField("ChartId", m_chartId);
    object->AddField("Selected", static_cast<int32_t>(m_selected));
    object->AddField("InputId", m_inputId);
    object->AddField("ReportLabelId", m_reportLabelId);
    object->AddField("Name", m_name);
    object->AddField("Title", m_title);
    object->AddField("Footer", m_footer);
    object->AddField("HostName", m_hostName);
    object->AddField("InputSignature", m_inputSignature);
    object->AddField("InputDescription", m_inputDescription);
    object->AddField("ReportLabel", m_reportLabel);
    return SerializeReports(object->AddConfigObj("Reports"));
}

int ZOA_DupHistoryChart::SerializeReports(ZOA_ConfigObj* object) {
    if (!object) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupHistoryChart::SerializeReports: invalid config object");
        return 0;
    }
    for (ZOA_ListItem<ZOA_DupReportInfo*>& item : m_reports) {
        const uint32_t id = item.GetData()->GetReportId();
        // The id serves as both name and value: report 17 becomes the field "17" holding 17.
        // Reading back uses only the name.
        if (!object->AddField(std::to_string(id).c_str(), id)) return 0;
    }
    return 1;
}

int ZOA_DupHistoryChart::Deserialize(ZOA_ConfigObj* object, ZOA_DupReportView* view) {
    if (!object) return 0;
    // The results of these reads are not checked, so an absent field does not make the whole read
    // fail.
    object->GetField("ChartId", &m_chartId);
    int32_t selected = m_selected;
    if (object->GetField("Selected", &selected)) m_selected = selected;
    object->GetField("InputId", &m_inputId);
    object->GetField("ReportLabelId", &m_reportLabelId);
    object->GetField("Name", m_name, sizeof m_name);
    object->GetField("Title", m_title, sizeof m_title);
    object->GetField("Footer", m_footer, sizeof m_footer);
    object->GetField("HostName", m_hostName, sizeof m_hostName);
    object->GetField("InputSignature", m_inputSignature, sizeof m_inputSignature);
    object->GetField("InputDescription", m_inputDescription, sizeof m_inputDescription);
    object->GetField("ReportLabel", m_reportLabel, sizeof m_reportLabel);
    ZOA_ConfigObj* reports = nullptr;
    // An object without a "Reports" child is accepted and adds nothing to the series.
    if (object->GetField("Reports", &reports) && reports) return DeserializeReports(reports, view);
    return 1;
}

int ZOA_DupHistoryChart::DeserializeReports(ZOA_ConfigObj* object, ZOA_DupReportView* view) {
    for (ZOA_Field* field = object->GetHead(); field; field = field->GetNext()) {
        // The id is the field's name read as a decimal number.
        const uint32_t id = static_cast<uint32_t>(std::strtoul(field->GetName(), nullptr, 10));
        ZOA_DupReportInfo* info = nullptr;
        // The view is needed only once there is an id to resolve, so an empty list succeeds even
        // with a null view. With ids 4, 9 and 12 and no report 9 in the view, the series gains 4,
        // the error names 9, and 12 is not tried.
        if (!view || !view->GetReport(id, &info) || !info) {
            ZOA_REPORT(ZOA_LEVEL_ERROR,
                       "ZOA_DupHistoryChart::DeserializeReports: invalid report id - %" PRIu32, id);
            return 0;
        }
        m_reports.AddItemToTail(info, id);
    }
    return 1;
}
