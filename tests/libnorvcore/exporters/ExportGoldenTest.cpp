// Each format and mode on the fixture report, byte for byte against the checked-in files
// (NORV_UPDATE_GOLDEN=1 rewrites them after a deliberate change of a format).
#include "ExportTestFixture.h"

#include "support/TestSupport.h"
#include "zoa/core/ZOA_StringList.h"

#include <gtest/gtest.h>

#include <string>

namespace norv::exptest {
namespace {

using norv::test::DataDir;
using norv::test::ReadFile;
using norv::test::WriteFile;

// The header bar carries the time of the export: one placeholder instead.
std::string MaskExportTime(std::string text) {
    const std::string marker = "<td></td><td align=right>";
    const size_t at = text.find(marker);
    if (at == std::string::npos) return text;
    const size_t from = at + marker.size();
    const size_t to = text.find("</td>", from);
    return text.replace(from, to - from, "TIME");
}

void ExpectGolden(const std::string& name, const std::string& actual) {
    const std::string golden = DataDir() + "/exporters/" + name;
    if (std::getenv("NORV_UPDATE_GOLDEN")) WriteFile(golden, actual);
    EXPECT_EQ(actual, ReadFile(golden)) << "differs from " << golden;
}

struct GoldenCase {
    uint32_t format;
    uint32_t mode;
    const char* file;
};

class ExportGolden : public ExportFixture, public testing::WithParamInterface<GoldenCase> {};

TEST_P(ExportGolden, MatchesTheCheckedInFile) {
    const GoldenCase& c = GetParam();
    const std::string path = m_dir / c.file;
    ASSERT_TRUE(RunExport(c.format, c.mode, path));
    ExpectGolden(c.file, MaskExportTime(ReadFile(path)));
}

INSTANTIATE_TEST_SUITE_P(Formats, ExportGolden,
                         testing::Values(GoldenCase{0, 5, "full.html"}, GoldenCase{0, 1, "compact.html"},
                                         GoldenCase{1, 5, "full.txt"}, GoldenCase{1, 1, "compact.txt"},
                                         GoldenCase{2, 5, "full.csv"}, GoldenCase{2, 1, "compact.csv"},
                                         GoldenCase{5, 5, "full.xml"}, GoldenCase{5, 1, "compact.xml"}),
                         [](const testing::TestParamInfo<GoldenCase>& info) {
                             std::string name = info.param.file;
                             for (char& ch : name)
                                 if (ch == '.') ch = '_';
                             return name;
                         });

// The user's delimiter separates every field, signatures shown on request, and the UTF-8 mark
// starts the file when the option asks for it.
TEST_F(ExportFixture, CsvWithTheUsersDelimiterSignaturesAndMark) {
    m_user->SetCsvReportsDelimiter(';');
    ASSERT_TRUE(m_user->SetAdvancedOption("Add UTF-8 Header to Text and CSV Reports", 1));
    ASSERT_TRUE(m_user->SetAdvancedOption("Show Duplicate File Sets Signatures", 1));
    const std::string path = m_dir / "semicolon.csv";
    ASSERT_TRUE(RunExport(2, 5, path));
    const std::string text = ReadFile(path);
    EXPECT_EQ(text.rfind("\xEF\xBB\xBFGENERATOR: ", 0), 0u);
    ExpectGolden("semicolon-signatures.csv", text);
}

// Where the mark goes: the plain text and CSV files when asked; never HTML or XML, never a ZIP
// entry, never a string list.
TEST_F(ExportFixture, Utf8MarkOnlyWhereItBelongs) {
    ASSERT_TRUE(m_user->SetAdvancedOption("Add UTF-8 Header to Text and CSV Reports", 1));
    const std::string mark = "\xEF\xBB\xBF";
    struct Case {
        uint32_t format;
        const char* name;
        bool marked;
    } cases[] = {{0, "m.html", false}, {1, "m.txt", true}, {2, "m.csv", true}, {5, "m.xml", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = m_dir / c.name;
        ASSERT_TRUE(RunExport(c.format, 5, path));
        EXPECT_EQ(ReadFile(path).rfind(mark, 0) == 0, c.marked);
    }
    m_reporter->SetCompress(1);
    const std::string zip = m_dir / "m.txt.zip";
    ASSERT_TRUE(RunExport(1, 5, zip));
    int status = 0;
    const std::string entry = norv::test::RunCommand("unzip -p '" + zip + "' m.txt", &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(entry.rfind("GENERATOR: ", 0), 0u);

    // Nor does a string list (an e-mail body) start with one.
    ZOA_StringList list;
    ASSERT_TRUE(m_reporter->StartExport(m_report.get(), 1, 5, &list));
    m_reporter->WaitForExport();
    ASSERT_EQ(m_reporter->GetProcessStatus(), ZOA_STATUS_COMPLETED);
    ASSERT_NE(list.GetHead(), nullptr);
    EXPECT_EQ(std::string(list.GetHead()->GetData()).rfind("GENERATOR: ", 0), 0u);
}

} // namespace
} // namespace norv::exptest
