// The exports read back by standard readers (Python's HTML parser, csv and zipfile modules,
// xmllint and ElementTree), their ZIP and string-list forms, numbers under a decimal-comma locale,
// and a write that fails half way.
#include "ExportTestFixture.h"

#include "zoa/core/ZOA_StringList.h"

#include "support/PdfTestTools.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <clocale>
#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace norv::exptest {
namespace {

using norv::test::DataDir;
using norv::test::ReadFile;
using norv::test::RunCommand;
using norv::test::RunPython;
using norv::test::ShellQuote;
using norv::test::WriteFile;

// Every file's full path in set order: what the full exports show, one record per file.
std::vector<std::string> FullPaths(ZOA_DupReport* report, bool filteredOnly) {
    std::vector<std::string> paths;
    char buffer[4096];
    for (auto& item : *report->GetSetList()) {
        if (filteredOnly && !item.GetData()->IsFiltered()) continue;
        for (auto& file : *item.GetData()->GetFileList()) {
            report->GetPathHash()->BuildFullName(file.GetData()->GetDirId(), file.GetData()->GetName(),
                                                 buffer, sizeof buffer);
            paths.emplace_back(buffer);
        }
    }
    return paths;
}

// The names, NUL-separated, for a script to compare against.
std::string WriteNames(const norv::test::TempDir& dir, const std::vector<std::string>& names) {
    std::string joined;
    for (const std::string& name : names)
        joined += name + '\0';
    const std::string path = dir / "names.bin";
    WriteFile(path, joined);
    return path;
}

// The page parses; every element is one the layout writes (none came from a name); the text of
// the page holds every shown path, decoded as a browser would.
TEST_F(ExportFixture, HtmlParsesAndNoElementComesFromAName) {
    const std::string path = m_dir / "r.html";
    ASSERT_TRUE(RunExport(0, 5, path));
    const std::string names = WriteNames(m_dir, FullPaths(m_report.get(), true));
    const std::string out = RunPython(m_dir, R"PY(
import sys
from html.parser import HTMLParser
allowed = {'html','head','title','meta','style','body','div','table','tr','td','th','a','center','b'}
class P(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.tags = set(); self.text = []
    def handle_starttag(self, tag, attrs): self.tags.add(tag)
    def handle_data(self, data): self.text.append(data)
p = P()
p.feed(open(sys.argv[1], 'rb').read().decode('utf-8', 'strict'))
p.close()
extra = p.tags - allowed
assert not extra, extra
text = ''.join(p.text)
for raw in open(sys.argv[2], 'rb').read().split(b'\0')[:-1]:
    name = raw.decode('utf-8', 'replace')
    assert name in text, name
print('ok')
)PY",
                                      {path, names});
    EXPECT_EQ(out, "ok\n");
    int status = -1;
    const std::string lint = RunCommand("xmllint --html --noout " + ShellQuote(path) + " 2>&1", &status);
    EXPECT_EQ(status, 0) << lint;
}

// Well-formed for xmllint; every file name, owner and the title come back from the parse as they
// were, bytes that are not UTF-8 as U+FFFD.
TEST_F(ExportFixture, XmlIsWellFormedAndCarriesEveryNameBack) {
    const std::string path = m_dir / "r.xml";
    ASSERT_TRUE(RunExport(5, 5, path));
    int status = -1;
    const std::string lint = RunCommand("xmllint --noout " + ShellQuote(path) + " 2>&1", &status);
    ASSERT_EQ(status, 0) << lint;

    std::vector<std::string> expected = FullPaths(m_report.get(), true);
    expected.push_back(HardTitle());
    expected.push_back("b\xF6"
                       "b & 'co'");
    const std::string names = WriteNames(m_dir, expected);
    const std::string out = RunPython(m_dir, R"PY(
import sys
import xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
want = [raw.decode('utf-8', 'replace') for raw in open(sys.argv[2], 'rb').read().split(b'\0')[:-1]]
files = [f.text for f in root.iter('file')]
assert files == want[:-2], (files, want)
assert root.find('summary/title').text == want[-2]
owners = {f.get('owner') for f in root.iter('file')}
assert want[-1] in owners, owners
print('ok')
)PY",
                                      {path, names});
    EXPECT_EQ(out, "ok\n");
}

