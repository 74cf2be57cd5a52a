// The console keyboard never waits: off a terminal no key is ever waiting, even with bytes in a pipe.
#include "zoa/core/ZOA_Keyboard.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Puts a descriptor on standard input for the life of the object.
class StdinSwap {
public:
    explicit StdinSwap(int fd) : m_saved(dup(STDIN_FILENO)) { dup2(fd, STDIN_FILENO); }
    ~StdinSwap() {
        dup2(m_saved, STDIN_FILENO);
        close(m_saved);
    }

private:
    int m_saved;
};

TEST(Keyboard, NoKeyWhenStandardInputIsNotATerminal) {
    int devnull = open("/dev/null", O_RDONLY);
    ASSERT_GE(devnull, 0);
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    ASSERT_EQ(write(pipeFds[1], "\x1b", 1), 1);
    for (int fd : {devnull, pipeFds[0]}) {
        StdinSwap swap(fd);
        EXPECT_EQ(ZOA_KbHit(), 0);
        EXPECT_EQ(ZOA_GetChar(), -1);
    }
    // The byte in the pipe was left alone.
    char c = 0;
    EXPECT_EQ(read(pipeFds[0], &c, 1), 1);
    close(pipeFds[0]);
    close(pipeFds[1]);
    close(devnull);
}

} // namespace
