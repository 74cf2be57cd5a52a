// The PDF report read back with poppler's tools: document properties, the texts of each part on
// the pages where they belong, long set tables over pages, scripts, and a rendered first page.
#include "ExportTestFixture.h"

#include "support/PdfTestTools.h"
#include "support/TestSupport.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/text/ZOA_Time.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace norv::exptest {
namespace {

using norv::test::ReadFile;
using norv::test::RunCommand;

// The first page holding text, or -1.
int PdfExpPageOf(const std::vector<std::string>& pages, const std::string& text) {
    for (size_t i = 0; i < pages.size(); ++i)
        if (pages[i].find(text) != std::string::npos) return static_cast<int>(i);
    return -1;
}

// The file names (the part after the last '/', up to the size column) of the rows marked "O".
std::vector<std::string> PdfExpMarkedLines(const std::string& text) {
    std::vector<std::string> names;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        const size_t first = line.find_first_not_of(' ');
        if (first == std::string::npos || line.compare(first, 2, "O ") != 0) continue;
        const size_t gap = line.find("   ", line.rfind('/'));
        names.push_back(line.substr(line.rfind('/') + 1, gap - line.rfind('/') - 1));
    }
    return names;
}

class PdfExport : public ExportFixture {
protected:
    std::vector<std::string> Export(uint32_t mode, const std::string& name) {
        m_path = m_dir / name;
        EXPECT_TRUE(RunExport(6, mode, m_path));
        return norv_pdftest::PdfPageTexts(m_path);
    }
    std::string m_path;
};

