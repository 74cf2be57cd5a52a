/*
 * Finds or creates category records by name and turns classification mode numbers into a text and
 * a chart type. GetCategory takes the record and its name from the memory pool and files the
 * record in the hash table, and also in the list while the fill flag is set, so all three share
 * one lifetime that ends in ClearAll. It raises only the category count; file and space totals are
 * changed through the setters and AddTotals. The two mode functions depend on nothing but their
 * argument.
 */
#include "zum/classify/ZOA_CatReport.h"

#include "zoa/text/ZOA_Text.h"

#include <cstring>

ZOA_CatReport::ZOA_CatReport() {
    m_valid = 1;
}

ZOA_CatReport::~ZOA_CatReport() {
    ClearAll();
}

int ZOA_CatReport::Init() {
    return m_pool.Init();
}

int ZOA_CatReport::ClearAll() {
    // The table and list point into the pool: drop them first.
    m_catHash.Clear();
    m_catList.Clear();
    m_pool.ClearAll();
    // Once the pool is emptied, every record pointer handed out by GetCategory is dead, so callers
    // must look their categories up again.
    m_catCount = 0;
    m_totalFiles = 0;
    m_totalSpace = 0;
    return 1;
}

void ZOA_CatReport::SetTitle(const char* title) {
    norv::CopyText(m_title, title ? title : "");
}

char* ZOA_CatReport::CopyText(const char* text) {
    if (!text) return nullptr;
    const size_t length = std::strlen(text) + 1;
    // A text must fit in one pool page with its terminator, so the longest accepted text has
    // ZOA_MEM_PAGE_DATA - 1 characters; a longer one gives null, which makes GetCategory fail for
    // such a name.
    if (length > ZOA_MEM_PAGE_DATA) return nullptr;
    char* copy = reinterpret_cast<char*>(m_pool.AllocBuffer(static_cast<uint32_t>(length)));
    if (copy) std::memcpy(copy, text, length);
    return copy;
}

int ZOA_CatReport::GetCategory(const char* name, tagZOA_CLS_CATEGORY** out, uint32_t) {
    if (!name) return 0;
    tagZOA_CLS_CATEGORY* category = nullptr;
    if (m_catHash.GetItem(name, &category)) {
        if (out) *out = category;
        return 1;
    }
    category = reinterpret_cast<tagZOA_CLS_CATEGORY*>(m_pool.AllocBuffer(sizeof(tagZOA_CLS_CATEGORY)));
    if (!category) return 0;
    *category = tagZOA_CLS_CATEGORY{};
    // The pool copy serves as both the record's name and the table key, so the caller may reuse or
    // free its own string afterwards.
    category->name = CopyText(name);
    if (!category->name || !m_catHash.AddItem(category, category->name)) return 0;
    // When the list refuses the record, it is taken back out of the table, so that a later lookup
    // cannot find a category that the list and m_catCount lack.
    if (m_fillCatList && !m_catList.AddItemToTail(category, category->name)) {
        m_catHash.DeleteItem(category->name);
        return 0;
    }
    ++m_catCount;
    if (out) *out = category;
    return 1;
}

const char* ZOA_CatReport::GetClsModeDescription() const {
    return ZUM_GetClsModeDescription(m_clsMode);
}

const char* ZUM_GetClsModeDescription(uint32_t mode) {
    static const char* const texts[] = {"File Extension",
                                        "File Type",
                                        "File Size",
                                        "User",
                                        "Creation Time",
                                        "Modification Time",
                                        "Last Access Time",
                                        "Creation Date",
                                        "Modification Date",
                                        "Last Access Date",
                                        "Creation Days",
                                        "Modification Days",
                                        "Last Access Days",
                                        "Category",
                                        "Change Type",
                                        "File Attribute",
                                        "Directory",
                                        "Creation Year",
                                        "Modification Year",
                                        "Last Access Year",
                                        "Category",
                                        "Creation Hour",
                                        "Change Hour",
                                        "Last Access Hour",
                                        "User Group",
                                        "User Domain",
                                        "Group Domain",
                                        "Category",
                                        "Category",
                                        "Category",
                                        "Category",
                                        "Category",
                                        "Category",
                                        "Host",
                                        "Share"};
    static_assert(sizeof texts / sizeof texts[0] == 35);
    // The table starts at mode 100: mode 116 reads index 16, "Directory". A mode outside the
    // range, such as 99 or 135, never indexes the table. A new mode needs its text, this upper
    // bound and the asserted size changed together.
    return mode >= 100 && mode <= 134 ? texts[mode - 100] : "Category";
}

uint32_t ZUM_GetClsModeChartType(uint32_t mode) {
    // The gaps between the ranges matter: 113 to 116 (category, change type, attribute, directory)
    // and 120 fall through to the pie, while 117 to 119 are the years and 121 to 123 the hours.
    const bool timeScale = (mode >= 104 && mode <= 112) || (mode >= 117 && mode <= 119) ||
                           (mode >= 121 && mode <= 123) || (mode >= 130 && mode <= 132);
    return timeScale ? ZOA_CLS_CHART_BARS : ZOA_CLS_CHART_PIE;
}
