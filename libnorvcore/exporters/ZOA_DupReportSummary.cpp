/*
 * Gathers the data for summaries of duplicate reports and passes it, block by block, to Add
 * methods that put it into an output format. AddReportIndex combines many reports into host
 * statistics, while AddReport writes one report with its results, its first sets and the charts
 * chosen by m_chartFlags. Each chart runs its own classification in ClassifyDupFiles, whose list
 * of named values goes to AddPieChart or AddLineChart. Most of the remaining methods are helpers
 * that shape such lists, titles and numbers as rows or text.
 */
#include "exporters/ZOA_DupReportSummary.h"

#include "classifier/ZOA_DupCategories.h"
#include "classifier/ZOA_DupClassifier.h"
#include "exporters/ZOA_DupExporter.h"
#include "model/ZOA_DupConfigUser.h"
#include "model/ZOA_DupReport.h"
#include "model/ZOA_DupStats.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/core/ZOA_System.h"
#include "zoa/text/ZOA_Format.h"
#include "zoa/text/ZOA_Text.h"
#include "zoa/text/ZOA_Time.h"
#include "zoa/threads/ZOA_VirtualEvent.h"
#include "zum/classify/ZOA_ClsCategory.h"
#include "zum/config/ZUM_Config.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

// One chart of each report, in the order of the output: the bit of the chart flags that asks for
// it, the classification mode, what is measured, the category sort (-1: none) and the title
// ("%u" in the history titles is the number of days).
struct SummaryChartStep {
    uint32_t bit;
    uint32_t mode;
    uint32_t measure;
    // Passed to ZOA_SortCategories when not negative; in the table 0 goes with disk space and 1
    // with file counts.
    int sort;
    // Selects a line chart over the last days, with zero values kept, instead of a pie chart.
    bool history;
    // A history title must contain "%u": AddReport replaces it by position, and
    // std::string::replace throws std::out_of_range when the search finds nothing.
    const char* title;
};

constexpr uint32_t kSpace = ZOA_SUMMARY_MEASURE_SPACE;
constexpr uint32_t kFiles = ZOA_SUMMARY_MEASURE_FILES;

// Charts come out in the order of the rows, not of the bit values, so moving a row moves its
// chart. No two rows share a bit.
constexpr SummaryChartStep kSummaryCharts[] = {
    {0x1, ZOA_CLS_MODE_EXTENSION, kSpace, 0, false, "Disk Space Usage Per Extension"},
    {0x2, ZOA_CLS_MODE_EXTENSION, kFiles, 1, false, "Duplicate Files Per Extension"},
    {0x4, ZOA_CLS_MODE_PLUGIN, kSpace, 0, false, "Disk Space Usage Per Category"},
    {0x8, ZOA_CLS_MODE_PLUGIN, kFiles, 1, false, "Duplicate Files Per Category"},
    {0x400000, ZOA_CLS_MODE_DIRECTORY, kSpace, 0, false, "Disk Space Usage Per Top Directory"},
    {0x800000, ZOA_CLS_MODE_DIRECTORY, kFiles, 1, false, "Duplicate Files Per Top Directory"},
    {0x100000, ZOA_CLS_MODE_SIZE, kSpace, 0, false, "Disk Space Usage Per File Size"},
    {0x200000, ZOA_CLS_MODE_SIZE, kFiles, 1, false, "Duplicate Files Per File Size"},
    {0x40000, ZOA_CLS_MODE_ATTRIBUTES, kSpace, 0, false, "Disk Space Usage Per File Attribute"},
    {0x80000, ZOA_CLS_MODE_ATTRIBUTES, kFiles, 1, false, "Duplicate Files Per File Attribute"},
    {0x10, ZOA_CLS_MODE_CREATION_YEAR, kSpace, 0, false, "Disk Space Usage Per Creation Year"},
    {0x20, ZOA_CLS_MODE_CREATION_YEAR, kFiles, 1, false, "Duplicate Files Per Creation Year"},
    {0x40, ZOA_CLS_MODE_MODIFICATION_YEAR, kSpace, 0, false, "Disk Space Usage Per Modification Year"},
    {0x80, ZOA_CLS_MODE_MODIFICATION_YEAR, kFiles, 1, false, "Duplicate Files Per Modification Year"},
    {0x100, ZOA_CLS_MODE_ACCESS_YEAR, kSpace, 0, false, "Disk Space Usage Per Last Access Year"},
    {0x200, ZOA_CLS_MODE_ACCESS_YEAR, kFiles, 1, false, "Duplicate Files Per Last Access Year"},
    {0x400, ZOA_CLS_MODE_USER, kSpace, 0, false, "Disk Space Usage Per User"},
    {0x800, ZOA_CLS_MODE_USER, kFiles, 1, false, "Duplicate Files Per User"},
    {0x1000, ZOA_CLS_MODE_CREATION_DAYS, kSpace, -1, true, "Created Disk Space During Last %u Days"},
    {0x2000, ZOA_CLS_MODE_CREATION_DAYS, kFiles, -1, true,
     "Number Of Duplicate Files Created During Last %u Days"},
    {0x4000, ZOA_CLS_MODE_MODIFICATION_DAYS, kSpace, -1, true, "Modified Disk Space During Last %u Days"},
    {0x8000, ZOA_CLS_MODE_MODIFICATION_DAYS, kFiles, -1, true,
     "Number Of Duplicate Files Modified During Last %u Days"},
    {0x10000, ZOA_CLS_MODE_ACCESS_DAYS, kSpace, -1, true, "Accessed Disk Space During Last %u Days"},
    {0x20000, ZOA_CLS_MODE_ACCESS_DAYS, kFiles, -1, true,
     "Number Of Duplicate Files Accessed During Last %u Days"},
};

