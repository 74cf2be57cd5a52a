/*
 * Collects the caller's headers for one input and, at UpdateStats, copies the figures of the
 * newest one.
 */
#include "model/ZOA_DupStatsInput.h"

ZOA_DupStatsInput::ZOA_DupStatsInput(const char* inputSignature, const char* inputDescription) {
    SetInputSignature(inputSignature);
    SetInputDescription(inputDescription);
    m_valid = 1;
}

int ZOA_DupStatsInput::AddReport(ZOA_DupReportInfo* report) {
    if (!report) return 0;
    return m_reports.AddItemToTail(report, report->GetReportId());
}

int ZOA_DupStatsInput::UpdateStats() {
    m_totalFiles = 0;
    m_totalSpace = 0;
    m_dupFiles = 0;
    m_dupSpace = 0;
    m_lastReport = nullptr;
    uint64_t newest = 0;
    for (ZOA_ListItem<ZOA_DupReportInfo*>& item : m_reports) {
        ZOA_DupReportInfo* report = item.GetData();
        // The strict comparison keeps the first of equal times: of 5, 9, 9 the second report wins.
        if (report && report->GetAbsTime() > newest) {
            newest = report->GetAbsTime();
            m_lastReport = report;
        }
    }
    // Reached when no time is above 0; if there is still no report after this, the figures stay 0.
    if (!m_lastReport) m_reports.GetTailItem(&m_lastReport);
    if (m_lastReport) {
        m_totalFiles = m_lastReport->GetTotalFiles();
        m_totalSpace = m_lastReport->GetTotalSpace();
        m_dupFiles = m_lastReport->GetDupFiles();
        m_dupSpace = m_lastReport->GetDiskSpace();
    }
    return 1;
}

int ZOA_DupStatsInput::ClearAll() {
    // The last report points to one of these headers, so it is reset with them.
    m_reports.Clear();
    m_lastReport = nullptr;
    return 1;
}
