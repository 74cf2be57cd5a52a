// The header of a file-classification report.
#pragma once

#include "zum/search/AnalysisReportInfo.h"

// Extends the common analysis report header with one number, the files per class, 0 until set.
class ZOA_ClsReportInfo : public norv::AnalysisReportInfo {
public:
    uint32_t GetFilesPerClass() const { return m_filesPerClass; }
    void SetFilesPerClass(uint32_t count) { m_filesPerClass = count; }

protected:
    uint32_t m_filesPerClass = 0;
};
