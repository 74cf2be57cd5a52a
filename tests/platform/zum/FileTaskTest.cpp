/*
 * Checks one file task on its own, with no scanner or files behind it. The tests fill a task
 * through its setters, read it back through its getters, and call Reset between uses, since a task
 * is meant to serve one file after another. What they pin down is which fields survive a reset,
 * how a path splits into its parts, and what is refused instead of cut. The last test hands a
 * filled task to the search rules and compares the record they get.
 */
#include "zum/rules/ZOA_SearchRule.h"
#include "zum/tasks/ZOA_FileTask.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Every setter gets a value that differs from the reset state, so a field Reset forgets shows up
// below. The four ids are the exception: they belong to the task object and not to the file, and
// must come through unchanged.
TEST(FileTask, ResetClearsWhatTheNextUseReadsAndKeepsTheIds) {
    auto task = std::make_unique<ZOA_FileTask>(ZOA_TASK_SCAN);
    task->SetId(5);
    task->SetWorkerId(2);
    task->SetWorkerTaskId(3);
    task->SetSessionId(9);
    ASSERT_TRUE(task->SetFilePath("/a/b", "c.txt"));
    const uint8_t sig[3] = {1, 2, 3};
    task->SetSignature(sig, 3);
    task->SetRefSignature(sig, 2);
    task->SetSize(77);
    task->SetFileDate(1, 2, 3);
    task->SetCrc(42);
    task->SetAttributes(0x80);
    task->SetHardLinks(4);
    task->SetLinkFile(1);
    task->SetLastFileInDirectory(1);
    // The task's own address serves only as a pointer that is not null; nothing reads through it.
    task->SetUserData(task.get());
    task->SetUserName("me");
    task->SetErrorDescription("broken");
    task->SetScanRoot("/a");
    task->SetDestFileName("/d/c.txt");
    task->SetSourceSignature("AB");
    task->SetErrorObjectName("/a/b/c.txt");
    task->SetDirUserName("you");
    task->GetRefFileInfo()->size = 12;
    task->SetUserContext(task.get());
    task->SetActionId(7);
    task->SetStatus(1);
    task->SetStatusCode(2);
    task->SetFileId(8, 9);
    task->SetChangeTime(6);
    task->SetScanStat(true);
    task->AddMatch();

    // The new type is passed in, so a task last used for a scan comes back as a CRC task in one
    // call.
    task->Reset(ZOA_TASK_CRC);
    EXPECT_EQ(task->GetTaskType(), ZOA_TASK_CRC);
    EXPECT_EQ(task->GetStatus(), ZOA_STATUS_IDLE);
    // Not all fields go back to zero: the status code and the link count return to 1, the action
    // id to 0xFFFFFFFF and the owner id to ZOA_NO_ID.
    EXPECT_EQ(task->GetStatusCode(), 1u);
    EXPECT_EQ(task->GetHardLinks(), 1u);
    EXPECT_EQ(task->GetActionId(), 0xFFFFFFFFu);
    EXPECT_EQ(task->GetId(), 5u);
    EXPECT_EQ(task->GetWorkerId(), 2u);
    EXPECT_EQ(task->GetWorkerTaskId(), 3u);
    EXPECT_EQ(task->GetSessionId(), 9u);
    // The casts give all the entries one type, which the braced list needs to be looped over.
    for (const char* text : {task->GetFileName(), task->GetDirName(), task->GetFileExt(),
                             static_cast<const char*>(task->GetFullPath()), task->GetUserName(),
                             task->GetErrorDescription(), task->GetScanRoot(), task->GetDestFileName(),
                             task->GetSourceSignature(), task->GetErrorObjectName(), task->GetDirUserName(),
                             static_cast<const char*>(task->GetRefFileInfo()->fullPath)})
        EXPECT_STREQ(text, "");
    EXPECT_EQ(task->GetRefFileInfo()->size, 0u);
    EXPECT_EQ(task->GetUserContext(), nullptr);
    EXPECT_EQ(task->GetSigLength(), 0u);
    EXPECT_EQ(task->GetRefSigLength(), 0u);
    EXPECT_EQ(task->GetSize(), 0u);
    EXPECT_EQ(task->GetFileDate()->modificationTime, 0u);
    EXPECT_EQ(task->GetCrc(), 0u);
    EXPECT_EQ(task->GetAttributes(), 0u);
    EXPECT_EQ(task->GetMatchCount(), 0u);
    EXPECT_EQ(task->IsLinkFile(), 0);
    EXPECT_EQ(task->IsLastFileInDirectory(), 0);
    EXPECT_EQ(task->GetUserData(), nullptr);
    EXPECT_EQ(task->GetDevice(), 0u);
    EXPECT_EQ(task->GetOwnerId(), ZOA_NO_ID);
    EXPECT_EQ(task->GetChangeTime(), 0u);
    EXPECT_FALSE(task->HasScanStat()) << "a reused task must not vouch for another file";
}

