/*
 * Builds archives with ZOA_ZipFile in temporary folders and judges them from outside: the unzip
 * tool lists, extracts and tests them, and stat and a small reader of the central directory check
 * mode, owner and stored names. The calls run Create, then OpenFileInZip with WriteStringInZip or
 * a whole AddFile, then Close, which also finishes an entry left open. A failed call returns 0 and
 * puts its reason in the error argument. The progress callback shares a ZipTestProgress with its
 * test, so a test can set the stop event or grow the source in mid-read. Folder listings then show
 * whether temporary files stayed behind.
 */
#include "support/TestSupport.h"
#include "zoa/threads/ZOA_VirtualEvent.h"
#include "zoa/zip/ZOA_ZipFile.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <memory>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

using norv::test::ReadFile;
using norv::test::RunCommand;
using norv::test::TempDir;
using norv::test::WriteFile;

namespace {

// Every name in a directory, hidden temporary files included.
std::set<std::string> ZipTestListDir(const std::string& path) {
    // A folder that cannot be opened gives an empty set, just as an empty folder does. The two dot
    // entries are dropped so that a test can compare the result with the exact set of files it
    // expects.
    std::set<std::string> names;
    if (DIR* d = ::opendir(path.c_str())) {
        while (dirent* e = ::readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.insert(e->d_name);
        ::closedir(d);
    }
    return names;
}

// Error output is merged into the returned text, so a warning from unzip also breaks the exact
// comparisons made on it. The single quotes keep a path with spaces as one argument.
std::string ZipTestUnzip(const std::string& options, const std::string& archive, int* status) {
    return RunCommand("unzip " + options + " '" + archive + "' 2>&1", status);
}

// Bytes that deflate cannot shrink much, so that sizes stay meaningful.
std::string ZipTestNoise(size_t size) {
    std::string bytes(size, '\0');
    // The seed must not be zero, because the shift and xor steps below turn zero into zero and the
    // bytes would all be the same. Being fixed, it gives the same bytes on each run.
    uint32_t x = 2463534242u;
    for (char& c : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x);
    }
    return bytes;
}

// Passed to AddFile as the callback's data pointer, so it must outlive that call. The two counters
// are results, while the last two fields tell the callback what to disturb.
struct ZipTestProgress {
    uint64_t bytes = 0;
    int calls = 0;
    ZOA_VirtualEvent* stopAfterFirst = nullptr; // set on the first report
    std::string appendTo;                       // grows the file being read on the first report
};

void ZipTestOnProgress(uint64_t bytes, void* data) {
    auto* p = static_cast<ZipTestProgress*>(data);
    // The reported number is the size of the latest step and not a running total, so the sum must
    // come to the size of the source.
    p->bytes += bytes;
    // The disturbance happens on the first report alone, when one block has been read and most of
    // the source is still to come.
    if (++p->calls == 1) {
        if (p->stopAfterFirst) p->stopAfterFirst->Set();
        if (!p->appendTo.empty()) {
            // Append mode adds four bytes at the end and leaves the rest alone. The file is closed
            // before the callback returns, so the growth is on disk when reading goes on.
            FILE* f = std::fopen(p->appendTo.c_str(), "ab");
            std::fputs("more", f);
            std::fclose(f);
        }
    }
}

} // namespace

TEST(ZipFile, TextEntryHoldsTheLinesAsWritten) {
    TempDir dir;
    const std::string path = dir / "report.html.zip";
    // 0xC000 is 49152 bytes, the 48 KiB buffer that the lines below are meant to overrun. With 0
    // as the last argument an existing file is not replaced; ZOA_ZIP_REPLACE asks for that.
    ZOA_ZipFile zip(6, 0xC000, 0);
    ASSERT_TRUE(zip.IsValid());
    uint32_t error = 0;
    ASSERT_EQ(zip.Create(path.c_str(), &error), 1) << error;
    EXPECT_STREQ(zip.GetZipFileName(), path.c_str());
    ASSERT_EQ(zip.OpenFileInZip("report.html", &error), 1) << error;
    // Enough lines to pass the 48 KiB buffer many times, a line longer than it, an empty line
    // and UTF-8 text.
    std::string expected;
    for (int i = 0; i < 20000; ++i) {
        std::string line = "<tr><td>" + std::to_string(i) + "</td><td>caf\xC3\xA9</td></tr>";
        // 49152 + 100 = 49252 characters, so this one line cannot fit into the buffer whole.
        if (i == 7) line = std::string(0xC000 + 100, 'x');
        if (i == 8) line.clear();
        ASSERT_EQ(zip.WriteStringInZip(line.c_str(), &error), 1) << error;
        expected += line + "\n";
    }
    // A wait of 0 polls without blocking. The ready event is unset while the archive is being
    // written and set once Close has succeeded.
    EXPECT_EQ(zip.GetReady()->Wait(0), ZOA_WAIT_TIMEOUT);
    ASSERT_EQ(zip.Close(&error), 1) << error;
    EXPECT_EQ(zip.GetTotalItemsInZipFile(), 1u);
    EXPECT_EQ(zip.GetReady()->Wait(0), ZOA_WAIT_SIGNALED);

    int status = -1;
    // With -Z1 unzip prints the bare entry names, one to a line; -p below writes the contents to
    // standard output, and -tq checks the stored checksums.
    EXPECT_EQ(ZipTestUnzip("-Z1", path, &status), "report.html\n");
    EXPECT_EQ(ZipTestUnzip("-p", path, &status), expected);
    EXPECT_EQ(status, 0);
    ZipTestUnzip("-tq", path, &status);
    EXPECT_EQ(status, 0);
    // Compressed, and no temporary file left beside it.
    EXPECT_LT(ReadFile(path).size(), expected.size() / 4);
    EXPECT_EQ(ZipTestListDir(dir.path()), std::set<std::string>{"report.html.zip"});
}

