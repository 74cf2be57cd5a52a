// Readable sizes, counts, percentages and durations for reports, status rows and consoles.
//
// The texts never depend on the C library's locale: a decimal point is always '.', thousands are
// grouped with ',' where a format groups them. Each function fills text[capacity] (always
// terminated when capacity > 0) and returns text.
//
//   ZOA_FormatSize(1536)              "1.50 KB"     (below 1024: "0 Bytes", "1 Byte", "1023 Bytes")
//   ZOA_FormatSizeEx(1536, 1)         "1.5 KB"      (mode 1: one decimal, for large displays)
//   ZOA_FormatSizeEx(1536, 2)         "1,536 Bytes" (mode 2: the exact byte count)
//   ZOA_FormatCount(1234, " Files")   "1,234 Files"
//   ZOA_FormatPercent(12.345)         "12.35 %"
//   ZOA_FormatTime(3723004)           "01:02:03.004" (hours grow past two digits when needed)
//
// Units are binary (1 KB = 1024 bytes) up to EB; a value is shown in the largest unit in which it
// is at least 1 after rounding, so 1048575 bytes read "1.00 MB", not "1024.00 KB".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr uint32_t ZOA_SIZE_FORMAT_DEFAULT = 0; // two decimals
inline constexpr uint32_t ZOA_SIZE_FORMAT_SHORT = 1;   // one decimal
inline constexpr uint32_t ZOA_SIZE_FORMAT_BYTES = 2;   // exact bytes, grouped

char* ZOA_FormatSize(uint64_t bytes, char* text, size_t capacity);
// Modes above; an unknown mode formats as mode 0.
char* ZOA_FormatSizeEx(uint64_t bytes, uint32_t mode, char* text, size_t capacity);
// The count grouped by thousands, followed by the unit as given (null or "" for none).
char* ZOA_FormatCount(uint64_t count, const char* unit, char* text, size_t capacity);
// A percentage with two decimals and " %"; a value that is not a finite number reads 0.
char* ZOA_FormatPercent(double percent, char* text, size_t capacity);
// Milliseconds as hours:minutes:seconds.milliseconds.
char* ZOA_FormatTime(uint64_t milliseconds, char* text, size_t capacity);

namespace norv {

// A number with a fixed count of decimals (0-9), rounded, always with '.'; non-finite reads "0".
std::string FormatFixed(double value, int decimals);
// Decimal digits grouped by thousands with ','.
std::string FormatGrouped(uint64_t value);

} // namespace norv
