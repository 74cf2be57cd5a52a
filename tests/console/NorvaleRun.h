// Runs the built norvale program as a process, with its standard input from /dev/null, in the
// private home of the calling test.
#pragma once

#include "TestSupport.h"

#include <string>
#include <vector>

namespace norv::test {

struct NorvaleResult {
    std::string out;
    std::string err;
    int status = -1;
};

// home: the directory NORVALE_HOME points at for the run.
// env: more "NAME=value" words for the environment of the run.
// wrapper: a program with its arguments that runs norvale (setpriv, prlimit).
inline NorvaleResult RunNorvale(const std::string& home, const std::vector<std::string>& args,
                                const std::vector<std::string>& env = {},
                                const std::vector<std::string>& wrapper = {}) {
    TempDir scratch;
    const std::string errFile = scratch / "stderr";
    std::string cmd = "NORVALE_HOME=" + ShellQuote(home);
    for (const std::string& e : env) {
        const size_t eq = e.find('=');
        cmd += " " + e.substr(0, eq + 1) + ShellQuote(e.substr(eq + 1));
    }
    for (const std::string& w : wrapper)
        cmd += " " + ShellQuote(w);
    cmd += " " + ShellQuote(NORVALE_BIN);
    for (const std::string& a : args)
        cmd += " " + ShellQuote(a);
    cmd += " </dev/null 2>" + ShellQuote(errFile);
    NorvaleResult r;
    r.out = RunCommand(cmd, &r.status);
    if (FileExists(errFile)) r.err = ReadFile(errFile);
    return r;
}

// Number of times text occurs in out.
inline size_t CountOf(const std::string& out, const std::string& text) {
    size_t n = 0;
    for (size_t p = out.find(text); p != std::string::npos; p = out.find(text, p + text.size()))
        ++n;
    return n;
}

inline std::string ConsoleGolden(const std::string& name) {
    return ReadFile(DataDir() + "/console/" + name);
}

} // namespace norv::test
