/*
 * Exercises ZOA_File on real files in temporary directories and checks the outcome by reading the
 * file back, by ZOA_GetFileInfo or by a second object. Objects are made with new and end through
 * Destroy, which the smart pointer calls. A successful Open has to come before reading, writing or
 * asking for the position; the failure tests fix which values come back when it didn't happen or
 * the file is already closed.
 */
#include "support/TestSupport.h"
#include "zoa/files/ZOA_File.h"
#include "zoa/files/ZOA_FileInfo.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <unistd.h>

using norv::test::ReadFile;
using norv::test::TempDir;
using norv::test::WriteFile;

namespace {

// The default deleter would use delete; this one ends the object through its own Destroy.
struct FileTestDestroy {
    void operator()(ZOA_File* f) const { f->Destroy(); }
};
using FileTestPtr = std::unique_ptr<ZOA_File, FileTestDestroy>;

// 2^32 + 5 is 4294967301, so the high half is 1 and the low half 5. Code that lost the high half
// would land at offset 5 instead.
constexpr uint64_t kAbove4G = (1ull << 32) + 5;

} // namespace

TEST(File, PositionsAboveFourGibOnASparseFile) {
    TempDir dir;
    const std::string path = dir / "sparse.bin";
    FileTestPtr f(new ZOA_File());
    ASSERT_TRUE(ZOA_IsCreated(f.get()));
    uint32_t error = 1;
    ASSERT_EQ(f->Open(path.c_str(), ZOA_FILE_MODE_REPORT | ZOA_FILE_READ, &error), 1) << error;
    EXPECT_EQ(f->GetOpenFlags(), ZOA_FILE_MODE_REPORT | ZOA_FILE_READ);
    // The size is set without writing data, so the file system can leave a hole. It must lie
    // beyond kAbove4G + 4, or the write below would change the final size.
    ASSERT_EQ(f->SetFileSize(5ull << 30, &error), 1) << error;

    ASSERT_EQ(f->SetPos(kAbove4G, &error), 1);
    EXPECT_EQ(f->GetPos(), kAbove4G);
    EXPECT_EQ(f->GetPosHigh(), 1u);
    uint32_t high = 0, low = 0;
    ASSERT_EQ(f->GetCurrentPos(&high, &low), 1);
    EXPECT_EQ(high, 1u);
    EXPECT_EQ(low, 5u);

    uint32_t done = 0;
    ASSERT_EQ(f->Write("mark", 4, &done, &error), 1);
    EXPECT_EQ(f->GetPos(), kAbove4G + 4);
    // Seek takes the high and low halves, so 1 and 5 name the same offset as kAbove4G.
    ASSERT_EQ(f->Seek(1, 5, &error), 1);
    char back[5] = {};
    ASSERT_EQ(f->Read(back, 4, &done, &error), 1);
    EXPECT_STREQ(back, "mark");

    uint64_t size = 0;
    ASSERT_EQ(f->GetFileSize(&size, &error), 1);
    EXPECT_EQ(size, 5ull << 30);
    ZOA_FILE_INFO info;
    ASSERT_EQ(ZOA_GetFileInfo(path.c_str(), 0, &info, &error), 1);
    // Holds only where the temporary directory's file system stores holes without using space for
    // them.
    EXPECT_LT(info.sizeOnDisk, info.size);
    EXPECT_TRUE(info.attributes & ZOA_FILE_ATTRIBUTE_SPARSE);
}

TEST(File, WithoutPlatformObjectEverythingFails) {
    FileTestPtr f(new ZOA_File());
    char buffer[8];
    // The count starts at 9 to show that a failed Read sets it to 0.
    uint32_t done = 9, error = 0;
    EXPECT_EQ(f->Read(buffer, sizeof buffer, &done, &error), 0);
    EXPECT_EQ(done, 0u);
    EXPECT_EQ(f->Write("x", 1, &done, &error), 0);
    EXPECT_EQ(f->WriteString("x"), 0);
    EXPECT_EQ(f->WriteStringEx("%d", 1), 0);
    EXPECT_EQ(f->Seek(0, 0, &error), 0);
    EXPECT_EQ(f->GetHardLinks(), 0u);
    EXPECT_EQ(f->Flush(), 0);
    // GetPos reports failure with just the low 32 bits set, not with all 64. The value is
    // therefore the same as for a real position of 4294967295.
    EXPECT_EQ(f->GetPos(), 0x00000000FFFFFFFFull);
    EXPECT_EQ(f->GetPosHigh(), 0xFFFFFFFFu);
    EXPECT_EQ(f->AddHeaderUtf8(&error), 0);
    EXPECT_EQ(f->GetVirtualFile(), nullptr);

    norv::testing::FailNextFileCreations(1);
    TempDir dir;
    EXPECT_EQ(f->Open((dir / "never").c_str(), ZOA_FILE_MODE_REPORT, &error), 0);
    EXPECT_EQ(error, ZOA_ERR_NO_FILE_OBJECT);
    // The flags are stored even though Open failed, so they don't tell whether a file is open.
    EXPECT_EQ(f->GetOpenFlags(), ZOA_FILE_MODE_REPORT);
    EXPECT_FALSE(norv::test::FileExists(dir / "never"));
}

