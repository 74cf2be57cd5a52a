// Which directories count as protected system locations before removal actions, and the question
// asked before acting on marked files there.
#include "dialogs/shared/GuiFlows.h"
#include "model/ZOA_DupReport.h"
#include "model/ZOA_DupSet.h"
#include "support/GuiTestApp.h"
#include "support/TestSupport.h"

#include <QMessageBox>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(GuiFlowsTest, ProtectedLocations) {
    struct Case {
        const char* dir;
        bool protectedDir;
    };
    norv::test::TempDir mine;
    const std::string own = mine.path();
    const Case cases[] = {
        {"/usr", true},      {"/usr/share/doc", true},  {"/etc/ssl", true},   {"/boot", true},
        {"/bin", true},      {"/sbin", true},           {"/lib", true},       {"/lib64/x", true},
        {"/libx32", true},   {"/var/lib/dpkg", true},   {"/usr2", false},     {"/var/library", false},
        {"/var/log", false}, {"/home/user/usr", false}, {own.c_str(), false}, {"relative/usr", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(norv::IsProtectedLocation(c.dir), c.protectedDir) << c.dir;
}

// Only the sets with a marked file in a protected place count; the check runs off the GUI
// thread, and the answer decides.
TEST(GuiFlowsTest, ProtectedLocationQuestionCountsTheSetsWithMarkedFilesThere) {
    norv::test::TempDir mine;
    ZOA_DupReport report(nullptr, nullptr, nullptr);
    struct Member {
        std::string dir;
        bool marked;
    };
    const std::vector<std::vector<Member>> sets = {
        {{mine.path(), false}, {"/usr/share/doc", true}},
        {{mine.path(), false}, {mine.path() + "/sub", true}},
        {{mine.path(), false}, {"/etc/ssl", false}},
    };
    std::vector<ZOA_DupFile*> marked;
    for (const std::vector<Member>& members : sets) {
        ZOA_DupSet* set = nullptr;
        ASSERT_TRUE(report.AddSet(&set));
        for (const Member& m : members) {
            ZOA_DupFile* file = nullptr;
            ASSERT_TRUE(set->AddFile(ZOA_NO_ID, &file));
            file->SetName("f");
            file->SetDirId(report.GetPathHash()->GetPathId(m.dir.c_str()));
            file->SetSelected(m.marked ? 1 : 0);
            if (m.marked) marked.push_back(file);
        }
    }
    norv::test::MessageRecorder messages(QMessageBox::No);
    EXPECT_EQ(norv::ConfirmProtectedLocations(nullptr, &report), 0);
    ASSERT_EQ(messages.Messages().size(), 1);
    EXPECT_TRUE(
        messages.Messages()[0].startsWith("Warning: Duplicate files in 1 selected duplicate file set are "
                                          "located in\n"))
        << messages.Messages()[0].toStdString();
    messages.SetAnswer(QMessageBox::Yes);
    EXPECT_EQ(norv::ConfirmProtectedLocations(nullptr, &report), 1);
    EXPECT_EQ(messages.Messages().size(), 2);
    marked[0]->SetSelected(0); // only the file in a directory of our own stays marked
    EXPECT_EQ(norv::ConfirmProtectedLocations(nullptr, &report), 1);
    EXPECT_EQ(messages.Messages().size(), 2);
}

} // namespace