TEST(ZipFile, CreateIsExclusiveUnlessReplaceIsAsked) {
    TempDir dir;
    const std::string path = dir / "a.zip";
    // The known content lets the end of the test prove that the refused Create did not touch the
    // file.
    WriteFile(path, "mine");
    uint32_t error = 0;
    {
        ZOA_ZipFile zip(6, 0xC000, 0);
        EXPECT_EQ(zip.Create(path.c_str(), &error), 0);
        EXPECT_EQ(error, static_cast<uint32_t>(EEXIST));
    }
    // A file that takes the name while the archive is written is not replaced either.
    const std::string late = dir / "late.zip";
    {
        ZOA_ZipFile zip(6, 0xC000, 0);
        // The name is still free here, so Create succeeds and the clash can only come to light
        // when Close puts the archive in place.
        ASSERT_EQ(zip.Create(late.c_str(), &error), 1);
        ASSERT_EQ(zip.OpenFileInZip("x.txt", &error), 1);
        ASSERT_EQ(zip.WriteStringInZip("line", &error), 1);
        WriteFile(late, "theirs");
        EXPECT_EQ(zip.Close(&error), 0);
        EXPECT_EQ(error, static_cast<uint32_t>(EEXIST));
    }
    EXPECT_EQ(ReadFile(path), "mine");
    EXPECT_EQ(ReadFile(late), "theirs");
    // Both refused archives are out of scope by now, so a temporary file of theirs would show up
    // as a third name.
    EXPECT_EQ(ZipTestListDir(dir.path()), (std::set<std::string>{"a.zip", "late.zip"}));

    ZOA_ZipFile zip(6, 0xC000, ZOA_ZIP_REPLACE);
    ASSERT_EQ(zip.Create(path.c_str(), &error), 1) << error;
    ASSERT_EQ(zip.OpenFileInZip("x.txt", &error), 1);
    ASSERT_EQ(zip.WriteStringInZip("new", &error), 1);
    ASSERT_EQ(zip.Close(&error), 1) << error;
    int status = -1;
    EXPECT_EQ(ZipTestUnzip("-p", path, &status), "new\n");
}

TEST(ZipFile, AddFileReadsInBlocksAndReportsProgress) {
    TempDir dir;
    const std::string source = dir / "data.bin";
    const std::string bytes = ZipTestNoise(300000);
    WriteFile(source, bytes);
    const std::string path = dir / "data.bin.zip";
    // The small buffer splits the source: 300000 / 4096 is 73 after rounding down, so at least 73
    // progress reports are expected below.
    ZOA_ZipFile zip(6, 4096, 0);
    uint32_t error = 0;
    ASSERT_EQ(zip.Create(path.c_str(), &error), 1) << error;
    ZipTestProgress progress;
    uint64_t size = 0;
    // The entry is stored under the base name whatever path comes with it.
    ASSERT_EQ(zip.AddFile(source.c_str(), (dir.path() + "/data.bin").c_str(), nullptr, ZipTestOnProgress,
                          &progress, &size, &error),
              1)
        << error;
    ASSERT_EQ(zip.Close(&error), 1) << error;
    // The size handed back is that of the source before compression.
    EXPECT_EQ(size, bytes.size());
    EXPECT_EQ(progress.bytes, bytes.size());
    EXPECT_GE(progress.calls, static_cast<int>(bytes.size() / 4096));

    int status = -1;
    EXPECT_EQ(ZipTestUnzip("-Z1", path, &status), "data.bin\n");
    EXPECT_EQ(ZipTestUnzip("-p", path, &status), bytes);
    ZipTestUnzip("-tq", path, &status);
    EXPECT_EQ(status, 0);
}