// The classifier's thread is waited for in steps of this, the stop event looked at between them.
constexpr uint32_t kSummaryWaitStep = 100;

// Ages come as "0" ... "N" and older ages: order them by their number.
void summaryOrderByAge(std::vector<tagZOA_CLS_CATEGORY*>* categories) {
    // The number decides, not the text, so "9" comes before "10". A missing category or name gets
    // the largest key and goes last.
    auto age = [](const tagZOA_CLS_CATEGORY* category) {
        return category && category->name ? std::strtoull(category->name, nullptr, 10) : ~0ull;
    };
    std::stable_sort(
        categories->begin(), categories->end(),
        [&](const tagZOA_CLS_CATEGORY* a, const tagZOA_CLS_CATEGORY* b) { return age(a) < age(b); });
}

} // namespace

ZOA_DupReportSummary::ZOA_DupReportSummary(ZUM_Config* config, ZOA_DupConfigUser* userConfig,
                                           ZOA_ConfigObj* params, ZOA_VirtualEvent* stopEvent)
    : m_config(config), m_userConfig(userConfig), m_params(params), m_stopEvent(stopEvent) {
    m_valid = 1;
}

ZOA_DupReportSummary::~ZOA_DupReportSummary() = default;

int ZOA_DupReportSummary::AddReportIndex(ZOA_List<ZOA_DupReportInfo*>* reports) {
    if (!reports) return 0;
    ZOA_DupStats stats;
    // The statistics are filled, updated and sorted in this order before the totals are read below
    // and AddHosts receives them.
    if (!stats.AddReportList(reports) || !stats.UpdateStats() ||
        !stats.SortHosts(ZOA_STATS_SORT_DUP_SPACE_DOWN))
        return 0;
    ZOA_ConfigObj summary("Summary");
    char text[ZOA_MAX_NAME];
    summary.AddField("Report Date", ZOA_GetDateStringEx(text, sizeof text, "-"));
    summary.AddField("Report Time", ZOA_GetTimeString(text, sizeof text));
    if (ZOA_GetHostName(text, sizeof text)) summary.AddField("Host Name", text);
    if (ZOA_GetUserName(text, sizeof text)) summary.AddField("User Name", text);
    summary.AddField("Reports", reports->Count());
    summary.AddField("Servers", stats.GetHostCount());
    // An output that asks for plain numbers gets the raw values; the others get readable text from
    // CountText and SizeText.
    if (PlainSummaryNumbers()) {
        summary.AddField("Duplicates", stats.GetDupFiles());
        summary.AddField("Disk Space", stats.GetDupSpace());
    } else {
        summary.AddField("Duplicates", CountText(stats.GetDupFiles()).c_str());
        summary.AddField("Disk Space", SizeText(stats.GetDupSpace()).c_str());
    }
    return AddIndex(&summary, &stats, reports);
}

int ZOA_DupReportSummary::AddIndex(ZOA_ConfigObj* summary, ZOA_DupStats* stats,
                                   ZOA_List<ZOA_DupReportInfo*>* reports) {
    return AddSummary(ZOA_SUMMARY_TITLE, summary) && AddHosts("Servers and NAS Storage Devices", stats) &&
                   AddReports("Duplicate Files Reports Included in the Summary", reports)
               ? 1
               : 0;
}

