// The default limit of the duplicate sets, one number for the search command, its profile, the
// console and the report.
#pragma once

#include <cstdint>

// The most duplicate sets a search keeps, and a report shows, unless the command names another.
inline constexpr uint32_t ZOA_DUP_DEFAULT_MAX_SETS = 10000;
