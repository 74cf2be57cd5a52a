// Exports with nothing to show: no set allowed, no set passing the filter, a report without sets,
// an empty category table, and a set limit below the sets available.
#include "ExportTestFixture.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace norv::exptest {
namespace {

using norv::test::ReadFile;

struct ExportEdgeFormat {
    uint32_t format;
    const char* file;
    const char* setMarker; // text only a written set produces
};

// Each marker is cut so that it matches a set and nothing around it: "<set " with its space does
// not match the enclosing "<sets>", and the newline before "Set," ties it to the start of a CSV
// row.
const ExportEdgeFormat kEdgeFormats[] = {{0, "e.html", "<a href='#"},
                                         {1, "e.txt", "Duplicate Set "},
                                         {2, "e.csv", "\nSet,"},
                                         {5, "e.xml", "<set "}};

struct ExportEdgeCase {
    const char* name;
    const char* headline; // of text and CSV
};

class ExportEdge : public ExportFixture, public testing::WithParamInterface<ExportEdgeCase> {
protected:
    // Must run before RunExport. The last branch takes every name not matched above it, so a new
    // case needs a branch of its own or it runs with an empty report.
    void Prepare(const std::string& name) {
        if (name == "LimitOfZero") {
            m_reporter->SetMaxSet(0);
        } else if (name == "NoSetPassesTheFilter") {
            // The flag on each set and the reporter's count of filtered sets are stored
            // separately, so both are cleared to keep them in agreement.
            for (auto& item : *m_report->GetSetList())
                item.GetData()->SetFiltered(0);
            m_reporter->SetFilteredSets(0);
        } else {
            // The filter is turned off so that the zero comes from the report having no sets, not
            // from filtering.
            m_report = std::make_unique<ZOA_DupReport>(m_config.get(), m_user.get(), nullptr);
            m_reporter->SetFilterActive(0);
        }
    }
};

TEST_P(ExportEdge, NothingToShowWritesNoSet) {
    Prepare(GetParam().name);
    for (const ExportEdgeFormat& f : kEdgeFormats) {
        SCOPED_TRACE(f.file);
        const std::string path = m_dir / f.file;
        ASSERT_TRUE(RunExport(f.format, 5, path));
        const std::string text = ReadFile(path);
        EXPECT_EQ(text.find(f.setMarker), std::string::npos);
        if (f.format == 1 || f.format == 2) {
            EXPECT_NE(text.find(GetParam().headline), std::string::npos);
        }
        // HTML drops the heading along with the table, while text and CSV still state the zero.
        if (f.format == 0) {
            EXPECT_EQ(text.find("Duplicate File Sets:"), std::string::npos);
        }
        if (f.format == 5) {
            EXPECT_NE(text.find("<sets>\n\n</sets>"), std::string::npos);
        }
    }
}

// Only the limit of 0 is below the sets available, hence "Top 0". The newline before the other
// headlines keeps a count such as 10 from matching.
INSTANTIATE_TEST_SUITE_P(Cases, ExportEdge,
                         testing::Values(ExportEdgeCase{"LimitOfZero", "Top 0 Duplicate File Sets:"},
                                         ExportEdgeCase{"NoSetPassesTheFilter", "\n0 Duplicate File Sets:"},
                                         ExportEdgeCase{"ReportWithoutSets", "\n0 Duplicate File Sets:"}),
                         [](const testing::TestParamInfo<ExportEdgeCase>& info) { return info.param.name; });

TEST_F(ExportFixture, LimitBelowTheSetsAvailableSaysTop) {
    m_reporter->SetMaxSet(1);
    m_categories.Clear();
    for (const ExportEdgeFormat& f : kEdgeFormats) {
        SCOPED_TRACE(f.file);
        const std::string path = m_dir / f.file;
        ASSERT_TRUE(RunExport(f.format, 5, path));
        const std::string text = ReadFile(path);
        if (f.format != 5) {
            EXPECT_NE(text.find("Top 1 Duplicate File Sets:"), std::string::npos);
        }
        // Exactly one set is written: the marker is found once, and a second search from one
        // character further on finds nothing.
        const size_t first = text.find(f.setMarker);
        EXPECT_NE(first, std::string::npos);
        EXPECT_EQ(text.find(f.setMarker, first + 1), std::string::npos);
        // An empty category table writes no category block.
        EXPECT_EQ(text.find("File Categor"), std::string::npos);
        EXPECT_EQ(text.find("<categories>"), std::string::npos);
    }
}

} // namespace
} // namespace norv::exptest