// A standard CSV reader gets every path back byte for byte as one field, with either delimiter.
TEST_F(ExportFixture, CsvReadsBackIntoTheSameFields) {
    const std::string names = WriteNames(m_dir, FullPaths(m_report.get(), true));
    for (char delimiter : {',', ';', '\t'}) {
        SCOPED_TRACE(std::string(1, delimiter));
        m_user->SetCsvReportsDelimiter(delimiter);
        const std::string path = m_dir / "r.csv";
        ASSERT_TRUE(RunExport(2, 5, path));
        const std::string out = RunPython(m_dir, R"PY(
import csv, sys
want = open(sys.argv[2], 'rb').read().split(b'\0')[:-1]
rows = list(csv.reader(open(sys.argv[1], newline='', encoding='latin-1'), delimiter=sys.argv[3]))
files = [r for r in rows if r and r[0] == 'File']
assert all(len(r) == 5 for r in files), files
got = [r[4].encode('latin-1') for r in files]
assert got == want, (got, want)
title = [r for r in rows if r and r[0].startswith('Dups')]
assert len(title) == 1 and len(title[0]) == 1, title
print('ok')
)PY",
                                          {path, names, std::string(1, delimiter)});
        EXPECT_EQ(out, "ok\n");
    }
}

// The ZIP form holds one entry, named after the target, with the bytes of the plain export;
// the string list holds the same lines and no file is made for it.
TEST_F(ExportFixture, ZipAndStringListCarryThePlainExport) {
    for (const char* name : {"z.html", "z.txt", "z.csv", "z.xml"}) {
        SCOPED_TRACE(name);
        const uint32_t format = std::string(name) == "z.html"  ? 0
                                : std::string(name) == "z.txt" ? 1
                                : std::string(name) == "z.csv" ? 2
                                                               : 5;
        m_reporter->SetCompress(0);
        const std::string plain = m_dir / name;
        ASSERT_TRUE(RunExport(format, 5, plain));
        m_reporter->SetCompress(1);
        const std::string zip = plain + ".zip";
        ASSERT_TRUE(RunExport(format, 5, zip));
        const std::string out = RunPython(m_dir, R"PY(
import sys, zipfile, re
z = zipfile.ZipFile(sys.argv[1])
assert z.testzip() is None
assert z.namelist() == [sys.argv[3]], z.namelist()
mask = lambda b: re.sub(rb"<td align=right>[^<]*</td>", b"", b)
assert mask(z.read(sys.argv[3])) == mask(open(sys.argv[2], 'rb').read())
print('ok')
)PY",
                                          {zip, plain, name});
        EXPECT_EQ(out, "ok\n");

        const std::set<std::string> before = [&] {
            std::set<std::string> files;
            for (const auto& entry : std::filesystem::directory_iterator(m_dir.path()))
                files.insert(entry.path().filename().string());
            return files;
        }();
        ZOA_StringList list;
        ASSERT_TRUE(m_reporter->StartExport(m_report.get(), format, 5, &list));
        m_reporter->WaitForExport();
        ASSERT_EQ(m_reporter->GetProcessStatus(), ZOA_STATUS_COMPLETED);
        std::string joined;
        for (auto& line : list)
            joined += std::string(line.GetData()) + "\n";
        const std::string header = "<td align=right>";
        auto maskTime = [&](std::string text) {
            const size_t at = text.find(header);
            if (at != std::string::npos) text.erase(at, text.find("</td>", at) - at);
            return text;
        };
        EXPECT_EQ(maskTime(joined), maskTime(ReadFile(plain)));
        std::set<std::string> after;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.path()))
            after.insert(entry.path().filename().string());
        EXPECT_EQ(after, before);
    }
}

