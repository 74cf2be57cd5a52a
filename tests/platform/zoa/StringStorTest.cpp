/*
 * These tests write strings to a text file with ZOA_StringStor and read them back one by one,
 * including strings that contain line breaks themselves. Writing runs from Create through
 * WriteLine or WriteString to Close, and reading from Open through GetNextString to Close. Close
 * gives the verdict in both directions: it reports an error met earlier, and only its success puts
 * a written file under the target name. ReadAllLines and DirEntries are the shared helpers, and
 * each test works in a temporary directory of its own.
 */
#include "support/TestSupport.h"
#include "zoa/files/ZOA_StringStor.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <dirent.h>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace norv_storetest {

using norv::test::ReadFile;
using norv::test::TempDir;
using norv::test::WriteFile;

// GetNextString returns 0 at the end of the file and also on an error, so only Close tells the two
// apart. Without closeError a failed Close fails the test; with it the caller gets the code, or 0
// on success, along with the lines read so far.
std::vector<std::string> ReadAllLines(const std::string& path, uint32_t* closeError = nullptr) {
    ZOA_StringStor store;
    uint32_t error = 0;
    EXPECT_EQ(store.Open(path.c_str(), &error), 1) << error;
    std::vector<std::string> lines;
    const char* line = nullptr;
    while (store.GetNextString(&line))
        lines.emplace_back(line);
    uint32_t code = 0;
    int closed = store.Close(&code);
    if (closeError)
        *closeError = closed ? 0 : code;
    else
        EXPECT_EQ(closed, 1) << code;
    return lines;
}

// readdir promises no order, so compare the result directly only where at most one name is
// expected. A directory that cannot be opened gives an empty list as well.
std::vector<std::string> DirEntries(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                names.emplace_back(e->d_name);
        closedir(d);
    }
    return names;
}

TEST(StringStor, TrickyLinesRoundTrip) {
    std::string allBytes;
    // Starts at 1 because the strings are passed as C strings, which a zero byte would end.
    for (int c = 1; c < 256; ++c)
        allBytes += static_cast<char>(c);
    // The literal for ESC followed by 'e' is split in two because 'e' is a hex digit and would
    // otherwise be read as part of the \x1b escape.
    const std::vector<std::string> lines = {
        "",
        "plain text",
        "two\nlines",
        "\r",
        "windows\r\nend",
        "ends with CR\r",
        "100% sure, %s %n %d",
        "\x1b",
        "\x1b"
        "e escape letter after ESC",
        "\x1bn looks like an escape",
        "back\\slash and trailing space ",
        "\xc3\xa9t\xc3\xa9 \xe6\xbc\xa2\xe5\xad\x97 \xf0\x9f\x98\x80",
        "\x80\xff\xfe lone high bytes",
        allBytes,
        std::string(3 << 20, 'L') + "\n" + std::string(10, '\x1b'), // spans several read blocks
    };
    TempDir dir;
    std::string path = dir / "lines.txt";
    ZOA_StringStor store;
    uint32_t error = 0;
    ASSERT_EQ(store.Create(path.c_str(), &error), 1) << error;
    for (size_t i = 0; i < lines.size(); ++i) {
        // Raw, and through the formatter; a line's '%' must never act as a format.
        ASSERT_EQ(store.WriteLine(lines[i].c_str()), 1) << i;
        ASSERT_EQ(store.WriteString("%s", lines[i].c_str()), 1) << i;
    }
    ASSERT_EQ(store.WriteString("%d%% of %s", 5, "all"), 1);
    ASSERT_EQ(store.Close(&error), 1) << error;

    std::vector<std::string> back = ReadAllLines(path);
    // Every string was written twice, so string i comes back raw at 2 * i and formatted at 2 * i +
    // 1; the extra one is the "5% of all" line.
    ASSERT_EQ(back.size(), lines.size() * 2 + 1);
    for (size_t i = 0; i < lines.size(); ++i) {
        // EXPECT_TRUE: a failure must not print megabytes of text.
        EXPECT_TRUE(back[2 * i] == lines[i]) << "raw line " << i;
        EXPECT_TRUE(back[2 * i + 1] == lines[i]) << "formatted line " << i;
    }
    EXPECT_EQ(back.back(), "5% of all");
}

