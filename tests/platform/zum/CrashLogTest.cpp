// The crash log: an append-only private file in the log directory, one bounded line per message,
// whole lines from concurrent writers.
#include "support/TestSupport.h"
#include "zoa/files/ZOA_SysDir.h"
#include "zum/logs/ZOA_CrashLog.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
// Splits the file at each newline and returns the lines without it. After the loop start is one
// past the last newline, so it equals the size only if the file ends with one: "a\nb" gives start
// 2 against size 3 and fails. The tail is not returned, and an empty file passes with no lines.
std::vector<std::string> CrashLogLines(const std::string& path) {
    std::vector<std::string> lines;
    std::string text = norv::test::ReadFile(path);
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "the file ends inside a line";
    return lines;
}
} // namespace

TEST(CrashLog, AppendsPrivateLinesInTheLogDirectory) {
    norv::test::ScopedHome home;
    ZOA_CrashLog log;
    EXPECT_EQ(log.AddMessage(1, "%s", "dropped"), 0); // not open yet
    ASSERT_EQ(log.Init(nullptr, nullptr), 1);
    char dir[ZOA_MAX_PATH];
    ASSERT_EQ(ZOA_GetLogDir(dir, sizeof dir), 1);
    std::string path = std::string(dir) + "/crash.log";
    EXPECT_STREQ(log.GetPath(), path.c_str());

    // "--- Start Operation:" is exactly 20 characters, so %-20s adds no padding and one space
    // follows. "--- Stop Operation:" has 19, is padded by one, and is therefore expected with two
    // spaces.
    EXPECT_EQ(log.AddMessage(1, "%-20s %s", "--- Start Operation:", "Duplicate Files Search"), 1);
    // The newline inside the argument has to come out as a space; otherwise this message would
    // take two lines and the count below would be 4, not 3.
    EXPECT_EQ(log.AddMessage(0, "%-20s %s", "--- Stop Operation:", "two\nlines"), 1);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A second log object on the same file appends; nothing is truncated.
    ZOA_CrashLog again;
    // The first log object is still open here, so both hold the same file at once.
    ASSERT_EQ(again.Init(nullptr, nullptr), 1);
    EXPECT_EQ(again.AddMessage(3, "third"), 1);

    std::vector<std::string> lines = CrashLogLines(path);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find(" [1] --- Start Operation: Duplicate Files Search"), std::string::npos)
        << lines[0];
    EXPECT_NE(lines[1].find(" [0] --- Stop Operation:  two lines"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find(" [3] third"), std::string::npos);
    // Index 4 is the character right after a four-digit year.
    EXPECT_EQ(lines[0][4], '-'); // starts with the date
}

TEST(CrashLog, RefusesALinkAndBoundsLongMessages) {
    norv::test::TempDir dir;
    norv::test::WriteFile(dir / "target", "keep\n");
    ASSERT_EQ(symlink((dir / "target").c_str(), (dir / "link").c_str()), 0);
    ZOA_CrashLog log;
    EXPECT_EQ(log.InitPath((dir / "link").c_str()), 0);
    EXPECT_EQ(log.IsOpen(), 0);
    // The unchanged text shows that nothing was written or truncated through the link, beyond the
    // refusal itself.
    EXPECT_EQ(norv::test::ReadFile(dir / "target"), "keep\n");

    // A refused path does not spoil the object: the same log opens on the next path.
    ASSERT_EQ(log.InitPath((dir / "crash.log").c_str()), 1);
    std::string huge(10000, 'x');
    // A message that is too long is cut, not refused: the call still reports success and leaves
    // one complete line.
    EXPECT_EQ(log.AddMessage(5, "%s", huge.c_str()), 1);
    std::vector<std::string> lines = CrashLogLines(dir / "crash.log");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_LT(lines[0].size(), ZOA_CRASH_LOG_MAX_LINE);
}

TEST(CrashLog, ConcurrentWritersLeaveWholeLines) {
    norv::test::TempDir dir;
    ZOA_CrashLog log;
    ASSERT_EQ(log.InitPath((dir / "crash.log").c_str()), 1);
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&log, t] {
            for (int i = 0; i < 200; ++i)
                log.AddMessage(1, "writer %d message %03d %s", t, i, std::string(300, char('a' + t)).c_str());
        });
    // All writers are joined before the file is read, so the 4 x 200 = 800 lines must already be
    // there.
    for (std::thread& w : writers)
        w.join();
    std::vector<std::string> lines = CrashLogLines(dir / "crash.log");
    ASSERT_EQ(lines.size(), 800u);
    for (const std::string& line : lines) {
        size_t at = line.find("writer ");
        ASSERT_NE(at, std::string::npos);
        // "writer " is 7 characters long, so at + 7 is the thread's digit; '2' gives the letter
        // 'c'.
        char letter = char('a' + (line[at + 7] - '0'));
        // Every message ends in 300 copies of its writer's letter. A line mixed from two writers
        // would show a foreign letter in that tail.
        EXPECT_EQ(line.substr(line.size() - 300), std::string(300, letter));
    }
}

// A fatal signal leaves its number as the last line, and the process still dies of it (or of
// the handler that was there before, such as a sanitizer's).
TEST(CrashLog, AFatalSignalLeavesItsLastLine) {
    norv::test::TempDir dir;
    for (int signal : {SIGABRT, SIGSEGV, SIGBUS}) {
        SCOPED_TRACE(signal);
        const std::string path = dir / ("crash" + std::to_string(signal) + ".log");
        // The signal is raised in a child, so the test process survives to read the file.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The sanitizer's report of the signal is not for this test's output.
            const int quiet = ::open("/dev/null", O_WRONLY);
            if (quiet >= 0) ::dup2(quiet, 2);
            ZOA_CrashLog log;
            // Code 3 tells a log that did not open from a death by the signal. _exit also skips
            // the exit handlers and buffered output the child inherited from the test process.
            if (!log.InitPath(path.c_str())) _exit(3);
            log.AddMessage(1, "%s", "--- Start Operation: search");
            raise(signal);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Exit code 0 would mean that raise() returned and the child lived on. Death by the signal
        // makes WIFEXITED false and passes both checks, as does a handler that exits with another
        // code.
        EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 3);
        const std::vector<std::string> lines = CrashLogLines(path);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_NE(lines[0].find("--- Start Operation: search"), std::string::npos);
        EXPECT_NE(lines[1].find(" [5] The program stopped on signal " + std::to_string(signal)),
                  std::string::npos)
            << lines[1];
    }
}
