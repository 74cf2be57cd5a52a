// Helpers shared by the test programs: temporary trees and small file utilities.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace norv::test {

// A private temporary directory, removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    // Joins a relative name to the directory.
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Writes bytes to a file, creating parent directories; aborts the test on failure.
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);
void MakeDirs(const std::string& path);
// The names in a directory, hidden ones left out; empty when it cannot be read.
std::set<std::string> VisibleNames(const std::string& dir);
// Removes a tree (files, links, directories); no error when absent.
void RemoveTree(const std::string& path);
// Runs a command through /bin/sh and returns its standard output; *status gets the exit code.
std::string RunCommand(const std::string& command, int* status = nullptr);
// The text in single quotes for /bin/sh, whatever it holds.
std::string ShellQuote(const std::string& text);
// Runs a Python script (written into dir) on the arguments with Debian's python3 when there, any
// python3 elsewhere; its output. A status other than 0 fails the test.
std::string RunPython(const TempDir& dir, const std::string& script, const std::vector<std::string>& args);
// The folder of checked-in test data (tests/data).
std::string DataDir();

// Sets NORVALE_HOME to a private temporary directory for the life of the object.
class ScopedHome {
public:
    ScopedHome();
    ~ScopedHome();
    const std::string& path() const { return m_dir.path(); }

private:
    TempDir m_dir;
    std::string m_old;
    bool m_hadOld;
};

// While alive, the calling thread (and the threads it starts) obey file permissions even as root:
// the capabilities that override them are dropped, so an unreadable file is unreadable in the test.
class ObeyPermissions {
public:
    ObeyPermissions();
    ~ObeyPermissions();
    ObeyPermissions(const ObeyPermissions&) = delete;
    ObeyPermissions& operator=(const ObeyPermissions&) = delete;

private:
    uint32_t m_saved[6] = {}; // the capability sets as they were (two 32-bit words of three sets)
    bool m_active = false;
};

} // namespace norv::test
