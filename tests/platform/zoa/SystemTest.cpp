/*
 * Checks process set-up, machine facts, error texts, timing and environment expansion against
 * values from the operating system or fixed tables. Several calls report failure through their
 * return value and still write the buffer, so the tests check both together. Some settings outlive
 * a test: the signal set-up stays for the whole process, and the expansion test sets a variable
 * that it removes at its end.
 */
#include "zoa/core/ZOA_PerfCounter.h"
#include "zoa/core/ZOA_System.h"
#include "zoa/core/ZOA_Types.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

TEST(System, InitIsRepeatableAndIgnoresBrokenPipes) {
    EXPECT_NE(ZOA_InitSystem(0xFFFFFFFF), 0);
    EXPECT_NE(ZOA_InitSystem(0xFFFFFFFF), 0);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // With no reader left, a write raises SIGPIPE, whose default action ends the process. Once
    // that signal is ignored, write returns -1 with EPIPE instead.
    close(fds[0]);
    // Without the set-up this write would end the test program.
    EXPECT_EQ(write(fds[1], "x", 1), -1);
    EXPECT_EQ(errno, EPIPE);
    close(fds[1]);
}

TEST(System, MachineFacts) {
    uint32_t cpus = ZOA_GetCpuCount();
    EXPECT_GE(cpus, 1u);
    // The configured count includes processors that are offline, so it is an upper limit and not
    // the exact value.
    EXPECT_LE(cpus, static_cast<uint32_t>(sysconf(_SC_NPROCESSORS_CONF)));
    EXPECT_EQ(ZOA_GetProcId(), static_cast<uint32_t>(getpid()));

    char text[260];
    // Zeroed and passed one byte short, because gethostname need not terminate a name that it
    // cuts.
    char expected[256] = {};
    ASSERT_EQ(gethostname(expected, sizeof expected - 1), 0);
    ASSERT_EQ(ZOA_GetHostName(text, sizeof text), 1);
    EXPECT_STREQ(text, expected);
    EXPECT_EQ(ZOA_GetHostName(text, 1), 0); // does not fit: no cut name
    EXPECT_STREQ(text, "");
    EXPECT_EQ(ZOA_GetUserName(text, sizeof text), 1);
    EXPECT_GT(std::strlen(text), 0u);

    uint64_t total = 0, available = 0;
    uint32_t error = 0;
    ASSERT_EQ(ZOA_GetMemoryStatus(&total, &available, &error), 1);
    EXPECT_GT(total, 0u);
    EXPECT_LE(available, total);
}

TEST(System, ErrorDescriptions) {
    // An unknown code returns 0 but still gets a usable text with its number in it.
    struct Case {
        uint32_t code;
        int known;
        const char* expected;
    } cases[] = {
        {ZOA_ERR_FILE_OPERATION, 1, "A file operation failed"},
        {ZOA_ERR_NO_FILE_OBJECT, 1, "No file object is available for the file"},
        {ZOA_ERR_FILE_IO, 1, "The file could not be written or read"},
        {ENOENT, 1, "No such file or directory"},
        {EXDEV, 1, "Invalid cross-device link"},
        {99999, 0, "Unknown error (99999)"},
        {100200, 0, "Unknown error (100200)"},
    };
    char text[260];
    for (const Case& c : cases) {
        EXPECT_EQ(ZOA_GetErrorDescr(c.code, text, sizeof text), c.known) << c.code;
        EXPECT_STREQ(text, c.expected);
    }
    // Unlike the host name, a description may be cut: 8 bytes hold the 7 characters of "No such"
    // and the terminator.
    char small[8];
    ZOA_GetErrorDescr(ENOENT, small, sizeof small);
    EXPECT_STREQ(small, "No such");

    // Many threads at once get their own texts.
    std::vector<std::thread> threads;
    // Each thread counts in its own element and the vector is not resized while they run, so no
    // lock is needed. The counts are read only after the joins.
    std::vector<int> failures(8, 0);
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t, &failures] {
            // Neighbouring threads ask for different codes, so a buffer shared between them would
            // show up as the other thread's text.
            uint32_t code = t % 2 ? ENOENT : EACCES;
            const char* want = t % 2 ? "No such file or directory" : "Permission denied";
            char own[260];
            for (int i = 0; i < 500; ++i)
                if (ZOA_GetErrorDescr(code, own, sizeof own) != 1 || std::strcmp(own, want) != 0)
                    ++failures[t];
        });
    for (auto& th : threads)
        th.join();
    for (int f : failures)
        EXPECT_EQ(f, 0);
}

TEST(System, StopwatchAndSleep) {
    ZOA_PerfCounter counter;
    double first = counter.GetTime();
    EXPECT_GE(first, 0.0);
    ZOA_Sleep(5);
    // The time runs from the counter's construction in milliseconds, so it includes the whole
    // sleep of 5.
    double second = counter.GetTime();
    EXPECT_GE(second, 5.0);
}

TEST(System, ExpandEnvStrings) {
    setenv("NORV_TEST_HOME", "/home/ana", 1);
    unsetenv("NORV_TEST_UNSET");
    struct Case {
        const char* source;
        const char* expected;
    };
    // In "50%/%NORV_TEST_HOME%" the first two '%' enclose "/", which is not a set variable. Only
    // the first '%' may be kept as text then, since the second one opens the real name.
    const Case cases[] = {
        {"%NORV_TEST_HOME%/music", "/home/ana/music"},
        {"a%NORV_TEST_HOME%b%NORV_TEST_HOME%", "a/home/anab/home/ana"},
        {"%NORV_TEST_UNSET%/x", "%NORV_TEST_UNSET%/x"}, // not set: kept as written
        {"50%/%NORV_TEST_HOME%", "50%//home/ana"},      // a lone '%' before a variable
        {"100%", "100%"},                               // no closing '%'
        {"%%", "%%"},                                   // empty name
        {"plain", "plain"},
    };
    for (const Case& c : cases) {
        char out[64];
        // The result counts the terminator: "/home/ana/music" has 15 characters and gives 16.
        EXPECT_EQ(ZOA_ExpandEnvStrings(c.source, out, sizeof out), std::strlen(c.expected) + 1) << c.source;
        EXPECT_STREQ(out, c.expected);
    }
    char small[8];
    // "/home/ana" needs 10 bytes and only 8 are there, so the result is 0 and the buffer is
    // emptied.
    EXPECT_EQ(ZOA_ExpandEnvStrings("%NORV_TEST_HOME%", small, sizeof small), 0u);
    EXPECT_STREQ(small, "");
    unsetenv("NORV_TEST_HOME");
}
