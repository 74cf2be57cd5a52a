// A private smbd on loopback (scripts/smbd.sh) for the share tests: share A open to guests, share
// B only to the account it reports. Its processes (smbd, its children and Samba's RPC helpers) are
// signalled and ended by their process ids; Stop checks that none is left.
#pragma once

#include "support/TestSupport.h"

#include <csignal>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <sys/types.h>
#include <unistd.h>

namespace norv::test {

struct SmbdServer {
    std::string dir, port, user, password;

    // Starts one; null with the reason when smbd cannot start here.
    static std::unique_ptr<SmbdServer> Start(std::string* why) {
        int status = -1;
        const std::string lines = RunCommand("bash " + ShellQuote(Script()) + " start 2>&1", &status);
        if (status != 0) {
            *why = "smbd cannot start here: " + lines;
            return nullptr;
        }
        auto s = std::make_unique<SmbdServer>();
        s->dir = Value(lines, "NORVALE_TEST_SMB_DIR");
        s->port = Value(lines, "NORVALE_TEST_SMB_PORT");
        s->user = Value(lines, "NORVALE_TEST_SMB_USER");
        s->password = Value(lines, "NORVALE_TEST_SMB_PASSWORD");
        return s;
    }
    ~SmbdServer() {
        const std::string was = dir;
        for (pid_t pid : Stop()) {
            std::fprintf(stderr, "SmbdServer: process %d of %s outlived its stop\n", static_cast<int>(pid),
                         was.c_str());
            ::kill(pid, SIGKILL);
        }
    }

    // The processes of the instance now (empty once stopped).
    std::vector<pid_t> Pids() const {
        if (dir.empty()) return {};
        std::istringstream in(RunCommand("bash " + ShellQuote(Script()) + " pids " + ShellQuote(dir)));
        std::vector<pid_t> pids;
        for (long pid = 0; in >> pid;)
            pids.push_back(static_cast<pid_t>(pid));
        return pids;
    }
    // Sends sig to every process of the instance (SIGSTOP freezes it whole, SIGKILL kills it).
    void Signal(int sig) const {
        for (pid_t pid : Pids())
            ::kill(pid, sig);
    }
    // The bytes the given processes have read so far (files served, and their own state).
    static uint64_t BytesRead(const std::vector<pid_t>& pids) {
        uint64_t total = 0;
        for (pid_t pid : pids) {
            std::ifstream in("/proc/" + std::to_string(pid) + "/io");
            std::string key;
            uint64_t value = 0;
            while (in >> key >> value)
                if (key == "rchar:") total += value;
        }
        return total;
    }
    // Ends every process of the instance and removes its folder; the processes still running after
    // that (none when all went well).
    std::vector<pid_t> Stop() {
        if (dir.empty()) return {};
        const std::vector<pid_t> before = Pids();
        // A frozen process would not see the stop.
        for (pid_t pid : before)
            ::kill(pid, SIGCONT);
        RunCommand("bash " + ShellQuote(Script()) + " stop " + ShellQuote(dir));
        dir.clear();
        // A process that is exiting has no command line any more and may take a moment.
        std::vector<pid_t> left;
        for (int i = 0; i < 50; ++i) {
            left.clear();
            for (pid_t pid : before)
                if (::kill(pid, 0) == 0 && !IsZombie(pid)) left.push_back(pid);
            if (left.empty()) break;
            ::usleep(100 * 1000);
        }
        return left;
    }

    // "127.0.0.1:PORT", the host as the console and the server name it.
    std::string Host() const { return "127.0.0.1:" + port; }
    std::string Share(const std::string& name) const { return "smb://" + Host() + "/" + name; }

private:
    static std::string Script() { return DataDir() + "/../../scripts/smbd.sh"; }
    static std::string Value(const std::string& lines, const std::string& name) {
        const std::string key = "export " + name + "='";
        const size_t at = lines.find(key);
        if (at == std::string::npos) return {};
        const size_t from = at + key.size();
        return lines.substr(from, lines.find('\'', from) - from);
    }
    static bool IsZombie(pid_t pid) {
        const std::string stat = RunCommand("cat /proc/" + std::to_string(pid) + "/stat 2>/dev/null");
        const size_t paren = stat.rfind(')');
        return paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] == 'Z';
    }
};

} // namespace norv::test
