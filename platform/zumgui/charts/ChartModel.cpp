/*
 * Prints a value as a size for kind 0 and as a count for any other kind.
 */
#include "zumgui/charts/ChartModel.h"

#include "zoa/text/ZOA_Format.h"

namespace norv {

std::string ChartModel::FormatValue(uint64_t value) const {
    char text[64];
    if (valueKind == 0) return ZOA_FormatSize(value, text, sizeof text);
    return ZOA_FormatCount(value, nullptr, text, sizeof text);
}

} // namespace norv
