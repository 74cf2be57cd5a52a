// The share of a total in percent, the one formula every report, chart and export shows.
#pragma once

#include <cstdint>

namespace norv {

// part x 100 / whole, in that order (so equal inputs give equal texts everywhere); 0 for a whole of 0.
inline double PercentOf(uint64_t part, uint64_t whole) {
    return whole == 0 ? 0.0 : static_cast<double>(part) * 100.0 / static_cast<double>(whole);
}

} // namespace norv
