/*
 * Checks which paths the directory getters return, that directories they make are private, and
 * that an unusable root or a short buffer gives failure instead of a cut path. The getters read
 * the process-wide environment, so the tests change it through scoped objects that put it back.
 * SysDirGet turns a getter's answer into a string and SysDirMode then reads the permissions from
 * disk; the getter has to run first, because it creates the directory. The last test forks a child
 * to show that a temporary directory belongs to one process.
 */
#include "support/TestSupport.h"
#include "zoa/files/ZOA_SysDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Sets or unsets environment variables for the life of the object.
class SysDirScopedEnv {
public:
    ~SysDirScopedEnv() {
        // Undone newest first: if a name was set twice, its oldest saved value is written last and
        // wins.
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->had)
                setenv(it->name.c_str(), it->value.c_str(), 1);
            else
                unsetenv(it->name.c_str());
        }
    }
    void Set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        // The old value is copied into a string before setenv runs, since that call may invalidate
        // the pointer from getenv. The flag tells an unset variable from one set to empty text.
        m_saved.push_back({name, old ? old : "", old != nullptr});
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }

private:
    struct Saved {
        std::string name, value;
        bool had;
    };
    std::vector<Saved> m_saved;
};

// A missing path or a non-directory gives 0xFFFF, which no real mode can equal because modes are
// masked with 07777.
unsigned SysDirMode(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return 0xFFFF;
    return st.st_mode & 07777;
}

typedef int (*SysDirGetter)(char*, size_t);

// The failure text is not an absolute path, so it cannot be mistaken for a directory.
std::string SysDirGet(SysDirGetter getter) {
    char text[4096];
    return getter(text, sizeof text) ? std::string(text) : std::string("<failed>");
}

} // namespace

TEST(SysDir, NorvaleHomeReplacesEveryRoot) {
    norv::test::ScopedHome home;
    const std::string& h = home.path();
    struct Case {
        SysDirGetter getter;
        std::string expected;
    } cases[] = {
        {ZOA_GetUserAppConfDir, h + "/config"},
        {ZOA_GetUserAppDataDir, h + "/data"},
        {ZOA_GetReportsDir, h + "/data/reports"},
        {ZOA_GetLogDir, h + "/state"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SysDirGet(c.getter), c.expected);
        EXPECT_EQ(SysDirMode(c.expected), 0700u) << c.expected; // created private
    }
    // chmod is not subject to the umask, so the mode is exactly 0750. It differs from 0700, so a
    // getter that reset the mode would be noticed.
    chmod((h + "/config").c_str(), 0750);
    EXPECT_EQ(SysDirGet(ZOA_GetUserAppConfDir), h + "/config");
    EXPECT_EQ(SysDirMode(h + "/config"), 0750u); // an existing directory keeps its mode

    // Declared after home and so destroyed first: NORVALE_HOME is back to its earlier value before
    // home's own destructor runs.
    SysDirScopedEnv env;
    env.Set("NORVALE_HOME", "relative/home");
    EXPECT_EQ(SysDirGet(ZOA_GetUserAppConfDir), "<failed>");
}

TEST(SysDir, XdgVariablesAndTheirDefaults) {
    norv::test::TempDir dir;
    SysDirScopedEnv env;
    // NORVALE_HOME has to be absent, as it takes precedence over the XDG variables set below.
    env.Set("NORVALE_HOME", nullptr);
    env.Set("HOME", dir.path().c_str());
    env.Set("XDG_CONFIG_HOME", (dir / "cfg/").c_str()); // a trailing slash is not doubled
    env.Set("XDG_DATA_HOME", "relative");               // not absolute: the default applies
    env.Set("XDG_STATE_HOME", nullptr);

    EXPECT_EQ(SysDirGet(ZOA_GetUserAppConfDir), dir / "cfg/norvale");
    EXPECT_EQ(SysDirGet(ZOA_GetReportsDir), dir / ".local/share/norvale/reports");
    EXPECT_EQ(SysDirGet(ZOA_GetLogDir), dir / ".local/state/norvale");
    EXPECT_EQ(SysDirMode(dir / ".local/state"), 0700u); // missing parents are private too
    EXPECT_EQ(SysDirGet(ZOA_GetUserDir), dir.path());

    char small[8];
    EXPECT_EQ(ZOA_GetUserAppConfDir(small, sizeof small), 0); // no cut path
    EXPECT_STREQ(small, "");
}

