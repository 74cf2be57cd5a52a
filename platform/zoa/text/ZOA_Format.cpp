/*
 * Turns numbers into display text without using the locale: integers are printed digit by digit or
 * with plain integer conversions, and doubles go through std::to_chars. Each public ZOA function
 * builds its text in full, then hands it to finish, which copies it into the caller's buffer and
 * shortens it without notice if it does not fit. Sizes are computed in integers throughout, so no
 * floating-point rounding enters them.
 */
#include "zoa/text/ZOA_Format.h"

#include "zoa/text/ZOA_Text.h"

#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>

namespace norv {

namespace format_detail {

const char* const kSizeUnits[] = {"Bytes", "KB", "MB", "GB", "TB", "PB", "EB"};

// bytes / 1024^unit in units of 10^-decimals, rounded half up.
uint64_t scaledSize(uint64_t bytes, int unit, uint32_t pow10) {
    unsigned __int128 divisor = static_cast<unsigned __int128>(1) << (10 * unit);
    // Adding half a divisor before dividing rounds half up; both sides are doubled to keep that
    // half whole. 1536 bytes in KB with pow10 100 give (307200 + 1024) / 2048 = 150, read as 1.50.
    // The 128-bit type keeps the product from overflowing for large sizes.
    unsigned __int128 scaled = (static_cast<unsigned __int128>(bytes) * pow10 * 2 + divisor) / (divisor * 2);
    return static_cast<uint64_t>(scaled);
}

std::string formatSizeWithDecimals(uint64_t bytes, int decimals) {
    if (bytes < 1024) return std::to_string(bytes) + (bytes == 1 ? " Byte" : " Bytes");
    uint32_t pow10 = decimals == 1 ? 10 : 100;
    int unit = 1;
    // The unit test also guards the shift: at unit 6 it would be by 70 bits, which is undefined
    // for a 64-bit value.
    while (unit < 6 && (bytes >> (10 * (unit + 1))) != 0)
        ++unit;
    uint64_t scaled = scaledSize(bytes, unit, pow10);
    // Rounding can reach 1024 of a unit: 1048575 bytes give 102400 hundredths of a KB, so they are
    // computed again from the bytes as 100 hundredths of a MB.
    if (scaled >= 1024ull * pow10 && unit < 6) scaled = scaledSize(bytes, ++unit, pow10);
    char buf[64];
    // The remainder is padded with zeros to the number of decimals: 1075 bytes scale to 105 and
    // read "1.05 KB", not "1.5 KB".
    std::snprintf(buf, sizeof buf, "%" PRIu64 ".%0*" PRIu64 " %s", scaled / pow10, decimals, scaled % pow10,
                  kSizeUnits[unit]);
    return buf;
}

char* finish(const std::string& value, char* text, size_t capacity) {
    CopyText(text, capacity, value);
    return text;
}

} // namespace format_detail

std::string FormatFixed(double value, int decimals) {
    if (!std::isfinite(value)) value = 0;
    decimals = decimals < 0 ? 0 : decimals > 9 ? 9 : decimals;
    char buf[400]; // the largest double written in full with nine decimals fits
    auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) return "0";
    std::string out(buf, result.ptr);
    // Tested on the finished text because rounding may be what makes the zero: -0.004 with two
    // decimals.
    if (out.size() > 1 && out[0] == '-' && out.find_first_not_of("-0.") == std::string::npos)
        out.erase(0, 1); // "-0.00" reads "0.00"
    return out;
}

std::string FormatGrouped(uint64_t value) {
    std::string digits = std::to_string(value);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever the digits left form whole groups of three: 1234567 gets one at
        // i = 1 and i = 4. The test on i keeps 123 from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

} // namespace norv

char* ZOA_FormatSize(uint64_t bytes, char* text, size_t capacity) {
    return ZOA_FormatSizeEx(bytes, ZOA_SIZE_FORMAT_DEFAULT, text, capacity);
}

char* ZOA_FormatSizeEx(uint64_t bytes, uint32_t mode, char* text, size_t capacity) {
    using namespace norv::format_detail;
    if (mode == ZOA_SIZE_FORMAT_BYTES)
        return finish(norv::FormatGrouped(bytes) + (bytes == 1 ? " Byte" : " Bytes"), text, capacity);
    return finish(formatSizeWithDecimals(bytes, mode == ZOA_SIZE_FORMAT_SHORT ? 1 : 2), text, capacity);
}

char* ZOA_FormatCount(uint64_t count, const char* unit, char* text, size_t capacity) {
    return norv::format_detail::finish(norv::FormatGrouped(count) + (unit ? unit : ""), text, capacity);
}

char* ZOA_FormatPercent(double percent, char* text, size_t capacity) {
    return norv::format_detail::finish(norv::FormatFixed(percent, 2) + " %", text, capacity);
}

char* ZOA_FormatTime(uint64_t milliseconds, char* text, size_t capacity) {
    // Every division cuts off, so nothing is rounded up: 3723004 ms are 3723 s, giving 1 h, 62 %
    // 60 = 2 min, 3 s and 4 ms.
    uint64_t seconds = milliseconds / 1000;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02" PRIu64 ":%02" PRIu64 ":%02" PRIu64 ".%03" PRIu64, seconds / 3600,
                  seconds / 60 % 60, seconds % 60, milliseconds % 1000);
    return norv::format_detail::finish(buf, text, capacity);
}