// A locale that writes decimal commas changes nothing in any export.
TEST_F(ExportFixture, ATitleWithControlCharactersStaysOneLineOfText) {
    // A title a client chose: a line of its own, a terminal sequence, a bell.
    m_report->SetReportTitle("Weekly\r\nINJECTED LINE\x1b[31m\x07 end");
    const struct {
        uint32_t format;
        uint32_t mode;
        const char* file;
    } cases[] = {{1, 5, "r.txt"},  {1, 0, "s.txt"}, {2, 5, "r.csv"},
                 {0, 5, "r.html"}, {5, 5, "r.xml"}, {6, 5, "r.pdf"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = m_dir / c.file;
        ASSERT_TRUE(RunExport(c.format, c.mode, path));
        std::string text;
        if (c.format == 6) {
            for (const std::string& page : norv_pdftest::PdfPageTexts(path))
                text += page;
        } else {
            text = ReadFile(path);
        }
        // The whole title on one line, wherever the format puts it.
        const size_t at = text.find("INJECTED LINE");
        ASSERT_NE(at, std::string::npos) << text.substr(0, 600);
        const size_t lineStart = text.rfind('\n', at);
        const std::string before = text.substr(lineStart == std::string::npos ? 0 : lineStart + 1,
                                               at - (lineStart == std::string::npos ? 0 : lineStart + 1));
        EXPECT_NE(before.find("Weekly"), std::string::npos) << before;
        EXPECT_EQ(text.find('\x1b'), std::string::npos);
        EXPECT_EQ(text.find('\x07'), std::string::npos);
    }
}

TEST_F(ExportFixture, NumbersIgnoreTheLocale) {
    const std::string locales = m_dir / "locales";
    std::filesystem::create_directory(locales);
    int status = -1;
    const std::string made =
        RunCommand("localedef -i de_DE -f UTF-8 " + ShellQuote(locales + "/de_DE.UTF-8") + " 2>&1", &status);
    if (status != 0) GTEST_SKIP() << "cannot build a decimal-comma locale here: " << made;
    const char* oldPath = std::getenv("LOCPATH");
    const std::string savedPath = oldPath ? oldPath : "";
    setenv("LOCPATH", locales.c_str(), 1);
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    EXPECT_STREQ(std::localeconv()->decimal_point, ",");

    struct Case {
        uint32_t format;
        const char* golden;
    } cases[] = {{0, "full.html"}, {1, "full.txt"}, {2, "full.csv"}, {5, "full.xml"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        const std::string path = m_dir / c.golden;
        ASSERT_TRUE(RunExport(c.format, 5, path));
        std::string text = ReadFile(path);
        const std::string marker = "<td></td><td align=right>";
        const size_t at = text.find(marker);
        if (at != std::string::npos)
            text.replace(at + marker.size(), text.find("</td>", at + marker.size()) - at - marker.size(),
                         "TIME");
        EXPECT_EQ(text, ReadFile(DataDir() + "/exporters/" + c.golden));
    }
    std::setlocale(LC_ALL, saved.c_str());
    if (oldPath)
        setenv("LOCPATH", savedPath.c_str(), 1);
    else
        unsetenv("LOCPATH");
}

// A write that fails part way (the file size limit standing in for a full disk) fails the export:
// no file at a new target, an existing report unchanged, and no temporary file left.
TEST_F(ExportFixture, WriteErrorFailsTheExportAndLeavesNoFile) {
    const std::string existing = m_dir / "old.html";
    WriteFile(existing, "the report of yesterday");
    struct Case {
        uint32_t format;
        int compress;
        std::string path;
        rlim_t limit;
    } cases[] = {{0, 0, m_dir / "new.html", 2000},
                 {5, 0, m_dir / "new.xml", 2000},
                 {0, 0, existing, 2000},
                 {2, 1, m_dir / "new.csv.zip", 600},
                 {1, 1, m_dir / "new.txt.zip", 600}};
    const auto listing = [&] {
        std::set<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.path()))
            files.insert(entry.path().filename().string());
        return files;
    };
    const std::set<std::string> before = listing();
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        m_reporter->SetCompress(c.compress);
        struct rlimit small = old;
        small.rlim_cur = c.limit;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool done = RunExport(c.format, 5, c.path);
        ::setrlimit(RLIMIT_FSIZE, &old);
        EXPECT_FALSE(done);
        EXPECT_EQ(m_reporter->GetProcessStatus(), ZOA_STATUS_ERROR);
        EXPECT_EQ(m_reporter->GetFailureText(), c.path + ": File too large");
        EXPECT_EQ(listing(), before);
    }
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(ReadFile(existing), "the report of yesterday");
}

} // namespace
} // namespace norv::exptest
