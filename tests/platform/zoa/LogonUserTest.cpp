#include "zoa/net/ZOA_LogonUser.h"

#include "support/PamWrapper.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace norv::test {
namespace {

// pam_wrapper has to be preloaded when a process starts, so the checks run in a child: this
// program again, under the wrapper. The mark tells the child test that it is that child.
constexpr const char* kWrappedMark = "NORV_PAM_WRAPPED";

struct LogonCase {
    const char* user;
    const char* password;
    int ok;
    uint32_t error;
};

TEST(LogonUserWrapped, PamDecidesEachPair) {
    if (!std::getenv(kWrappedMark))
        GTEST_SKIP() << "runs only inside the child that LogonUser.UnderPamWrapper starts";
    const LogonCase cases[] = {
        {"alice", "s3cret-A", 1, 0},
        {"alice", "s3cret-a", 0, EACCES},
        {"nobody-here", "s3cret-A", 0, EACCES},
        // The right password, but the account is not admitted to the service.
        {"bob", "b0b-pw", 0, EPERM},
        // Refused before PAM sees them: an empty password even where a module would take it.
        {"alice", "", 0, EINVAL},
        {"", "s3cret-A", 0, EINVAL},
        {nullptr, "s3cret-A", 0, EINVAL},
        {"alice", nullptr, 0, EINVAL},
    };
    for (const LogonCase& c : cases) {
        uint32_t error = 12345;
        EXPECT_EQ(ZOA_LogonUser(c.user, c.password, 0, &error), c.ok) << (c.user ? c.user : "(null)");
        EXPECT_EQ(error, c.error) << (c.user ? c.user : "(null)");
    }
    EXPECT_EQ(ZOA_LogonUser("alice", "s3cret-A", 0, nullptr), 1) << "the error is optional";
}

TEST(LogonUser, UnderPamWrapper) {
    TempDir dir;
    const std::vector<std::string> env = PamWrapperEnv(dir, "alice:s3cret-A:norvale\nbob:b0b-pw:sshd\n");
    if (env.empty()) GTEST_SKIP() << "pam_wrapper (libpam-wrapper) is not installed";
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    std::string cmd = "env " + std::string(kWrappedMark) + "=1";
    for (const std::string& e : env)
        cmd += " " + ShellQuote(e);
    cmd += " " + ShellQuote(self) + " --gtest_filter=LogonUserWrapped.* 2>&1";
    int status = -1;
    const std::string out = RunCommand(cmd, &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
    EXPECT_EQ(out.find("SKIPPED"), std::string::npos) << out;
}

} // namespace
} // namespace norv::test