TEST(ZipFile, StoppedOrChangedCompressLeavesNothing) {
    // The three flags choose when the work is disturbed, and code is the error expected from
    // AddFile and again from Close.
    struct Case {
        const char* name;
        bool stopBefore, stopDuring, grow;
        uint32_t code;
    };
    const Case cases[] = {
        {"stopped before", true, false, false, ZOA_ERR_ZIP_STOPPED},
        {"stopped after a block", false, true, false, ZOA_ERR_ZIP_STOPPED},
        {"file grew", false, false, true, ZOA_ERR_FILE_CHANGED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string source = dir / "big.bin";
        WriteFile(source, ZipTestNoise(200000));
        // The event is given back through Destroy and not by delete. It is declared before the
        // archive, so it is destroyed after it, and the second argument makes it set from the
        // start in the first case.
        std::unique_ptr<ZOA_VirtualEvent, void (*)(ZOA_VirtualEvent*)> stop(
            ZOA_CreateEvent(1, c.stopBefore ? 1 : 0), [](ZOA_VirtualEvent* e) { e->Destroy(); });
        ZipTestProgress progress;
        // 200000 bytes make 49 blocks of 4096, so a stop set on the first report comes long before
        // the end of the source.
        if (c.stopDuring) progress.stopAfterFirst = stop.get();
        if (c.grow) progress.appendTo = source;
        const std::string path = dir / "big.bin.zip";
        ZOA_ZipFile zip(6, 4096, 0);
        uint32_t error = 0;
        ASSERT_EQ(zip.Create(path.c_str(), &error), 1);
        EXPECT_EQ(
            zip.AddFile(source.c_str(), "big.bin", stop.get(), ZipTestOnProgress, &progress, nullptr, &error),
            0);
        EXPECT_EQ(error, c.code);
        // A failed entry spoils the whole archive: Close fails too and repeats the first reason
        // instead of delivering what was written so far.
        EXPECT_EQ(zip.Close(&error), 0);
        EXPECT_EQ(error, c.code);
        // The archive object is still alive here, so the cleanup has been done by the failed calls
        // and does not wait for the destructor.
        EXPECT_EQ(ZipTestListDir(dir.path()), std::set<std::string>{"big.bin"});
    }
}

TEST(ZipFile, RefusesBadNamesOrderAndEmptyArchives) {
    TempDir dir;
    const std::string path = dir / "x.zip";
    uint32_t error = 0;
    {
        ZOA_ZipFile zip(6, 0xC000, 0);
        EXPECT_EQ(zip.OpenFileInZip("a.txt", &error), 0); // no archive yet
        EXPECT_EQ(error, ZOA_ERR_ZIP_STATE);
        ASSERT_EQ(zip.Create(path.c_str(), &error), 1);
        // The part after the last slash decides. It is empty for "" and "/", and it is ".." for
        // the other two, so none of them leaves a usable file name.
        for (const char* bad : {"", "..", "dir/..", "/"}) {
            EXPECT_EQ(zip.OpenFileInZip(bad, &error), 0) << bad;
            EXPECT_EQ(error, ZOA_ERR_ZIP_ENTRY_NAME) << bad;
        }
        // The refused names opened no entry, so there is nothing to write into. For the same
        // reason Close then finds an empty archive.
        EXPECT_EQ(zip.WriteStringInZip("no entry", &error), 0);
        EXPECT_EQ(error, ZOA_ERR_ZIP_STATE);
        EXPECT_EQ(zip.Close(&error), 0);
        EXPECT_EQ(error, ZOA_ERR_ZIP_EMPTY);
    }
    {
        // Dropped without Close: the half-made archive goes.
        ZOA_ZipFile zip(6, 0xC000, 0);
        ASSERT_EQ(zip.Create(path.c_str(), &error), 1);
        ASSERT_EQ(zip.OpenFileInZip("..\\..\\evil.txt", &error), 1);
        ASSERT_EQ(zip.WriteStringInZip("text", &error), 1);
        ASSERT_EQ(zip.CloseFileInZip(&error), 1);
        // The entry is counted once it is closed, even though the archive itself is never
        // finished.
        EXPECT_EQ(zip.GetTotalItemsInZipFile(), 1u);
    }
    EXPECT_TRUE(ZipTestListDir(dir.path()).empty());

    // Two entries; a backslash cannot act as a separator in the stored name.
    ZOA_ZipFile zip(0, 0xC000, 0);
    ASSERT_EQ(zip.Create(path.c_str(), &error), 1);
    ASSERT_EQ(zip.OpenFileInZip("..\\..\\evil.txt", &error), 1);
    ASSERT_EQ(zip.WriteStringInZip("one", &error), 1);
    ASSERT_EQ(zip.CloseFileInZip(&error), 1);
    // Each backslash is stored as an underscore, so "..\..\evil.txt" became ".._.._evil.txt". The
    // check for duplicates compares stored names, and a refused name leaves the archive usable for
    // the next entry.
    EXPECT_EQ(zip.OpenFileInZip(".._.._evil.txt", &error), 0); // already taken
    EXPECT_EQ(error, ZOA_ERR_ZIP_ENTRY_NAME);
    ASSERT_EQ(zip.OpenFileInZip("two.txt", &error), 1);
    ASSERT_EQ(zip.WriteStringInZip("two", &error), 1);
    ASSERT_EQ(zip.Close(&error), 1) << error; // closes the open entry first
    int status = -1;
    EXPECT_EQ(ZipTestUnzip("-Z1", path, &status), ".._.._evil.txt\ntwo.txt\n");
    EXPECT_EQ(ZipTestUnzip("-p", path, &status), "one\ntwo\n");
}

namespace {

// Name bytes and general purpose flags of each entry, read from the archive's central directory.
std::vector<std::pair<std::string, uint16_t>> ZipTestCentralNames(const std::string& archive) {
    const std::string bytes = ReadFile(archive);
    std::vector<std::pair<std::string, uint16_t>> entries;
    // Reads two bytes, low one first. The casts to an unsigned byte keep values from 0x80 up from
    // being sign-extended into the high byte.
    auto u16 = [&](size_t at) {
        return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1])
                                                                           << 8);
    };
    // The signature marks a central directory record with a fixed part of 46 bytes: the flags lie
    // at offset 8, the name length at 28 and the name right after the fixed part. The size test
    // keeps the reads of that part inside the buffer.
    for (size_t at = bytes.find("PK\x01\x02"); at != std::string::npos && at + 46 <= bytes.size();
         at = bytes.find("PK\x01\x02", at + 4))
        entries.emplace_back(bytes.substr(at + 46, u16(at + 28)), u16(at + 8));
    return entries;
}

} // namespace