TEST_F(PdfExport, FullReportUnderAFilter) {
    // A selected category without files: no slice, but a row of the selected table.
    AddCategory("Empty Files", 0, 0, 1);
    const std::vector<std::string> pages = Export(5, "full.pdf");
    ASSERT_GE(pages.size(), 2u);

    EXPECT_EQ(norv_pdftest::PdfInfo(m_path, "Title"), "Dups & <Friends> 'n' \"more\", ok; \xEF\xBF\xBD");
    EXPECT_EQ(norv_pdftest::PdfInfo(m_path, "Author"), "Norvale");
    EXPECT_EQ(norv_pdftest::PdfInfo(m_path, "Keywords"),
              "Duplicate Files, Duplicate Files Finder, Duplicate Files Cleaner");

    char today[ZOA_MAX_NAME];
    ZOA_GetDateStringEx(today, sizeof today, "-");
    for (const std::string& page : pages) {
        EXPECT_NE(page.find("Dups & <Friends>"), std::string::npos);
        EXPECT_NE(page.find(today), std::string::npos);
        EXPECT_NE(page.find("Norvale v16.9.26"), std::string::npos);
        EXPECT_NE(page.find("https://norvale.example/product?a=1&b='two'"), std::string::npos);
    }
    // Summary: every results field, then the filter.
    const std::string& first = pages[0];
    for (const char* text : {"Property", "Value", "Total Files", "40", "Command Name",
                             "Nightly, \"full\" scan", "Input Dirs", "/data"})
        EXPECT_NE(first.find(text), std::string::npos) << text;
    EXPECT_NE(first.find("File Filter"), std::string::npos);
    EXPECT_LT(first.find("Input Dirs"), first.find("File Filter"));

    // The two pies hold every category with a value (not only the selected ones), then a page
    // break; the selected categories follow on a page of their own.
    const int spacePie = PdfExpPageOf(pages, "Duplicate Disk Space Per File Extension");
    const int filesPie = PdfExpPageOf(pages, "Duplicate Files Per File Extension");
    const int selected = PdfExpPageOf(pages, "3 Selected File Categories");
    ASSERT_GE(spacePie, 0);
    ASSERT_GE(filesPie, spacePie);
    ASSERT_GT(selected, filesPie);
    for (int p = spacePie; p <= filesPie; ++p) {
        EXPECT_NE(pages[p].find("TXT Files"), std::string::npos);
        EXPECT_EQ(pages[p].find("Empty Files"), std::string::npos) << "a slice of 0";
    }
    const std::string& table = pages[selected];
    for (const char* text : {"Category", "Files", "Size (%)", "PDF Files", "65.2%", "A&B <x>", "Empty Files"})
        EXPECT_NE(table.find(text), std::string::npos) << text;
    EXPECT_EQ(table.find("TXT Files"), std::string::npos);

    // The set table: the two sets passing the filter, bars against the largest filtered space.
    const int sets = PdfExpPageOf(pages, "2 Duplicate File Sets");
    ASSERT_GE(sets, selected);
    std::string rest;
    for (size_t p = static_cast<size_t>(sets); p < pages.size(); ++p)
        rest += pages[p];
    for (const char* text : {"Original File", "Duplicates", "report (copy).pdf", "15.00 GB", "100.0%",
                             "it's \"quoted\", ok;.txt", "8.00 GB", "53.3%"})
        EXPECT_NE(rest.find(text), std::string::npos) << text;
    EXPECT_EQ(rest.find("small.txt"), std::string::npos) << "a set the filter leaves out";

    // One file table per set, its original marked "O", with the file dates.
    const size_t set1 = rest.find("3 Duplicate Files, 15.00 GB Disk Space");
    const size_t set2 = rest.find("2 Duplicate Files, 8.00 GB Disk Space");
    ASSERT_NE(set1, std::string::npos);
    ASSERT_NE(set2, std::string::npos);
    ASSERT_LT(set1, set2);
    const std::string table1 = rest.substr(set1, set2 - set1);
    for (const char* text : {"File Name", "Last Modified", "report.pdf", "a&b<c>.pdf", "5.00 GB",
                             "2024-02-10 11:30:15", "2024-02-12 11:30:15"})
        EXPECT_NE(table1.find(text), std::string::npos) << text;
    // The original is marked "O"; a set without one marks its first file.
    EXPECT_EQ(PdfExpMarkedLines(table1), std::vector<std::string>{"report (copy).pdf"}) << table1;
    const std::string table2 = rest.substr(set2);
    EXPECT_EQ(PdfExpMarkedLines(table2), std::vector<std::string>{"it's \"quoted\", ok;.txt"}) << table2;

    // Real text and drawn charts: not one image in the document.
    const std::string images = RunCommand("pdfimages -list " + norv::test::ShellQuote(m_path) + " 2>&1");
    EXPECT_EQ(norv_pdftest::PdfCount(images, "\n"), 2u) << images;

    // Keep the first pages to look at.
    if (const char* keep = std::getenv("NORV_ARTEFACT_DIR")) {
        int status = -1;
        RunCommand("pdftoppm -r 60 -png -f 1 -l 3 " + norv::test::ShellQuote(m_path) + " " +
                       norv::test::ShellQuote(std::string(keep) + "/exporter-pdf-page"),
                   &status);
        EXPECT_EQ(status, 0);
        norv::test::WriteFile(std::string(keep) + "/exporter-pdf-full.pdf", ReadFile(m_path));
    }
}

