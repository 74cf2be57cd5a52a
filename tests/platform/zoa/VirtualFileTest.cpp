/*
 * Exercises ZOA_CreateFile objects and ZOA_LocalFile directly against real files, links, pipes and
 * devices in a temporary directory. Most tests open through VfOpen, whose pointer destroys the
 * object, and read lines through VfLine, which turns text, a clean end and a failure into three
 * different strings. Calls return 1 or 0 and hand back an errno value or a ZOA_ERR_ code through
 * an error argument; many outputs start at odd values so that an untouched one shows. Line reads
 * and raw reads share one position, which positioned reads leave alone. Several tests build each
 * step on the file left by the step before, so their order matters.
 */
#include "support/TestSupport.h"
#include "zoa/files/ZOA_LocalFile.h"
#include "zoa/files/ZOA_VirtualFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using norv::test::ReadFile;
using norv::test::TempDir;
using norv::test::WriteFile;

namespace {

// The object is given back through its own Destroy() and not with delete. unique_ptr skips the
// deleter for null, so a failed open needs no check here.
struct VfDestroy {
    void operator()(ZOA_VirtualFile* f) const { f->Destroy(); }
};
using VfPtr = std::unique_ptr<ZOA_VirtualFile, VfDestroy>;

// A failed create gives an empty pointer, which tests as false, so the refusal tests can pass the
// result straight to EXPECT_FALSE and then look at error.
VfPtr VfOpen(const std::string& path, uint32_t flags, uint32_t* error = nullptr) {
    return VfPtr(ZOA_CreateFile(path.c_str(), flags, error));
}

// The size counts the terminator: with 4, a call yields at most three characters. Text, a clean
// end and a failure come back as different strings, so one comparison covers all three.
std::string VfLine(ZOA_VirtualFile* f, uint32_t size = 260) {
    std::string buf(size, 'Z');
    // Starts nonzero so that "<end>" appears only if ReadString itself sets the code to 0; a call
    // that failed without touching it would read as "<error>".
    uint32_t error = 77;
    if (!f->ReadString(buf.data(), size, &error)) return error ? "<error>" : "<end>";
    // Going through c_str() cuts the text at the terminator ReadString wrote. Without one, the 'Z'
    // filling would show up in the comparison.
    return buf.c_str();
}

} // namespace

// Pins the combined modes as plain numbers, so that renumbering a flag that is part of one of them
// fails here and not in code that relies on the value.
TEST(VirtualFile, ModeValuesOfTheCallers) {
    EXPECT_EQ(ZOA_FILE_MODE_IDENTIFY, 10u);
    EXPECT_EQ(ZOA_FILE_MODE_COPY_SOURCE, 1546u);
    EXPECT_EQ(ZOA_FILE_MODE_REPORT, 1556u);
    EXPECT_EQ(ZOA_FILE_MODE_COPY_TARGET, 1684u);
}

TEST(VirtualFile, WrittenLinesReadBack) {
    TempDir dir;
    const std::string path = dir / "lines.txt";
    {
        // The inner scope ends the writer's life before the file is checked and opened for
        // reading.
        VfPtr f = VfOpen(path, ZOA_FILE_MODE_REPORT);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->WriteString("alpha"), 1);
        // WriteString adds the line end itself, so an empty string still produces an empty line;
        // WriteStringEx does the same after formatting.
        EXPECT_EQ(f->WriteString(""), 1);
        EXPECT_EQ(f->WriteStringEx("%d-%s", 7, "x"), 1);
        uint32_t done = 0, error = 1;
        // Write adds nothing, so these bytes carry their own line ends. The array holds 22 bytes
        // with its terminator, and sizeof raw - 1 writes 21 of them, leaving "last" without a line
        // end.
        const char raw[] = "crlf\r\nback\\slash\nlast";
        EXPECT_EQ(f->Write(raw, sizeof raw - 1, &done, &error), 1);
        EXPECT_EQ(done, sizeof raw - 1);
        EXPECT_EQ(error, 0u);
        EXPECT_EQ(f->Flush(), 1);
        EXPECT_EQ(f->Close(&error), 1);
    }
    EXPECT_EQ(ReadFile(path), "alpha\n\n7-x\ncrlf\r\nback\\slash\nlast");

    VfPtr f = VfOpen(path, ZOA_FILE_MODE_COPY_SOURCE);
    ASSERT_TRUE(f);
    EXPECT_EQ(VfLine(f.get()), "alpha");
    EXPECT_EQ(VfLine(f.get()), "");
    EXPECT_EQ(VfLine(f.get()), "7-x");
    // Both bytes of "\r\n" are dropped from the line, while a backslash inside a line is ordinary
    // text.
    EXPECT_EQ(VfLine(f.get()), "crlf");
    EXPECT_EQ(VfLine(f.get()), "back\\slash");
    EXPECT_EQ(f->IsEof(), 0);
    // A last line without a line end still counts as a line. Only the call after it reports the
    // end, by returning 0 with error 0.
    EXPECT_EQ(VfLine(f.get()), "last");
    EXPECT_EQ(VfLine(f.get()), "<end>");
    EXPECT_EQ(f->IsEof(), 1);
}

