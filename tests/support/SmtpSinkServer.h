// A real SMTP server for the tests (tests/support/smtp_sink.py under Debian's python3 and
// aiosmtpd) on a free loopback port, and a self-signed certificate for its TLS forms.
#pragma once

#include "support/TestSupport.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace norv::test {

// The SMTP server of tests/support/smtp_sink.py on a free loopback port, stopped at the end.
class SmtpSinkServer {
public:
    explicit SmtpSinkServer(std::vector<std::string> options = {}) {
        const std::string script = norv::test::DataDir() + "/../support/smtp_sink.py";
        std::vector<std::string> args = {"/usr/bin/python3", script, "--out", m_out.path()};
        args.insert(args.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);

        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        const std::string log = m_out / "server.log";
        posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (::posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        // The first line is the port; allow a slow start on a busy machine.
        std::string line;
        pollfd p{fds[0], POLLIN, 0};
        char c;
        while (m_pid > 0 && line.find('\n') == std::string::npos && ::poll(&p, 1, 30000) == 1 &&
               ::read(fds[0], &c, 1) == 1)
            line.push_back(c);
        ::close(fds[0]);
        m_port = static_cast<uint32_t>(std::atoi(line.c_str()));
    }
    ~SmtpSinkServer() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    SmtpSinkServer(const SmtpSinkServer&) = delete;
    SmtpSinkServer& operator=(const SmtpSinkServer&) = delete;

    uint32_t Port() const { return m_port; }
    // A file the server wrote for message n (from 1), e.g. Stored(1, "env").
    std::string Stored(int n, const std::string& kind) const {
        return ReadFile(m_out / (std::to_string(n) + "." + kind));
    }
    bool HasMessage(int n) const { return norv::test::FileExists(m_out / (std::to_string(n) + ".eml")); }
    // The directory the server writes into.
    const std::string& Dir() const { return m_out.path(); }
    std::string Log() const { return ReadFile(m_out / "server.log"); }

private:
    TempDir m_out;
    pid_t m_pid = -1;
    uint32_t m_port = 0;
};

// A self-signed certificate for 127.0.0.1.
struct SmtpSinkCertificate {
    SmtpSinkCertificate() {
        int status = -1;
        norv::test::RunCommand("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes"
                               " -days 2 -subj /CN=localhost -addext subjectAltName=IP:127.0.0.1"
                               " -keyout '" +
                                   key + "' -out '" + cert + "' 2>/dev/null",
                               &status);
        ok = status == 0;
    }
    TempDir dir;
    std::string cert = dir / "cert.pem";
    std::string key = dir / "key.pem";
    bool ok = false;
};

} // namespace norv::test
