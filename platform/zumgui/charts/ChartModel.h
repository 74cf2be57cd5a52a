// What one chart window or slide draws: a title, a line under it, and the values, each with its
// share of the total. Built by norv::ChartModelBuilder, drawn by norv::ChartPainter.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace norv {

struct ChartSlice {
    std::string name;
    uint64_t value = 0;
    double percent = 0.0; // of the chart's total, 0 to 100
};

struct ChartModel {
    std::string title;
    std::string subtitle;   // value title, mode description, report date, time and host
    std::string valueTitle; // "Duplicate Disk Space", "Number Of Duplicate Files"
    uint32_t valueKind = 0; // 0 bytes, 1 a count of files
    bool bars = false;      // bars in the slices' order; otherwise a pie
    bool showValues = true; // bars: the value over each bar
    std::vector<ChartSlice> slices;
    uint64_t total = 0; // sum of every value, also of those summed into "Others"
    // What the total counts, as the header names it.
    std::string totalLabel = "Total";

    // The value as the chart prints it ("1.50 MB" or "1,234").
    std::string FormatValue(uint64_t value) const;
};

} // namespace norv