TEST(VirtualFile, LongLinesComeInPiecesAndPositionsStayTrue) {
    TempDir dir;
    const std::string path = dir / "long.txt";
    WriteFile(path, "abcdefghij\nabc\nxyz\n");
    VfPtr f = VfOpen(path, ZOA_FILE_MODE_IDENTIFY);
    ASSERT_TRUE(f);
    // A buffer of 4 takes three characters and the terminator, so the ten letters come as 3 + 3 +
    // 3 + 1. The fourth piece also uses up the line end, or the next call would return an empty
    // line.
    EXPECT_EQ(VfLine(f.get(), 4), "abc");
    EXPECT_EQ(VfLine(f.get(), 4), "def");
    EXPECT_EQ(VfLine(f.get(), 4), "ghi");
    EXPECT_EQ(VfLine(f.get(), 4), "j");
    EXPECT_EQ(VfLine(f.get(), 4), "abc") << "a line that exactly fills the buffer keeps its line end";
    uint64_t pos = 0;
    ASSERT_EQ(f->GetCurrentPos(&pos), 1);
    // The first line takes 11 bytes and "abc" with its line end 4, so the position is 15.
    // ReadString may fetch more than it returns, but the position has to follow what the caller
    // received.
    EXPECT_EQ(pos, 15u) << "buffered line bytes are not counted as read";

    char raw[4] = {};
    uint32_t done = 0, error = 0;
    // A raw read after line reads must continue at byte 15. If it went on from wherever the line
    // buffer had been filled to, "xyz" would be lost.
    ASSERT_EQ(f->Read(raw, 4, &done, &error), 1);
    EXPECT_EQ(std::string(raw, done), "xyz\n");
    ASSERT_EQ(f->Read(raw, 4, &done, &error), 1);
    EXPECT_EQ(done, 0u) << "reading at the end succeeds with nothing";
    EXPECT_EQ(f->IsEof(), 1);

    // Offset 11 is where the second line starts. The position was 19, the end of the file, and has
    // to be 19 again afterwards.
    ASSERT_EQ(f->ReadAt(raw, 3, 11, &done, &error), 1);
    EXPECT_EQ(std::string(raw, done), "abc");
    ASSERT_EQ(f->GetCurrentPos(&pos), 1);
    EXPECT_EQ(pos, 19u) << "ReadAt leaves the position alone";
}

