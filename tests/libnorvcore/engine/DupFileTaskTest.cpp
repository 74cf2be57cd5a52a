// A duplicate of a report as a file task for the rules: the record form reads nothing from the
// disk, the matching form reads the file as it is now when the rules need it, and neither fills a
// task for a file whose directory is unknown or whose path does not fit.
#include "engine/DupFileTask.h"
#include "model/ZOA_DupFile.h"
#include "support/TestSupport.h"
#include "zoa/files/ZOA_FileInfo.h"
#include "zum/tables/ZOA_UserList.h"
#include "zum/tables/ZUM_PathHash.h"
#include "zum/tasks/ZOA_FileTask.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/stat.h>

namespace dupfiletask_test {

using norv::test::TempDir;
using norv::test::WriteFile;

TEST(DupFileTask, RecordAndMatchingForms) {
    TempDir dir;
    WriteFile(dir / "photo.JPG", "12345");
    const struct timespec times[2] = {{1500000000, 0}, {1500000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "photo.JPG").c_str(), times, 0), 0);
    ZOA_FILE_INFO disk;
    uint32_t error = 0;
    ASSERT_EQ(ZOA_GetFileInfo((dir / "photo.JPG").c_str(), 0, &disk, &error), 1);

    ZUM_PathHash paths;
    ZOA_DupFile file;
    file.SetDirId(paths.GetPathId(dir.path().c_str()));
    file.SetName("photo.JPG");
    file.SetFileSize(5);
    file.SetModificationDate(disk.date.modificationTime + 77); // the record's own time
    ZOA_UserList users;
    ZOA_UserInfo* owner = nullptr;
    ASSERT_EQ(users.AddUser("alice", &owner), 1);
    file.SetUserId(owner->GetUserId());

    ZOA_FileTask task;
    ASSERT_EQ(norv::FillDupRecordTask(&task, &paths, &users, &file), 1);
    EXPECT_EQ(std::string(task.GetFullPath()), dir / "photo.JPG");
    EXPECT_STREQ(task.GetFileName(), "photo.JPG");
    EXPECT_STREQ(task.GetFileExt(), "JPG");
    EXPECT_STREQ(task.GetScanRoot(), dir.path().c_str());
    EXPECT_EQ(task.GetFileDate()->modificationTime, disk.date.modificationTime + 77);
    EXPECT_STREQ(task.GetUserName(), "alice");
    EXPECT_EQ(task.GetStatus(), ZOA_STATUS_COMPLETED);
    EXPECT_EQ(task.GetScanMode(), 1u);
    EXPECT_EQ(task.GetHardLinks(), 1u);
    EXPECT_EQ(task.GetActionId(), ZOA_NO_ID);
    file.SetUserId(owner->GetUserId() + 5);
    ASSERT_EQ(norv::FillDupRecordTask(&task, &paths, &users, &file), 1);
    EXPECT_STREQ(task.GetUserName(), "Unknown");

    // Matching without file information: no times; with it: the disk's time, not the record's.
    ASSERT_EQ(norv::FillDupActionTask(&task, &paths, &file, 0), 1);
    EXPECT_EQ(task.GetFileDate()->modificationTime, 0u);
    EXPECT_STREQ(task.GetUserName(), "");
    ASSERT_EQ(norv::FillDupActionTask(&task, &paths, &file, ZOA_FILE_INFO_OWNER), 1);
    EXPECT_EQ(task.GetFileDate()->modificationTime, disk.date.modificationTime);

    // Files that cannot be described.
    file.SetName("missing");
    EXPECT_EQ(norv::FillDupActionTask(&task, &paths, &file, ZOA_FILE_INFO_OWNER), 0);
    file.SetName("photo.JPG");
    file.SetDirId(999);
    EXPECT_EQ(norv::FillDupActionTask(&task, &paths, &file, 0), 0);
    EXPECT_EQ(norv::FillDupRecordTask(&task, &paths, &users, &file), 0);
    file.SetName(std::string(200, 'n').c_str());
    file.SetDirId(paths.GetPathId((dir.path() + "/" + std::string(4000, 'd')).c_str()));
    EXPECT_EQ(norv::FillDupActionTask(&task, &paths, &file, 0), 0);
    EXPECT_NE(task.GetStatus(), ZOA_STATUS_COMPLETED);
}

} // namespace dupfiletask_test
