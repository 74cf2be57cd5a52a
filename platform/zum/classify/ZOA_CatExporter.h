// Writes the category table of a classification to a file of its own: a title, the totals of
// the classification and one row per category (name, files, disk space, share of the space),
// largest space first. Formats are the report formats: 0 HTML, 1 text, 2 CSV, 5 XML, 6 PDF,
// 9 Excel.
//
// Every format is written through a temporary file beside the target and renamed over it only
// once complete, so a failed export leaves an existing file as it was and creates none. Asking
// the user before replacing a file is the caller's part. Texts are escaped for their format and
// numbers are written in the C locale.
#pragma once

#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Types.h"

#include <string>
#include <vector>

template <class T> class ZOA_NameHashTable;
struct tagZOA_CLS_CATEGORY;
class ZUM_Config;
class ZUM_ConfigUser;

class ZOA_CatExporter : public ZOA_Object {
public:
    // sortMode: ZOA_CAT_SORT_SPACE or ZOA_CAT_SORT_FILES; maxCategories: 0 for all. files and
    // space are the classification's totals (the denominator of the shares). The pointers are
    // kept, not owned; both may be null.
    ZOA_CatExporter(ZUM_Config* config, ZUM_ConfigUser* userConfig, uint32_t sortMode, uint32_t maxCategories,
                    uint32_t files, uint64_t space);

    // 1 when the file was written; 0 for an unknown format, an empty table or path, or a write
    // that failed (GetError tells the errno or platform code, reported at level 5).
    int ExportCategories(ZOA_NameHashTable<tagZOA_CLS_CATEGORY*>* table, const char* title, uint32_t format,
                         const char* path);
    uint32_t GetError() const { return m_error; }

    // The share of a category's space in percent; 0 when either value is 0.
    double GetShare(const tagZOA_CLS_CATEGORY* category) const;

private:
    int WriteLines(uint32_t format, const char* path);
    int WritePdf(const char* path);
    int WriteExcel(const char* path);
    void BuildLines(uint32_t format, std::vector<std::string>* lines) const;
    int Fail(const char* path, uint32_t code);

    ZUM_Config* m_config;
    ZUM_ConfigUser* m_userConfig;
    uint32_t m_sortMode;
    uint32_t m_maxCategories;
    uint32_t m_files;
    uint64_t m_space;
    std::string m_title;
    std::vector<tagZOA_CLS_CATEGORY*> m_rows;
    uint32_t m_error = 0;
};
