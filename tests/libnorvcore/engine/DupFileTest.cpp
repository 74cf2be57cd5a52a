/*
 * Checks the defaults of a fresh file record, then that its name can be set and cleared.
 */
#include "model/ZOA_DupFile.h"

#include <gtest/gtest.h>

namespace {

TEST(DupFile, NewFileAndNames) {
    ZOA_DupFile file;
    EXPECT_EQ(file.GetFileId(), 0xFFFFFFFFu);
    EXPECT_EQ(file.GetDirId(), 0xFFFFFFFFu);
    EXPECT_EQ(file.GetUserId(), 0u);
    EXPECT_EQ(file.GetName(), nullptr);
    EXPECT_EQ(file.IsSelected(), 0);
    EXPECT_EQ(file.IsFiltered(), 0);
    EXPECT_EQ(file.GetModificationDate(), 0u);

    ASSERT_TRUE(file.SetName("report 2024.pdf"));
    EXPECT_STREQ(file.GetName(), "report 2024.pdf");
    // An empty name is accepted but kept as no name, so GetName gives null here just as after
    // SetName(nullptr).
    ASSERT_TRUE(file.SetName(""));
    EXPECT_EQ(file.GetName(), nullptr);
    ASSERT_TRUE(file.SetName("b"));
    ASSERT_TRUE(file.SetName(nullptr));
    EXPECT_EQ(file.GetName(), nullptr);
}

} // namespace
