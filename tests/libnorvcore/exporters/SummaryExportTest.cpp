// The summary form (mode 0) of the fixture report in each format: byte for byte against the
// checked-in files, read back by standard readers (Python's HTML parser and csv module, xmllint,
// pdftotext), the chart lists cut at 20 with "Other", an empty report, and a stopped export.
#include "ExportTestFixture.h"

#include "classifier/ZOA_DupClassifier.h"
#include "exporters/ZOA_DupExporterSmr.h"
#include "zoa/core/ZOA_StringList.h"
#include "zum/records/ZOA_ClsModuleInfo.h"

#include "support/StopWaitingReporter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

namespace norv::exptest {
namespace {

using norv::test::DataDir;
using norv::test::ReadFile;
using norv::test::RunCommand;
using norv::test::RunPython;
using norv::test::ShellQuote;
using norv::test::WriteFile;

std::string SmrMaskTime(std::string text) {
    const std::string marker = "<td></td><td align=right>";
    const size_t at = text.find(marker);
    if (at == std::string::npos) return text;
    const size_t from = at + marker.size();
    return text.replace(from, text.find("</td>", from) - from, "TIME");
}

struct SummaryCase {
    uint32_t format;
    const char* file;
};

class SummaryGolden : public SummaryFixture, public testing::WithParamInterface<SummaryCase> {};

// The summary ignores the view's category table and takes the filter's set choice; the golden
// files pin every chart of every mode on the fixture's known sizes, owners, dates and names.
TEST_P(SummaryGolden, MatchesTheCheckedInFile) {
    const SummaryCase& c = GetParam();
    const std::string path = m_dir / c.file;
    ASSERT_TRUE(RunExport(c.format, 0, path));
    const std::string actual = SmrMaskTime(ReadFile(path));
    const std::string golden = DataDir() + "/exporters/" + c.file;
    if (std::getenv("NORV_UPDATE_GOLDEN")) WriteFile(golden, actual);
    EXPECT_EQ(actual, ReadFile(golden)) << "differs from " << golden;

    // The e-mail body form is the same text, line by line.
    ZOA_StringList list;
    ASSERT_TRUE(m_reporter->StartExport(m_report.get(), c.format, 0, &list));
    m_reporter->WaitForExport();
    ASSERT_EQ(m_reporter->GetProcessStatus(), ZOA_STATUS_COMPLETED);
    std::string joined;
    for (auto& item : list)
        joined += std::string(item.GetData() ? item.GetData() : "") + "\n";
    EXPECT_EQ(SmrMaskTime(joined), actual);
}

INSTANTIATE_TEST_SUITE_P(Formats, SummaryGolden,
                         testing::Values(SummaryCase{0, "summary.html"}, SummaryCase{1, "summary.txt"},
                                         SummaryCase{2, "summary.csv"}, SummaryCase{5, "summary.xml"}),
                         [](const testing::TestParamInfo<SummaryCase>& info) {
                             std::string name = info.param.file;
                             for (char& ch : name)
                                 if (ch == '.') ch = '_';
                             return name;
                         });

TEST_F(SummaryFixture, SummaryReadsBackThroughStandardReaders) {
    const std::string html = m_dir / "summary.html";
    const std::string xml = m_dir / "summary.xml";
    const std::string csv = m_dir / "summary.csv";
    // A semicolon as the user's delimiter changes nothing in the summary's CSV.
    m_user->SetCsvReportsDelimiter(';');
    ASSERT_TRUE(RunExport(0, 0, html));
    ASSERT_TRUE(RunExport(5, 0, xml));
    ASSERT_TRUE(RunExport(2, 0, csv));

    // HTML: the names of the report add no element; every chart table has its heading.
    const std::string htmlOut = RunPython(m_dir, R"(
import sys
from html.parser import HTMLParser
class P(HTMLParser):
    def __init__(self):
        super().__init__(); self.tags = set(); self.captions = []; self.inCaption = False
    def handle_starttag(self, tag, attrs):
        self.tags.add(tag); self.inCaption = ('class', 'caption') in attrs
    def handle_endtag(self, tag): self.inCaption = False
    def handle_data(self, data):
        if self.inCaption: self.captions.append(data)
p = P(); p.feed(open(sys.argv[1], encoding='utf-8', errors='strict').read())
print(sorted(p.tags))
print('|'.join(p.captions))
)",
                                          {html});
    EXPECT_NE(
        htmlOut.find("['a', 'body', 'center', 'div', 'head', 'html', 'meta', 'style', 'table', 'td', 'th', "
                     "'title', 'tr']"),
        std::string::npos)
        << htmlOut;
    EXPECT_NE(
        htmlOut.find("|2 Duplicate File Sets|Disk Space Usage Per File Extension|Number of Files Per File "
                     "Extension|"),
        std::string::npos)
        << htmlOut;

