/*
 * Turns a file's size, age, time kind or name, or a month number, into category text. The
 * functions keep no state, and all but ClsExtensionCategory return pointers to string literals
 * that the caller must not free. Sizes and ages go to the first limit that fits, so the limits
 * must stay in ascending order.
 */
#include "classifier/ClsCategoryNames.h"

#include "zoa/files/ZOA_PathUtil.h"

namespace norv {

const char* ClsTimePrefix(uint32_t index) {
    static const char* const prefixes[] = {"Created ", "Last Modified ", "Last Accessed "};
    return index < 3 ? prefixes[index] : "";
}

const char* ClsSizeCategory(uint64_t size) {
    if (size == 0) return "Zero-Length Files";
    // The limits are exclusive: 1023 bytes is still Tiny, 1024 is Small, and exactly 102400 is
    // already Medium-Sized.
    if (size < 1024) return "Tiny Files (1 Byte ... 1 KB)";
    if (size < 102400) return "Small Files (1 KB ... 100 KB)";
    if (size < 10485760) return "Medium-Sized Files (100 KB ... 10 MB)";
    if (size < 104857600) return "Large Files (10 MB ... 100 MB)";
    if (size < 1073741824) return "Very Large Files (100 MB ... 1 GB)";
    return "Huge Files (More Than 1 GB)";
}

const char* ClsAgeLabel(uint32_t today, uint32_t day) {
    if (day == today) return "Today";
    if (day > today) return "in the Future";
    // Later days were handled above, so the unsigned difference cannot wrap. The limits below are
    // inclusive: 7 days fall under "2 - 7", 8 under "8 - 14".
    const uint32_t d = today - day;
    if (d == 1) return "Yesterday";
    if (d <= 7) return "2 - 7 Days Ago";
    if (d <= 14) return "8 - 14 Days Ago";
    if (d <= 30) return "15 - 30 Days Ago";
    if (d <= 90) return "1 - 3 Months Ago";
    if (d <= 180) return "3 - 6 Months Ago";
    if (d <= 365) return "6 - 12 Months Ago";
    if (d <= 730) return "1 - 2 Years Ago";
    if (d <= 1095) return "2 - 3 Years Ago";
    if (d <= 1825) return "3 - 5 Years Ago";
    return "More Than 5 Years Ago";
}

const char* ClsMonthAbbrev(uint32_t month) {
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return month >= 1 && month <= 12 ? months[month - 1] : "";
}

std::string ClsExtensionCategory(const char* fileName) {
    const char* ext = fileName ? ZOA_GetExtension(fileName) : nullptr;
    std::string category = ext && *ext ? ext : "NOEXT";
    // Only ASCII letters change, whatever the locale, so the bytes of UTF-8 characters pass
    // through intact.
    for (char& c : category)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    category += " Files";
    return category;
}

} // namespace norv