TEST_F(PdfExport, CompactReportWithoutAFilter) {
    m_reporter->SetFilterActive(0);
    const std::vector<std::string> pages = Export(1, "compact.pdf");
    ASSERT_FALSE(pages.empty());
    std::string all;
    for (const std::string& page : pages)
        all += page;
    // Without a filter: two pies and a page break, no category table, no file tables.
    EXPECT_NE(all.find("Duplicate Disk Space Per File Extension"), std::string::npos);
    EXPECT_NE(all.find("Duplicate Files Per File Extension"), std::string::npos);
    EXPECT_EQ(all.find("File Categor"), std::string::npos);
    EXPECT_EQ(all.find("Duplicate Files, "), std::string::npos);
    EXPECT_NE(all.find("Off"), std::string::npos);
    const int sets = PdfExpPageOf(pages, "3 Duplicate File Sets");
    ASSERT_GT(sets, PdfExpPageOf(pages, "Duplicate Files Per File Extension"));
    std::string setPages;
    for (size_t p = static_cast<size_t>(sets); p < pages.size(); ++p)
        setPages += pages[p];
    EXPECT_NE(setPages.find("small.txt"), std::string::npos);
    // Bars against the first set of the list.
    EXPECT_EQ(norv_pdftest::PdfCount(setPages, "100.0%"), 1u);
    EXPECT_EQ(norv_pdftest::PdfCount(setPages, "53.3%"), 1u);
    EXPECT_EQ(norv_pdftest::PdfCount(setPages, " 0.0%"), 1u);

    // A limit below the sets available, and a first set without space: every bar empty.
    m_categories.Clear();
    m_reporter->SetMaxSet(2);
    ZOA_DupSet* head = nullptr;
    ASSERT_TRUE(m_report->GetSetList()->GetHeadItem(&head));
    head->SetDiskSpace(0);
    const std::vector<std::string> top = Export(1, "top.pdf");
    std::string text;
    for (const std::string& page : top)
        text += page;
    EXPECT_NE(text.find("Top 2 Duplicate File Sets"), std::string::npos);
    EXPECT_EQ(norv_pdftest::PdfCount(text, " 0.0%"), 2u) << text;
    EXPECT_EQ(text.find("100.0%"), std::string::npos);
    EXPECT_EQ(text.find("small.txt"), std::string::npos);
}

TEST_F(PdfExport, NothingToShowLeavesTheSetPartOut) {
    // No set passes the filter, and the category table is empty.
    for (auto& item : *m_report->GetSetList())
        item.GetData()->SetFiltered(0);
    m_reporter->SetFilteredSets(0);
    m_categories.Clear();
    const std::vector<std::string> pages = Export(5, "empty.pdf");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0].find("File Filter"), std::string::npos);
    EXPECT_EQ(pages[0].find("Duplicate File Set"), std::string::npos);
    EXPECT_EQ(pages[0].find("Per File Extension"), std::string::npos);

    // Categories without files or space: both pies without a slice still make their place.
    AddCategory("Nothing", 0, 0, 0);
    AddCategory("Nothing Either", 0, 0, 0);
    m_reporter->SetFilterActive(0);
    std::string text;
    for (const std::string& page : Export(5, "zero.pdf"))
        text += page;
    EXPECT_EQ(norv_pdftest::PdfCount(text, "No data"), 2u) << text;
    EXPECT_EQ(text.find("Nothing"), std::string::npos);
}

// A report of many sets, its file names in four scripts, built in memory.
void BuildScriptReport(ZOA_DupReport* report, uint32_t sets) {
    report->SetReportTitle("Scripts");
    const char* const words[] = {"R\xC3\xA9sum\xC3\xA9",                             // Résumé
                                 "\xD0\x9E\xD1\x82\xD1\x87\xD1\x91\xD1\x82",         // Отчёт
                                 "\xE9\x87\x8D\xE5\xA4\x8D\xE6\x96\x87\xE4\xBB\xB6", // 重复文件
                                 "\xD8\xAA\xD9\x82\xD8\xB1\xD9\x8A\xD8\xB1"};        // تقرير
    char dir[64];
    for (uint32_t i = 0; i < sets; ++i) {
        ZOA_DupSet* set = nullptr;
        ASSERT_TRUE(report->AddSet(&set));
        std::snprintf(dir, sizeof dir, "/data/f%04u", i);
        const uint32_t dirId = report->GetPathHash()->GetPathId(dir);
        const uint64_t size = 1000000 - i;
        set->SetFileSize(size);
        for (int copy = 0; copy < 2; ++copy) {
            ZOA_DupFile* file = nullptr;
            ASSERT_TRUE(set->AddFile(ZOA_NO_ID, &file));
            file->SetName((std::string(words[i % 4]) + (copy ? " (copy).txt" : ".txt")).c_str());
            file->SetDirId(dirId);
            file->SetFileSize(size);
        }
        set->SetDiskSpace(2 * size);
    }
}

