/*
 * Builds reports out of tables, saves them and inspects the files with PDF command line tools:
 * metadata, text per page, word positions, images, fonts and a rendered page. A table goes through
 * heading, columns, rows and cells in a fixed order, and closing it adds it to the document; Save
 * then writes the file. The numbered paths from RowPath let the tests follow rows across page
 * breaks. Further tests cover calls made out of order, saves that fail and saves on several
 * threads at once.
 */
#include "support/PdfTestTools.h"
#include "support/TestSupport.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/documents/ZOA_PdfDocument.h"
#include "zoa/documents/ZOA_PdfTable.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace norv_pdftest {

using norv::test::FileExists;
using norv::test::ReadFile;
using norv::test::RunCommand;
using norv::test::TempDir;
using norv::test::WriteFile;

// The long-table test looks for these exact texts on each page, so a change here has to be made
// there as well.
void SetPageTexts(ZOA_PdfDocument& doc) {
    doc.SetHeaderLeft("Hosts Analysis Report");
    doc.SetHeaderRight("2024-05-17");
    doc.SetFooterLeft("Norvale v16.9.26");
    doc.SetFooterRight("https://norvale.example/");
}

// Five padded digits give every path up to row 99,999 the same length, 30 characters. The
// long-table test relies on that when it cuts a path out of the page text using the length of
// RowPath(0).
std::string RowPath(int i) {
    char name[64];
    std::snprintf(name, sizeof name, "/srv/share/data/file-%05d.dat", i);
    return name;
}

// The set list of a large report: 2,000 rows with bars, over many pages.
void AddSetList(ZOA_PdfDocument& doc, int rows) {
    // The title says 2000 whatever `rows` is; only the long-table test looks for it. A failed
    // assertion in here returns from this helper alone, and the calling test carries on.
    ZOA_PdfTable table(&doc, "2000 Duplicate File Sets", 1);
    ASSERT_EQ(table.OpenHeader(18), 1);
    // A width of 0 takes what the other columns leave over. On a portrait page that is 595.28 - 72
    // for the margins - 3 * 80 = 283.28 points.
    ASSERT_EQ(table.AddColumn(0, "Original File"), 1);
    ASSERT_EQ(table.AddColumn(80, "Duplicates"), 1);
    ASSERT_EQ(table.AddColumn(80, "Size"), 1);
    ASSERT_EQ(table.AddColumn(80, "Size (%)"), 1);
    ASSERT_EQ(table.CloseHeader(), 1);
    for (int i = 0; i < rows; ++i) {
        ASSERT_EQ(table.OpenRow(), 1);
        ASSERT_EQ(table.AddDataText(RowPath(i).c_str()), 1);
        // Gives counts from 2 to 8. The cast matches the %lu in the format, which a variadic call
        // does not convert by itself.
        ASSERT_EQ(table.AddDataString("%lu", static_cast<unsigned long>(i % 7 + 2)), 1);
        ASSERT_EQ(table.AddDataText("1.50 MB"), 1);
        // The share falls from 100.0 for the first row to 100 / rows for the last, so the first
        // page is sure to show "100.0%".
        ASSERT_EQ(table.AddDataProgress(68, 100.0 * (rows - i) / rows), 1);
        ASSERT_EQ(table.CloseRow(), 1);
    }
    // The table object is gone when this function returns, while callers save later, so the
    // document must hold the content from Close onwards.
    ASSERT_EQ(table.Close(), 1);
}