TEST(SysDir, SystemDirectories) {
    char text[4096];
    EXPECT_EQ(ZOA_GetSystemDisk(text, sizeof text), 1);
    EXPECT_STREQ(text, "/");
    const std::pair<uint32_t, const char*> kinds[] = {{ZOA_SYSDIR_SYSTEM, "/usr"},
                                                      {ZOA_SYSDIR_PROC, "/proc"},
                                                      {ZOA_SYSDIR_SYS, "/sys"},
                                                      {ZOA_SYSDIR_DEV, "/dev"}};
    for (const auto& [kind, path] : kinds) {
        EXPECT_EQ(ZOA_GetSysDirectory(kind, 0, text, sizeof text), 1) << kind;
        EXPECT_STREQ(text, path);
    }
    // The buffer still holds "/dev" from the last pass of the loop, so the empty text shows that a
    // refused kind clears it.
    EXPECT_EQ(ZOA_GetSysDirectory(5, 0, text, sizeof text), 0);
    EXPECT_STREQ(text, "");
}

TEST(SysDir, PrivateTemporaryDirectories) {
    char first[4096], again[4096];
    ASSERT_EQ(ZOA_GetTempDir(first, sizeof first, 1), 1);
    EXPECT_EQ(SysDirMode(first), 0700u);
    // Asking again in the same process has to give the same directory, whichever value the last
    // argument has.
    ASSERT_EQ(ZOA_GetTempDir(again, sizeof again, 0), 1);
    EXPECT_STREQ(first, again);
    char small[4];
    EXPECT_EQ(ZOA_GetTempDir(small, sizeof small, 1), 0);

    // The same prefix twice has to give two different directories. This test removes both itself.
    std::string a = norv::MakePrivateTempDir("norvale-test-");
    std::string b = norv::MakePrivateTempDir("norvale-test-");
    ASSERT_FALSE(a.empty());
    EXPECT_NE(a, b);
    EXPECT_EQ(SysDirMode(a), 0700u);
    norv::test::RemoveTree(a);
    norv::test::RemoveTree(b);

    // A child process gets a directory of its own, removed with its content when it exits;
    // the parent's stays.
    int fds[2];
    // After fork the two processes share no ordinary memory, so the child sends its path through
    // this pipe.
    ASSERT_EQ(pipe(fds), 0);
    std::fflush(nullptr); // the child must not write the parent's buffered output again
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child reports through its exit status, because a failed gtest check here would be
    // recorded only in the child's copy of the test state.
    if (child == 0) {
        char own[4096];
        int ok = ZOA_GetTempDir(own, sizeof own, 1);
        std::string file = std::string(own) + "/left-over";
        FILE* f = ok ? std::fopen(file.c_str(), "w") : nullptr;
        if (f) std::fclose(f);
        ssize_t w = write(fds[1], own, std::strlen(own) + 1);
        // std::exit runs the registered exit handlers, which _exit would skip. The parent expects
        // the directory to be gone afterwards, even with a file left in it.
        std::exit(ok && f && w > 0 ? 0 : 1);
    }
    // With the parent's write end closed, read sees end of file if the child dies without writing;
    // otherwise it would block for good.
    close(fds[1]);
    char childDir[4096] = {};
    ssize_t n = read(fds[0], childDir, sizeof childDir - 1);
    close(fds[0]);
    int status = 0;
    // The child's directory goes away during its exit, so the parent has to wait for the end
    // before it looks.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_GT(n, 0);
    EXPECT_STRNE(childDir, first);
    EXPECT_FALSE(norv::test::FileExists(childDir));
    EXPECT_TRUE(norv::test::FileExists(first));
}