TEST(StringStor, ManyLinesAcrossBlockBoundaries) {
    TempDir dir;
    std::string path = dir / "many.txt";
    ZOA_StringStor store;
    uint32_t error = 0;
    ASSERT_EQ(store.Create(path.c_str(), &error), 1);
    // Each string has a line break inside, for example "3 line\n21" for i = 3, and must still
    // count as one. The lengths vary with the digits, so block boundaries fall at different places
    // in the strings.
    for (uint32_t i = 0; i < 100000; ++i)
        ASSERT_EQ(store.WriteString("%" PRIu32 " line\n%" PRIu32, i, i * 7), 1);
    ASSERT_EQ(store.Close(&error), 1) << error;
    std::vector<std::string> back = ReadAllLines(path);
    ASSERT_EQ(back.size(), 100000u);
    for (uint32_t i = 0; i < back.size(); ++i)
        ASSERT_EQ(back[i], std::to_string(i) + " line\n" + std::to_string(i * 7)) << i;
}

TEST(StringStor, ReadsPlainFilesWithEitherLineEnd) {
    TempDir dir;
    std::string path = dir / "plain.txt";
    // CRLF and LF are mixed, and the backslashes must stay as they are. The empty line counts as a
    // string and so does the last one without a line end, while an empty file gives no string at
    // all.
    WriteFile(path, "C:\\dir\\file.txt\r\nsecond\tline\n\nno end");
    EXPECT_EQ(ReadAllLines(path),
              (std::vector<std::string>{"C:\\dir\\file.txt", "second\tline", "", "no end"}));
    WriteFile(path, "");
    EXPECT_TRUE(ReadAllLines(path).empty());
}

TEST(StringStor, OverlongLinesAreErrorsBothWays) {
    TempDir dir;
    std::string path = dir / "long.txt";
    // Reading stops at the over-long line: "after" is not delivered although it would fit, and the
    // error shows up at Close.
    WriteFile(path, "short\n" + std::string(ZOA_StringStor::MaxLineLength + 2, 'x') + "\nafter\n");
    uint32_t error = 0;
    std::vector<std::string> lines = ReadAllLines(path, &error);
    ASSERT_EQ(lines.size(), 1u) << "no line after the over-long one";
    EXPECT_EQ(lines[0], "short");
    EXPECT_EQ(error, ZOA_ERR_FILE_IO);

    ZOA_StringStor store;
    ASSERT_EQ(store.Create((dir / "out.txt").c_str(), &error), 1);
    // The limit applies to the escaped text. With a limit of 100 this would be 51 line breaks,
    // short enough as they are but 102 characters once escaped.
    std::string newlines(ZOA_StringStor::MaxLineLength / 2 + 1, '\n'); // doubles when escaped
    EXPECT_EQ(store.WriteLine(newlines.c_str()), 0);
    // The refused line spoils the whole file: Close fails too and no target appears.
    EXPECT_EQ(store.Close(&error), 0);
    EXPECT_EQ(error, ZOA_ERR_FILE_IO);
    EXPECT_FALSE(norv::test::FileExists(dir / "out.txt"));
}

TEST(StringStor, TargetIsReplacedOnlyByASuccessfulClose) {
    TempDir dir;
    std::string path = dir / "report.kvr";
    WriteFile(path, "old\n");
    uint32_t error = 0;
    {
        // Goes out of scope without Close, which must drop the new text and its temporary file and
        // keep the old target.
        ZOA_StringStor abandoned;
        ASSERT_EQ(abandoned.Create(path.c_str(), &error), 1);
        ASSERT_EQ(abandoned.WriteLine("new"), 1);
        EXPECT_EQ(ReadFile(path), "old\n");
    }
    EXPECT_EQ(ReadFile(path), "old\n");
    EXPECT_EQ(DirEntries(dir.path()), (std::vector<std::string>{"report.kvr"})) << "no temporary file left";

    ZOA_StringStor store;
    ASSERT_EQ(store.Create(path.c_str(), &error), 1);
    // The refused second Create must not disturb the file being written, as the write and Close
    // that follow still succeed.
    EXPECT_EQ(store.Create(path.c_str(), &error), 0) << "already open";
    ASSERT_EQ(store.WriteLine("new"), 1);
    EXPECT_EQ(store.GetNextString(nullptr), 0) << "not open for reading";
    ASSERT_EQ(store.Close(&error), 1);
    EXPECT_EQ(ReadFile(path), "new\n");
    EXPECT_EQ(store.Close(&error), 1) << "closing twice is harmless";
}

