/*
 * Writes an xlsx workbook through libxlsxwriter into a temporary file beside the target path,
 * which takes the target's place when Close succeeds. Create opens the workbook, AddWorksheet
 * hands out sheets for the Write methods to fill, and Close or Discard ends it; a non-null
 * m_workbook marks the open state and a non-empty m_temp a temporary file still to be removed.
 * Text, properties and sheet names are cleaned before they reach the library, with lengths counted
 * in UTF-16 units.
 */
#include "zoa/documents/XlsxWorkbook.h"

#include "zoa/core/ZOA_Report.h"
#include "zoa/core/ZOA_Types.h"
#include "zoa/files/TempBeside.h"
#include "zoa/text/Utf8.h"
#include "zoa/text/ZOA_XmlText.h"

#include <xlsxwriter.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace norv {

namespace {

constexpr std::string_view kXlsxReplacement = "\xEF\xBF\xBD";

bool XlsxIsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// "_xHHHH_" at text[at]: the form a reader takes for an escaped character.
bool XlsxEscapeLookalike(std::string_view text, size_t at) {
    // Seven bytes are needed, as in "_x000D_", so the length is tested before any of them is read.
    if (at + 7 > text.size() || text[at] != '_' || text[at + 1] != 'x' || text[at + 6] != '_') return false;
    for (size_t i = at + 2; i < at + 6; ++i)
        if (!XlsxIsHex(text[i])) return false;
    return true;
}

// The valid UTF-8 character at text[at], its length in *length; U+FFFE and U+FFFF, which XML
// cannot carry, count as invalid. 0 for an invalid byte (length 1).
uint32_t XlsxDecode(std::string_view text, size_t at, size_t* length) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data()) + at;
    const size_t n = Utf8SequenceLength(bytes, text.size() - at);
    *length = n ? n : 1;
    // A NUL byte also ends up as 0, so callers treat it like an invalid byte.
    if (n == 0) return 0;
    // The mask strips the length bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
    uint32_t cp = n == 1 ? bytes[0] : bytes[0] & (0x7Fu >> n);
    for (size_t i = 1; i < n; ++i)
        cp = (cp << 6) | (bytes[i] & 0x3Fu);
    return cp == 0xFFFE || cp == 0xFFFF ? 0 : cp;
}

// Simple case folding of the letters a sheet name is likely to hold.
uint32_t XlsxFoldLetter(uint32_t cp) {
    if (cp >= 'A' && cp <= 'Z') return cp + 32;
    // 0xD7 is the multiplication sign, which sits among the capitals but has no lower case.
    if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) return cp + 0x20;
    // Capitals are even here and their small letters follow, 0x100 to 0x101; in the ranges of the
    // next line the capitals are odd, 0x139 to 0x13A.
    if ((cp >= 0x100 && cp <= 0x137) || (cp >= 0x14A && cp <= 0x177)) return cp | 1u;
    if ((cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E)) return (cp & 1u) ? cp + 1 : cp;
    if (cp == 0x178) return 0xFF;
    if (cp >= 0x391 && cp <= 0x3A9 && cp != 0x3A2) return cp + 0x20;
    if (cp >= 0x400 && cp <= 0x40F) return cp + 0x50;
    if (cp >= 0x410 && cp <= 0x42F) return cp + 0x20;
    return cp;
}

// The longest prefix that fits in maxUnits without splitting a character: with one unit left, a
// character above U+FFFF needs two and is dropped whole. An invalid byte counts as one unit.
std::string XlsxCutToUnits(std::string_view name, size_t maxUnits) {
    size_t units = 0;
    size_t at = 0;
    while (at < name.size()) {
        size_t length = 0;
        const uint32_t cp = XlsxDecode(name, at, &length);
        const size_t need = cp > 0xFFFF ? 2 : 1;
        if (units + need > maxUnits) break;
        units += need;
        at += length;
    }
    return std::string(name.substr(0, at));
}

bool XlsxValidDate(int year, int month, int day, int hour, int minute, int second) {
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is checked before it indexes kDays. February has 29 days in the table, and the
    // leap year test then refuses 29 February 1900, since 1900 divides by 100 but not by 400.
    if (year < 1900 || year > 9999 || month < 1 || month > 12 || day < 1 || day > kDays[month - 1])
        return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (month == 2 && day == 29 && !leap) return false;
    return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

} // namespace

XlsxWorkbook::~XlsxWorkbook() {
    Discard();
}

