/*
 * Gives the tests throwaway directory trees, whole-file reads and writes, shell and Python child
 * processes, and temporary changes to process state. TempDir and RemoveTree carry the clean-up:
 * the constructor creates a unique directory and the destructor deletes the tree. RunPython chains
 * the helpers, writing the script into a TempDir, quoting each argument and reading the output
 * through RunCommand. ScopedHome and ObeyPermissions save state on construction and put it back on
 * destruction, so their lifetimes must enclose the code that relies on them.
 */
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace norv::test {

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    // mkdtemp overwrites the six X characters in place, so it needs a writable buffer. An empty
    // TMPDIR counts as unset.
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/norvale-test-XXXXXX";
    if (!::mkdtemp(tmpl.data())) std::abort();
    m_path = tmpl;
}

TempDir::~TempDir() {
    RemoveTree(m_path);
}

void MakeDirs(const std::string& path) {
    // Starts at 1 so that a leading slash never yields an empty prefix: "/a/b" creates "/a" at pos
    // 2, then "/a/b" at pos 4.
    for (size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos == path.size() || path[pos] == '/') {
            std::string part = path.substr(0, pos);
            if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
                FAIL() << "mkdir " << part << ": " << std::strerror(errno);
        }
    }
}

void WriteFile(const std::string& path, const std::string& bytes) {
    size_t slash = path.rfind('/');
    // A file directly under the root, or a bare name, has no parent to create.
    if (slash != std::string::npos && slash > 0) MakeDirs(path.substr(0, slash));
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path << ": " << std::strerror(errno);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    ASSERT_EQ(std::fclose(f), 0);
}

std::string ReadFile(const std::string& path) {
    std::string out;
    FILE* f = std::fopen(path.c_str(), "rb");
    // A file that cannot be opened reads as empty, so callers cannot tell it from an empty one.
    if (!f) return out;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    std::fclose(f);
    return out;
}

bool FileExists(const std::string& path) {
    struct stat st;
    // lstat does not follow links, so a dangling symbolic link counts as existing.
    return ::lstat(path.c_str(), &st) == 0;
}

static int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
    ::chmod(path, 0700);
    ::remove(path);
    // A nonzero return would stop the walk, so one stubborn entry does not keep the rest from
    // being tried.
    return 0;
}

static int unlockEntry(const char* path, const struct stat* st, int type, struct FTW*) {
    // Removing entries needs write and search permission on their directory, so modes are opened
    // before the deleting pass. FTW_DNR marks a directory that could not be read.
    if (type == FTW_D || type == FTW_DNR) ::chmod(path, 0700);
    (void)st;
    return 0;
}

void RemoveTree(const std::string& path) {
    if (path.empty() || path == "/") return;
    ::nftw(path.c_str(), unlockEntry, 32, FTW_PHYS);
    ::nftw(path.c_str(), removeEntry, 32, FTW_DEPTH | FTW_PHYS);
}

std::string RunCommand(const std::string& command, int* status) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) {
        if (status) *status = -1;
        return out;
    }
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    int rc = ::pclose(p);
    // A command killed by a signal has no exit code and reports -1, as does a failed popen.
    if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

std::string ShellQuote(const std::string& text) {
    std::string quoted = "'";
    // A single quote cannot be escaped inside single quotes, so the string is closed, an escaped
    // quote added and the string reopened: it's becomes 'it'\''s'.
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string RunPython(const TempDir& dir, const std::string& script, const std::vector<std::string>& args) {
    const std::string path = dir / "check.py";
    WriteFile(path, script);
    // Debian's own interpreter, the one CI has; any python3 elsewhere.
    std::string command =
        (::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3 " : "python3 ") + ShellQuote(path);
    for (const std::string& arg : args)
        command += " " + ShellQuote(arg);
    int status = -1;
    const std::string out = RunCommand(command + " 2>&1", &status);
    EXPECT_EQ(status, 0) << out;
    return out;
}

std::string DataDir() {
    const char* d = std::getenv("NORVALE_TEST_DATA");
    return d ? d : "tests/data";
}

ScopedHome::ScopedHome() {
    const char* old = std::getenv("NORVALE_HOME");
    m_hadOld = old != nullptr;
    if (old) m_old = old;
    ::setenv("NORVALE_HOME", m_dir.path().c_str(), 1);
}

// The variable is restored before m_dir is destroyed, since members go after the destructor body.
ScopedHome::~ScopedHome() {
    if (m_hadOld)
        ::setenv("NORVALE_HOME", m_old.c_str(), 1);
    else
        ::unsetenv("NORVALE_HOME");
}

ObeyPermissions::ObeyPermissions() {
    if (::geteuid() != 0) return;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved[2] = {};
    if (::syscall(SYS_capget, &header, saved) != 0) return;
    __user_cap_data_struct reduced[2] = {saved[0], saved[1]};
    // Capabilities 1 and 2 both fall in word 0, where bits 1 and 2 are cleared. Only the effective
    // set changes; the permitted set keeps them, which lets the destructor raise them again.
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
        reduced[cap / 32].effective &= ~(1u << (cap % 32));
    static_assert(sizeof saved == sizeof m_saved);
    std::memcpy(m_saved, saved, sizeof saved);
    m_active = ::syscall(SYS_capset, &header, reduced) == 0;
}

ObeyPermissions::~ObeyPermissions() {
    if (!m_active) return;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved[2];
    std::memcpy(saved, m_saved, sizeof saved);
    ::syscall(SYS_capset, &header, saved);
}

std::set<std::string> VisibleNames(const std::string& dir) {
    std::set<std::string> names;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d))
            if (e->d_name[0] != '.') names.insert(e->d_name);
        ::closedir(d);
    }
    return names;
}

} // namespace norv::test

// fontconfig (2.14, behind the PDF classes, not built with the sanitizers) never frees a small
// allocation made while it parses its configuration files, once per process. The races that
// ThreadSanitizer sees in those libraries are suppressed through scripts/tsan.supp.
extern "C" __attribute__((used, visibility("default"))) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