    // XML: well formed; each chart's values add up to the report's files.
    int status = -1;
    const std::string lint = RunCommand("xmllint --noout " + ShellQuote(xml) + " 2>&1", &status);
    EXPECT_EQ(status, 0) << lint;
    const std::string xmlOut = RunPython(m_dir, R"(
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
for c in root.findall('categories'):
    if c.get('description').startswith('Number of Files'):
        print(c.get('description'), sum(int(x.get('file-count')) for x in c))
print('sets', len(root.find('sets')))
)",
                                         {xml});
    EXPECT_NE(xmlOut.find("Number of Files Per File Extension 7\n"), std::string::npos) << xmlOut;
    EXPECT_NE(xmlOut.find("Number of Files Per User Name 7\n"), std::string::npos) << xmlOut;
    EXPECT_NE(xmlOut.find("sets 2\n"), std::string::npos) << xmlOut;

    // CSV: every record of the chart blocks has three fields, the hard names come back whole.
    const std::string csvOut = RunPython(m_dir, R"(
import sys, csv
rows = list(csv.reader(open(sys.argv[1], encoding='utf-8', errors='replace', newline='')))
print(sorted(set(len(r) for r in rows)))
print(any(r and r[0].startswith('/data/odd & < > \' " , ;\tx\ny') for r in rows))
)",
                                         {csv});
    EXPECT_EQ(csvOut, "[0, 1, 2, 3, 4]\nTrue\n");
}

// A title or a category that a spreadsheet program would run as a formula is text in both CSV
// forms; every other cell that starts like a formula is a number.
TEST_F(SummaryFixture, CsvCellsThatLookLikeFormulasAreText) {
    m_report->SetReportTitle("=HYPERLINK(\"http://x\",\"y\")");
    AddCategory("@SUM(1+1)*cmd", 1, 2000, 1);
    m_reporter->SetCatSpace(16106127363ull + 8589936606ull + 3000);
    for (uint32_t mode : {5u, 0u}) {
        SCOPED_TRACE(mode);
        const std::string csv = m_dir / "formula.csv";
        ASSERT_TRUE(RunExport(2, mode, csv));
        const std::string out = RunPython(m_dir, R"(
import csv, re, sys
cells = [c for r in csv.reader(open(sys.argv[1], encoding='utf-8', errors='replace', newline='')) for c in r]
print('|'.join(c for c in cells if c[:1] in '=+-@\t\r' and not re.fullmatch(r'[-+]?[0-9]+(\.[0-9]+)?', c)))
print('|'.join(c for c in cells if c.startswith("'")))
)",
                                          {csv});
        const std::string title = "'=HYPERLINK(\"http://x\",\"y\")";
        EXPECT_EQ(out, "\n" + title + (mode == 5 ? "|'@SUM(1+1)*cmd\n" : "\n"));
    }
}

