// An Excel workbook (.xlsx) built through libxlsxwriter, with what every writer of workbooks needs
// around the library:
//
//   norv::XlsxWorkbook book;
//   if (!book.Create(path, &error)) ...
//   lxw_format* bold = workbook_add_format(book.Get()); format_set_bold(bold);
//   lxw_worksheet* sheet = book.AddWorksheet("Summary");
//   norv::XlsxWorkbook::WriteText(sheet, 0, 1, name, bold);
//   if (!book.Close(&error)) ...          // only now does a file appear at path
//
// Files. Nothing is at the target before Close: the workbook is written to a hidden temporary file
// beside the target and renamed over it once complete, so a failed or abandoned workbook leaves no
// half file and never touches a file that was there. The destructor discards an unclosed workbook.
//
// Memory. Sheets are kept in constant-memory mode: each row goes to a temporary file once the next
// row starts, so a sheet of millions of rows costs no more memory than one row. Rows of a sheet must
// therefore be written top-down; a cell written above the current row is refused (0).
//
// Texts. A text cell is always text, never a formula ("=1+1" stays those four characters). Bytes
// that are not valid UTF-8, control characters other than tab and line feed, and U+FFFE/U+FFFF
// become U+FFFD, so the workbook always opens; a literal "_xHHHH_" is protected from being read as
// an escape; a text longer than a cell holds (32,767 characters) is cut at a whole character.
// Document properties are cleaned the same way.
//
// Sheet names. AddWorksheet turns any name into one Excel accepts: the characters : \ / ? * [ ]
// and invalid or control bytes become '_', leading and trailing apostrophes go, an empty name
// becomes "Sheet", "History" (reserved by Excel) becomes "History_", and the name is cut to 31
// UTF-16 units at a whole character. It is then made unique ignoring case (ASCII, Latin-1, Latin
// Extended-A, Greek and Cyrillic letters) by appending " (2)", " (3)", ... within the same limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace norv {

class XlsxWorkbook {
public:
    static constexpr size_t MaxSheetNameUnits = 31;
    static constexpr size_t MaxCellChars = 32767;

    XlsxWorkbook() = default;
    ~XlsxWorkbook();
    XlsxWorkbook(const XlsxWorkbook&) = delete;
    XlsxWorkbook& operator=(const XlsxWorkbook&) = delete;

    // Starts a workbook that Close will write to path. false with an errno value (EINVAL for an
    // empty path or a workbook already open, the error of creating the temporary file) or
    // ZOA_ERR_XLSX_FAILED in *error (may be null).
    bool Create(const char* path, uint32_t* error);
    bool IsOpen() const { return m_workbook != nullptr; }
    lxw_workbook* Get() const { return m_workbook; }
    const std::string& GetPath() const { return m_path; }

    // Title, subject, author, category and keywords (null reads as empty); false when not open.
    bool SetProperties(const char* title, const char* subject, const char* author, const char* category,
                       const char* keywords);

    // Adds a worksheet under a valid, unique form of name (see above); the name given to it goes
    // to *usedName (may be null). null when the workbook is not open or the library refuses.
    lxw_worksheet* AddWorksheet(const char* name, std::string* usedName = nullptr);
    const std::vector<std::string>& GetSheetNames() const { return m_sheetNames; }

    // Cells; 1 on success, 0 when refused. An empty or null text with a format writes a formatted
    // blank cell, without a format nothing.
    static int WriteText(lxw_worksheet* sheet, uint32_t row, uint16_t column, const char* text,
                         lxw_format* format);
    static int WriteNumber(lxw_worksheet* sheet, uint32_t row, uint16_t column, double value,
                           lxw_format* format);
    // A date and time cell (local wall-clock fields). One that Excel cannot show (before 1900-01-01
    // or after 9999-12-31, or fields out of range) becomes a formatted blank cell.
    static int WriteDateTime(lxw_worksheet* sheet, uint32_t row, uint16_t column, int year, int month,
                             int day, int hour, int minute, int second, lxw_format* format);

    // Writes the workbook and renames it over the target. false: the target is as it was and the
    // temporary file is gone; *error gets ZOA_ERR_XLSX_FAILED (the library failed, its reason is
    // reported at level 5) or the errno of the rename. Either way the workbook is released.
    bool Close(uint32_t* error);
    // Releases an open workbook without putting anything at the target.
    void Discard();

    // The pieces of the rules above, usable on their own.
    static std::string CleanText(std::string_view text, size_t maxChars = MaxCellChars);
    static std::string MakeSheetName(std::string_view name);
    static bool SameSheetName(std::string_view a, std::string_view b);

private:
    void ReleaseTemp();

    lxw_workbook* m_workbook = nullptr;
    std::string m_path;
    std::string m_temp;
    std::vector<std::string> m_sheetNames;
};

} // namespace norv
