// The category report of a classification: one record per category name with the number of files
// and the space of the files put into it, the totals of the run and the mode it was made by.
//
// Categories and their texts live in the report's memory pool: pointers to them stay valid until
// the report is cleared or destroyed. The table finds a category by name in O(1); walking its 256
// buckets in index order gives the order the exporters and sorted lists rely on. No locking inside.
#pragma once

#include "zoa/core/ZOA_List.h"
#include "zoa/core/ZOA_MemPool1.h"
#include "zoa/core/ZOA_NameHashTable.h"
#include "zum/classify/ZOA_ClsCategory.h"

class ZOA_CatReport : public ZOA_Object {
public:
    ZOA_CatReport();
    ~ZOA_CatReport() override;
    ZOA_CatReport(const ZOA_CatReport&) = delete;
    ZOA_CatReport& operator=(const ZOA_CatReport&) = delete;

    // Makes the pool ready; 1, or 0 when its first page cannot be had.
    int Init();
    // Drops every category, the counters and the pool's pages; title and modes stay. 1.
    int ClearAll();

    // The category of that name, created (counters 0, no sample path) when there is none yet.
    // flags must be 0. 1 with the record, 0 for a null name or when the pool runs out.
    int GetCategory(const char* name, tagZOA_CLS_CATEGORY** out, uint32_t flags);
    // A text of the pool holding a copy of the given one; null when the pool runs out.
    char* CopyText(const char* text);

    const char* GetTitle() const { return m_title; }
    void SetTitle(const char* title);
    uint32_t GetViewMode() const { return m_viewMode; }
    void SetViewMode(uint32_t mode) { m_viewMode = mode; }
    uint32_t GetSortMode() const { return m_sortMode; }
    void SetSortMode(uint32_t mode) { m_sortMode = mode; }
    uint32_t GetClsMode() const { return m_clsMode; }
    void SetClsMode(uint32_t mode) { m_clsMode = mode; }
    uint32_t GetCatCount() const { return m_catCount; }
    void SetCatCount(uint32_t count) { m_catCount = count; }
    uint32_t GetTotalFiles() const { return m_totalFiles; }
    void SetTotalFiles(uint32_t files) { m_totalFiles = files; }
    uint64_t GetTotalSpace() const { return m_totalSpace; }
    void SetTotalSpace(uint64_t space) { m_totalSpace = space; }
    void AddTotals(uint64_t size) {
        ++m_totalFiles;
        m_totalSpace += size;
    }
    ZOA_NameHashTable<tagZOA_CLS_CATEGORY*>* GetCatHash() { return &m_catHash; }
    const ZOA_NameHashTable<tagZOA_CLS_CATEGORY*>* GetCatHash() const { return &m_catHash; }
    ZOA_MemPool1* GetMemPool() { return &m_pool; }
    // Filled only while the fill flag is set: the categories in the order they were made.
    ZOA_List<tagZOA_CLS_CATEGORY*>* GetCatList() { return &m_catList; }
    int GetFillCatList() const { return m_fillCatList; }
    void SetFillCatList(int fill) { m_fillCatList = fill; }

    // The text of the report's classification mode ("File Extension").
    const char* GetClsModeDescription() const;

private:
    char m_title[ZOA_MAX_NAME] = {};
    uint32_t m_viewMode = 0;
    uint32_t m_sortMode = 0;
    uint32_t m_clsMode = ZOA_NO_ID;
    uint32_t m_catCount = 0;
    uint32_t m_totalFiles = 0;
    uint64_t m_totalSpace = 0;
    ZOA_NameHashTable<tagZOA_CLS_CATEGORY*> m_catHash;
    ZOA_MemPool1 m_pool;
    ZOA_List<tagZOA_CLS_CATEGORY*> m_catList;
    int m_fillCatList = 0;
};

// Text of a classification mode 100-134 ("Category" for every mode without a text of its own).
const char* ZUM_GetClsModeDescription(uint32_t mode);

// How a mode's categories are best drawn: bars for the modes whose categories lie on a time scale
// (ages, dates, days, years, hours, weekdays), a pie for the others.
inline constexpr uint32_t ZOA_CLS_CHART_PIE = 0;
inline constexpr uint32_t ZOA_CLS_CHART_BARS = 1;
uint32_t ZUM_GetClsModeChartType(uint32_t mode);
