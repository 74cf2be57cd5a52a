/*
 * Writes workbooks with XlsxWorkbook and reads them back with ReadXlsx, so that what ends up in
 * the file is compared and not only return values. Every workbook goes through Create,
 * AddWorksheet, cell writes and Close; the target path changes only at a successful Close. The
 * tests cover how sheet names are repaired, how text, numbers and dates are stored, and what stays
 * in the directory after success, abandonment or failure.
 */
#include "zoa/documents/XlsxWorkbook.h"
#include "support/XlsxTestTools.h"
#include "zoa/core/ZOA_Types.h"

#include "support/PdfTestTools.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using norv::XlsxWorkbook;
using norv::test::ReadXlsx;
using norv::test::TempDir;

namespace {

// U+FFFD in UTF-8, which stands in cell texts and properties for each byte or control character
// that cannot be stored.
const std::string kReplacement = "\xEF\xBF\xBD";

TEST(XlsxWorkbookTest, SheetNamesAreValidAndUniqueIgnoringCase) {
    // Has to outlive the table below, which keeps only a pointer to its characters.
    const std::string long40(40, 'x');
    struct Case {
        const char* given;
        std::string expected;
    };
    // The order matters, since a name is numbered against those added before it, ignoring case.
    // Unusable characters and bytes become '_', outer apostrophes go, and an empty rest becomes
    // "Sheet". "history" is a name Excel reserves. The limit is 31 units with the number included:
    // 27 x and " (2)" make 31. Of the 16 emoji, 15 take 30 units; the last would need 32, and half
    // a pair cannot be kept.
    const Case cases[] = {
        {"Summary", "Summary"},
        {"summary", "summary (2)"},
        {"SUMMARY", "SUMMARY (3)"},
        {"\xC3\x84rger", "\xC3\x84rger"},             // Ärger
        {"\xC3\xA4rger", "\xC3\xA4rger (2)"},         // ärger: the same name in Excel
        {"\xD0\x94\xD0\xB0", "\xD0\x94\xD0\xB0"},     // Да
        {"\xD0\xB4\xD0\x90", "\xD0\xB4\xD0\x90 (2)"}, // дА
        {"a:b/c?d*[e]\\f", "a_b_c_d__e__f"},
        {"'quoted'", "quoted"},
        {"", "Sheet"},
        {"''", "Sheet (2)"},
        {"history", "history_"},
        {"bad \xFF\x01 bytes", "bad __ bytes"},
        {long40.c_str(), std::string(31, 'x')},
        {long40.c_str(), std::string(27, 'x') + " (2)"},
        // Excel counts UTF-16 units: a character outside the BMP takes two of the 31.
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80"
         "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80"
         "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80",
         std::string("\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80"
                     "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80"
                     "\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80")},
    };
    TempDir dir;
    const std::string path = dir / "names.xlsx";
    XlsxWorkbook book;
    uint32_t error = 0;
    ASSERT_TRUE(book.Create(path.c_str(), &error)) << error;
    for (const Case& c : cases) {
        // Receives the name really given to the sheet, which can differ from the one asked for.
        std::string used;
        ASSERT_NE(book.AddWorksheet(c.given, &used), nullptr) << c.given;
        EXPECT_EQ(used, c.expected) << c.given;
    }
    ASSERT_TRUE(book.Close(&error)) << error;
    // Excel's own rules are what openpyxl loads the workbook under.
    const norv::test::XlsxDump dump = ReadXlsx(path);
    ASSERT_TRUE(dump.ok) << dump.output;
    // Checked first, because the loop below indexes the dump by the position in cases.
    ASSERT_EQ(dump.sheets.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(dump.sheets[i], cases[i].expected);
}

TEST(XlsxWorkbookTest, CellsKeepTheirKindAndTextStaysText) {
    TempDir dir;
    const std::string path = dir / "cells.xlsx";
    XlsxWorkbook book;
    uint32_t error = 0;
    ASSERT_TRUE(book.Create(path.c_str(), &error)) << error;
    // Properties get the same repair as cell text: the invalid byte in the title comes back as
    // U+FFFD.
    ASSERT_TRUE(book.SetProperties("Title \xFF", "Subject", "Author", "Category", "k1, k2"));
    // Formats made on the underlying workbook belong to it and are freed with it, so nothing here
    // releases them.
    lxw_format* date = workbook_add_format(book.Get());
    format_set_num_format(date, "dd/mm/yyyy hh:mm AM/PM");
    lxw_format* border = workbook_add_format(book.Get());
    format_set_bottom(border, LXW_BORDER_THIN);
    lxw_worksheet* sheet = book.AddWorksheet("Cells");
    ASSERT_NE(sheet, nullptr);

    // Longer than the 32767 characters Excel allows in a cell. The text is cut there and the write
    // still succeeds.
    const std::string longText(40000, 'y');
    struct TextCase {
        const char* text;
        std::string expected;
    };
    // Each entry must come back as a string: a leading '=' or '+' must not make a formula. Only
    // '_', a small 'x', four hex digits and '_' form an escape, so "_x0041_" is stored as
    // "_x005F_x0041_", while "_X00e9_" and "_x12_" stay as they are.
    const TextCase texts[] = {
        {"=1+1", "=1+1"},
        {"=HYPERLINK(\"http://x\")", "=HYPERLINK(\"http://x\")"},
        {"+cmd|' /C calc'!A0", "+cmd|' /C calc'!A0"},
        {"bad \xFF\xFE utf-8 \xC3", "bad " + kReplacement + kReplacement + " utf-8 " + kReplacement},
        {"ctl \x01\x1F end", "ctl " + kReplacement + kReplacement + " end"},
        {"tab\tand\nline", "tab\tand\nline"},
        // Excel reads "_xHHHH_" in a text as an escaped character, so a literal one has its '_'
        // escaped; openpyxl does not decode escapes and shows the stored form.
        {"a_x0041_b _X00e9_ _x12_", "a_x005F_x0041_b _X00e9_ _x12_"},
        {"\xD0\x9F\xD1\x80\xD0\xB8 \xE4\xB8\xAD\xE6\x96\x87 \xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A", // Cyrillic CJK
                                                                                               // Arabic
         "\xD0\x9F\xD1\x80\xD0\xB8 \xE4\xB8\xAD\xE6\x96\x87 \xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A"},
        {longText.c_str(), std::string(32767, 'y')},
    };
    // Rows and columns count from 0 here and rows from 1 in the dump. The nine texts fill B1 to
    // B9, the number goes to B10, the dates to B11 to B13 and the empty text to B14. A new text
    // moves all the references after it.
    uint32_t row = 0;
    for (const TextCase& t : texts)
        ASSERT_TRUE(XlsxWorkbook::WriteText(sheet, row++, 1, t.text, nullptr)) << row;
    // 5 * 2^30 + 1, which does not fit in 32 bits; a double holds it exactly.
    ASSERT_TRUE(XlsxWorkbook::WriteNumber(sheet, row++, 1, 5368709121.0, nullptr));
    ASSERT_TRUE(XlsxWorkbook::WriteDateTime(sheet, row++, 1, 2024, 2, 29, 23, 59, 58, date));
    // Dates Excel cannot show: a zero file time (1601), a day that does not exist.
    ASSERT_TRUE(XlsxWorkbook::WriteDateTime(sheet, row++, 1, 1601, 1, 1, 0, 0, 0, date));
    // 2023 is not a leap year. Such a date is no failure: the call returns true and leaves a blank
    // cell with the date format.
    ASSERT_TRUE(XlsxWorkbook::WriteDateTime(sheet, row++, 1, 2023, 2, 29, 0, 0, 0, date));
    // An empty text with a format still has to produce a cell, or the border would be missing
    // there.
    ASSERT_TRUE(XlsxWorkbook::WriteText(sheet, row++, 1, "", border));
    // Constant memory: a row above the current one is refused rather than lost silently.
    EXPECT_FALSE(XlsxWorkbook::WriteText(sheet, 0, 2, "late", nullptr));
    ASSERT_TRUE(book.Close(&error)) << error;

    const norv::test::XlsxDump dump = ReadXlsx(path);
    ASSERT_TRUE(dump.ok) << dump.output;
    EXPECT_EQ(dump.props.at("title"), "Title " + kReplacement);
    EXPECT_EQ(dump.props.at("creator"), "Author");
    EXPECT_EQ(dump.props.at("keywords"), "k1, k2");
    EXPECT_EQ(dump.props.at("category"), "Category");
    for (size_t i = 0; i < std::size(texts); ++i) {
        const std::string ref = "Cells!B" + std::to_string(i + 1);
        EXPECT_EQ(dump.Type(ref), "s") << ref;
        EXPECT_EQ(dump.Value(ref), texts[i].expected) << ref;
    }
    EXPECT_EQ(dump.Type("Cells!B10"), "n");
    EXPECT_EQ(dump.Value("Cells!B10"), "5368709121");
    EXPECT_EQ(dump.Type("Cells!B11"), "d");
    EXPECT_EQ(dump.Value("Cells!B11"), "2024-02-29 23:59:58");
    EXPECT_EQ(dump.cells.at("Cells!B11").format, "dd/mm/yyyy hh:mm AM/PM");
    for (const char* blank : {"Cells!B12", "Cells!B13", "Cells!B14"}) {
        ASSERT_TRUE(dump.cells.count(blank)) << blank; // formatted, so present
        EXPECT_EQ(dump.Value(blank), "") << blank;
    }
    // The refused late write was aimed at row 0, column 2, so C1 must not exist in the file.
    EXPECT_EQ(dump.Value("Cells!C1"), "<none>");
}

TEST(XlsxWorkbookTest, NothingAtTheTargetBeforeCloseAndNoTemporaryAfter) {
    TempDir dir;
    const std::string path = dir / "book.xlsx";
    norv::test::WriteFile(path, "old");
    {
        XlsxWorkbook book;
        uint32_t error = 0;
        ASSERT_TRUE(book.Create(path.c_str(), &error));
        // The new content is written before Close, yet the file at the target must still read
        // "old" on the next line.
        XlsxWorkbook::WriteText(book.AddWorksheet("S"), 0, 0, "new", nullptr);
        EXPECT_EQ(norv::test::ReadFile(path), "old");
        // Destroyed without Close: the old file stays, the temporary goes.
    }
    EXPECT_EQ(norv::test::ReadFile(path), "old");
    // The listing shows the old workbook alone, so destroying the object also removed whatever it
    // had put into this directory.
    EXPECT_EQ(norv_pdftest::PdfDirEntries(dir.path()), std::vector<std::string>{"book.xlsx"});

    XlsxWorkbook book;
    uint32_t error = 0;
    ASSERT_TRUE(book.Create(path.c_str(), &error));
    XlsxWorkbook::WriteText(book.AddWorksheet("S"), 0, 0, "new", nullptr);
    ASSERT_TRUE(book.Close(&error)) << error;
    // A successful Close leaves one file under the final name, now with the new content.
    EXPECT_EQ(norv_pdftest::PdfDirEntries(dir.path()), std::vector<std::string>{"book.xlsx"});
    EXPECT_EQ(ReadXlsx(path).Value("S!A1"), "new");
    // The first Close finished the workbook. Another one reports failure and does not write the
    // target again.
    EXPECT_FALSE(book.Close(&error)) << "a second Close";
}

TEST(XlsxWorkbookTest, UnwritableTargetsFailAndLeaveNoFile) {
    TempDir dir;
    // A regular file that the first path below uses as a directory, which gives ENOTDIR.
    norv::test::WriteFile(dir / "plain", "x");
    norv::test::MakeDirs(dir / "adir");
    uint32_t error = 0;
    {
        XlsxWorkbook book;
        // One object takes three failed Create calls in a row, and each reports its own code: a
        // failed Create leaves it usable for the next.
        EXPECT_FALSE(book.Create((dir / "plain/book.xlsx").c_str(), &error));
        EXPECT_EQ(error, static_cast<uint32_t>(ENOTDIR));
        EXPECT_FALSE(book.Create((dir / "missing/book.xlsx").c_str(), &error));
        EXPECT_EQ(error, static_cast<uint32_t>(ENOENT));
        EXPECT_FALSE(book.Create("", &error));
        EXPECT_EQ(error, static_cast<uint32_t>(EINVAL));
    }
    {
        // A directory in the way shows only at the rename; the directory stays as it was.
        XlsxWorkbook book;
        ASSERT_TRUE(book.Create((dir / "adir").c_str(), &error));
        book.AddWorksheet("S");
        EXPECT_FALSE(book.Close(&error));
        EXPECT_EQ(error, static_cast<uint32_t>(EISDIR));
    }
    {
        norv::test::ObeyPermissions obey; // so that a root run meets the read-only directory too
        // 0500 allows listing and entering but no new files, so this fails at Create and not only
        // at Close.
        ASSERT_EQ(::chmod((dir / "adir").c_str(), 0500), 0);
        XlsxWorkbook book;
        EXPECT_FALSE(book.Create((dir / "adir/book.xlsx").c_str(), &error));
        EXPECT_EQ(error, static_cast<uint32_t>(EACCES));
        ::chmod((dir / "adir").c_str(), 0700);
    }
    std::vector<std::string> left = norv_pdftest::PdfDirEntries(dir.path());
    // Directory order is not fixed, so the names are sorted before they are compared.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"adir", "plain"}));
    // Neither the failed rename onto adir nor the refused Create inside it may leave a file there.
    EXPECT_TRUE(norv_pdftest::PdfDirEntries(dir / "adir").empty());
}

} // namespace