TEST(StringStor, OpenAndCreateReportTheSystemError) {
    TempDir dir;
    ZOA_StringStor store;
    uint32_t error = 0;
    EXPECT_EQ(store.Open((dir / "missing.txt").c_str(), &error), 0);
    EXPECT_EQ(error, static_cast<uint32_t>(ENOENT));
    EXPECT_EQ(store.Create((dir / "no/such/dir/file.txt").c_str(), &error), 0);
    EXPECT_EQ(error, static_cast<uint32_t>(ENOENT));
    // On Linux a directory can be opened for reading and only the read fails, so Open has to
    // detect this case itself.
    EXPECT_EQ(store.Open(dir.path().c_str(), &error), 0);
    EXPECT_EQ(error, static_cast<uint32_t>(EISDIR));
    EXPECT_EQ(store.WriteString("x"), 0) << "nothing open";
}

TEST(StringStor, NumbersAreWrittenInTheCLocale) {
    const char* commaLocale = nullptr;
    // setlocale returns null for a locale that is not installed and changes nothing; the first one
    // that works stays active for the write below.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8"})
        if (std::setlocale(LC_NUMERIC, name)) {
            commaLocale = name;
            break;
        }
    if (!commaLocale) GTEST_SKIP() << "no locale with a decimal comma installed";
    TempDir dir;
    ZOA_StringStor store;
    uint32_t error = 0;
    // The results are collected and asserted only after the locale is back to "C". A fatal
    // assertion in between would leave the test and pass the decimal comma on to later tests.
    bool written = store.Create((dir / "n.txt").c_str(), &error) && store.WriteString("%.2f", 1.5) &&
                   store.Close(&error);
    std::setlocale(LC_NUMERIC, "C");
    ASSERT_TRUE(written) << commaLocale;
    EXPECT_EQ(ReadFile(dir / "n.txt"), "1.50\n") << commaLocale;
}

// A file-size limit makes the writes fail the way a full disk does.
TEST(StringStor, WriteFailureIsReportedNotLost) {
    TempDir dir;
    std::string path = dir / "big.txt";
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // The keyword struct is needed because sigaction is also the name of a function.
    struct sigaction ignore {
    }, oldAction{};
    // By default SIGXFSZ ends the process. Ignored, it lets the write fail with EFBIG instead.
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(sigaction(SIGXFSZ, &ignore, &oldAction), 0);
    rlimit small = old;
    // Only the soft limit is lowered, so the process may raise it again afterwards.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    ZOA_StringStor store;
    uint32_t error = 0;
    int created = store.Create(path.c_str(), &error);
    int failedWrites = 0;
    std::string text(1000, 'w');
    // 3000 lines of 1001 bytes are about 3 MB against a limit of 64 KB. No assertion stands
    // between setting and restoring the limit, since leaving early would keep it for the whole
    // process.
    for (int i = 0; created && i < 3000; ++i)
        failedWrites += store.WriteLine(text.c_str()) ? 0 : 1;
    int closed = store.Close(&error);

    setrlimit(RLIMIT_FSIZE, &old);
    sigaction(SIGXFSZ, &oldAction, nullptr);
    ASSERT_EQ(created, 1);
    EXPECT_GT(failedWrites, 0) << "a write that failed says so";
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(error, static_cast<uint32_t>(EFBIG));
    EXPECT_FALSE(norv::test::FileExists(path));
    // Neither the target nor a temporary file may remain.
    EXPECT_TRUE(DirEntries(dir.path()).empty());
}

} // namespace norv_storetest