TEST(PdfDocument, MetadataPageTextsAndALongTableOverPages) {
    TempDir dir;
    const std::string pdf = dir / "report.pdf";
    ZOA_PdfDocument doc;
    SetPageTexts(doc);
    ASSERT_EQ(doc.Init(0, "Duplicate Files Per Host", "Norvale", "Duplicate Files, Duplicate Files Finder"),
              1);
    AddSetList(doc, 2000);
    EXPECT_TRUE(PdfDirEntries(dir.path()).empty()) << "nothing is written before Save";

    uint32_t error = 0;
    ASSERT_EQ(doc.Save(pdf.c_str(), &error), 1) << error;
    EXPECT_EQ(PdfDirEntries(dir.path()), std::vector<std::string>{"report.pdf"}) << "no temporary file stays";

    EXPECT_EQ(PdfInfo(pdf, "Title"), "Duplicate Files Per Host");
    EXPECT_EQ(PdfInfo(pdf, "Author"), "Norvale");
    EXPECT_EQ(PdfInfo(pdf, "Keywords"), "Duplicate Files, Duplicate Files Finder");
    // rfind with position 0 is a starts-with test, so a paper name printed after the size does no
    // harm. The figures are A4 portrait in points.
    EXPECT_EQ(PdfInfo(pdf, "Page size").rfind("595.28 x 841.89", 0), 0u) << PdfInfo(pdf, "Page size");

    std::vector<std::string> pages = PdfPageTexts(pdf);
    ASSERT_GT(pages.size(), 20u);
    EXPECT_EQ(PdfInfo(pdf, "Pages"), std::to_string(pages.size()));
    EXPECT_EQ(doc.GetPageCount(), pages.size());
    // The leading space matters: "Page 1" followed directly by " of" cannot match inside "Page 11
    // of".
    const std::string total = " of " + std::to_string(pages.size());
    // Lives outside the page loop so that the numbering carries over from page to page; the final
    // comparison with 2000 catches rows lost at the end.
    int expectedRow = 0;
    for (size_t p = 0; p < pages.size(); ++p) {
        const std::string& page = pages[p];
        SCOPED_TRACE("page " + std::to_string(p + 1));
        for (const char* text : {"Hosts Analysis Report", "2024-05-17", "Norvale v16.9.26",
                                 "https://norvale.example/", "Original File"})
            EXPECT_NE(page.find(text), std::string::npos) << text;
        EXPECT_NE(page.find("Page " + std::to_string(p + 1) + total), std::string::npos);
        EXPECT_EQ(PdfCount(page, "2000 Duplicate File Sets"), p == 0 ? 1u : 0u)
            << "the title is not repeated";
        // Rows continue where the previous page stopped, each exactly once.
        size_t rowsHere = 0;
        for (size_t at = page.find("/srv/share/data/file-"); at != std::string::npos;
             at = page.find("/srv/share/data/file-", at + 1)) {
            // Comparing the whole path with the next expected number finds a lost, repeated or
            // misplaced row at once. It is fatal because after one mismatch all the following rows
            // would fail too.
            ASSERT_EQ(page.substr(at, RowPath(0).size()), RowPath(expectedRow));
            ++expectedRow;
            ++rowsHere;
        }
        // This holds for the last page as well, so a change of row height or margins that leaves
        // 20 rows or fewer there fails the test even if the layout is right.
        EXPECT_GT(rowsHere, 20u);
    }
    EXPECT_EQ(expectedRow, 2000);
    EXPECT_NE(pages[0].find("100.0%"), std::string::npos) << "progress figures are text";
}

TEST(PdfDocument, KindsPagesAndClosingOrder) {
    TempDir dir;
    ZOA_PdfDocument doc;
    // An unknown page kind is refused without spoiling the document: the next Init succeeds.
    EXPECT_EQ(doc.Init(2, "t", "a", "k"), 0);
    ASSERT_EQ(doc.Init(1, "Landscape", "Norvale", "k"), 1);
    ZOA_PdfPage* first = nullptr;
    ZOA_PdfPage* second = nullptr;
    ASSERT_EQ(doc.AddPage(&first), 1) << "a break before any content adds no blank page";

    // Tables take their place when closed: "Second" was opened first but closed last.
    ZOA_PdfTable later(&doc, "Second Table", 0);
    ZOA_PdfTable earlier(&doc, "First Table", 0);
    // Both tables are open at the same time, which shows that the state of heading and rows
    // belongs to the table and not to the document.
    for (ZOA_PdfTable* t : {&later, &earlier}) {
        ASSERT_EQ(t->OpenHeader(18), 1);
        ASSERT_EQ(t->AddColumn(140, "Property"), 1);
        ASSERT_EQ(t->AddColumn(160, "Value"), 1);
        ASSERT_EQ(t->CloseHeader(), 1);
    }
    ASSERT_EQ(earlier.OpenRow(), 1);
    ASSERT_EQ(earlier.AddDataText("Duplicates"), 1);
    ASSERT_EQ(earlier.AddDataText("1,234"), 1);
    ASSERT_EQ(earlier.Close(), 1) << "Close ends the open row";
    // The first break follows a closed table and starts page 2. The second finds that page still
    // empty and adds nothing, so the document ends with 2 pages and not 3.
    ASSERT_EQ(doc.AddPage(&second), 1);
    ASSERT_EQ(doc.AddPage(), 1) << "two breaks in a row give one new page";
    // This table has a heading but no rows, and still appears with its title on page 2.
    ASSERT_EQ(later.Close(), 1);

    const std::string pdf = dir / "kinds.pdf";
    ASSERT_EQ(doc.Save(pdf.c_str()), 1);
    // Kind 1 gives the A4 sizes swapped, that is landscape, where kind 0 gives portrait.
    EXPECT_EQ(PdfInfo(pdf, "Page size").rfind("841.89 x 595.28", 0), 0u) << PdfInfo(pdf, "Page size");
    std::vector<std::string> pages = PdfPageTexts(pdf);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_NE(pages[0].find("First Table"), std::string::npos);
    EXPECT_NE(pages[0].find("1,234"), std::string::npos);
    EXPECT_NE(pages[1].find("Second Table"), std::string::npos);
    // The page pointers are still used after Save and are never deleted here: the test only
    // borrows them.
    EXPECT_EQ(first->GetPageNumber(), 1u);
    EXPECT_EQ(second->GetPageNumber(), 2u);
}