std::string XlsxWorkbook::CleanText(std::string_view text, size_t maxChars) {
    std::string out;
    out.reserve(text.size());
    size_t chars = 0;
    for (size_t at = 0; at < text.size();) {
        size_t length = 0;
        const uint32_t cp = XlsxDecode(text, at, &length);
        const bool control = cp < 0x20 && cp != '\t' && cp != '\n';
        // Excel counts UTF-16 units.
        const size_t need = cp > 0xFFFF ? 2 : 1;
        // The count follows the text as a reader shows it, so an escape added below still counts
        // as the single underscore it stands for.
        if (chars + need > maxChars) break;
        chars += need;
        // Carriage returns are replaced too; tab and line feed are the two control characters
        // below 0x20 that stay.
        if (cp == 0 || control)
            out.append(kXlsxReplacement);
        else if (XlsxEscapeLookalike(text, at))
            out.append("_x005F_");
        else
            out.append(text.substr(at, length));
        // After an escape this steps over the underscore alone and the rest is copied as usual:
        // "_x0041_" becomes "_x005F_x0041_", which a reader turns back into "_x0041_".
        at += length;
    }
    return out;
}

std::string XlsxWorkbook::MakeSheetName(std::string_view name) {
    std::string clean;
    for (size_t at = 0; at < name.size();) {
        size_t length = 0;
        const uint32_t cp = XlsxDecode(name, at, &length);
        const bool forbidden = cp == 0 || cp < 0x20 || cp == 0x7F || cp == ':' || cp == '\\' || cp == '/' ||
                               cp == '?' || cp == '*' || cp == '[' || cp == ']';
        if (forbidden)
            clean.push_back('_');
        else
            clean.append(name.substr(at, length));
        at += length;
    }
    // Excel refuses a name that starts or ends with an apostrophe. The trailing ones are removed
    // after the cut because the cut can bring one to the end; a name of nothing but apostrophes
    // becomes "Sheet".
    const size_t first = clean.find_first_not_of('\'');
    clean.erase(0, first == std::string::npos ? clean.size() : first);
    clean = XlsxCutToUnits(clean, MaxSheetNameUnits);
    while (!clean.empty() && clean.back() == '\'')
        clean.pop_back();
    if (clean.empty()) return "Sheet";
    // Excel reserves this name in any letter case.
    if (SameSheetName(clean, "History")) clean.push_back('_');
    return clean;
}

bool XlsxWorkbook::SameSheetName(std::string_view a, std::string_view b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        size_t la = 0, lb = 0;
        uint32_t ca = XlsxDecode(a, i, &la);
        uint32_t cb = XlsxDecode(b, j, &lb);
        // Input that decodes to 0 is compared by its byte, tagged with a bit outside Unicode and
        // the folding ranges. A stray byte C0 becomes 0x800000C0 and does not match the letter
        // U+00C0.
        if (ca == 0) ca = 0x80000000u | static_cast<unsigned char>(a[i]);
        if (cb == 0) cb = 0x80000000u | static_cast<unsigned char>(b[j]);
        if (XlsxFoldLetter(ca) != XlsxFoldLetter(cb)) return false;
        i += la;
        j += lb;
    }
    // Both names must be used up, so "Data" and "Data2" differ.
    return i == a.size() && j == b.size();
}

bool XlsxWorkbook::Create(const char* path, uint32_t* error) {
    uint32_t dummy = 0;
    if (!error) error = &dummy;
    // A second Create on an open workbook fails here and leaves that workbook as it was.
    if (m_workbook || !path || !*path) {
        *error = EINVAL;
        return false;
    }
    m_path = path;
    m_sheetNames.clear();
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        m_temp = TempPathBeside(m_path);
        // O_EXCL makes sure the file is a new one; a name already taken leads to another attempt,
        // up to eight, while other errors end the loop.
        fd = ::open(m_temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        *error = static_cast<uint32_t>(errno);
        // The name is dropped without an unlink: nothing was created under it, and a file found
        // there belongs to someone else.
        m_temp.clear();
        return false;
    }
    ::close(fd);
    lxw_workbook_options options{};
    // In this mode the library keeps just the current row of a sheet in memory. Cells must be
    // written row by row in ascending order, because a row is flushed once a later one begins.
    options.constant_memory = LXW_TRUE;
    m_workbook = workbook_new_opt(m_temp.c_str(), &options);
    if (!m_workbook) {
        ReleaseTemp();
        *error = ZOA_ERR_XLSX_FAILED;
        return false;
    }
    return true;
}