TEST(File, PositionFailureValuesWhenThePlatformCallFails) {
    TempDir dir;
    WriteFile(dir / "a", "abc");
    FileTestPtr f(new ZOA_File());
    uint32_t error = 0;
    ASSERT_EQ(f->Open((dir / "a").c_str(), ZOA_FILE_MODE_IDENTIFY, &error), 1);
    ASSERT_EQ(f->Close(&error), 1);
    EXPECT_EQ(f->GetPos(), 0x00000000FFFFFFFFull);
    EXPECT_EQ(f->GetPosHigh(), 0xFFFFFFFFu);
    uint32_t done = 0;
    char c;
    EXPECT_EQ(f->Read(&c, 1, &done, &error), 0);
    EXPECT_EQ(error, static_cast<uint32_t>(EBADF));
}

TEST(File, Utf8HeaderOnlyAtTheStart) {
    TempDir dir;
    const std::string path = dir / "report.csv";
    {
        FileTestPtr f(new ZOA_File());
        uint32_t error = 1;
        ASSERT_EQ(f->Open(path.c_str(), ZOA_FILE_MODE_REPORT, &error), 1);
        ASSERT_EQ(f->AddHeaderUtf8(&error), 1);
        EXPECT_EQ(f->WriteStringEx("%s;%d", "name", 3), 1);
        // The header is already written and the position has moved on, so a second one is refused
        // with EINVAL.
        EXPECT_EQ(f->AddHeaderUtf8(&error), 0);
        EXPECT_EQ(error, static_cast<uint32_t>(EINVAL));
    } // the destructor closes the file
    // The format "%s;%d" has no line end; the newline in the file is added by WriteStringEx.
    EXPECT_EQ(ReadFile(path), "\xEF\xBB\xBFname;3\n");
}

TEST(File, HardLinkPairHasOneIdentity) {
    TempDir dir;
    const std::string a = dir / "a", b = dir / "b";
    WriteFile(a, "same");
    ASSERT_EQ(::link(a.c_str(), b.c_str()), 0);

    ZOA_FILE_INFO ia, ib;
    uint32_t error = 0;
    ASSERT_EQ(ZOA_GetFileInfo(a.c_str(), 0, &ia, &error), 1);
    ASSERT_EQ(ZOA_GetFileInfo(b.c_str(), 0, &ib, &error), 1);
    EXPECT_EQ(ia.device, ib.device);
    EXPECT_EQ(ia.inode, ib.inode);
    EXPECT_EQ(ia.hardLinks, 2u);

    FileTestPtr fa(new ZOA_File()), fb(new ZOA_File());
    ASSERT_EQ(fa->Open(a.c_str(), ZOA_FILE_MODE_IDENTIFY, &error), 1);
    ASSERT_EQ(fb->Open(b.c_str(), ZOA_FILE_MODE_IDENTIFY, &error), 1);
    // The two sides start with different values, so calls that left the outputs untouched couldn't
    // make the comparisons below pass.
    uint32_t firstA = 0, secondA = 0, firstB = 1, secondB = 1;
    uint64_t thirdA = 0, thirdB = 1;
    ASSERT_EQ(fa->GetProperties(&firstA, &secondA, &thirdA), 1);
    ASSERT_EQ(fb->GetProperties(&firstB, &secondB, &thirdB), 1);
    EXPECT_EQ(firstA, firstB);
    EXPECT_EQ(thirdA, thirdB);
    EXPECT_EQ(thirdA, ia.inode);
    EXPECT_EQ(fa->GetHardLinks(), 2u);

    // Same content but a separate file: identity comes from the inode, not from the bytes.
    WriteFile(dir / "c", "same");
    FileTestPtr fc(new ZOA_File());
    ASSERT_EQ(fc->Open((dir / "c").c_str(), ZOA_FILE_MODE_IDENTIFY, &error), 1);
    uint64_t thirdC = 0;
    ASSERT_EQ(fc->GetProperties(nullptr, nullptr, &thirdC), 1);
    EXPECT_NE(thirdC, thirdA);
    EXPECT_EQ(fc->GetHardLinks(), 1u);
}
