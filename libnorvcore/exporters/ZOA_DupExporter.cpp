/*
 * Works out how many duplicate sets an export shows and builds the headlines, paths, dates and
 * category lists that the concrete exporters write. InitSetLimit has to run first, because it
 * fills the three counters that the headlines, the progress and the set loop read. Settings, the
 * filter state, progress and failures all go through the owner. Categories travel from the owner's
 * hash table through CollectCategories into a list of pointers, which ChooseCategories sorts and
 * hands to the owner to pick from.
 */
#include "exporters/ZOA_DupExporter.h"

#include "exporters/ZOA_DupReporter.h"
#include "zoa/core/ZOA_NameHashTable.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/text/Percent.h"
#include "zoa/text/ZOA_Time.h"
#include "zum/classify/ZOA_ClsCategory.h"
#include "zum/config/ZUM_Config.h"
#include "zum/config/ZUM_ConfigUser.h"
#include "zum/config/ZUM_Format.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

ZOA_DupExporter::ZOA_DupExporter(ZOA_DupReporter* owner) : m_owner(owner) {
    m_valid = owner ? 1 : 0;
}

ZOA_DupExporter::~ZOA_DupExporter() = default;

void ZOA_DupExporter::InitSetLimit(const ZOA_DupReport* report) {
    const uint32_t sets = report ? report->GetDupSetCount() : 0;
    // With 500 sets in the report, 40 passing the filter and an owner maximum of 100, this gives
    // 40 available, a set limit of 100 and 40 shown. The set limit leaves the filter out of
    // account because progress also counts the sets that are passed over.
    m_availableSets = IsFilterActive() ? m_owner->GetFilteredSets() : sets;
    m_setLimit = std::min(m_owner->GetMaxSet(), sets);
    m_shownSets = std::min(m_owner->GetMaxSet(), m_availableSets);
}

void ZOA_DupExporter::InitSetLimit(const ZOA_DupReport* report, uint32_t limit) {
    InitSetLimit(report);
    // m_availableSets keeps its value, so a cut made by limit alone still shows in the headline:
    // 40 available with a limit of 20 gives the prefix "Top ".
    m_setLimit = std::min(m_setLimit, limit);
    m_shownSets = std::min(m_shownSets, limit);
}

const char* ZOA_DupExporter::GetTopPrefix() const {
    return m_shownSets < m_availableSets ? "Top " : "";
}

std::string ZOA_DupExporter::BuildSetHeadline() const {
    char text[ZOA_MAX_NAME];
    std::snprintf(text, sizeof text, "%s%" PRIu32 " Duplicate File Sets:", GetTopPrefix(), m_shownSets);
    return text;
}

std::string ZOA_DupExporter::BuildSetHeadlineShort() const {
    char text[ZOA_MAX_NAME];
    // Only a count of 1 takes the singular; 0 reads "0 Duplicate File Sets".
    std::snprintf(text, sizeof text, "%s%" PRIu32 " Duplicate File Set%s", GetTopPrefix(), m_shownSets,
                  m_shownSets == 1 ? "" : "s");
    return text;
}

void ZOA_DupExporter::ReportProgress(uint32_t visited) const {
    // Guards the division below: the limit is 0 when, for example, the report has no sets.
    if (m_setLimit == 0) return;
    // The product is taken in 64 bits because visited * 100 no longer fits 32 bits from 42,949,673
    // sets on. With 30 sets visited and a limit of 120 the owner is told 25.
    m_owner->SetProgress(static_cast<uint32_t>(uint64_t{visited} * 100 / m_setLimit));
}

bool ZOA_DupExporter::CollectCategories(std::vector<tagZOA_CLS_CATEGORY*>* out) const {
    // Cleared before the checks, so a false result leaves an empty list and not the caller's
    // earlier contents.
    out->clear();
    ZUM_ConfigUser* user = GetUserConfig();
    ZOA_NameHashTable<tagZOA_CLS_CATEGORY*>* table = m_owner->GetCategories();
    if (!user || !user->GetSaveCategories() || !table || table->GetItemCount() == 0) return false;
    out->reserve(table->GetItemCount());
    for (uint32_t b = 0; b < ZOA_NameHashTable<tagZOA_CLS_CATEGORY*>::BucketCount; ++b) {
        const ZOA_List<tagZOA_CLS_CATEGORY*>* bucket = table->GetBucket(b);
        if (!bucket) continue;
        // Items without data are skipped, so the list can end up shorter than the item count; the
        // result therefore depends on the list and not on the table's count.
        for (const ZOA_ListItem<tagZOA_CLS_CATEGORY*>& item : *bucket)
            if (item.GetData()) out->push_back(item.GetData());
    }
    return !out->empty();
}