TEST_F(SummaryFixture, SummaryPdfShowsEveryCategoryWithoutOther) {
    const std::string pdf = m_dir / "summary.pdf";
    ASSERT_TRUE(RunExport(6, 0, pdf));
    int status = -1;
    const std::string text = RunCommand("pdftotext -enc UTF-8 " + ShellQuote(pdf) + " - 2>&1", &status);
    ASSERT_EQ(status, 0) << text;
    for (const char* expected :
         {"2 Duplicate File Sets", "Original File", "Disk Space Usage Per File Extension",
          "Number of Files Per User Name", "Disk Space Usage Per Creation Year", "PDF Files", "TXT Files",
          "2023", "Property"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
    EXPECT_EQ(text.find("Other"), std::string::npos);
}

// Up to 20 categories a chart are listed; from 21 on the smallest are summed into "Other", and the
// PDF keeps them all.
TEST_F(SummaryFixture, SummaryChartsStopAtTwentyWithOther) {
    m_reporter->SetFilterActive(0);
    for (int n : {20, 21, 25}) {
        SCOPED_TRACE(n);
        ZOA_DupReport report(m_config.get(), m_user.get(), nullptr);
        BuildExtensionReport(&report, n);
        ZOA_StringList list;
        ASSERT_TRUE(m_reporter->StartExport(&report, 5, 0, &list));
        m_reporter->WaitForExport();
        ASSERT_EQ(m_reporter->GetProcessStatus(), ZOA_STATUS_COMPLETED);
        int extensions = 0, other = 0;
        bool inExtensions = false;
        for (auto& item : list) {
            const std::string line = item.GetData() ? item.GetData() : "";
            if (line.rfind("<categories ", 0) == 0)
                inExtensions = line == "<categories description='Disk Space Usage Per File Extension'>";
            if (!inExtensions || line.find("<category ") == std::string::npos) continue;
            ++extensions;
            if (line.find(">Other</category>") != std::string::npos) {
                ++other;
                // The files the cut summed: two bytes groups of the n - 19 smallest sets.
                uint64_t expected = 0;
                for (int i = 0; i < n - 19; ++i)
                    expected += 2 * (1000 + static_cast<uint64_t>(i));
                EXPECT_NE(line.find("disk-space='" + std::to_string(expected) + "'"), std::string::npos)
                    << line;
            }
        }
        EXPECT_EQ(extensions, 20);
        EXPECT_EQ(other, n > 20 ? 1 : 0);
        EXPECT_EQ(m_reporter->GetProgress(), 100u);
    }
}

// An empty report: the summary, no set list and no chart; a report without owners has no user
// chart.
TEST_F(SummaryFixture, SummaryOfAnEmptyReportHasNoSetsAndNoCharts) {
    m_reporter->SetFilterActive(0);
    ZOA_DupReport report(m_config.get(), m_user.get(), nullptr);
    report.SetReportTitle("nothing");
    for (uint32_t format : {0u, 1u, 2u, 5u}) {
        SCOPED_TRACE(format);
        ZOA_StringList list;
        ASSERT_TRUE(m_reporter->StartExport(&report, format, 0, &list));
        m_reporter->WaitForExport();
        ASSERT_EQ(m_reporter->GetProcessStatus(), ZOA_STATUS_COMPLETED);
        std::string text;
        for (auto& item : list)
            text += std::string(item.GetData() ? item.GetData() : "") + "\n";
        EXPECT_NE(text.find("nothing"), std::string::npos);
        EXPECT_EQ(text.find("Duplicate File Set"), std::string::npos) << text;
        EXPECT_EQ(text.find("Per "), std::string::npos) << text;
    }
    ZOA_DupExporterSmr exporter(m_reporter.get());
    exporter.InitCharts(&report);
    EXPECT_EQ(exporter.GetCharts().size(), 11u);
    report.SetShowUsers(1);
    exporter.InitCharts(&report);
    ASSERT_EQ(exporter.GetCharts().size(), 12u);
    EXPECT_STREQ(exporter.GetCharts().back().title, "User Name");
}

// A stop after the first chart fails the export in every format: no file, no success.
TEST_F(SummaryFixture, StoppedSummaryFailsAndLeavesNoFile) {
    for (uint32_t format : {0u, 1u, 2u, 5u, 6u, 9u}) {
        SCOPED_TRACE(format);
        const std::string path = m_dir / ("stopped." + std::to_string(format));
        norv::test::StopWaitingReporter reporter(m_config.get(), m_user.get(), nullptr, 1);
        ASSERT_TRUE(reporter.StartExport(m_report.get(), format, 0, path.c_str()));
        reporter.WaitUntilWaiting();
        reporter.StopAll();
        EXPECT_EQ(reporter.GetProcessStatus(), ZOA_STATUS_ERROR);
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

// Formats the summary does not write fail with their message.
TEST_F(SummaryFixture, SummaryRefusesOtherFormats) {
    norv::ReportCapture capture;
    EXPECT_FALSE(RunExport(3, 0, m_dir / "x.kvr"));
    EXPECT_TRUE(capture.Contains("ZOA_DupExporterSmr::DoExport: invalid report format - 3"));
    EXPECT_FALSE(std::filesystem::exists(m_dir / "x.kvr"));

    // A plain summary file that cannot be created names the system's code.
    WriteFile(m_dir / "plain", "a file, not a directory");
    EXPECT_FALSE(RunExport(0, 0, m_dir / "plain/summary.html"));
    EXPECT_TRUE(capture.Contains("ZOA_DupExporterSmr::DoExport: cannot create report file (ERR:" +
                                 std::to_string(ENOTDIR) + ") - " + m_dir / "plain/summary.html"));
}

} // namespace
} // namespace norv::exptest
