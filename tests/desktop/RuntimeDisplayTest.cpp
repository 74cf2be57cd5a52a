// The live list of the largest sets of a running search: a growing set keeps its row, a larger
// newcomer takes the smallest entry's slot, equal sizes keep their order, long signatures work.
#include "support/GuiTestApp.h"
#include "desktop/ZOA_DupRuntimeDisplay.h"
#include "engine/ZOA_DupManager.h"
#include "model/ZOA_DupConfigUser.h"
#include "support/TestSupport.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace {

using norv::test::ScopedHome;

// Engine records made by hand: a signature group with its size record and file nodes.
class Groups {
public:
    explicit Groups(ZOA_DupManager* engine) : m_engine(engine) {
        m_dir = engine->GetPathHash()->GetPathId("/data");
    }

    // A group of files of the size, its signature bytes all equal to tag.
    tagZOA_DUP_SIGNATURE* Make(uint64_t size, uint8_t tag, uint32_t files) {
        m_sizes.push_back({});
        m_sizes.back().size = size;
        m_bytes.emplace_back(64, tag);
        m_sigs.push_back({});
        tagZOA_DUP_SIGNATURE* sig = &m_sigs.back();
        sig->signature = m_bytes.back().data();
        sig->sizeRecord = &m_sizes.back();
        for (uint32_t i = 0; i < files; ++i)
            Add(sig);
        return sig;
    }
    void Add(tagZOA_DUP_SIGNATURE* sig) {
        m_names.push_back("f" + std::to_string(m_names.size()));
        m_files.push_back({});
        m_files.back().dirId = m_dir;
        m_files.back().name = m_names.back().data();
        m_nodes.push_back({nullptr, &m_files.back()});
        if (sig->fileTail)
            sig->fileTail->next = &m_nodes.back();
        else
            sig->fileHead = &m_nodes.back();
        sig->fileTail = &m_nodes.back();
        ++sig->fileCount;
    }

private:
    ZOA_DupManager* m_engine;
    uint32_t m_dir = 0;
    std::deque<tagZOA_DUP_SIZE> m_sizes;
    std::deque<std::vector<uint8_t>> m_bytes;
    std::deque<tagZOA_DUP_SIGNATURE> m_sigs;
    std::deque<tagZOA_DUP_FILE> m_files;
    std::deque<std::string> m_names;
    std::deque<tagZOA_DUP_NODE> m_nodes;
};

class RuntimeDisplayTest : public ::testing::TestWithParam<uint32_t> {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_config.Init("norvwin") && m_config.LoadConfig());
        ASSERT_TRUE(m_user.Init(&m_config, nullptr) && m_user.InitDefConfig(&m_config));
        ASSERT_TRUE(m_engine.SetSignatureType(GetParam()));
    }
    // The file counts and first paths shown, top to bottom.
    std::vector<std::string> Rows() {
        m_display.UpdateView(&m_tree);
        std::vector<std::string> rows;
        for (int i = 0; i < m_tree.topLevelItemCount(); ++i)
            rows.push_back(m_tree.topLevelItem(i)->text(4).toStdString() + " " +
                           m_tree.topLevelItem(i)->text(1).toStdString());
        return rows;
    }

    ScopedHome m_home;
    ZUM_Config m_config{ZOA_NO_ID};
    ZOA_DupConfigUser m_user{&m_config, nullptr};
    ZOA_ConfigObj m_params{"Parameters"};
    ZOA_DupManager m_engine{&m_config, &m_user, &m_params};
    ZOA_DupRuntimeDisplay m_display{&m_config, &m_user};
    QTreeWidget m_tree;
};

TEST_P(RuntimeDisplayTest, AGrowingSetKeepsItsRow) {
    Groups groups(&m_engine);
    tagZOA_DUP_SIGNATURE* small = groups.Make(100, 1, 2);
    tagZOA_DUP_SIGNATURE* big = groups.Make(1000, 2, 2);
    m_display.UpdateDisplayList(&m_engine, small);
    m_display.UpdateDisplayList(&m_engine, big);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"2 /data/f2", "2 /data/f0"}));
    QTreeWidgetItem* row = m_tree.topLevelItem(1);
    // The small set grows past the big one: same row, new count, now first.
    for (int i = 0; i < 19; ++i) {
        groups.Add(small);
        m_display.UpdateDisplayList(&m_engine, small);
    }
    EXPECT_EQ(Rows(), (std::vector<std::string>{"21 /data/f0", "2 /data/f2"}));
    EXPECT_EQ(m_tree.topLevelItem(0), row);
    EXPECT_EQ(m_display.GetCount(), 2u);
}

TEST_P(RuntimeDisplayTest, TheFortyFirstSetReplacesTheSmallestOnlyWhenLarger) {
    Groups groups(&m_engine);
    for (uint8_t i = 0; i < 40; ++i)
        m_display.UpdateDisplayList(&m_engine, groups.Make(1000 + i, uint8_t(10 + i), 2));
    EXPECT_EQ(m_display.GetThreshold(), 2000u);
    m_display.UpdateDisplayList(&m_engine, groups.Make(1000, 99, 2)); // equal to the smallest: not shown
    std::vector<std::string> rows = Rows();
    ASSERT_EQ(rows.size(), 40u);
    EXPECT_EQ(rows.back(), "2 /data/f0");
    m_display.UpdateDisplayList(&m_engine, groups.Make(5000, 100, 2)); // larger: takes the smallest's slot
    rows = Rows();
    ASSERT_EQ(rows.size(), 40u);
    EXPECT_EQ(rows.front(), "2 /data/f82");
    EXPECT_EQ(rows.back(), "2 /data/f2");
    EXPECT_EQ(m_display.GetThreshold(), 2002u);
}

TEST_P(RuntimeDisplayTest, EqualSizesKeepTheirOrderOfArrival) {
    Groups groups(&m_engine);
    for (uint8_t i = 0; i < 3; ++i)
        m_display.UpdateDisplayList(&m_engine, groups.Make(500, uint8_t(i + 1), 2));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"2 /data/f0", "2 /data/f2", "2 /data/f4"}));
    m_display.Clear();
    m_tree.clear();
    EXPECT_TRUE(Rows().empty());
}

// SHA-256 (32 bytes) and SHA-512 (64 bytes): the key holds the whole signature.
INSTANTIATE_TEST_SUITE_P(Signatures, RuntimeDisplayTest, ::testing::Values(0u, 7u));

} // namespace