TEST(VirtualFile, CreationModes) {
    TempDir dir;
    const std::string path = dir / "target";
    WriteFile(path, "old content");
    uint32_t error = 0;

    // The file from WriteFile is in the way, so the exclusive mode fails with EEXIST before any
    // byte of it changes.
    EXPECT_FALSE(VfOpen(path, ZOA_FILE_MODE_COPY_TARGET, &error));
    EXPECT_EQ(error, static_cast<uint32_t>(EEXIST));
    EXPECT_EQ(ReadFile(path), "old content") << "an exclusive create never touches an existing file";

    // The temporary pointer dies at the end of this statement, so the file is already closed when
    // its now empty content is read.
    ASSERT_TRUE(VfOpen(path, ZOA_FILE_MODE_REPORT, &error));
    EXPECT_EQ(ReadFile(path), "") << "a report file replaces what was there";

    EXPECT_FALSE(VfOpen(dir / "missing", ZOA_FILE_MODE_IDENTIFY, &error));
    EXPECT_EQ(error, static_cast<uint32_t>(ENOENT));

    // Creating needs write access: the combination is refused as EINVAL.
    EXPECT_FALSE(VfOpen(dir / "readonly-create", ZOA_FILE_READ | ZOA_FILE_CREATE, &error));
    EXPECT_EQ(error, static_cast<uint32_t>(EINVAL));

    const std::string secret = dir / "secret";
    ASSERT_TRUE(VfOpen(secret, ZOA_FILE_WRITE | ZOA_FILE_CREATE | ZOA_FILE_EXCLUSIVE | ZOA_FILE_PRIVATE));
    struct stat st;
    ASSERT_EQ(::stat(secret.c_str(), &st), 0);
    // The mask drops the file type bits. The private flag must leave access to the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The file exists and is empty since the report open above. Opening with OPEN_ALWAYS takes it
    // as it is and does not fail as the exclusive mode does.
    VfPtr appendable = VfOpen(path, ZOA_FILE_WRITE | ZOA_FILE_OPEN_ALWAYS);
    ASSERT_TRUE(appendable);
    EXPECT_EQ(appendable->WriteString("kept"), 1);
    // Destroys the writer before the second open, which must find the four bytes: OPEN_ALWAYS
    // keeps content even with write access.
    appendable.reset();
    VfPtr again = VfOpen(path, ZOA_FILE_READ | ZOA_FILE_WRITE | ZOA_FILE_OPEN_ALWAYS);
    ASSERT_TRUE(again);
    EXPECT_EQ(VfLine(again.get()), "kept");
}

TEST(VirtualFile, PositionsAndSizesBeyondFourGiB) {
    TempDir dir;
    VfPtr f = VfOpen(dir / "sparse", ZOA_FILE_READ | ZOA_FILE_WRITE | ZOA_FILE_CREATE);
    ASSERT_TRUE(f);
    uint32_t error = 0;
    // The arguments are the high and the low 32 bits: 1 * 2^32 + 5 = 4294967301. Nothing is
    // written before that offset, so on a file system with holes the file takes little room.
    ASSERT_EQ(f->Seek(1, 5, &error), 1);
    uint32_t done = 0;
    ASSERT_EQ(f->Write("x", 1, &done, &error), 1);
    uint32_t high = 0, low = 0;
    // One byte written at low part 5 moves the position to high 1, low 6. A position cut to 32
    // bits would lose the 1.
    ASSERT_EQ(f->GetCurrentPos(&high, &low), 1);
    EXPECT_EQ(high, 1u);
    EXPECT_EQ(low, 6u);
    uint64_t size = 0;
    ASSERT_EQ(f->GetFileSize(&size, &error), 1);
    EXPECT_EQ(size, (1ull << 32) + 6);

    char byte = 0;
    // The offset here is a single 64-bit value. It names the same byte that the split form of Seek
    // reached.
    ASSERT_EQ(f->ReadAt(&byte, 1, (1ull << 32) + 5, &done, &error), 1);
    EXPECT_EQ(byte, 'x');

    // Shrinking has to work from beyond 4 GiB as well; the size is asked again since the earlier
    // answer is only a copy.
    ASSERT_EQ(f->SetFileSize(10, &error), 1);
    ASSERT_EQ(f->GetFileSize(&size, &error), 1);
    EXPECT_EQ(size, 10u);
}

