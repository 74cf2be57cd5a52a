// The category table written to a file: texts that carry markup, delimiters and quotes come out
// escaped for each format, numbers keep their decimal point, and a write that cannot finish
// leaves no file and an existing one as it was.
#include "support/TestSupport.h"
#include "zum/classify/ZOA_CatExporter.h"
#include "zum/classify/ZOA_CatReport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CatExporterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(m_report.Init(), 1);
        Add("Docs, \"<old>\" & =new", 3, 3000);
        Add("JPG Files", 1, 1000);
        Add("Empty", 0, 0);
    }
    void Add(const char* name, uint32_t files, uint64_t space) {
        tagZOA_CLS_CATEGORY* c = nullptr;
        ASSERT_EQ(m_report.GetCategory(name, &c, 0), 1);
        c->fileCount = files;
        c->space = space;
    }

    norv::test::TempDir m_dir;
    ZOA_CatReport m_report;
    ZOA_CatExporter m_exporter{nullptr, nullptr, 0, 0, 4, 4000};
};

TEST_F(CatExporterTest, TextsAreEscapedForEachFormat) {
    ASSERT_EQ(m_exporter.ExportCategories(m_report.GetCatHash(), "Title <b>", 2, (m_dir / "c.csv").c_str()),
              1);
    // Largest first; a field that looks like a formula is not one here (it starts with "D").
    EXPECT_EQ(norv::test::ReadFile(m_dir / "c.csv"), "Category,Files,Disk Space,Percent\n"
                                                     "\"Docs, \"\"<old>\"\" & =new\",3,3000,75.00\n"
                                                     "JPG Files,1,1000,25.00\n"
                                                     "Empty,0,0,0.00\n");

    ASSERT_EQ(m_exporter.ExportCategories(m_report.GetCatHash(), "Title <b>", 5, (m_dir / "c.xml").c_str()),
              1);
    int status = -1;
    const std::string out = norv::test::RunCommand(
        "xmllint --xpath 'concat(/categories/@title, \"|\", /categories/category[1], \"|\", "
        "/categories/category[1]/@percent)' " +
            norv::test::ShellQuote(m_dir / "c.xml") + " 2>&1",
        &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out.substr(0, out.find_last_not_of('\n') + 1), "Title <b>|Docs, \"<old>\" & =new|75.00");

    ASSERT_EQ(m_exporter.ExportCategories(m_report.GetCatHash(), "Title <b>", 0, (m_dir / "c.html").c_str()),
              1);
    const std::string html = norv::test::ReadFile(m_dir / "c.html");
    EXPECT_NE(html.find("<h1>Title &lt;b&gt;</h1>"), std::string::npos) << html;
    EXPECT_EQ(html.find("<old>"), std::string::npos) << html;
}

TEST_F(CatExporterTest, FailuresLeaveNoFileAndKeepAnExistingOne) {
    // Unknown format, empty table, missing directory: 0 and nothing written.
    EXPECT_EQ(m_exporter.ExportCategories(m_report.GetCatHash(), "T", 3, (m_dir / "c.kvr").c_str()), 0);
    ZOA_CatReport empty;
    ASSERT_EQ(empty.Init(), 1);
    EXPECT_EQ(m_exporter.ExportCategories(empty.GetCatHash(), "T", 2, (m_dir / "e.csv").c_str()), 0);
    for (uint32_t format : {0u, 6u, 9u})
        EXPECT_EQ(
            m_exporter.ExportCategories(m_report.GetCatHash(), "T", format, (m_dir / "no/such/c").c_str()), 0)
            << format;
    EXPECT_NE(m_exporter.GetError(), 0u);
    EXPECT_FALSE(norv::test::FileExists(m_dir / "c.kvr"));
    EXPECT_FALSE(norv::test::FileExists(m_dir / "e.csv"));

    // A directory standing at the target cannot be replaced; it stays.
    norv::test::MakeDirs(m_dir / "taken.pdf");
    EXPECT_EQ(m_exporter.ExportCategories(m_report.GetCatHash(), "T", 6, (m_dir / "taken.pdf").c_str()), 0);
    EXPECT_TRUE(norv::test::FileExists(m_dir / "taken.pdf"));
}

} // namespace
