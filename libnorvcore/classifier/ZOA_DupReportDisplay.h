// What a results view remembers about one stored report while the user browses it: the category
// filter (its classification mode, whether it is on, what it let through), the file filter, and
// the sorted categories already computed for the report, one list per classification mode, so
// that switching back to a mode does not classify the report again.
//
// A cached list points into the category report of the classifier that made it; the display
// keeps the two together and destroys them together. A list handed out stays valid until the
// display is destroyed or its cache dropped: InvalidateCategories drops it, and so does
// GetCategories when it is given another report, or the same report with other sets or files
// than the cache was built from (after actions removed sets, for example).
// Used from one thread (the GUI's); classification runs on the caller's thread.
#pragma once

#include "zoa/core/ZOA_List.h"
#include "zoa/core/ZOA_MemPool1.h"
#include "zum/rules/ZOA_SearchRuleList.h"

#include <cstdint>
#include <unordered_map>

class ZOA_ConfigObj;
class ZOA_DupCategories;
class ZOA_DupClassifier;
class ZOA_DupReport;
class ZOA_SearchRuleSet;
class ZUM_Config;
class ZUM_ConfigUser;

class ZOA_DupReportDisplay : public ZOA_Object {
public:
    ZOA_DupReportDisplay(ZUM_Config* config, ZUM_ConfigUser* userConfig, ZOA_ConfigObj* params,
                         ZOA_SearchRuleSet* customRules, uint32_t reportId);
    ~ZOA_DupReportDisplay() override;
    ZOA_DupReportDisplay(const ZOA_DupReportDisplay&) = delete;
    ZOA_DupReportDisplay& operator=(const ZOA_DupReportDisplay&) = delete;

    // The sorted categories of the report under the current filter mode, classified on first
    // request and cached (the display keeps them). 1, or 0 (reported) when they cannot be made.
    int GetCategories(ZOA_DupReport* report, ZOA_DupCategories** out);
    // Clears the selected flag of the categories of every cached list. 1.
    int ClearSelectedCategories();
    // Drops every cached list with its classifier.
    void InvalidateCategories();
    // Lists in the cache.
    uint32_t GetCachedCount() const { return m_cache.Count(); }

    uint32_t GetReportId() const { return m_reportId; }
    void SetReportId(uint32_t id) { m_reportId = id; }
    uint32_t GetFilterMode() const { return m_filterMode; }
    void SetFilterMode(uint32_t mode) { m_filterMode = mode; }
    int IsFilterActive() const { return m_filterActive; }
    void SetFilterActive(int active) { m_filterActive = active; }
    uint32_t GetFilteredSets() const { return m_filteredSets; }
    void SetFilteredSets(uint32_t sets) { m_filteredSets = sets; }
    uint64_t GetFilteredSpace() const { return m_filteredSpace; }
    void SetFilteredSpace(uint64_t space) { m_filteredSpace = space; }
    ZOA_SearchRuleList* GetFileFilter() { return &m_fileFilter; }
    ZOA_MemPool1* GetMemPool() { return &m_pool; }

private:
    // What the cache was built from.
    struct ReportStamp {
        const ZOA_DupReport* report = nullptr;
        uint32_t sets = 0;
        uint32_t files = 0;
        bool operator==(const ReportStamp&) const = default;
    };
    static ReportStamp StampOf(const ZOA_DupReport* report);

    ZUM_Config* m_config;
    ZUM_ConfigUser* m_userConfig;
    ZOA_ConfigObj* m_params;
    ZOA_SearchRuleSet* m_customRules;
    uint32_t m_reportId;
    uint32_t m_filterMode = 100;
    int m_filterActive = 0;
    uint32_t m_filteredSets = 0;
    uint64_t m_filteredSpace = 0;
    ZOA_SearchRuleList m_fileFilter;
    ZOA_List<ZOA_DupCategories*> m_cache; // item id = classification mode
    std::unordered_map<const ZOA_DupCategories*, ZOA_DupClassifier*> m_classifiers;
    ReportStamp m_stamp;
    ZOA_MemPool1 m_pool;
};
