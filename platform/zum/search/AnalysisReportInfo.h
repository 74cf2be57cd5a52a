// The header of an analysis report (file classification, disk-space analysis): a search report's
// header with the counters of what was processed and left out, the report levels and the report's
// status. The totals read what was processed when that is known.
#pragma once

#include "zum/search/ZOA_SearchReportInfo.h"

namespace norv {

class AnalysisReportInfo : public ZOA_SearchReportInfo {
public:
    // The processed count when it is not 0, else the total.
    uint32_t GetTotalFiles() const { return m_processedFiles ? m_processedFiles : m_totalFiles; }
    void SetTotalFiles(uint32_t count) { m_totalFiles = count; }
    uint64_t GetTotalSpace() const { return m_processedSpace ? m_processedSpace : m_totalSpace; }
    void SetTotalSpace(uint64_t bytes) { m_totalSpace = bytes; }
    uint64_t GetProcessedSpace() const { return m_processedSpace; }
    void SetProcessedSpace(uint64_t bytes) { m_processedSpace = bytes; }
    uint32_t GetExcludedFiles() const { return m_excludedFiles; }
    void SetExcludedFiles(uint32_t count) { m_excludedFiles = count; }
    uint32_t GetExcludedDirs() const { return m_excludedDirs; }
    void SetExcludedDirs(uint32_t count) { m_excludedDirs = count; }
    uint64_t GetExcludedSpace() const { return m_excludedSpace; }
    void SetExcludedSpace(uint64_t bytes) { m_excludedSpace = bytes; }
    uint32_t GetReportLevels() const { return m_reportLevels; }
    void SetReportLevels(uint32_t levels) { m_reportLevels = levels; }
    uint32_t GetReportStatus() const { return m_reportStatus; }
    void SetReportStatus(uint32_t status) { m_reportStatus = status; }

protected:
    // Processed files have no accessor of their own: the report's work sets them.
    uint32_t m_processedFiles = 0;
    uint64_t m_processedSpace = 0;
    uint32_t m_excludedFiles = 0;
    uint32_t m_excludedDirs = 0;
    uint64_t m_excludedSpace = 0;
    uint32_t m_reportLevels = 0;
    uint32_t m_reportStatus = 0;
};

} // namespace norv