bool XlsxWorkbook::SetProperties(const char* title, const char* subject, const char* author,
                                 const char* category, const char* keywords) {
    if (!m_workbook) return false;
    auto clean = [](const char* text) { return CleanText(text ? text : ""); };
    // The property fields are plain pointers into these strings, so the array has to live until
    // the call below returns.
    std::string texts[] = {clean(title), clean(subject), clean(author), clean(category), clean(keywords)};
    lxw_doc_properties properties{};
    properties.title = texts[0].data();
    properties.subject = texts[1].data();
    properties.author = texts[2].data();
    properties.category = texts[3].data();
    properties.keywords = texts[4].data();
    return workbook_set_properties(m_workbook, &properties) == LXW_NO_ERROR;
}

lxw_worksheet* XlsxWorkbook::AddWorksheet(const char* name, std::string* usedName) {
    if (!m_workbook) return nullptr;
    const std::string base = MakeSheetName(name ? name : "");
    std::string candidate = base;
    for (uint32_t number = 2;; ++number) {
        bool taken = false;
        for (const std::string& used : m_sheetNames)
            taken = taken || SameSheetName(used, candidate);
        if (!taken) break;
        const std::string suffix = " (" + std::to_string(number) + ")";
        // The suffix goes on the base name, not on the last candidate, giving "Report (2)", then
        // "Report (3)". The base is shortened first to leave room: " (2)" takes four units.
        candidate = XlsxCutToUnits(base, MaxSheetNameUnits - suffix.size()) + suffix;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(m_workbook, candidate.c_str());
    if (!sheet) return nullptr;
    // Recorded after the library accepted the sheet, so a failed attempt does not occupy the name.
    m_sheetNames.push_back(candidate);
    if (usedName) *usedName = candidate;
    return sheet;
}

int XlsxWorkbook::WriteText(lxw_worksheet* sheet, uint32_t row, uint16_t column, const char* text,
                            lxw_format* format) {
    if (!sheet) return 0;
    // Empty text becomes a blank cell that keeps the format; the library ignores a blank cell
    // without one.
    if (!text || !*text) return worksheet_write_blank(sheet, row, column, format) == LXW_NO_ERROR ? 1 : 0;
    const std::string clean = CleanText(text);
    return worksheet_write_string(sheet, row, column, clean.c_str(), format) == LXW_NO_ERROR ? 1 : 0;
}

int XlsxWorkbook::WriteNumber(lxw_worksheet* sheet, uint32_t row, uint16_t column, double value,
                              lxw_format* format) {
    if (!sheet) return 0;
    return worksheet_write_number(sheet, row, column, value, format) == LXW_NO_ERROR ? 1 : 0;
}

int XlsxWorkbook::WriteDateTime(lxw_worksheet* sheet, uint32_t row, uint16_t column, int year, int month,
                                int day, int hour, int minute, int second, lxw_format* format) {
    if (!sheet) return 0;
    // An impossible date such as month 0 leaves a blank cell and still counts as written when the
    // library accepts it.
    if (!XlsxValidDate(year, month, day, hour, minute, second))
        return worksheet_write_blank(sheet, row, column, format) == LXW_NO_ERROR ? 1 : 0;
    // The cell holds a serial number, so it shows as a date only if the format is a date format.
    lxw_datetime when{year, month, day, hour, minute, static_cast<double>(second)};
    return worksheet_write_datetime(sheet, row, column, &when, format) == LXW_NO_ERROR ? 1 : 0;
}

bool XlsxWorkbook::Close(uint32_t* error) {
    uint32_t dummy = 0;
    if (!error) error = &dummy;
    if (!m_workbook) {
        *error = EINVAL;
        return false;
    }
    const lxw_error result = workbook_close(m_workbook);
    // workbook_close frees the workbook even when it fails, so the pointer is cleared before the
    // result is looked at.
    m_workbook = nullptr;
    if (result != LXW_NO_ERROR) {
        ZOA_REPORT(ZOA_LEVEL_ERROR, "norv::XlsxWorkbook::Close: %s - %s", lxw_strerror(result),
                   m_path.c_str());
        ReleaseTemp();
        *error = ZOA_ERR_XLSX_FAILED;
        return false;
    }
    if (const int code = CommitTempBeside(m_temp, m_path, true)) {
        ReleaseTemp();
        *error = static_cast<uint32_t>(code);
        return false;
    }
    // With the name forgotten, the Discard in the destructor has nothing left to unlink.
    m_temp.clear();
    return true;
}

void XlsxWorkbook::Discard() {
    if (m_workbook) {
        // The library frees a workbook only by writing it; the copy goes with the temporary file.
        workbook_close(m_workbook);
        m_workbook = nullptr;
    }
    // Has to follow workbook_close, which writes the file by its name and would create it again
    // after an earlier unlink.
    ReleaseTemp();
}

void XlsxWorkbook::ReleaseTemp() {
    if (!m_temp.empty()) ::unlink(m_temp.c_str());
    m_temp.clear();
}

} // namespace norv