// Default for formats with nothing to write before a report; the 1 lets AddReport go on.
int ZOA_DupReportSummary::BeginReport(ZOA_DupReport*, const char*) {
    return 1;
}

// Default for formats without line charts: the chart is dropped without counting as a failure.
int ZOA_DupReportSummary::AddLineChart(const char*, uint32_t, uint32_t, ZOA_List<uint64_t>*) {
    return 1;
}

// The opening, the results and the set list are required, and a failure in one of them ends the
// report with 0. Charts are optional: one that cannot be classified or has no values is passed
// over and the report still succeeds.
int ZOA_DupReportSummary::AddReport(ZOA_DupReport* report) {
    if (!report) return 0;
    const std::string title = std::string(report->GetCommandName()) + " - " + report->GetReportTitle();
    if (!BeginReport(report, title.c_str()) || !AddSummary(title.c_str(), report->GetResults()) ||
        !AddDupSetList(report, ZOA_SUMMARY_SET_COUNT))
        return 0;
    ZOA_List<uint64_t> values;
    for (const SummaryChartStep& step : kSummaryCharts) {
        if (!(m_chartFlags & step.bit)) continue;
        // Owners are charted only for a report that shows users, even when the chart's flag is
        // set.
        if (step.mode == ZOA_CLS_MODE_USER && !report->GetShowUsers()) continue;
        values.Clear();
        const uint32_t days = step.history ? m_historyDays : 0;
        if (!ClassifyDupFiles(report, step.mode, days, step.measure, step.sort, step.history ? 1 : 0,
                              &values) ||
            values.Count() == 0)
            continue;
        if (!step.history) {
            AddPieChart(step.title, step.measure, &values);
            continue;
        }
        std::string chartTitle = step.title;
        // With 30 days, "Created Disk Space During Last %u Days" ends in "Last 30 Days".
        chartTitle.replace(chartTitle.find("%u"), 2, std::to_string(days));
        AddLineChart(chartTitle.c_str(), step.measure, days, &values);
    }
    return 1;
}

// Runs one classification on the classifier's own thread, waits for it and turns the categories
// into a list of values named after them. Without categories the result is 1 and an empty list,
// which AddReport skips; 0 stands for a stop or a failure.
int ZOA_DupReportSummary::ClassifyDupFiles(ZOA_DupReport* report, uint32_t mode, uint32_t days,
                                           uint32_t measure, int sort, int keepZero,
                                           ZOA_List<uint64_t>* list) {
    list->Clear();
    // A stopped run only skips its charts; it need not classify them first.
    if (IsStopRequested()) return 0;
    ZOA_DupClassifier classifier(m_config, m_userConfig, m_params,
                                 m_userConfig ? m_userConfig->GetCustomRules() : nullptr);
    classifier.SetHistoryDays(days);
    classifier.SetClock(m_clock);
    if (!classifier.Init()) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "%s::ClassifyDupFiles: cannot init CLS classifier", GetClassName());
        return 0;
    }
    if (!classifier.Classify(report, mode, 0, nullptr)) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "%s::ClassifyDupFiles: cannot start classification process",
                   GetClassName());
        return 0;
    }
    // Ends as soon as the classifier's thread does; a stop is seen within one step.
    while (classifier.GetProcessStatus() == ZOA_STATUS_RUNNING &&
           classifier.Wait(kSummaryWaitStep) != ZOA_WAIT_SIGNALED) {
        if (IsStopRequested()) {
            classifier.StopProcess();
            return 0;
        }
    }
    // The wait ends on any status other than running, so a run that did not complete is sorted out
    // here before its categories are read.
    if (classifier.GetProcessStatus() != ZOA_STATUS_COMPLETED) return 0;
    const uint32_t count = classifier.GetCatCount();
    if (count == 0) return 1;
    std::vector<tagZOA_CLS_CATEGORY*> categories;
    try {
        // The slots start as null, and the loop below skips those still null. A failed allocation
        // becomes a reported 0 instead of an exception that would end the whole report.
        categories.assign(count, nullptr);
    } catch (const std::bad_alloc&) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "%s::ClassifyDupFiles: Cannot alloc category list", GetClassName());
        return 0;
    }
    if (!ZOA_CollectCategories(classifier.GetCatHash(), categories.data(), count)) return 0;
    // Day categories go in order of age so that the line chart runs along time; the others use the
    // sort from the table, which a single category does not need.
    if (sort < 0)
        summaryOrderByAge(&categories);
    else if (count > 1)
        ZOA_SortCategories(categories.data(), count, static_cast<uint32_t>(sort));
    for (const tagZOA_CLS_CATEGORY* category : categories) {
        if (!category) continue;
        const uint64_t value = measure == ZOA_SUMMARY_MEASURE_SPACE ? category->space : category->fileCount;
        // History charts keep zero values so that a day without files still has its point; pie
        // charts drop them.
        if ((value != 0 || keepZero) && !list->AddItemToTail(value, category->name ? category->name : ""))
            return 0;
    }
    return 1;
}