// The texts few tasks hold are kept apart from the file's: each reads empty until it is set, keeps
// what was set until the next reset, and the reference file starts cleared whenever it is taken.
TEST(FileTask, RarelyHeldTextsReadEmptyUntilSetAndAgainAfterAReset) {
    auto task = std::make_unique<ZOA_FileTask>(ZOA_TASK_SCAN);
    EXPECT_STREQ(task->GetErrorObjectName(), "");
    EXPECT_EQ(task->GetRefSigLength(), 0u);
    // The reference signature can be read before one is set: the getter still gives readable
    // bytes, starting with 0.
    EXPECT_EQ(task->GetRefSignature()[0], 0);
    // The second round proves that these texts can be set again after a reset, not just once per
    // object.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(task->SetErrorObjectName("/x/y"));
        ASSERT_TRUE(task->SetUserName("me"));
        const uint8_t sig[2] = {7, 8};
        ASSERT_TRUE(task->SetRefSignature(sig, 2));
        EXPECT_STREQ(task->GetErrorObjectName(), "/x/y");
        EXPECT_STREQ(task->GetUserName(), "me");
        EXPECT_STREQ(task->GetScanRoot(), "") << "a text never set in this use";
        ASSERT_EQ(task->GetRefSigLength(), 2u);
        EXPECT_EQ(task->GetRefSignature()[1], 8);
        EXPECT_STREQ(task->GetRefFileInfo()->fullPath, "");
        task->Reset(ZOA_TASK_SCAN);
        EXPECT_STREQ(task->GetErrorObjectName(), "");
        EXPECT_STREQ(task->GetUserName(), "");
        EXPECT_EQ(task->GetRefSigLength(), 0u);
    }
}

TEST(FileTask, DescriptionsOfTheTaskTypes) {
    ZOA_FileTask task(0);
    // Types 4 and 5 read "ERR" just like the unknown 99, while 6 has a text of its own, so the
    // named types are not one unbroken range.
    const std::pair<uint32_t, const char*> rows[] = {{0, "CANCEL"}, {1, "SCAN"}, {2, "CRC"}, {3, "SIG"},
                                                     {4, "ERR"},    {5, "ERR"},  {6, "DIR"}, {99, "ERR"}};
    for (auto [type, text] : rows) {
        task.SetTaskType(type);
        EXPECT_STREQ(task.GetTaskDescr(), text) << type;
    }
}

TEST(FileTask, PathPartsAndExtension) {
    ZOA_FileTask task;
    ASSERT_TRUE(task.SetFilePath("/data/photos", "IMG 0001.tar.gz"));
    EXPECT_STREQ(task.GetFullPath(), "/data/photos/IMG 0001.tar.gz");
    EXPECT_STREQ(task.GetDirName(), "/data/photos");
    EXPECT_STREQ(task.GetFileName(), "IMG 0001.tar.gz");
    // The extension is what follows the last dot, so "tar.gz" yields "gz".
    EXPECT_STREQ(task.GetFileExt(), "gz");
    // Two edge cases in one path: the root directory must not produce "//.bashrc", and a leading
    // dot starts a hidden name, not an extension.
    ASSERT_TRUE(task.SetFilePath("/", ".bashrc"));
    EXPECT_STREQ(task.GetFullPath(), "/.bashrc");
    EXPECT_STREQ(task.GetFileExt(), "");
    ASSERT_TRUE(task.SetFilePath("/d", ("x." + std::string(70, 'e')).c_str()));
    EXPECT_STREQ(task.GetFileExt(), ""); // longer than the field: no extension rather than a cut one

    // A path that does not fit leaves the texts empty rather than cut.
    EXPECT_FALSE(task.SetFilePath(std::string(4000, 'd'), std::string(200, 'n')));
    // 4000 and 200 characters are refused together, and the path set just before is gone too: a
    // failed call does not keep the old texts.
    EXPECT_STREQ(task.GetFullPath(), "");
    EXPECT_STREQ(task.GetFileName(), "");

    // A signature of 300 bytes is refused whole, while one of 64 is stored with its full length.
    const uint8_t big[300] = {};
    EXPECT_FALSE(task.SetSignature(big, 300));
    EXPECT_TRUE(task.SetSignature(big, 64));
    EXPECT_EQ(task.GetSigLength(), 64u);
}

// The rules read a task through its accessors.
TEST(FileTask, FeedsTheRuleRecord) {
    ZOA_FileTask task;
    ASSERT_TRUE(task.SetFilePath("/data", "a.TXT"));
    task.SetSize(12);
    task.SetFileDate(1, 2, 3);
    task.SetAttributes(0x80);
    task.SetUserName("me");
    std::string storage;
    const norv::RuleFile file = norv::RuleFileFromTask(task, storage);
    EXPECT_EQ(file.fullPath, "/data/a.TXT");
    EXPECT_EQ(file.extension, "TXT");
    EXPECT_EQ(file.owner, "me");
    EXPECT_EQ(file.size, 12u);
    // The 2 is the second argument of SetFileDate, so this also catches a mix-up of the three
    // times.
    EXPECT_EQ(file.modificationTime, 2u);
    EXPECT_EQ(file.attributes, 0x80u);
}

} // namespace
