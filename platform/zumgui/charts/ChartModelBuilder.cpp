/*
 * Fills a ChartModel from a category table or from a stored chart's value list. Both entry points
 * copy names and values into slices while adding up the total, then arrange them by chart type:
 * SortByScale for bars, which has ScaleKey read a position out of each name, or KeepLargest for a
 * pie. SetPercents runs last, because "Others" exists only by then and shares are taken of the
 * full total.
 */
#include "zumgui/charts/ChartModelBuilder.h"

#include "zoa/text/ZOA_Time.h"
#include "zum/classify/ZOA_CatReport.h"
#include "zum/classify/ZOA_ChartData.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <new>

namespace norv {

namespace {

// A category table counts every file of every set, the originals too: the total says so, beside
// the status bar's duplicates, which leave each original out.
const char* const kCategoryTotal = "All Files of the Sets";

const char* const kChartMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The words of a name, split at blanks.
std::vector<std::string> ChartWords(const std::string& name) {
    std::vector<std::string> words;
    std::string word;
    for (char c : name) {
        if (c == ' ') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

bool ChartIsNumber(const std::string& word) {
    return !word.empty() && word.size() <= 9 &&
           std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "Mar-2024": the month count since year 0.
bool ChartMonthYear(const std::string& word, double* key) {
    // The length test comes first: it guarantees that word[3] exists and that at least one
    // character follows the dash.
    if (word.size() < 5 || word[3] != '-' || !ChartIsNumber(word.substr(4))) return false;
    // "Mar-2024" gives 2024 * 12 + 2 = 24290 and "Jan-2025" gives 24300, so months sort across
    // year ends.
    for (int m = 0; m < 12; ++m)
        if (word.compare(0, 3, kChartMonths[m]) == 0) {
            *key = std::atof(word.c_str() + 4) * 12.0 + m;
            return true;
        }
    return false;
}

// Matches by prefix, so "Day" and "Days" both count. Months and years are rounded, which still
// puts 12 months (360) before 1 year (365); 0 means the word is no unit.
double ChartUnitDays(const std::string& unit) {
    if (unit.rfind("Day", 0) == 0) return 1;
    if (unit.rfind("Week", 0) == 0) return 7;
    if (unit.rfind("Month", 0) == 0) return 30;
    if (unit.rfind("Year", 0) == 0) return 365;
    return 0;
}

} // namespace

// Tries one reading after the other and stops at the first hit. The order counts: read as a plain
// number, "More Than 5 Years Ago" would give 5 and land before "8 - 14 Days Ago". *key is left
// alone when the result is false.
bool ChartModelBuilder::ScaleKey(const std::string& name, double* key) {
    const std::vector<std::string> words = ChartWords(name);
    // Ages first: their words say more than their numbers.
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (w == "Today") return *key = 0, true;
        if (w == "Yesterday") return *key = 1, true;
        if (w == "Future") return *key = -1, true;
        if (w == "More" && i + 3 < words.size() && words[i + 1] == "Than" && ChartIsNumber(words[i + 2])) {
            const double unit = ChartUnitDays(words[i + 3]);
            // 5 years give 5 * 365 + 0.5 = 1825.5; the half day puts the open end just behind a
            // range that starts at the same 1825 days.
            if (unit > 0) return *key = std::atof(words[i + 2].c_str()) * unit + 0.5, true;
        }
        // A range is placed by its lower bound: "2 - 7 Days Ago" gives 2, "2 - 4 Weeks Ago" gives
        // 14.
        if (ChartIsNumber(w) && i + 3 < words.size() && words[i + 1] == "-" && ChartIsNumber(words[i + 2])) {
            const double unit = ChartUnitDays(words[i + 3]);
            if (unit > 0) return *key = std::atof(w.c_str()) * unit, true;
        }
    }
    for (const std::string& w : words)
        if (ChartMonthYear(w, key)) return true;
    for (const std::string& w : words)
        for (uint32_t d = 0; d < 7; ++d)
            if (w == ZOA_GetWeekDayNameS(d) || w == ZOA_GetWeekDayName(d)) return *key = d, true;
    for (const std::string& w : words)
        if (ChartIsNumber(w)) return *key = std::atof(w.c_str()), true;
    return false;
}

// Reads each name's key once, then sorts small records instead of the slices. Names on no scale
// keep key 0, which is not compared because known is tested first.
void ChartModelBuilder::SortByScale(std::vector<ChartSlice>* slices) {
    struct Keyed {
        bool known;
        double key;
        // Points into *slices, which must therefore stay untouched until the sorted copies are
        // made; the swap comes after that.
        const ChartSlice* slice;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(slices->size());
    for (const ChartSlice& slice : *slices) {
        Keyed k{false, 0.0, &slice};
        k.known = ScaleKey(slice.name, &k.key);
        keyed.push_back(k);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.known != b.known) return a.known;
        if (a.known && a.key != b.key) return a.key < b.key;
        return a.slice->name < b.slice->name;
    });
    std::vector<ChartSlice> sorted;
    sorted.reserve(keyed.size());
    for (const Keyed& k : keyed)
        sorted.push_back(*k.slice);
    slices->swap(sorted);
}

// With maxSlices 10 and 12 non-zero values, the 9 largest stay and the other 3 are summed, giving
// 10 slices; exactly 10 values stay as they are. "Others" goes last even if its sum beats the
// first slice. A maxSlices of 0 sets no limit.
void ChartModelBuilder::KeepLargest(std::vector<ChartSlice>* slices, uint32_t maxSlices) {
    slices->erase(
        std::remove_if(slices->begin(), slices->end(), [](const ChartSlice& s) { return s.value == 0; }),
        slices->end());
    std::stable_sort(slices->begin(), slices->end(), [](const ChartSlice& a, const ChartSlice& b) {
        return a.value != b.value ? a.value > b.value : a.name < b.name;
    });
    if (maxSlices == 0 || slices->size() <= maxSlices) return;
    ChartSlice others;
    others.name = "Others";
    for (size_t i = maxSlices - 1; i < slices->size(); ++i)
        others.value += (*slices)[i].value;
    slices->resize(maxSlices - 1);
    slices->push_back(others);
}

void ChartModelBuilder::SetPercents(ChartModel* model, uint64_t total) {
    model->total = total;
    for (ChartSlice& slice : model->slices)
        slice.percent = total ? static_cast<double>(slice.value) * 100.0 / static_cast<double>(total) : 0.0;
}

// Categories without a name are skipped and stay out of the total. Title and subtitle are left for
// the caller to set.
bool ChartModelBuilder::FromCategories(const ZOA_NameHashTable<tagZOA_CLS_CATEGORY*>* table,
                                       uint32_t valueKind, bool bars, ChartModel* model) {
    if (!table || !model) return false;
    try {
        std::vector<ChartSlice> slices;
        uint64_t total = 0;
        for (uint32_t b = 0; b < ZOA_NameHashTable<tagZOA_CLS_CATEGORY*>::BucketCount; ++b) {
            const ZOA_List<tagZOA_CLS_CATEGORY*>* bucket = table->GetBucket(b);
            if (!bucket) continue;
            for (const ZOA_ListItem<tagZOA_CLS_CATEGORY*>& item : *bucket) {
                const tagZOA_CLS_CATEGORY* category = item.GetData();
                if (!category || !category->name) continue;
                ChartSlice slice;
                slice.name = category->name;
                slice.value = valueKind == 1 ? category->fileCount : category->space;
                total += slice.value;
                slices.push_back(std::move(slice));
            }
        }
        if (bars)
            SortByScale(&slices);
        else
            KeepLargest(&slices, kPieSlices);
        model->valueKind = valueKind;
        model->bars = bars;
        model->totalLabel = kCategoryTotal;
        model->slices.swap(slices);
        SetPercents(model, total);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Some fields are written before the slices are built, so the model may be half changed when
// memory runs out and the result is false.
bool ChartModelBuilder::FromChartData(ZOA_ChartData* chart, ChartModel* model) {
    if (!chart || !model) return false;
    try {
        model->title = chart->GetTitle();
        model->subtitle = chart->GetFooter();
        model->valueKind = chart->GetChartMode() == 1 ? 1 : 0;
        model->bars = ZUM_GetClsModeChartType(chart->GetClsMode()) == ZOA_CLS_CHART_BARS;
        model->totalLabel = kCategoryTotal;
        std::vector<ChartSlice> slices;
        uint64_t total = 0;
        for (const ZOA_ListItem<tagZOA_CHART_VALUE*>& item : *chart->GetValueList()) {
            const tagZOA_CHART_VALUE* value = item.GetData();
            slices.push_back(ChartSlice{value->name, value->value, 0.0});
            total += value->value;
        }
        if (model->bars)
            SortByScale(&slices);
        else
            KeepLargest(&slices, kPieSlices);
        model->slices.swap(slices);
        SetPercents(model, total);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

} // namespace norv
