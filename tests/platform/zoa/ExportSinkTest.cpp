/*
 * Sends report lines through the plain file, zip and string list sinks and checks both the output
 * and what a failure leaves behind. Each sink is opened or constructed, fed by SinkTestWriteAll,
 * which also calls Finish, and then judged by reading back the file, the archive or the list. A
 * file target must not appear or change before Finish succeeds, so the tests look at it before and
 * after. Failures come from unusable paths and from a lowered file size limit, which is
 * process-wide and lasts only as long as its guard object.
 */
#include "support/TestSupport.h"
#include "zoa/core/ZOA_StringList.h"
#include "zoa/sinks/FileExportSink.h"
#include "zoa/sinks/StringListExportSink.h"
#include "zoa/sinks/ZipExportSink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <dirent.h>
#include <memory>
#include <set>
#include <string>
#include <sys/resource.h>
#include <vector>

using norv::test::ReadFile;
using norv::test::RunCommand;
using norv::test::TempDir;
using norv::test::WriteFile;

namespace {

// A set, so the order of readdir does not matter. Hidden names are included, which lets a leftover
// temporary file show up.
std::set<std::string> SinkTestListDir(const std::string& path) {
    std::set<std::string> names;
    if (DIR* d = ::opendir(path.c_str())) {
        while (dirent* e = ::readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.insert(e->d_name);
        ::closedir(d);
    }
    return names;
}

// Starts with a title, an empty line and a line with UTF-8, a separator and quotes, all of which
// must pass through unchanged.
std::vector<std::string> SinkTestLines(int count) {
    std::vector<std::string> lines{"Duplicate Files Report", "", "caf\xC3\xA9;\"quoted\""};
    // The numbers differ from line to line, so a lost or swapped line shows: i = 2 gives 15838.jpg
    // and the date 2024-01-03. The product is an int, so count must stay below about 271,000.
    for (int i = 0; i < count; ++i)
        lines.push_back("/home/user/photos/" + std::to_string(i * 7919) + ".jpg;1048576;2024-01-0" +
                        std::to_string(i % 9 + 1));
    return lines;
}

// Lowers the file size limit for its lifetime, so that writes past it fail with EFBIG as on a
// full disk.
class SinkTestSizeLimit {
public:
    explicit SinkTestSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        // Without this, the first write past the limit would raise SIGXFSZ and end the test
        // process.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lower = m_old;
        // The hard limit is left alone, so the old soft limit can be restored without privileges.
        lower.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~SinkTestSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_old{};
    void (*m_handler)(int);
};

// Stops at the first refused line and then skips Finish. An error that a sink notices only while
// finishing still gives false.
bool SinkTestWriteAll(norv::ExportSink& sink, const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        if (!sink.WriteLine(line.c_str())) return false;
    return sink.Finish();
}

} // namespace

TEST(ExportSink, PlainZipAndListCarryTheSameLines) {
    TempDir dir;
    const std::vector<std::string> lines = SinkTestLines(5000);
    // Each line ends in a newline, the last one too, and the empty line becomes a bare newline.
    std::string expected;
    for (const std::string& line : lines)
        expected += line + "\n";

    uint32_t error = 0;
    auto plain = norv::FileExportSink::Open((dir / "report.csv").c_str(), false, &error);
    ASSERT_TRUE(plain) << error;
    // Nothing at the target's name until the export is finished.
    EXPECT_FALSE(norv::test::FileExists(dir / "report.csv"));
    ASSERT_TRUE(SinkTestWriteAll(*plain, lines));
    EXPECT_EQ(ReadFile(dir / "report.csv"), expected);

    // The second argument asks for a UTF-8 byte order mark, the three bytes EF BB BF, in front of
    // the first line.
    auto marked = norv::FileExportSink::Open((dir / "marked.txt").c_str(), true, &error);
    ASSERT_TRUE(marked) << error;
    ASSERT_TRUE(SinkTestWriteAll(*marked, lines));
    EXPECT_EQ(ReadFile(dir / "marked.txt"), "\xEF\xBB\xBF" + expected);

    auto zipped = norv::ZipExportSink::Open((dir / "report.csv.zip").c_str(), &error);
    ASSERT_TRUE(zipped) << error;
    ASSERT_TRUE(SinkTestWriteAll(*zipped, lines));
    int status = -1;
    // The entry in the archive is named after the target without its .zip ending. In the command,
    // the slash operator binds tighter than plus, so the path is built before the quotes are
    // joined on.
    EXPECT_EQ(RunCommand("unzip -Z1 '" + dir / "report.csv.zip" + "'", &status), "report.csv\n");
    EXPECT_EQ(RunCommand("unzip -p '" + dir / "report.csv.zip" + "'", &status), expected);

    ZOA_StringList list;
    list.AddString("kept");
    norv::StringListExportSink listed(&list);
    ASSERT_TRUE(SinkTestWriteAll(listed, lines));
    std::vector<std::string> got;
    for (ZOA_ListItem<char*>& item : list)
        got.push_back(item.GetData());
    // Must hold before the comparison below, which reads lines.size() items from the second one
    // on. The sink appends, so "kept" stays first.
    ASSERT_EQ(got.size(), lines.size() + 1);
    EXPECT_EQ(got.front(), "kept");
    EXPECT_TRUE(std::equal(lines.begin(), lines.end(), got.begin() + 1));

    // The list export made no file; the others left no temporary file behind.
    EXPECT_EQ(SinkTestListDir(dir.path()),
              (std::set<std::string>{"report.csv", "marked.txt", "report.csv.zip"}));
}

TEST(ExportSink, SuccessReplacesAnExistingTarget) {
    TempDir dir;
    WriteFile(dir / "r.txt", "old report\n");
    WriteFile(dir / "r.txt.zip", "old archive");
    uint32_t error = 0;
    auto plain = norv::FileExportSink::Open((dir / "r.txt").c_str(), false, &error);
    ASSERT_TRUE(plain) << error;
    EXPECT_EQ(ReadFile(dir / "r.txt"), "old report\n"); // untouched while the export runs
    ASSERT_TRUE(SinkTestWriteAll(*plain, {"new"}));
    EXPECT_EQ(ReadFile(dir / "r.txt"), "new\n");
    auto zipped = norv::ZipExportSink::Open((dir / "r.txt.zip").c_str(), &error);
    ASSERT_TRUE(zipped) << error;
    // The old target was not a valid archive, so unzip can print the new line only if the file was
    // replaced whole.
    ASSERT_TRUE(SinkTestWriteAll(*zipped, {"new"}));
    int status = -1;
    EXPECT_EQ(RunCommand("unzip -p '" + dir / "r.txt.zip" + "'", &status), "new\n");
}

TEST(ExportSink, TargetThatCannotBeMadeLeavesNothing) {
    TempDir dir;
    WriteFile(dir / "file", "x");
    norv::test::MakeDirs(dir / "sub");
    struct Case {
        std::string path;
        uint32_t code;
    };
    // Covers a missing directory, a file used as a directory, a target that is itself a directory,
    // and an empty path. Both sinks must report these from Open, before any line is written.
    const Case cases[] = {
        {dir / "missing/r.txt", ENOENT},
        {dir / "file/r.txt", ENOTDIR},
        {dir / "sub", EISDIR},
        {"", ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        uint32_t error = 0;
        EXPECT_FALSE(norv::FileExportSink::Open(c.path.c_str(), true, &error));
        EXPECT_EQ(error, c.code);
        EXPECT_FALSE(norv::ZipExportSink::Open(c.path.c_str(), &error));
        EXPECT_EQ(error, c.code);
    }
    EXPECT_EQ(SinkTestListDir(dir.path()), (std::set<std::string>{"file", "sub"}));
    EXPECT_TRUE(SinkTestListDir(dir / "sub").empty());
}

TEST(ExportSink, FullDiskFailsAndKeepsTheOldTarget) {
    // Each generated line takes at least 43 bytes with its newline, so the plain report exceeds
    // 860,000 bytes against a limit of 65,536. The compressed form has to pass the limit as well,
    // so do not make the lines more repetitive.
    const std::vector<std::string> lines = SinkTestLines(20000); // well over the limit below
    for (const bool zip : {false, true}) {
        SCOPED_TRACE(zip ? "zip" : "plain");
        TempDir dir;
        const std::string path = dir / (zip ? "r.html.zip" : "r.html");
        WriteFile(path, "previous export");
        uint32_t error = 0;
        // Starts true, so the check below holds only if the write really reported failure.
        bool finished = true;
        {
            // Declared before the limit and so destroyed after it: the old limit is back when the
            // sink cleans up. The block must end before the directory is listed, as the sink may
            // still hold its temporary file until then.
            std::unique_ptr<norv::ExportSink> sink;
            SinkTestSizeLimit limit(64 << 10);
            if (zip)
                sink = norv::ZipExportSink::Open(path.c_str(), &error);
            else
                sink = norv::FileExportSink::Open(path.c_str(), false, &error);
            ASSERT_TRUE(sink) << error;
            finished = SinkTestWriteAll(*sink, lines);
            // Read while the sink still exists; its error code is what tells the full disk from
            // other failures.
            error = sink->GetError();
        }
        EXPECT_FALSE(finished);
        EXPECT_EQ(error, static_cast<uint32_t>(EFBIG));
        EXPECT_EQ(ReadFile(path), "previous export");
        EXPECT_EQ(SinkTestListDir(dir.path()).size(), 1u);
    }
}
