// Where a command server listens and how it protects its connections.
#pragma once

#include <cstdint>
#include <string>

namespace norv {

struct NetListenOptions {
    // TCP: address and port (port 0 picks a free one; empty address serves no TCP). TCP
    // connections always run TLS 1.3 with this certificate and key (PEM files).
    std::string address = "127.0.0.1";
    uint16_t port = 0;
    std::string certFile;
    std::string keyFile;
    // Unix socket path (empty: none); made 0660 and removed again when the server stops.
    std::string unixPath;
    // Login mode announced on the Unix socket; -1 announces the server's own on both.
    int unixLoginMode = -1;
    // Connections served at once; more are closed at once.
    uint32_t maxConnections = 128;
    // Largest frame after login (before login the protocol's small limit holds).
    uint32_t frameLimit = 64 * 1024 * 1024;
    // Idle time before login after which a connection is dropped.
    uint32_t loginTimeoutMs = 60000;
};

} // namespace norv