TEST(VirtualFile, IdentityAndStatOfTheOpenFile) {
    TempDir dir;
    const std::string a = dir / "a", link = dir / "a-link", b = dir / "b";
    WriteFile(a, "same bytes");
    // Both files hold the same bytes, so only the identity can tell them apart, not the content.
    WriteFile(b, "same bytes");
    ASSERT_EQ(::link(a.c_str(), link.c_str()), 0);

    VfPtr fa = VfOpen(a, ZOA_FILE_MODE_IDENTIFY), fl = VfOpen(link, ZOA_FILE_MODE_IDENTIFY),
          fb = VfOpen(b, ZOA_FILE_MODE_IDENTIFY);
    ASSERT_TRUE(fa && fl && fb);
    // Each file's outputs start at different values, so outputs that were never filled in could
    // not pass as equal.
    uint32_t a1 = 0, a2 = 0, l1 = 1, l2 = 1, b1 = 2, b2 = 2;
    uint64_t a3 = 0, l3 = 1, b3 = 2;
    ASSERT_EQ(fa->GetProperties(&a1, &a2, &a3), 1);
    ASSERT_EQ(fl->GetProperties(&l1, &l2, &l3), 1);
    ASSERT_EQ(fb->GetProperties(&b1, &b2, &b3), 1);
    EXPECT_TRUE(a1 == l1 && a2 == l2 && a3 == l3) << "two links name one file";
    // The third value is the inode number, which differs for two files that exist at the same time
    // in one directory.
    EXPECT_NE(a3, b3);
    EXPECT_EQ(fa->GetHardLinks(), 2u);
    EXPECT_EQ(fb->GetHardLinks(), 1u);

    struct stat st;
    ASSERT_EQ(::stat(a.c_str(), &st), 0);
    norv::FileStat fs;
    uint32_t error = 0;
    ASSERT_EQ(fa->GetStat(&fs, &error), 1);
    EXPECT_EQ(fs.size, 10u);
    EXPECT_EQ(fs.device, st.st_dev);
    EXPECT_EQ(fs.inode, st.st_ino);
    EXPECT_EQ(fs.hardLinks, 2u);
    EXPECT_TRUE(S_ISREG(fs.mode));
    // File times count 100 ns ticks from 1601, and 11644473600 is the number of seconds from there
    // to 1970. A time of 0 s and 250 ns gives 116444736000000000 + 2, the rest below 100 ns being
    // cut off.
    const uint64_t ticks =
        (static_cast<uint64_t>(st.st_mtim.tv_sec) + 11644473600ull) * 10000000ull + st.st_mtim.tv_nsec / 100;
    EXPECT_EQ(fs.modificationTime, ticks);
    // GetStat asks the system again, while GetOpenStat hands out the stat kept from the open and
    // is null where none was kept.
    ASSERT_NE(fa->GetOpenStat(), nullptr);
    EXPECT_EQ(fa->GetOpenStat()->inode, st.st_ino);
}

TEST(VirtualFile, RefusesWhatIsNotARegularFile) {
    TempDir dir;
    uint32_t error = 0;
    EXPECT_FALSE(VfOpen(dir.path(), ZOA_FILE_MODE_IDENTIFY, &error));
    EXPECT_EQ(error, static_cast<uint32_t>(EISDIR));

    const std::string fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A plain read-only open of a FIFO waits for a writer. None ever comes here, so a blocking
    // open would hang the test.
    EXPECT_FALSE(VfOpen(fifo, ZOA_FILE_MODE_IDENTIFY, &error)) << "and does not block on it";
    EXPECT_EQ(error, ZOA_ERR_NOT_REGULAR_FILE);

    const std::string target = dir / "target", sym = dir / "sym";
    WriteFile(target, "t");
    ASSERT_EQ(::symlink(target.c_str(), sym.c_str()), 0);
    // The flag turns a link as the last part of the path into ELOOP. The same mode without it
    // follows the link to the regular file.
    EXPECT_FALSE(VfOpen(sym, ZOA_FILE_MODE_IDENTIFY | ZOA_FILE_NOFOLLOW, &error));
    EXPECT_EQ(error, static_cast<uint32_t>(ELOOP));
    EXPECT_TRUE(VfOpen(sym, ZOA_FILE_MODE_IDENTIFY));
}

