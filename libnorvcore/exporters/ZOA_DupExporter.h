// What every exporter of one duplicate report shares, whatever it writes (a line format, a PDF
// document, a workbook): the owning reporter's settings, the choice of the sets and of the
// categories to show, and the texts of file dates, paths, sizes and shares.
//
// An exporter is built on the reporter's export thread with the reporter as its owner, called once
// and destroyed; it starts no thread and takes no lock. The report, its sets and the category table
// stay unchanged while it runs.
//
// Set choice. The sets available are the filtered sets when the owner's filter is active, else all
// sets of the report; an export shows N = min(GetMaxSet(), available) of them, walking the report's
// list (largest first) and passing over the sets the filter leaves out. Progress is the sets
// visited (shown or passed over) against the set limit, min(GetMaxSet(), report's sets).
//
// For a new format: derive from this class (or from ZOA_DupLineExporter for a text format), call
// InitSetLimit(report) first, then ForEachChosenSet for the set loop, ChooseCategories for the
// category section and the text helpers below; stop with a failure when IsStopRequested().
#pragma once

#include "zoa/core/ZOA_List.h"
#include "zoa/core/ZOA_Object.h"
#include "zoa/core/ZOA_Types.h"

#include <string>
#include <vector>

struct tagZOA_CLS_CATEGORY;
class ZOA_DupFile;
class ZOA_DupReport;
class ZOA_DupReporter;
class ZOA_DupSet;
class ZUM_ConfigUser;

// The version every export names in its generator line.
inline constexpr const char* ZOA_DUP_EXPORT_VERSION = "16.9.26";
// Advanced options the exporters read.
inline constexpr const char* ZOA_OPTION_SHOW_SIGNATURES = "Show Duplicate File Sets Signatures";
inline constexpr const char* ZOA_OPTION_UTF8_HEADER = "Add UTF-8 Header to Text and CSV Reports";

class ZOA_DupExporter : public ZOA_Object {
public:
    // The owner is borrowed; everything reached through it stays the caller's.
    explicit ZOA_DupExporter(ZOA_DupReporter* owner);
    ~ZOA_DupExporter() override;
    ZOA_DupExporter(const ZOA_DupExporter&) = delete;
    ZOA_DupExporter& operator=(const ZOA_DupExporter&) = delete;

    ZOA_DupReporter* GetOwner() const { return m_owner; }

    // The original of a set: the marked one, else the set's first file (null for an empty set).
    static const ZOA_DupFile* GetOriginal(const ZOA_DupSet* set);
    // The file's directory and name joined with one '/' (no doubling); an unknown directory gives
    // the name alone. Replaces out.
    static void BuildFullPath(const ZOA_DupReport* report, const ZOA_DupFile* file, std::string* out);

    // The categories an export shows, chosen by the owner's FillExpCats from the table sorted by
    // space, largest first.
    struct Categories {
        std::vector<tagZOA_CLS_CATEGORY*> chosen;
        std::string title;
    };

protected:
    // Computes the set limit and N for the report; call it before any set loop.
    void InitSetLimit(const ZOA_DupReport* report);
    // The same with a format's own limit below the owner's.
    void InitSetLimit(const ZOA_DupReport* report, uint32_t limit);
    uint32_t GetSetLimit() const { return m_setLimit; }
    // N: the sets an export shows.
    uint32_t GetShownSets() const { return m_shownSets; }
    uint32_t GetAvailableSets() const { return m_availableSets; }
    // "Top " when N is below the sets available, else "".
    const char* GetTopPrefix() const;
    // "[Top ]N Duplicate File Sets:".
    std::string BuildSetHeadline() const;
    // "[Top ]N Duplicate File Set[s]" (the headline of the document formats).
    std::string BuildSetHeadlineShort() const;

    // Calls visit(set, number) for the chosen sets in list order, number counting from 1;
    // reportProgress calls the owner's SetProgress after each set visited. Stops with false when
    // a visit gives false or a stop is asked for; true when the loop ran to its end.
    template <class Visit>
    bool ForEachChosenSet(const ZOA_DupReport* report, bool reportProgress, Visit&& visit);

    // The category section, when one is to be written: the user configuration saves categories,
    // the owner has a category table and it holds at least one category. false: no section.
    bool ChooseCategories(Categories* out) const;
    // Every category of the owner's table in bucket and list order (unsorted), under the same
    // conditions as ChooseCategories. false: no section.
    bool CollectCategories(std::vector<tagZOA_CLS_CATEGORY*>* out) const;

    // The modification date and time as the owner's date format and delimiter give them.
    void FormatFileDate(const ZOA_DupFile* file, char* date, size_t dateSize, char* time,
                        size_t timeSize) const;
    // "%u File" or "%u Files".
    static std::string FormatFileCount(uint32_t files);
    // The category's share of the owner's category space in percent; 0 when either is 0.
    double GetCategoryShare(const tagZOA_CLS_CATEGORY* category) const;

    // The product's display name by product type, its OEM-aware name, and its web address.
    const char* GetProductName() const;
    const char* GetProductDisplayName() const;
    const char* GetProductUrl() const;
    ZUM_ConfigUser* GetUserConfig() const;
    int GetAdvancedOption(const char* name) const;
    // Signatures are shown when the option is on and the report knows its signature type.
    bool ShowSignatures(const ZOA_DupReport* report) const;
    // 1 when the owner's export thread has been asked to stop.
    int IsStopRequested() const;
    // Tells the owner why the export to path fails (an errno value or a platform code, or a
    // reason text; the owner keeps the first). 0.
    int Failed(const char* path, uint32_t code) const;
    int Failed(const char* path, const char* reason) const;
    int IsFilterActive() const;

private:
    void ReportProgress(uint32_t visited) const;

    ZOA_DupReporter* m_owner;
    uint32_t m_setLimit = 0;
    uint32_t m_shownSets = 0;
    uint32_t m_availableSets = 0;
};

// The set loop lives here so that every format's loop is inlined into its writer.
#include "model/ZOA_DupReport.h"

template <class Visit>
bool ZOA_DupExporter::ForEachChosenSet(const ZOA_DupReport* report, bool reportProgress, Visit&& visit) {
    const bool filter = IsFilterActive();
    uint32_t shown = 0;
    uint32_t visited = 0;
    for (const ZOA_ListItem<ZOA_DupSet*>& item : *report->GetSetList()) {
        if (shown >= m_shownSets) break;
        if (IsStopRequested()) return false;
        const ZOA_DupSet* set = item.GetData();
        ++visited;
        if (!filter || set->IsFiltered()) {
            ++shown;
            if (!visit(set, shown)) return false;
        }
        if (reportProgress) ReportProgress(visited);
    }
    return true;
}
