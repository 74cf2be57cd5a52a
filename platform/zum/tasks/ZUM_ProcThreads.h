// How many worker threads a product lets one process stage run (duplicate detection streams,
// directory scanners): the bound that command-line and dialog values are capped at.
#pragma once

#include <cstdint>

inline constexpr uint32_t ZUM_MAX_PROC_THREADS = 16;

// The most worker threads of one stage for the product type; the same for every product today.
uint32_t ZUM_GetMaxProcThreads(uint32_t productType);
