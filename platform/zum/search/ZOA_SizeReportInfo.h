// The header of a disk-space analysis report.
#pragma once

#include "zum/search/AnalysisReportInfo.h"

class ZOA_SizeReportInfo : public norv::AnalysisReportInfo {
public:
    uint32_t GetFilesPerDir() const { return m_filesPerDir; }
    void SetFilesPerDir(uint32_t count) { m_filesPerDir = count; }

protected:
    uint32_t m_filesPerDir = 0;
};
