// Opening a file for the user: xdg-open gets the path as one argument, never through a shell.
#include "support/TestSupport.h"
#include "zumgui/text/ZOA_ShellExecute.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

using norv::test::FileExists;
using norv::test::ReadFile;
using norv::test::TempDir;
using norv::test::WriteFile;

// Puts a stand-in xdg-open first on PATH that writes its arguments, one per line, to a file.
class FakeXdgOpen {
public:
    FakeXdgOpen() : m_out(m_dir.path() + "/args") {
        WriteFile(m_dir.path() + "/xdg-open",
                  "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + m_out +
                      ".tmp\"\nmv \"" + m_out + ".tmp\" \"" + m_out + "\"\n");
        std::string chmod = "chmod 755 '" + m_dir.path() + "/xdg-open'";
        EXPECT_EQ(std::system(chmod.c_str()), 0);
        const char* path = std::getenv("PATH");
        m_savedPath = path ? path : "";
        setenv("PATH", (m_dir.path() + ":" + m_savedPath).c_str(), 1);
    }
    ~FakeXdgOpen() { setenv("PATH", m_savedPath.c_str(), 1); }

    // The recorded arguments once the program has written them (it runs on its own).
    std::string Arguments() {
        for (int i = 0; i < 1000 && !FileExists(m_out); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return FileExists(m_out) ? ReadFile(m_out) : std::string("(not run)");
    }

private:
    TempDir m_dir;
    std::string m_out;
    std::string m_savedPath;
};

TEST(ShellExecuteTest, PathIsOneArgumentWhateverItHolds) {
    FakeXdgOpen fake;
    uint32_t error = 0;
    ASSERT_EQ(ZOA_ShellExecuteEx("/tmp/a b;$(touch x)'c.txt", nullptr, nullptr, 1, &error), 1) << error;
    EXPECT_EQ(fake.Arguments(), "/tmp/a b;$(touch x)'c.txt\n");
}

TEST(ShellExecuteTest, LeadingDashIsNotAnOption) {
    FakeXdgOpen fake;
    uint32_t error = 0;
    ASSERT_EQ(ZOA_ShellExecuteEx("-rf.txt", nullptr, nullptr, 1, &error), 1) << error;
    EXPECT_EQ(fake.Arguments(), "./-rf.txt\n");
}

TEST(ShellExecuteTest, EmptyPathIsRefused) {
    uint32_t error = 0;
    EXPECT_EQ(ZOA_ShellExecuteEx("", nullptr, nullptr, 1, &error), 0);
    EXPECT_NE(error, 0u);
}

} // namespace
