// The state of a file classification the platform's classifying search keeps: its mode and
// options, its counters, and the module, results and category table it works with. The
// classifying itself is ZOA_DupClassifier's (for duplicates) and the modules'; this record only
// carries what the dialogs read.
#pragma once

#include "zoa/core/ZOA_NameHashTable.h"
#include "zoa/core/ZOA_Object.h"
#include "zum/classify/ZOA_ClsCategory.h"

class ZOA_ClsCommand;
class ZOA_ClsModule;
class ZOA_ClsResultsModule;

class ZOA_SearchClassifier : public ZOA_Object {
public:
    ZOA_SearchClassifier() { m_valid = 1; }

    uint32_t GetClsMode() const { return m_clsMode; }
    void SetClsMode(uint32_t mode) { m_clsMode = mode; }
    // What the mode classifies by ("File Extension"); "Category" for the category modes and any
    // mode it does not know.
    const char* GetClsModeDescription() const { return Description(m_clsMode); }
    static const char* Description(uint32_t mode);

    int GetBuildShortNames() const { return m_buildShortNames; }
    void SetBuildShortNames(int flag) { m_buildShortNames = flag; }
    int GetPreBuildCategories() const { return m_preBuildCategories; }
    void SetPreBuildCategories(int flag) { m_preBuildCategories = flag; }
    uint32_t GetMinYear() const { return m_minYear; }
    void SetMinYear(uint32_t year) { m_minYear = year; }
    uint32_t GetMaxYear() const { return m_maxYear; }
    void SetMaxYear(uint32_t year) { m_maxYear = year; }
    uint32_t GetHistoryDays() const { return m_historyDays; }
    void SetHistoryDays(uint32_t days) { m_historyDays = days; }
    uint32_t GetUpdateId() const { return m_updateId; }
    uint32_t GetReadyResultCount() const { return m_readyResults; }
    uint32_t GetTotalFiles() const { return m_totalFiles; }
    uint64_t GetTotalSpace() const { return m_totalSpace; }
    ZOA_ClsModule* GetModule() const { return m_module; }
    ZOA_ClsResultsModule* GetResultsModule() const { return m_resultsModule; }
    ZOA_ClsCommand* GetClsCommand() const { return m_command; }
    ZOA_NameHashTable<tagZOA_CLS_CATEGORY*>* GetCatHash() const { return m_catHash; }

protected:
    uint32_t m_clsMode = 0;
    int m_buildShortNames = 0;
    int m_preBuildCategories = 0;
    uint32_t m_minYear = 0;
    uint32_t m_maxYear = 0;
    uint32_t m_historyDays = 0;
    uint32_t m_updateId = 0;
    uint32_t m_readyResults = 0;
    uint32_t m_totalFiles = 0;
    uint64_t m_totalSpace = 0;
    ZOA_ClsModule* m_module = nullptr;
    ZOA_ClsResultsModule* m_resultsModule = nullptr;
    ZOA_ClsCommand* m_command = nullptr;
    ZOA_NameHashTable<tagZOA_CLS_CATEGORY*>* m_catHash = nullptr;
};
