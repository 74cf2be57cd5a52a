// The live category list of a running search: the 20 largest categories, rows reused and their
// selection kept while they stay shown, rows of categories that drop out deleted.
#include "support/GuiTestApp.h"
#include "classifier/ZOA_DupClassifier.h"
#include "desktop/ZOA_DupRuntimeFilters.h"
#include "model/ZOA_DupConfigUser.h"
#include "model/ZOA_DupReport.h"
#include "support/TestSupport.h"
#include "zum/config/ZUM_Config.h"
#include "zumgui/resources/ZOA_PixmapFactory.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace {

using norv::test::ScopedHome;

// Feeds hand-made files through the real classifier and checks how the list of categories in a
// tree widget follows the totals. Classify builds the records and hands them to m_classifier,
// Update draws the classifier's current state into m_tree, and Row finds a shown category by its
// name in column 1. The fixture owns the records, so pointers between them hold for the whole
// test. A change in the classifier shows in the tree after the next Update.
class RuntimeFiltersTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_config.Init("norvwin") && m_config.LoadConfig());
        ASSERT_TRUE(m_user.Init(&m_config, nullptr) && m_user.InitDefConfig(&m_config));
        m_classifier.Init();
        m_dir = m_report.GetPathHash()->GetPathId("/data");
    }
    // count files of size bytes with the extension, classified as a search does.
    void Classify(const std::string& extension, uint64_t size, int count) {
        // The records point at each other and at the name's characters, so they live in deques:
        // push_back there leaves earlier elements where they are, while a growing vector would
        // move them and leave the pointers dangling.
        m_sizes.push_back({});
        m_sizes.back().size = size;
        m_sigs.push_back({});
        m_sigs.back().sizeRecord = &m_sizes.back();
        for (int i = 0; i < count; ++i) {
            // The running number keeps names distinct across calls, so a second call with the same
            // extension adds new files to that category.
            m_names.push_back("f" + std::to_string(m_names.size()) + "." + extension);
            m_files.push_back({});
            m_files.back().dirId = m_dir;
            m_files.back().name = m_names.back().data();
            ASSERT_TRUE(m_classifier.ClassifyFile(&m_report, m_report.GetPathHash(), &m_sigs.back(),
                                                  &m_files.back(), ZOA_CLS_MODE_EXTENSION));
        }
    }
    QTreeWidgetItem* Row(const QString& name) {
        for (int i = 0; i < m_tree.topLevelItemCount(); ++i)
            if (m_tree.topLevelItem(i)->text(1) == name) return m_tree.topLevelItem(i);
        return nullptr;
    }
    void Update() {
        ASSERT_TRUE(m_filters.UpdateView(&m_tree, &m_classifier, m_classifier.GetTotalSpace(), 100));
    }

    ScopedHome m_home;
    ZUM_Config m_config{ZOA_NO_ID};
    ZOA_DupConfigUser m_user{&m_config, nullptr};
    ZOA_ConfigObj m_params{"Parameters"};
    ZOA_DupReport m_report{&m_config, &m_user, &m_params};
    ZOA_DupClassifier m_classifier{&m_config, &m_user, &m_params, nullptr};
    ZOA_PixmapFactory m_icons{&m_config};
    ZOA_DupRuntimeFilters m_filters{&m_config, &m_user, &m_icons, 0};
    QTreeWidget m_tree;
    uint32_t m_dir = 0;
    std::deque<tagZOA_DUP_SIZE> m_sizes;
    std::deque<tagZOA_DUP_SIGNATURE> m_sigs;
    std::deque<tagZOA_DUP_FILE> m_files;
    std::deque<std::string> m_names;
};

TEST_F(RuntimeFiltersTest, TheLargestTwentyWithTheirRowsAndSelection) {
    m_tree.setColumnCount(5);
    m_tree.setSelectionMode(QAbstractItemView::ExtendedSelection);
    // One file for each extension, from 25000 bytes for e0 down to 1000 for e24, so the twentieth
    // row is e19 with 6000 and e20 to e24 stay out.
    for (int i = 0; i < 25; ++i)
        Classify("e" + std::to_string(i), uint64_t(1000 * (25 - i)), 1);
    Update();
    ASSERT_EQ(m_tree.topLevelItemCount(), 20);
    const QString first = m_tree.topLevelItem(0)->text(1);
    const QString last = m_tree.topLevelItem(19)->text(1);
    EXPECT_EQ(m_tree.topLevelItem(0)->text(2), "1");
    QTreeWidgetItem* kept = m_tree.topLevelItem(5);
    const QString keptName = kept->text(1);
    kept->setSelected(true);

    // The last category shown grows to the top; a new one enters above the 20th.
    const std::string grown = last.section(' ', 0, 0).toLower().toStdString();
    // e19 grows from 6000 to 106000 and passes e0's 25000, while 21500 falls between e3's 22000
    // and e4's 21000. The twenty rows are then e19, fresh and e0 to e17: e18 with 7000 drops out,
    // and the selected e5 moves from row 5 to row 7.
    Classify(grown, 100000, 1);
    Classify("fresh", 21500, 1);
    Update();
    ASSERT_EQ(m_tree.topLevelItemCount(), 20);
    EXPECT_EQ(m_tree.topLevelItem(0)->text(1), last);
    EXPECT_EQ(m_tree.topLevelItem(0)->text(2), "2");
    EXPECT_EQ(m_tree.topLevelItem(1)->text(1), first);
    ASSERT_NE(Row(keptName), nullptr);
    EXPECT_EQ(Row(keptName), kept); // the same row, still selected
    EXPECT_TRUE(kept->isSelected());
    EXPECT_EQ(m_tree.selectedItems().size(), 1);
    // Called while the tree still exists: m_tree is declared after m_filters, so it is destroyed
    // first.
    m_filters.Clear();
}

} // namespace
