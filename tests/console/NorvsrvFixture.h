// A norvsrv process for a test: its own home with an administrator "admin", serving a free
// loopback port with its own certificate (pinned by the clients), ended by its process id.
#pragma once

#include "NorvaleRun.h"
#include "protocol/ZOA_NorvaleInterface.h"
#include "zoa/net/ZOA_NetTransport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace norv::test {

inline constexpr const char* kAdminPassword = "Adm1n-pass-7731";

class NorvsrvServer : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef NORVSRV_BIN
        GTEST_SKIP() << "norvsrv is not built";
#else
        AddUser("admin", kAdminPassword, "");
        Start();
#endif
    }
    void TearDown() override {
        Stop();
    }

    // Starts norvsrv on the home (again, after Stop) and waits until it serves.
    void Start() {
#ifdef NORVSRV_BIN
        const std::string portFile = home / "port";
        std::remove(portFile.c_str());
        std::vector<std::string> args = {NORVSRV_BIN,   "--home",      home.path(), "--listen",
                                         "127.0.0.1:0", "--port-file", portFile,    "--foreground"};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ASSERT_EQ(posix_spawn(&pid, NORVSRV_BIN, nullptr, nullptr, argv.data(), environ), 0);
        // Serving once the port file is there (written after the sockets are bound).
        for (int i = 0; i < 600 && !FileExists(portFile); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_TRUE(FileExists(portFile)) << "norvsrv did not start";
        port = std::stoi(ReadFile(portFile));
#endif
    }
    // Stops norvsrv by its process id (SIGTERM) and expects a clean exit.
    void Stop() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            int status = 0;
            waitpid(pid, &status, 0);
            pid = -1;
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "norvsrv did not stop cleanly";
        }
    }
    std::string LogFile() const {
        return home / "state/norvsrv.log";
    }

    // Runs norvsrv --add-user with the password on standard input.
    void AddUser(const std::string& name, const std::string& password, const std::string& permissions) {
#ifdef NORVSRV_BIN
        std::string cmd = "printf '%s\\n' " + ShellQuote(password) + " | " + ShellQuote(NORVSRV_BIN) +
                          " --home " + ShellQuote(home.path()) + " --add-user " + ShellQuote(name);
        if (!permissions.empty()) cmd += " --permissions " + permissions;
        for (size_t i = 0; i + 1 < extraArgs.size(); ++i)
            if (extraArgs[i] == "--login-mode") cmd += " --login-mode " + extraArgs[i + 1];
        int status = -1;
        std::string out = RunCommand(cmd + " 2>&1", &status);
        ASSERT_EQ(status, 0) << out;
#endif
    }

    // norvale against this server as the given user (password from the environment).
    NorvaleResult Run(std::vector<std::string> args, const std::string& user = "admin",
                      const std::string& password = kAdminPassword) {
        args.insert(args.end(), {"-host", "127.0.0.1", "-port", std::to_string(port), "-user", user});
        return RunNorvale(client.path(), args,
                          {"NORVALE_PASSWORD=" + password, "NORVALE_SERVER_CERT=" + CertFile()});
    }
    std::string CertFile() const {
        return home / "config/tls/server.crt";
    }

    // An in-process client logged in to this server; null when the connection or login fails.
    // source: the local address to connect from (another loopback address stands for another
    // computer); empty for the system's choice.
    std::unique_ptr<ZOA_NorvaleInterface> Login(const std::string& user = "admin",
                                                const std::string& password = kAdminPassword,
                                                const std::string& source = "") {
        auto c = std::make_unique<ZOA_NorvaleInterface>();
        c->GetTransport()->SetTrustedCertificate(CertFile().c_str());
        c->GetTransport()->SetSourceAddress(source.c_str());
        uint32_t error = 0, status = 0, id = 0, permissions = 0;
        if (!c->Connect("127.0.0.1", static_cast<uint16_t>(port), 1000, &error) ||
            !c->Login(user.c_str(), password.c_str(), &status, &id, &permissions) || status != 1)
            return nullptr;
        return c;
    }

    // More norvsrv options of a derived fixture (set in its constructor).
    std::vector<std::string> extraArgs;
    TempDir home;
    TempDir client;
    pid_t pid = -1;
    int port = 0;
};

} // namespace norv::test