bool ZOA_DupExporter::ChooseCategories(Categories* out) const {
    std::vector<tagZOA_CLS_CATEGORY*> all;
    if (!CollectCategories(&all)) return false;
    // Only the local list of pointers is reordered, not the table. The sort must stay ahead of
    // FillExpCats, which receives the categories in this order.
    ZOA_SortCategories(all.data(), static_cast<uint32_t>(all.size()), ZOA_CAT_SORT_SPACE);
    ZOA_List<tagZOA_CLS_CATEGORY*> chosen;
    // Zero-filled so that it is a valid empty string even if no title gets written to it.
    char title[ZOA_MAX_NAME] = {};
    m_owner->FillExpCats(all.data(), static_cast<uint32_t>(all.size()), &chosen, title, sizeof title, 0);
    out->chosen.clear();
    for (const ZOA_ListItem<tagZOA_CLS_CATEGORY*>& item : chosen)
        out->chosen.push_back(item.GetData());
    out->title = title;
    return true;
}

const ZOA_DupFile* ZOA_DupExporter::GetOriginal(const ZOA_DupSet* set) {
    if (!set) return nullptr;
    if (set->GetOriginalFile()) return set->GetOriginalFile();
    ZOA_DupFile* first = nullptr;
    return set->GetFileList()->GetHeadItem(&first) ? first : nullptr;
}

void ZOA_DupExporter::BuildFullPath(const ZOA_DupReport* report, const ZOA_DupFile* file, std::string* out) {
    out->clear();
    if (!file) return;
    const char* dir = report ? report->GetPathHash()->GetPath(file->GetDirId()) : nullptr;
    std::string_view name(file->GetName() ? file->GetName() : "");
    if (dir && *dir) {
        out->append(dir);
        // Exactly one slash must remain at the joint: "/data" and "a.txt" get one added, "/data/"
        // and "/a.txt" lose the name's, and with a slash on just one side nothing changes. An
        // empty name adds no slash, so the directory stands as it is.
        const bool dirSlash = out->back() == '/';
        const bool nameSlash = !name.empty() && name.front() == '/';
        if (dirSlash && nameSlash)
            name.remove_prefix(1);
        else if (!dirSlash && !nameSlash && !name.empty())
            out->push_back('/');
    }
    out->append(name);
}

void ZOA_DupExporter::FormatFileDate(const ZOA_DupFile* file, char* date, size_t dateSize, char* time,
                                     size_t timeSize) const {
    ZOA_DATE day{};
    ZOA_TIME clock{};
    // A missing file or a time that cannot be converted is shown as 1 January 1601, midnight. Both
    // values are set afresh, so nothing a failed conversion left in them reaches the output.
    if (!file || !ZOA_ConvertAbsTime(file->GetModificationDate(), &day, &clock)) {
        day = ZOA_DATE{1601, 1, 1, 1};
        clock = ZOA_TIME{};
    }
    ZUM_BuildDateString(&day, m_owner->GetDateFormatA(), m_owner->GetDateDelimiter(), date,
                        static_cast<uint32_t>(dateSize));
    ZUM_BuildTimeString(&clock, time, static_cast<uint32_t>(timeSize));
}

std::string ZOA_DupExporter::FormatFileCount(uint32_t files) {
    char text[ZOA_SHORT_TEXT];
    // The plural starts at 2, unlike in BuildSetHeadlineShort, where 0 takes it too.
    std::snprintf(text, sizeof text, "%" PRIu32 " File%s", files, files >= 2 ? "s" : "");
    return text;
}

double ZOA_DupExporter::GetCategoryShare(const tagZOA_CLS_CATEGORY* category) const {
    return category ? norv::PercentOf(category->space, m_owner->GetCatSpace()) : 0.0;
}

const char* ZOA_DupExporter::GetProductName() const {
    ZUM_Config* config = m_owner->GetConfig();
    return ZUM_GetProductName(config ? config->GetProductType() : ZOA_NO_ID);
}

const char* ZOA_DupExporter::GetProductDisplayName() const {
    ZUM_Config* config = m_owner->GetConfig();
    return config ? config->GetProductName() : ZUM_GetProductName(ZOA_NO_ID);
}

const char* ZOA_DupExporter::GetProductUrl() const {
    // Static, so the address returned from it stays valid after the call; it is built once, on the
    // first call.
    static const ZUM_Config defaults;
    ZUM_Config* config = m_owner->GetConfig();
    return config ? config->GetProductUrl() : defaults.GetProductUrl();
}

ZUM_ConfigUser* ZOA_DupExporter::GetUserConfig() const {
    return m_owner->GetUserConfig();
}

int ZOA_DupExporter::GetAdvancedOption(const char* name) const {
    ZUM_ConfigUser* user = GetUserConfig();
    return user ? user->GetAdvancedOption(name) : 0;
}

bool ZOA_DupExporter::ShowSignatures(const ZOA_DupReport* report) const {
    return GetAdvancedOption(ZOA_OPTION_SHOW_SIGNATURES) && report->GetSignatureType() != ZOA_NO_ID;
}

int ZOA_DupExporter::IsStopRequested() const {
    return m_owner->IsStopRequested(0);
}

int ZOA_DupExporter::Failed(const char* path, uint32_t code) const {
    m_owner->SetFailure(path, code);
    // Returning 0 lets an exporter record the reason and fail in one statement, as in "return
    // Failed(path, error)".
    return 0;
}

int ZOA_DupExporter::Failed(const char* path, const char* reason) const {
    m_owner->SetFailure(path, reason);
    return 0;
}

int ZOA_DupExporter::IsFilterActive() const {
    return m_owner->IsFilterActive();
}