TEST_F(PdfExport, LongSetTableSpansPagesWithItsHeadingAndScriptsStayText) {
    m_report = std::make_unique<ZOA_DupReport>(m_config.get(), m_user.get(), nullptr);
    BuildScriptReport(m_report.get(), 2000);
    m_reporter->SetFilterActive(0);
    m_reporter->SetCategories(nullptr);
    m_reporter->SetMaxSet(ZOA_NO_ID);
    const std::vector<std::string> pages = Export(1, "long.pdf");
    ASSERT_GT(pages.size(), 20u);
    size_t rows = 0;
    for (size_t p = 0; p < pages.size(); ++p) {
        const size_t here = norv_pdftest::PdfCount(pages[p], "/data/f");
        rows += here;
        if (here) {
            EXPECT_NE(pages[p].find("Original File"), std::string::npos) << "page " << p + 1;
        }
    }
    EXPECT_EQ(rows, 2000u);
    EXPECT_NE(pages[0].find("2000 Duplicate File Sets"), std::string::npos);
    EXPECT_NE(pages.back().find("/data/f1999/"), std::string::npos);
    // Every script as text (without -layout each cell is one run).
    const std::string text =
        RunCommand("pdftotext -f 1 -l 1 -enc UTF-8 " + norv::test::ShellQuote(m_path) + " -");
    for (const char* word :
         {"R\xC3\xA9sum\xC3\xA9.txt", "\xD0\x9E\xD1\x82\xD1\x87\xD1\x91\xD1\x82.txt",
          "\xE9\x87\x8D\xE5\xA4\x8D\xE6\x96\x87\xE4\xBB\xB6.txt", "\xD8\xAA\xD9\x82\xD8\xB1\xD9\x8A\xD8\xB1"})
        EXPECT_NE(text.find(word), std::string::npos) << word << "\n" << text.substr(0, 2000);
}

// A target that cannot be written fails with the exporter's message and the system's reason, and
// leaves nothing there; a directory in the way stays as it was.
TEST_F(ExportFixture, UnwritableTargetsFailAndLeaveNoFile) {
    struct Case {
        uint32_t format;
        const char* missingDirMessage;
        const char* directoryMessage;
    } cases[] = {
        {6, "ZOA_DupExporterPdf::DoExport: Cannot save PDF document - ",
         "ZOA_DupExporterPdf::DoExport: Cannot save PDF document - "},
        {9, "ZOA_DupExporterXls::DoExport: cannot create Excel workbook file - ",
         "ZOA_DupExporterXls::DoExport: cannot close Excel workbook file (ERR:21) - "},
    };
    norv::test::MakeDirs(m_dir / "taken");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        norv::ReportCapture capture;
        const std::string missing = m_dir / "missing/report.out";
        EXPECT_FALSE(RunExport(c.format, 5, missing));
        EXPECT_TRUE(capture.Contains(c.missingDirMessage + missing, 5));
        EXPECT_EQ(m_reporter->GetFailureText(), missing + ": No such file or directory");
        EXPECT_FALSE(norv::test::FileExists(m_dir / "missing"));

        const std::string taken = m_dir / "taken";
        EXPECT_FALSE(RunExport(c.format, 5, taken));
        EXPECT_TRUE(capture.Contains(c.directoryMessage + taken, 5));
        EXPECT_EQ(m_reporter->GetFailureText(), taken + ": Is a directory");
        EXPECT_EQ(RunCommand("ls -A " + norv::test::ShellQuote(taken)), "");
        EXPECT_EQ(RunCommand("ls -A " + norv::test::ShellQuote(m_dir.path())), "fixture.kvr\ntaken\n");
    }
}

} // namespace
} // namespace norv::exptest