// Turns the values into pie slices and folds the small ones together. Values of 900, 95 and 5 have
// shares of 90, 9.5 and 0.5 percent: the first two get their own rows and the last ends in "Others
// (1)" with the value 5. A share of exactly 1 percent is folded too, and zero values are neither
// shown nor counted. A null or empty list gives no rows.
std::vector<ZOA_DupReportSummary::PieRow> ZOA_DupReportSummary::BuildPieRows(const ZOA_List<uint64_t>* list) {
    std::vector<PieRow> rows;
    if (!list || list->Count() == 0) return rows;
    uint64_t total = 0;
    for (const ZOA_ListItem<uint64_t>& item : *list)
        total += item.GetData();
    PieRow others;
    uint32_t folded = 0;
    for (const ZOA_ListItem<uint64_t>& item : *list) {
        const uint64_t value = item.GetData();
        if (value == 0) continue;
        const double share = total ? static_cast<double>(value) / static_cast<double>(total) * 100.0 : 0.0;
        if (share > 1.0) {
            rows.push_back({item.GetName() ? item.GetName() : "", value, share});
        } else {
            ++folded;
            others.value += value;
            others.share += share;
        }
    }
    // The folded row comes last whatever its size; the rows before it keep the order of the list.
    if (folded) {
        others.name = "Others (" + std::to_string(folded) + ")";
        rows.push_back(std::move(others));
    }
    return rows;
}

// Converts the values for drawing and gathers their statistics in one pass. Disk space goes from
// bytes to units of 1048576 bytes, so 5242880 becomes 5.0, while file counts keep their value. The
// results are appended to the values list, which is not cleared first, and each of the four
// statistics pointers may be null.
int ZOA_DupReportSummary::BuildHistoryList(uint32_t measure, const ZOA_List<uint64_t>* list,
                                           ZOA_List<double>* values, double* minimum, double* maximum,
                                           double* average, double* total) {
    if (!list || !values || list->Count() == 0) return 0;
    double sum = 0, smallest = 10000000.0, largest = 0;
    for (const ZOA_ListItem<uint64_t>& item : *list) {
        const double value = measure == ZOA_SUMMARY_MEASURE_FILES ? static_cast<double>(item.GetData())
                             : measure == ZOA_SUMMARY_MEASURE_SPACE
                                 ? static_cast<double>(item.GetData()) / 1048576.0
                                 : 0.0;
        if (!values->AddItemToTail(value, item.GetName() ? item.GetName() : "")) return 0;
        sum += value;
        smallest = std::min(smallest, value);
        largest = std::max(largest, value);
    }
    if (minimum) *minimum = smallest;
    if (maximum) *maximum = largest;
    // Zero values count as well: 0, 3 and 6 files give a total of 9 and an average of 3. The
    // divisor is above zero because an empty list has already returned.
    if (average) *average = sum / list->Count();
    if (total) *total = sum;
    return 1;
}

// Expects values as BuildHistoryList leaves them, with disk space already in megabytes. A file
// count of 12 gives "12 Files" and a space of 5 gives "5.00 MB".
int ZOA_DupReportSummary::FormatHistoryValue(uint32_t measure, double value, char* buffer, size_t capacity) {
    if (!buffer || capacity == 0) return 0;
    const std::string text = measure == ZOA_SUMMARY_MEASURE_FILES   ? norv::FormatFixed(value, 0) + " Files"
                             : measure == ZOA_SUMMARY_MEASURE_SPACE ? norv::FormatFixed(value, 2) + " MB"
                                                                    : norv::FormatFixed(value, 2);
    norv::CopyText(buffer, capacity, text);
    return 1;
}

// A wait of 0 looks at the event and returns at once, so this can be called between steps of work.
// Without an event no stop is ever seen.
int ZOA_DupReportSummary::IsStopRequested() const {
    return m_stopEvent && m_stopEvent->Wait(0) == ZOA_WAIT_SIGNALED ? 1 : 0;
}