// Names are stored as their bytes (UTF-8 flagged only when they are UTF-8 beyond ASCII) and
// checked as such; the archive is no more readable than the mode and owner it is given.
TEST(ZipFile, NamesAreBytesAndTheModeIsTheOneGiven) {
    TempDir dir;
    // The flag beside each name says whether the UTF-8 mark is expected. Plain ASCII does not need
    // it, and a lone 0xE9 byte is not valid UTF-8, so it is stored unmarked.
    const std::vector<std::pair<std::string, bool>> names = {
        {"plain.txt", false}, {"caf\xc3\xa9.txt", true}, {"lat\xe9.txt", false}, {"esc\x1b.txt", false}};
    for (const auto& [name, utf8] : names)
        WriteFile(dir / name, "bytes of " + name);
    const std::string path = dir / "names.zip";
    ZOA_ZipFile zip(6, 0xC000, 0);
    // Only root may give a file to another owner, so made-up ids are used then and the process's
    // own ids otherwise. The mode is set before Create.
    zip.SetFileMode(0640, ::geteuid() == 0 ? 4242 : ::getuid(), ::geteuid() == 0 ? 4243 : ::getgid());
    uint32_t error = 0;
    ASSERT_EQ(zip.Create(path.c_str(), &error), 1);
    for (const auto& [name, utf8] : names)
        ASSERT_EQ(zip.AddFile((dir / name).c_str(), name.c_str(), nullptr, nullptr, nullptr, nullptr, &error),
                  1)
            << name;
    ASSERT_EQ(zip.Close(&error), 1) << error;

    const auto stored = ZipTestCentralNames(path);
    ASSERT_EQ(stored.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(stored[i].first, names[i].first);
        // Bit 11 (0x800) of the flags declares the entry name to be UTF-8.
        EXPECT_EQ((stored[i].second & 0x800) != 0, names[i].second) << names[i].first;
    }
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The wider mask also covers the setuid, setgid and sticky bits, which must be clear.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (::geteuid() == 0) {
        EXPECT_EQ(st.st_uid, 4242u);
        EXPECT_EQ(st.st_gid, 4243u);
    }

    // Without a mode given, the archive is made as any new file is (the umask decides).
    const mode_t mask = ::umask(027);
    ZOA_ZipFile plain(6, 0xC000, 0);
    ASSERT_EQ(plain.Create((dir / "plain.zip").c_str(), &error), 1);
    ASSERT_EQ(
        plain.AddFile((dir / "plain.txt").c_str(), "plain.txt", nullptr, nullptr, nullptr, nullptr, &error),
        1);
    ASSERT_EQ(plain.Close(&error), 1);
    ::umask(mask);
    ASSERT_EQ(::stat((dir / "plain.zip").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}
