// One value of a PDF chart: a pie slice or a point of a line chart.
#pragma once

#include <string>

struct tagZOA_PDF_CHART_VALUE {
    std::string label; // valid UTF-8 (cleaned when added)
    double value = 0;
    double extra = 0; // pie slices: how far the slice is pulled out, as a share of the radius
};