TEST(VirtualFile, FailuresComeWithTheirCodes) {
    // Never opened, so each call has to cope without a descriptor. A failed Read also sets the
    // count to 0, whatever it held before, and Close counts as a success.
    ZOA_LocalFile closed;
    char buf[8];
    uint32_t done = 9, error = 0;
    EXPECT_EQ(closed.Read(buf, 8, &done, &error), 0);
    EXPECT_EQ(error, static_cast<uint32_t>(EBADF));
    EXPECT_EQ(done, 0u);
    EXPECT_EQ(closed.GetProperties(nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(closed.GetOpenStat(), nullptr);
    EXPECT_EQ(closed.Close(&error), 1);

    TempDir dir;
    WriteFile(dir / "r", "data");
    VfPtr reader = VfOpen(dir / "r", ZOA_FILE_MODE_IDENTIFY);
    ASSERT_TRUE(reader);
    // The identify mode opens for reading only, so the write fails with EBADF although the file is
    // open.
    EXPECT_EQ(reader->Write("x", 1, &done, &error), 0);
    EXPECT_EQ(error, static_cast<uint32_t>(EBADF));

    // A full disk shows on the write that meets it.
    ZOA_LocalFile full;
    // On a system where this device cannot be opened the check is skipped. WriteString has no
    // error argument, so its code is fetched with GetLastError.
    if (full.Open("/dev/full", ZOA_FILE_MODE_REPORT, &error)) {
        EXPECT_EQ(full.WriteString("line"), 0);
        EXPECT_EQ(full.GetLastError(), static_cast<uint32_t>(ENOSPC));
    }

    // The count covers both forms of ZOA_CreateFile, with and without a path. The third call must
    // succeed again, which also shows that no failure is left over for later tests.
    norv::testing::FailNextFileCreations(2);
    EXPECT_EQ(ZOA_CreateFile(), nullptr);
    EXPECT_EQ(ZOA_CreateFile((dir / "r").c_str(), ZOA_FILE_MODE_IDENTIFY, &error), nullptr);
    EXPECT_EQ(error, ZOA_ERR_NO_FILE_OBJECT);
    ZOA_VirtualFile* back = ZOA_CreateFile();
    ASSERT_NE(back, nullptr);
    back->Destroy();

    // One uint32_t carries both errno values and ZOA_ERR_ codes, so the text lookup has to know
    // both kinds.
    EXPECT_EQ(norv::FileErrorText(ENOENT), "No such file or directory");
    EXPECT_EQ(norv::FileErrorText(ZOA_ERR_FILE_CHANGED), "File changed while it was being read");
}

// Positioned reads stop at the end of the file as it is now, also when it grew since the open.
TEST(VirtualFile, ReadAtStopsAtTheEnd) {
    TempDir dir;
    const std::string path = dir / "ten";
    WriteFile(path, "0123456789");
    VfPtr f = VfOpen(path, ZOA_FILE_MODE_IDENTIFY);
    ASSERT_TRUE(f);
    // {0, 11} asks for one byte too many and {5, 100} for far more: both succeed with what is
    // there. Starting at the end (10) or past it (20) is a success with nothing, not an error.
    const struct {
        uint64_t offset;
        uint32_t length;
        std::string expected;
    } cases[] = {{0, 10, "0123456789"}, {0, 11, "0123456789"}, {5, 100, "56789"},
                 {9, 1, "9"},           {10, 1, ""},           {20, 4, ""}};
    for (const auto& c : cases) {
        std::string buffer(c.length, '\0');
        uint32_t done = 99, error = 99;
        ASSERT_EQ(f->ReadAt(buffer.data(), c.length, c.offset, &done, &error), 1) << c.offset;
        EXPECT_EQ(buffer.substr(0, done), c.expected) << c.offset << " " << c.length;
        EXPECT_EQ(error, 0u);
    }

    const std::string grown = dir / "grown";
    WriteFile(grown, "abcde");
    VfPtr g = VfOpen(grown, ZOA_FILE_MODE_IDENTIFY);
    ASSERT_TRUE(g);
    // g stays open across this. It sees the new bytes only if they go into the same file; a
    // replacement under the same name would leave it with the old five.
    WriteFile(grown, "abcdefgh");
    std::string buffer(100, '\0');
    uint32_t done = 0, error = 0;
    // The file had five bytes at the open. Asking for six fails to get the 'f' if the read is
    // limited to the size remembered from then.
    ASSERT_EQ(g->ReadAt(buffer.data(), 6, 0, &done, &error), 1);
    EXPECT_EQ(buffer.substr(0, done), "abcdef") << "the byte past the size seen at the open is read";
    ASSERT_EQ(g->ReadAt(buffer.data(), 100, 0, &done, &error), 1);
    EXPECT_EQ(buffer.substr(0, done), "abcdefgh");
}

// A reader that knows the file already opens it without a look: it gets no open stat, or the
// one it gives; whatever took the file's name fails the first read instead of the open.
TEST(VirtualFile, OpenWithoutALookAtTheFile) {
    TempDir dir;
    const std::string path = dir / "ten";
    WriteFile(path, "0123456789");
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    std::string buffer(16, '\0');
    uint32_t done = 0, error = 0;

    ZOA_LocalFile blind;
    ASSERT_EQ(blind.Open(path.c_str(), ZOA_FILE_MODE_IDENTIFY | ZOA_FILE_NO_STAT, &error), 1);
    EXPECT_EQ(blind.GetOpenStat(), nullptr);
    // One byte more than the file holds. With no size known from the open, the end has to be found
    // by the read itself.
    ASSERT_EQ(blind.ReadAt(buffer.data(), 11, 0, &done, &error), 1);
    EXPECT_EQ(buffer.substr(0, done), "0123456789");
    uint32_t first = 0, second = 0;
    uint64_t inode = 0;
    ASSERT_EQ(blind.GetProperties(&first, &second, &inode), 1);
    EXPECT_EQ(inode, st.st_ino) << "the identity comes from a look when asked for";

    // The inode is made up, so a stat taken by the object could not be mistaken for what the
    // caller passed in.
    norv::FileStat known;
    known.size = 10;
    known.inode = 424242;
    known.mode = S_IFREG | 0644;
    ZOA_LocalFile told;
    ASSERT_EQ(told.Open(path.c_str(), ZOA_FILE_MODE_IDENTIFY, known, &error), 1);
    ASSERT_NE(told.GetOpenStat(), nullptr);
    EXPECT_EQ(told.GetOpenStat()->inode, 424242u) << "what the caller knows, not a look";
    ASSERT_EQ(told.ReadAt(buffer.data(), 11, 0, &done, &error), 1);
    EXPECT_EQ(buffer.substr(0, done), "0123456789");
    // told is still open from before. The refused Open leaves it without an open stat, so the
    // caller does not get the earlier file's data.
    EXPECT_EQ(told.Open(path.c_str(), ZOA_FILE_MODE_REPORT, known, &error), 0) << "for reading only";
    EXPECT_EQ(error, static_cast<uint32_t>(EINVAL));
    EXPECT_EQ(told.GetOpenStat(), nullptr);

    // Writers always look: the flag is ignored for them.
    ZOA_LocalFile writer;
    ASSERT_EQ(writer.Open((dir / "w").c_str(), ZOA_FILE_MODE_REPORT | ZOA_FILE_NO_STAT, &error), 1);
    EXPECT_NE(writer.GetOpenStat(), nullptr);

    const std::string fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A positioned read needs a file that can seek, so the FIFO answers ESPIPE, and a directory
    // answers EISDIR.
    const struct {
        std::string path;
        uint32_t code;
    } others[] = {{fifo, ESPIPE}, {dir.path(), EISDIR}};
    for (const auto& o : others) {
        ZOA_LocalFile f;
        // known describes a regular file, and the open takes that on trust for the FIFO and the
        // directory. The wrong kind comes out only at ReadAt below.
        ASSERT_EQ(f.Open(o.path.c_str(), ZOA_FILE_MODE_IDENTIFY, known, &error), 1)
            << o.path << " opens at once";
        EXPECT_EQ(f.ReadAt(buffer.data(), 11, 0, &done, &error), 0) << o.path;
        EXPECT_EQ(error, o.code) << o.path;
        EXPECT_EQ(done, 0u);
    }
}
