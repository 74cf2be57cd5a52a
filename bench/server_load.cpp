// Load for norvsrv, driven by bench/server_limits.py: bare connects, bursts of logins and
// logged-in connections that announce a large frame and send nothing more.
//
//   server_load PORT CERT login USER PASSWORD SOURCE      one login: "<status> <ms>"
//   server_load PORT CERT burst N USER PASSWORD SOURCES   N logins at once from SOURCES addresses
//                                                         (127.0.0.10 and up): "<ok> <refused> <ms>"
//   server_load PORT CERT connects N SOURCE               N bare connects held open
//   server_load PORT CERT headers N USER PASSWORD         N sessions that each send a 6-byte frame
//                                                         start announcing 64 MiB
// The holding modes print "ready" and keep everything open until standard input ends.
#include "protocol/ZOA_NorvaleInterface.h"
#include "zoa/core/ZOA_System.h"
#include "zoa/net/ZOA_NetLink.h"
#include "zoa/net/ZOA_NetTransport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

uint16_t g_port = 0;
std::string g_cert;

std::unique_ptr<ZOA_NorvaleInterface> Login(const std::string& user, const std::string& password,
                                            const std::string& source, uint32_t* status) {
    auto c = std::make_unique<ZOA_NorvaleInterface>();
    c->GetTransport()->SetTrustedCertificate(g_cert.c_str());
    c->GetTransport()->SetSourceAddress(source.c_str());
    uint32_t error = 0, id = 0, permissions = 0;
    *status = 0;
    if (!c->Connect("127.0.0.1", g_port, 30000, &error) ||
        !c->Login(user.c_str(), password.c_str(), status, &id, &permissions))
        return nullptr;
    return c;
}

long Ms(Clock::time_point since) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

void HoldUntilStdinEnds() {
    std::puts("ready");
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: server_load PORT CERT MODE ...\n");
        return 2;
    }
    ZOA_InitSystem(0xFFFFFFFF);
    g_port = static_cast<uint16_t>(std::atoi(argv[1]));
    g_cert = argv[2];
    const std::string mode = argv[3];
    if (mode == "login" && argc == 7) {
        auto start = Clock::now();
        uint32_t status = 0;
        Login(argv[4], argv[5], argv[6], &status);
        std::printf("%u %ld\n", status, Ms(start));
        return 0;
    }
    if (mode == "burst" && argc == 8) {
        const int n = std::atoi(argv[4]), sources = std::max(1, std::atoi(argv[7]));
        std::atomic<int> ok{0}, refused{0};
        auto start = Clock::now();
        std::vector<std::thread> threads;
        for (int i = 0; i < n; ++i)
            threads.emplace_back([&, i] {
                uint32_t status = 0;
                std::string source = "127.0.0." + std::to_string(10 + i % sources);
                auto c = Login(argv[5], argv[6], source, &status);
                (c && status == 1 ? ok : refused)++;
            });
        for (auto& t : threads)
            t.join();
        std::printf("%d %d %ld\n", ok.load(), refused.load(), Ms(start));
        return 0;
    }
    if (mode == "connects" && argc == 6) {
        std::vector<int> fds;
        for (int i = 0, n = std::atoi(argv[4]); i < n; ++i) {
            int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            sockaddr_in local{}, remote{};
            local.sin_family = remote.sin_family = AF_INET;
            inet_pton(AF_INET, argv[5], &local.sin_addr);
            inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
            remote.sin_port = htons(g_port);
            if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) return 1;
            ::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote);
            fds.push_back(fd);
        }
        HoldUntilStdinEnds();
        return 0;
    }
    if (mode == "headers" && argc == 7) {
        std::vector<std::unique_ptr<ZOA_NorvaleInterface>> sessions;
        // 64 MiB announced (length includes the kind byte), kind 2, and nothing after it.
        const uint8_t header[6] = {0x00, 0x00, 0x00, 0x04, 2, 0};
        for (int i = 0, n = std::atoi(argv[4]); i < n; ++i) {
            uint32_t status = 0;
            auto c = Login(argv[5], argv[6], "127.0.0.1", &status);
            if (!c || status != 1) {
                std::fprintf(stderr, "login %d failed\n", i);
                return 1;
            }
            c->GetTransport()->GetLink()->WriteFully(header, sizeof header,
                                                     Clock::now() + std::chrono::seconds(5));
            sessions.push_back(std::move(c));
        }
        HoldUntilStdinEnds();
        return 0;
    }
    std::fprintf(stderr, "server_load: unknown mode or wrong arguments\n");
    return 2;
}