// m_clock, when set, replaces the system time; ClassifyDupFiles hands the same clock to the
// classifier.
uint64_t ZOA_DupReportSummary::Now() const {
    return m_clock ? m_clock() : ZOA_GetAbsTime();
}

int ZOA_DupReportSummary::GetAdvancedOption(const char* name) const {
    return m_userConfig ? m_userConfig->GetAdvancedOption(name) : 0;
}

const char* ZOA_DupReportSummary::GetProductName() const {
    return ZUM_GetProductName(m_config ? m_config->GetProductType() : ZOA_NO_ID);
}

const char* ZOA_DupReportSummary::GetProductDisplayName() const {
    return m_config ? m_config->GetProductName() : ZUM_GetProductName(ZOA_NO_ID);
}

const char* ZOA_DupReportSummary::GetProductUrl() const {
    // Static, so that the default configuration outlives the call that returns its text.
    static const ZUM_Config defaults;
    return m_config ? m_config->GetProductUrl() : defaults.GetProductUrl();
}

const char* ZOA_DupReportSummary::GetProductPageUrl() const {
    static const ZUM_Config defaults;
    return m_config ? m_config->GetProductPageUrl() : defaults.GetProductPageUrl();
}

// Gives "NA" for a null host or one without a last report.
std::string ZOA_DupReportSummary::LastReportText(const ZOA_DupStatsHost* host) {
    ZOA_DupReportInfo* last = nullptr;
    if (!host || !host->GetLastReport(&last) || !last) return "NA";
    return std::string(last->GetDate()) + " " + last->GetTime();
}

// The host's percentage of the total duplicate space: 250 of 1000 gives 25.0. The zero tests also
// keep a total of 0 out of the division.
double ZOA_DupReportSummary::HostShare(const ZOA_DupStatsHost* host, const ZOA_DupStats* stats) {
    if (!host || !stats || host->GetDupSpace() == 0 || stats->GetDupSpace() == 0) return 0.0;
    return static_cast<double>(host->GetDupSpace()) / static_cast<double>(stats->GetDupSpace()) * 100.0;
}

// With 25 sets and a count of 10 the title is "Top 10 Duplicate File Sets". A single set gives "1
// Duplicate File Set", or the plural when alwaysPlural is set. "Top" appears only when there are
// more sets than the count allows.
std::string ZOA_DupReportSummary::SetListTitle(uint32_t sets, uint32_t count, bool alwaysPlural) {
    const uint32_t shown = std::min(sets, count);
    char text[ZOA_MAX_NAME];
    std::snprintf(text, sizeof text, "%s%" PRIu32 " Duplicate File Set%s", sets > count ? "Top " : "", shown,
                  shown == 1 && !alwaysPlural ? "" : "s");
    return text;
}

// Takes the first sets in the report's own order, without sorting, and pairs each with the path of
// its original file. The rows hold pointers to the report's sets, so they must not be used after
// the report is gone.
std::vector<ZOA_DupReportSummary::SetRow> ZOA_DupReportSummary::ChooseSets(const ZOA_DupReport* report,
                                                                           uint32_t count) {
    std::vector<SetRow> rows;
    if (!report) return rows;
    for (const ZOA_ListItem<ZOA_DupSet*>& item : *report->GetSetList()) {
        if (rows.size() >= count) break;
        SetRow row{item.GetData(), {}};
        ZOA_DupExporter::BuildFullPath(report, ZOA_DupExporter::GetOriginal(row.set), &row.path);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string ZOA_DupReportSummary::ShortName(const char* text, size_t chars) {
    char shortName[ZOA_MAX_PATH];
    ZOA_BuildShortName(text ? text : "", chars, shortName, sizeof shortName);
    return shortName;
}

// Any measure other than disk space is named a file count, which matches the choice of value in
// ClassifyDupFiles.
const char* ZOA_DupReportSummary::MeasureName(uint32_t measure) {
    return measure == ZOA_SUMMARY_MEASURE_SPACE ? "Disk Space" : "File Count";
}

std::string ZOA_DupReportSummary::CountText(uint64_t count) {
    char text[ZOA_SHORT_TEXT];
    return ZOA_FormatCount(count, nullptr, text, sizeof text);
}

std::string ZOA_DupReportSummary::SizeText(uint64_t bytes) {
    char text[ZOA_SHORT_TEXT];
    return ZOA_FormatSize(bytes, text, sizeof text);
}

// Two decimals and no percent sign: 12.5 gives "12.50".
std::string ZOA_DupReportSummary::ShareText(double share) {
    return norv::FormatFixed(share, 2);
}
