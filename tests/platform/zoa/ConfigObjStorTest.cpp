// A configuration object as a section of a string-store file, between other lines.
#include "ConfigObjTestTree.h"
#include "support/TestSupport.h"
#include "zoa/config/ZOA_ConfigObj.h"
#include "zoa/core/ZOA_Report.h"
#include "zoa/files/ZOA_StringStor.h"

#include <gtest/gtest.h>

#include <string>

TEST(ConfigObjStor, TreeSitsBetweenOtherLinesOfAFile) {
    norv::test::TempDir dir;
    const std::string path = dir / "report.kvr";
    auto tree = norv::test::BuildGoldenConfigTree();
    ZOA_ConfigObj second("Second");
    second.AddField("n", uint32_t(7));
    {
        ZOA_StringStor store;
        uint32_t error = 0;
        ASSERT_EQ(store.Create(path.c_str(), &error), 1);
        ASSERT_EQ(store.WriteLine("before"), 1);
        ASSERT_EQ(tree->Serialize(&store), 1);
        ASSERT_EQ(second.Serialize(&store), 1); // two trees back to back
        ASSERT_EQ(store.WriteLine("}"), 1);     // a line the codec would take, were it not done
        ASSERT_EQ(store.Close(&error), 1) << error;
    }
    ZOA_StringStor store;
    uint32_t error = 0;
    ASSERT_EQ(store.Open(path.c_str(), &error), 1);
    const char* line = nullptr;
    ASSERT_EQ(store.GetNextString(&line), 1);
    EXPECT_STREQ(line, "before");
    ZOA_ConfigObj loaded, loadedSecond;
    ASSERT_EQ(loaded.Deserialize(&store), 1);
    EXPECT_TRUE(norv::test::ConfigTreesEqual(tree.get(), &loaded));
    ASSERT_EQ(loadedSecond.Deserialize(&store), 1);
    EXPECT_TRUE(norv::test::ConfigTreesEqual(&second, &loadedSecond));
    ASSERT_EQ(store.GetNextString(&line), 1);
    EXPECT_STREQ(line, "}");
    {
        // The end of the file is no tree.
        norv::ReportCapture capture;
        ZOA_ConfigObj none("Kept");
        EXPECT_EQ(none.Deserialize(&store), 0);
        EXPECT_STREQ(none.GetName(), "Kept");
        EXPECT_TRUE(capture.Contains("ZOA_ConfigObj::Deserialize", 5));
    }
    EXPECT_EQ(loaded.Serialize(static_cast<ZOA_StringStor*>(nullptr)), 0);
}