TEST(PdfDocument, FileNamesInFourScriptsAreText) {
    TempDir dir;
    ZOA_PdfDocument doc;
    SetPageTexts(doc);
    ASSERT_EQ(doc.Init(0, "Отчёт 重复文件 تقرير", "Norvale", "k"), 1);
    // Accented Latin, Cyrillic, Chinese and Arabic in one column need more than one font, which
    // the check for both DejaVuSans and WenQuanYi confirms.
    const std::vector<std::string> names = {
        "/home/anna/Résumé final (copy).odt",
        "/home/ivan/Документы/Отчёт о дубликатах.txt",
        "/home/wang/文档/重复文件报告.txt",
        "/home/ali/المستندات/تقرير الملفات.txt",
    };
    ZOA_PdfTable table(&doc, "Files", 0);
    ASSERT_EQ(table.OpenHeader(18), 1);
    ASSERT_EQ(table.AddColumn(0, "File Name"), 1);
    ASSERT_EQ(table.AddColumn(80, "Size"), 1);
    ASSERT_EQ(table.CloseHeader(), 1);
    for (const std::string& name : names) {
        ASSERT_EQ(table.OpenRow(), 1);
        ASSERT_EQ(table.AddDataText(name.c_str()), 1);
        ASSERT_EQ(table.AddDataText("12 KB"), 1);
        ASSERT_EQ(table.CloseRow(), 1);
    }
    // Bytes that are not UTF-8 and control characters must not break the document.
    ASSERT_EQ(table.OpenRow(), 1);
    // \xff can never occur in UTF-8, and \xc3 announces a second byte that does not follow. These
    // two, the newline and \x01 each become one replacement character (EF BF BD), four in all. The
    // unmatched "(" tests escaping too, as parentheses delimit strings inside a PDF.
    ASSERT_EQ(table.AddDataText("bad\xff\xc3(name\n\x01.txt"), 1);
    ASSERT_EQ(table.CloseRow(), 1);
    ASSERT_EQ(table.Close(), 1);

    const std::string pdf = dir / "scripts.pdf";
    ASSERT_EQ(doc.Save(pdf.c_str()), 1);
    EXPECT_EQ(PdfInfo(pdf, "Title"), "Отчёт 重复文件 تقرير");
    // Without -layout pdftotext gives each cell as one run of text.
    std::string text = RunCommand("pdftotext -enc UTF-8 " + norv::test::ShellQuote(pdf) + " -");
    // The Arabic name is looked up word by word, so the order in which the words of right-to-left
    // text are extracted is not tested.
    for (const char* word : {"Résumé final (copy).odt", "Отчёт о дубликатах.txt", "重复文件报告.txt", "تقرير",
                             "الملفات", "المستندات"})
        EXPECT_NE(text.find(word), std::string::npos) << word << "\n" << text;
    EXPECT_NE(text.find("bad\xEF\xBF\xBD\xEF\xBF\xBD(name\xEF\xBF\xBD\xEF\xBF\xBD.txt"), std::string::npos)
        << text;
    // Text is drawn as text: no image anywhere, every font embedded.
    std::string images = RunCommand("pdfimages -list " + norv::test::ShellQuote(pdf) + " 2>&1");
    EXPECT_EQ(PdfCount(images, "\n"), 2u) << images; // the two heading lines only
    std::string fonts = RunCommand("pdffonts " + norv::test::ShellQuote(pdf) + " 2>&1");
    EXPECT_NE(fonts.find("DejaVuSans"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("WenQuanYi"), std::string::npos) << fonts;
    // pdffonts prints yes or no for embedded, subset and Unicode map; a padded "no" in any of
    // these columns fails the check.
    EXPECT_EQ(fonts.find(" no  "), std::string::npos) << fonts;
}

TEST(PdfDocument, LongCellsWrapOrCutInTheMiddle) {
    TempDir dir;
    ZOA_PdfDocument doc;
    ASSERT_EQ(doc.Init(0, "t", "a", "k"), 1);
    const std::string deep = "/very/deep/directory/tree/with/many/levels/that/goes/on/and/on/for/a/while/"
                             "until/it/reaches/the/end/of/the/path/final-name.dat";
    // The cut table has to come first. The word loop below collects everything after the first
    // wrapped line, so with the order reversed the second table's title and heading would end up
    // in `wrapped`.
    for (int flag : {1, 0}) {
        ZOA_PdfTable table(&doc, flag ? "Cut" : "Wrapped", flag);
        ASSERT_EQ(table.OpenHeader(18), 1);
        ASSERT_EQ(table.AddColumn(0, "Original File"), 1);
        // The 400-point column leaves only about 123 points for the path, far too little for its
        // more than 100 characters.
        ASSERT_EQ(table.AddColumn(400, "Wide"), 1);
        ASSERT_EQ(table.CloseHeader(), 1);
        ASSERT_EQ(table.OpenRow(), 1);
        ASSERT_EQ(table.AddDataText(deep.c_str()), 1);
        ASSERT_EQ(table.CloseRow(), 1);
        ASSERT_EQ(table.Close(), 1);
    }
    const std::string pdf = dir / "cells.pdf";
    ASSERT_EQ(doc.Save(pdf.c_str()), 1);
    // Words with their boxes, in reading order: the cut cell, then the wrapped lines.
    std::string boxes = RunCommand("pdftotext -bbox " + norv::test::ShellQuote(pdf) + " -");
    std::vector<std::pair<double, std::string>> words; // right edge, text
    for (size_t at = boxes.find("<word "); at != std::string::npos; at = boxes.find("<word ", at + 1)) {
        // The 6 skips xMax=" itself; atof then reads the number and stops at the closing quote.
        // The word's text runs from the end of the tag to the next "<".
        size_t xMax = boxes.find("xMax=\"", at) + 6;
        size_t begin = boxes.find('>', at) + 1;
        words.emplace_back(std::atof(boxes.c_str() + xMax),
                           boxes.substr(begin, boxes.find('<', begin) - begin));
    }
    // The left margin of 36 plus the width left for the first column, 595.28 - 72 - 400 = 123.28,
    // puts its right edge at 159.28 points.
    const double columnRight = 36 + (595.28 - 72 - 400);
    std::string wrapped;
    int cutCells = 0;
    for (const auto& [right, word] : words) {
        // Titles and headings are skipped as long as no wrapped line has been seen. The cut cell
        // leaves `wrapped` empty, so the second table's heading is skipped as well; from the first
        // wrapped line on, each word counts until the footer.
        if (word.find("/very/deep") == std::string::npos && wrapped.empty()) continue;
        if (word == "Page") break; // the footer
        EXPECT_LE(right, columnRight) << word << " overflows its column";
        // A cut cell still carries the whole path as its text, so a search finds it.
        if (word == deep)
            ++cutCells;
        else
            wrapped += word;
    }
    EXPECT_EQ(cutCells, 1) << boxes;
    EXPECT_EQ(wrapped, deep) << "a wrapped cell keeps every character";
}

TEST(PdfDocument, TableCallsOutOfOrderAreRefused) {
    // The document is never initialised, and the table still works: only Save needs Init.
    ZOA_PdfDocument doc;
    ZOA_PdfTable orphan(nullptr, "t", 0);
    EXPECT_EQ(orphan.IsValid(), 0);
    EXPECT_EQ(orphan.OpenHeader(18), 0);

    ZOA_PdfTable table(&doc, "t", 0);
    EXPECT_EQ(table.AddColumn(10, "a"), 0) << "column before the heading";
    EXPECT_EQ(table.OpenRow(), 0) << "row before the heading";
    // A refused call changes nothing: the table can still get its heading afterwards, and after
    // the refused CloseHeader below it still takes a column.
    EXPECT_EQ(table.Close(), 0) << "a table without heading";
    ASSERT_EQ(table.OpenHeader(18), 1);
    EXPECT_EQ(table.OpenHeader(18), 0);
    EXPECT_EQ(table.CloseHeader(), 0) << "a heading needs a column";
    ASSERT_EQ(table.AddColumn(0, "a"), 1);
    ASSERT_EQ(table.CloseHeader(), 1);
    EXPECT_EQ(table.AddDataText("x"), 0) << "cell outside a row";
    EXPECT_EQ(table.CloseRow(), 0);
    ASSERT_EQ(table.OpenRow(), 1);
    EXPECT_EQ(table.OpenRow(), 0);
    ASSERT_EQ(table.AddDataText("x"), 1);
    EXPECT_EQ(table.AddDataText("y"), 0) << "more cells than columns";
    ASSERT_EQ(table.Close(), 1);
    EXPECT_EQ(table.Close(), 0);
    EXPECT_EQ(table.OpenRow(), 0);
    // The second Close, though refused, must not add the table again, and the row that Close ended
    // for the caller counts as a row.
    EXPECT_EQ(doc.GetBlockCount(), 1u);
    EXPECT_EQ(table.GetRowCount(), 1u);
}

TEST(PdfDocument, FailedSavesLeaveNothingAndKeepTheOldFile) {
    norv::ReportCapture capture;
    TempDir dir;
    ZOA_PdfDocument doc;
    uint32_t error = 0;
    EXPECT_EQ(doc.Save((dir / "x.pdf").c_str(), &error), 0) << "not initialised";
    EXPECT_EQ(error, static_cast<uint32_t>(EINVAL));
    ASSERT_EQ(doc.Init(0, "t", "a", "k"), 1);
    AddSetList(doc, 300);

    WriteFile(dir / "file", "x");
    // A code of 0 means that the error number is left open: the first comparison then compares the
    // error with itself, and only the check for a value other than 0 has any effect.
    struct Case {
        std::string path;
        uint32_t code;
    };
    // In order: a missing parent directory, a regular file used as a directory, a target that is
    // itself a directory, an empty path, and a place in /proc where no file can be created.
    for (const Case& c : std::vector<Case>{{dir / "missing/x.pdf", ENOENT},
                                           {dir / "file/x.pdf", ENOTDIR},
                                           {dir.path(), EISDIR},
                                           {"", EINVAL},
                                           {"/proc/self/x.pdf", 0}}) {
        // Reset each time, so that a code left over from the previous case cannot pass for this
        // one.
        error = 0;
        EXPECT_EQ(doc.Save(c.path.c_str(), &error), 0) << c.path;
        EXPECT_EQ(error, c.code ? c.code : error) << c.path;
        EXPECT_NE(error, 0u) << c.path;
    }
    EXPECT_EQ(PdfDirEntries(dir.path()), std::vector<std::string>{"file"});
    EXPECT_TRUE(capture.Contains("ZOA_PdfDocument::Save: cannot write", 5));

    // A write that fails half-way (a file size limit) keeps the old report as it was.
    const std::string pdf = dir / "old.pdf";
    WriteFile(pdf, "previous report");
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct sigaction ignore {
    }, oldAction{};
    // Going over the file size limit raises SIGXFSZ, which ends the process by default. Once it is
    // ignored, the write fails with EFBIG instead, so this has to be in place before the limit is
    // lowered.
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(sigaction(SIGXFSZ, &ignore, &oldAction), 0);
    rlimit small = old;
    // Only the soft limit is lowered; the hard limit stays, so the process may raise it again
    // afterwards. 4096 bytes are too few for the 300-row report, so writing breaks off part of the
    // way.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    error = 0;
    int saved = doc.Save(pdf.c_str(), &error);
    // The limit is lifted before the signal handler returns, so the default action is never active
    // together with the small limit. The results are checked only afterwards, because output
    // written by a failing check could itself run into the limit.
    setrlimit(RLIMIT_FSIZE, &old);
    sigaction(SIGXFSZ, &oldAction, nullptr);
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(error, static_cast<uint32_t>(EFBIG));
    EXPECT_EQ(ReadFile(pdf), "previous report");
    // Just "file" and "old.pdf": the failed save has left no partial file beside them.
    EXPECT_EQ(PdfDirEntries(dir.path()).size(), 2u);

    // And the same document still saves once the disk lets it.
    ASSERT_EQ(doc.Save(pdf.c_str(), &error), 1) << error;
    EXPECT_EQ(ReadFile(pdf).rfind("%PDF-", 0), 0u);
}

// Exporters save on their own threads: documents saved at the same time do not disturb each other.
TEST(PdfDocument, DocumentsSaveOnSeveralThreadsAtOnce) {
    TempDir dir;
    // Sized before the threads start, and each thread writes only its own element, so no lock is
    // needed.
    std::vector<int> results(4, 0);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < results.size(); ++t)
        threads.emplace_back([&, t] {
            ZOA_PdfDocument doc;
            // Each document carries its thread's number in the header, so text that strayed from
            // one document into another would show up in the checks below.
            doc.SetHeaderLeft(("Thread " + std::to_string(t)).c_str());
            // The result needs no check here, since Save refuses a document that was not
            // initialised and the stored result then shows it.
            doc.Init(0, "t", "a", "k");
            AddSetList(doc, 60);
            results[t] = doc.Save((dir / ("t" + std::to_string(t) + ".pdf")).c_str());
        });
    for (std::thread& thread : threads)
        thread.join();
    for (size_t t = 0; t < results.size(); ++t) {
        ASSERT_EQ(results[t], 1) << t;
        // Files are read only after all the threads have been joined. The last page must hold row
        // 59, the last of 60, so a shortened table is noticed.
        std::vector<std::string> pages = PdfPageTexts(dir / ("t" + std::to_string(t) + ".pdf"));
        ASSERT_FALSE(pages.empty());
        EXPECT_NE(pages.back().find("Thread " + std::to_string(t)), std::string::npos);
        EXPECT_NE(pages.back().find(RowPath(59)), std::string::npos);
    }
}

