// The category names the classifier gives files: size bands, ages, attributes, months and the
// extension form. The dialogs that turn a category back into a filter rule read the same tables.
#pragma once

#include <cstdint>
#include <string>

namespace norv {

// Time prefixes of the creation, modification and last-access modes (index 0, 1, 2).
const char* ClsTimePrefix(uint32_t index);
// The size band of a file size ("Tiny Files (1 Byte ... 1 KB)").
const char* ClsSizeCategory(uint64_t size);
// The age label of a day number seen on day today ("Today", "in the Future", "2 - 7 Days Ago").
const char* ClsAgeLabel(uint32_t today, uint32_t day);
// "Jan" ... "Dec" for 1-12; "" otherwise.
const char* ClsMonthAbbrev(uint32_t month);
// The extension category of a file name: the extension with a-z in capitals and " Files"
// ("photo.jpg" gives "JPG Files"), "NOEXT Files" without one.
std::string ClsExtensionCategory(const char* fileName);

// The attribute categories, in the order they are tested.
struct ClsAttributeName {
    uint32_t bit;
    const char* name;
};
inline constexpr ClsAttributeName kClsAttributeNames[] = {
    {0x20, "ARCHIVE"},      {0x800, "COMPRESSED"}, {0x4000, "ENCRYPTED"}, {0x2, "HIDDEN"},
    {0x80, "NORMAL"},       {0x1000, "OFFLINE"},   {0x1, "READONLY"},     {0x400, "REPARSE-POINT"},
    {0x200, "SPARSE-FILE"}, {0x4, "SYSTEM"},       {0x100, "TEMPORARY"},  {0x10, "DIRECTORY"},
};

} // namespace norv
