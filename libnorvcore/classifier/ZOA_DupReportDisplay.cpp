/*
 * Builds, caches and releases the category lists shown for a duplicate report, one list per
 * classification mode. GetCategories runs a classifier on the caller's thread when the current
 * mode has no entry, then keeps the classifier together with the categories object built on its
 * category report. One stamp covers the whole cache, so a report whose stamp differs empties it
 * for every mode.
 */
#include "classifier/ZOA_DupReportDisplay.h"

#include "classifier/ZOA_DupCategories.h"
#include "classifier/ZOA_DupClassifier.h"
#include "model/ZOA_DupReport.h"
#include "zoa/core/ZOA_Report.h"

#include <new>

ZOA_DupReportDisplay::ZOA_DupReportDisplay(ZUM_Config* config, ZUM_ConfigUser* userConfig,
                                           ZOA_ConfigObj* params, ZOA_SearchRuleSet* customRules,
                                           uint32_t reportId)
    : m_config(config), m_userConfig(userConfig), m_params(params), m_customRules(customRules),
      m_reportId(reportId), m_fileFilter(userConfig) {
    if (!m_pool.Init()) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportDisplay::ZOA_DupReportDisplay: cannot init memory pool");
        return;
    }
    // Reached only once the pool is ready; a failed Init returns before this.
    m_valid = 1;
}

ZOA_DupReportDisplay::~ZOA_DupReportDisplay() {
    InvalidateCategories();
    m_pool.ClearAll();
}

// Pointers handed out earlier by GetCategories are dead after this call.
void ZOA_DupReportDisplay::InvalidateCategories() {
    for (ZOA_ListItem<ZOA_DupCategories*>& item : m_cache) {
        ZOA_DupCategories* categories = item.GetData();
        auto owner = m_classifiers.find(categories);
        // The categories object goes first because it was built on the category report that its
        // classifier owns.
        ZOA_Destroy(categories);
        if (owner != m_classifiers.end()) ZOA_Destroy(owner->second);
    }
    m_cache.Clear();
    m_classifiers.clear();
    m_stamp = ReportStamp{};
}

ZOA_DupReportDisplay::ReportStamp ZOA_DupReportDisplay::StampOf(const ZOA_DupReport* report) {
    ReportStamp stamp;
    // A null report keeps the default counts.
    stamp.report = report;
    if (report) {
        stamp.sets = report->GetDupSetCount();
        stamp.files = report->CalcCurrentDupFileCount();
    }
    return stamp;
}

int ZOA_DupReportDisplay::GetCategories(ZOA_DupReport* report, ZOA_DupCategories** out) {
    const ReportStamp stamp = StampOf(report);
    if (m_cache.Count() != 0 && !(stamp == m_stamp)) InvalidateCategories();
    ZOA_DupCategories* cached = nullptr;
    // With one unchanged report, asking for mode 100, then 102, then 100 again classifies twice;
    // the third call returns the first list.
    if (m_cache.GetItem(m_filterMode, &cached)) {
        if (out) *out = cached;
        return 1;
    }
    auto* classifier = new (std::nothrow) ZOA_DupClassifier(m_config, m_userConfig, m_params, m_customRules);
    if (!ZOA_IsCreated(classifier)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR,
                   "ZOA_DupReportDisplay::GetCategories: Cannot create ZOA_DupClassifier object");
        ZOA_Destroy(classifier);
        return 0;
    }
    // The null rule list means no search rules narrow the files.
    if (!classifier->Init() || !classifier->DoClassify(report, m_filterMode, 1, nullptr)) {
        ZOA_Destroy(classifier);
        return 0;
    }
    auto* categories = new (std::nothrow) ZOA_DupCategories(classifier->GetCatReport());
    if (!ZOA_IsCreated(categories)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportDisplay::GetCategories: cannot create categories object");
        ZOA_Destroy(categories);
        ZOA_Destroy(classifier);
        return 0;
    }
    bool added = false;
    try {
        added = m_cache.AddItemToTail(categories, nullptr, m_filterMode) != 0;
        if (added) m_classifiers.emplace(categories, classifier);
    } catch (const std::bad_alloc&) {
        // If emplace throws, the item is already in the cache, so it is taken out before its
        // object is destroyed below.
        m_cache.DeleteItem(m_filterMode);
        added = false;
    }
    if (!added) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "ZOA_DupReportDisplay::GetCatList: cannot add categories object");
        ZOA_Destroy(categories);
        ZOA_Destroy(classifier);
        return 0;
    }
    m_stamp = stamp;
    if (out) *out = categories;
    return 1;
}

// Reaches the cached lists of all modes, not just the current one, and leaves them cached.
int ZOA_DupReportDisplay::ClearSelectedCategories() {
    for (ZOA_ListItem<ZOA_DupCategories*>& item : m_cache)
        if (item.GetData()) item.GetData()->ClearSelected();
    return 1;
}