// Renders the first page to PNG (as a person would look at it). With NORV_ARTEFACT_DIR set,
// the page is also kept there.
TEST(PdfDocument, FirstPageRendersToAPicture) {
    TempDir dir;
    ZOA_PdfDocument doc;
    SetPageTexts(doc);
    doc.ShowHeaderBackground(1);
    ASSERT_EQ(doc.Init(0, "Duplicate Files Report", "Norvale", "k"), 1);
    {
        ZOA_PdfTable summary(&doc, "Duplicate Files Report", 0);
        ASSERT_EQ(summary.OpenHeader(18), 1);
        ASSERT_EQ(summary.AddColumn(140, "Property"), 1);
        ASSERT_EQ(summary.AddColumn(160, "Value"), 1);
        ASSERT_EQ(summary.CloseHeader(), 1);
        for (auto [name, value] : std::vector<std::pair<const char*, const char*>>{
                 {"Duplicate Files", "2,000"},
                 {"Disk Space", "2.93 GB"},
                 {"Search Path", "/srv/share/data, /home/ivan/Документы, /home/wang/文档"},
                 {"File Filter", "Off"}}) {
            ASSERT_EQ(summary.OpenRow(), 1);
            ASSERT_EQ(summary.AddDataText(name), 1);
            ASSERT_EQ(summary.AddDataText(value), 1);
            ASSERT_EQ(summary.CloseRow(), 1);
        }
        ASSERT_EQ(summary.Close(), 1);
    }
    AddSetList(doc, 40);
    const std::string pdf = dir / "look.pdf";
    ASSERT_EQ(doc.Save(pdf.c_str()), 1);
    // Starts at -1 so that only a status really reported as 0 passes the check.
    int status = -1;
    RunCommand("pdftoppm -r 50 -png -f 1 -l 1 -singlefile " + norv::test::ShellQuote(pdf) + " " +
                   norv::test::ShellQuote(dir / "page"),
               &status);
    ASSERT_EQ(status, 0);
    std::string png = ReadFile(dir / "page.png");
    // Has to come before the signature check: substr with position 1 throws on an empty string.
    ASSERT_GT(png.size(), 1000u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    if (const char* keep = std::getenv("NORV_ARTEFACT_DIR"))
        WriteFile(std::string(keep) + "/table-page.png", png);
}

} // namespace norv_pdftest
