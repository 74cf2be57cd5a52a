// Turns a classification's categories, or a stored chart of a slide show, into what a chart
// window draws. A pie keeps the largest values and sums the rest into "Others"; bars keep every
// value in the order of the scale their names lie on (months, years, hours, week days, ages).
#pragma once

#include "zoa/core/ZOA_NameHashTable.h"
#include "zum/classify/ZOA_ClsCategory.h"
#include "zumgui/charts/ChartModel.h"

class ZOA_ChartData;

namespace norv {

class ChartModelBuilder {
public:
    // Slices a pie shows before the rest is summed into "Others".
    static constexpr uint32_t kPieSlices = 10;

    // The chart of a category table: values are the categories' space (kind 0) or file counts
    // (kind 1). False when the table is null or cannot be read.
    static bool FromCategories(const ZOA_NameHashTable<tagZOA_CLS_CATEGORY*>* table, uint32_t valueKind,
                               bool bars, ChartModel* model);
    // The chart of a slide: its value list, drawn as bars or a pie by its classification mode.
    static bool FromChartData(ZOA_ChartData* chart, ChartModel* model);

    // Where a category name lies on a time scale, smaller first: "Mar-2024", "2019", "07",
    // "Tue", "Today", "2 - 7 Days Ago", "More Than 5 Years Ago". False for a name on no scale.
    static bool ScaleKey(const std::string& name, double* key);
    // Orders slices by ScaleKey; names on no scale go last, by name.
    static void SortByScale(std::vector<ChartSlice>* slices);
    // Largest value first (then by name); keeps the first maxSlices - 1 and sums the rest into
    // one "Others" slice when more than maxSlices are left. Zero values are dropped.
    static void KeepLargest(std::vector<ChartSlice>* slices, uint32_t maxSlices);
    // Sets total and each slice's percent from the given total.
    static void SetPercents(ChartModel* model, uint64_t total);
};

} // namespace norv
