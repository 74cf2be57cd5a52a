// A file-classification report: its header, the analysis state, the path table of its files, and
// the results module and plug-in that classified them.
#pragma once

#include "zoa/core/ZOA_MemPool1.h"
#include "zoa/text/ZOA_Text.h"
#include "zum/classify/ZOA_ClsReportInfo.h"
#include "zum/search/AnalysisReport.h"
#include "zum/tables/ZUM_PathHash.h"

class ZOA_ClsResultsGroup;
class ZOA_ClsResultsModule;

// The report type of classification reports.
inline constexpr uint32_t ZOA_CLS_REPORT_TYPE = 301;

class ZOA_ClsReport : public norv::AnalysisReport<ZOA_ClsReportInfo> {
public:
    ZOA_ClsReport() : AnalysisReport(ZOA_CLS_REPORT_TYPE) {}

    ZUM_PathHash* GetPathHash() { return &m_pathHash; }
    ZOA_MemPool1* GetMemPool() { return &m_memPool; }
    ZOA_ClsResultsModule* GetResultsModule() const { return m_resultsModule; }
    void SetResultsModule(ZOA_ClsResultsModule* module) { m_resultsModule = module; }
    ZOA_ClsResultsGroup* GetExportGroup() const { return m_exportGroup; }
    void SetExportGroup(ZOA_ClsResultsGroup* group) { m_exportGroup = group; }
    const char* GetPluginName() const { return m_pluginName; }
    void SetPluginName(const char* name) { norv::CopyText(m_pluginName, name ? name : ""); }

private:
    ZUM_PathHash m_pathHash;
    ZOA_MemPool1 m_memPool;
    ZOA_ClsResultsModule* m_resultsModule = nullptr;
    ZOA_ClsResultsGroup* m_exportGroup = nullptr;
    char m_pluginName[ZOA_MAX_NAME] = {};
};
